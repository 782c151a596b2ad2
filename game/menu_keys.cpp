#include "game/menu.h"

// Placeholders until the menus land.
void Menu_Draw(uint32_t*) {}
void Menu_Set_Key(int) {}
void Menu_Activate() {}
void Menu_Dec_Value() {}
void Menu_Inc_Value() {}
void Menu_Prev_Item() {}
void Menu_Next_Item() {}
int Menu_Init(const char*) {
    return 1;
}
void Menu_Free() {}
int Menu_Enter_Table(const char*) {
    return 0;
}
