// Player control.
#pragma once

void Game_Key_Down(int code);
void Game_Key_Up(int code);
void Player_Move();
