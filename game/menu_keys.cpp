#include "game/menu.h"

// Placeholders until the menus land.
void Menu_Draw(uint32_t*) {}
void Menu_Set_Key(int) {}
void Menu_Activate() {}
void Menu_Dec_Value() {}
void Menu_Inc_Value() {}
void Menu_Prev_Item() {}
void Menu_Next_Item() {}
