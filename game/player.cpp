#include "game/player.h"

// Placeholders until player control lands.
void Game_Key_Down(int) {}
void Game_Key_Up(int) {}
void Player_Move() {}
