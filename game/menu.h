// The menus: tables read from "Menu.ini", their keys and their drawing.
#pragma once

#include <cstdint>

struct Image;

// What Enter does on an item; several may be set.
constexpr int FUNC_QUIT = 1;
constexpr int FUNC_GOTO_TABLE = 2;
constexpr int FUNC_SETTING = 4;
constexpr int FUNC_SHOW_VALUE = 8;
constexpr int FUNC_SAVE = 16;
constexpr int FUNC_DIFFICULTY = 32;
constexpr int FUNC_END_GAME = 64;
constexpr int FUNC_PLAY = 256;

struct Menu_Item {
    char* name; // the line shown; with FUNC_SHOW_VALUE a format of one setting's value
    char* desc; // a setting id, a target title or "<lastmnu>"
    int func_id;
};

struct Menu_Table {
    char* title;
    int x_org; // offset of the item block from the screen centre, in pixels
    int y_org;
    int max_width; // characters of the widest item line
    int def_status;
    int status; // the selected item
    int item_num;
    Menu_Item* item;
    char* bkgnd;
    int bkgnd_index; // slot of Menu.bkgnd_img
};

struct Menu_System {
    int def_table;
    int cur_table;
    int table_num;
    Menu_Table* table;
    Image** bkgnd_img; // one slot per distinct background name; null when unreadable
    int bkgnd_num;
    char last_title[256]; // where "<lastmnu>" goes back to
};

extern Menu_System Menu;

// Reads every table of the file; 1, or 0 on a missing key, a failed allocation or a
// file the menus cannot run on (no table, a table without items, a default out of range).
int Menu_Init(const char* file);
// One table of the file, index i; 1 or 0. Menu_Init reads every table as this reads one,
// from one pass over the file.
int Menu_Load_Table(const char* file, Menu_Table* table, int i);
void Menu_Free();
// Enters the first table whose title equals title without regard to case, with its
// default item selected; 1, or 0 (nothing changes) when no table has that title.
int Menu_Enter_Table(const char* title);

// The text drawn for an item (at most 255 characters and the terminator): a shown
// value filled into its name, else the name as it stands.
void Menu_Item_Line(const Menu_Item* item, char* line);

// Key handlers (STATE_MENU; Menu_Set_Key in STATE_KEY_WAIT) and the frame.
void Menu_Draw(uint32_t* frame);
void Menu_Set_Key(int code);
void Menu_Activate();
void Menu_Dec_Value();
void Menu_Inc_Value();
void Menu_Prev_Item();
void Menu_Next_Item();
