// Menu keys and drawing.
#pragma once

#include <cstdint>

void Menu_Draw(uint32_t* frame);
void Menu_Set_Key(int code);
void Menu_Activate();
void Menu_Dec_Value();
void Menu_Inc_Value();
void Menu_Prev_Item();
void Menu_Next_Item();
