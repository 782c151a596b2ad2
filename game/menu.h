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

// Reads every table of the file; 1, or 0 on a missing key or a broken table.
int Menu_Init(const char* file);
void Menu_Free();
// Enters the first table whose title equals title without regard to case, with its
// default item selected; 1, or 0 (nothing changes) when no table has that title.
int Menu_Enter_Table(const char* title);
