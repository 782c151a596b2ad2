// Writer of "Menu.ini": tables of items, each table with a background image file. Any
// field may be set to break a rule of the format, and lines can be dropped from the
// list before it is joined.
#pragma once

#include "assets/images/image_writers.h"

#include <optional>
#include <string>
#include <vector>

struct Menu_Ini_Item {
    std::string name;
    std::string desc;
    int func_id = 0;
};

struct Menu_Ini_Table {
    std::string title;
    int x_org = 0; // percent of the width, right of the centre
    int y_org = 0; // percent of the height, below the centre
    int def_status = 0;
    std::optional<int> item_num; // written as given; unset: the number of items
    std::string bkgnd;
    std::vector<Menu_Ini_Item> items;
};

struct Menu_Ini {
    int def_table = 0;
    std::optional<int> table_num; // written as given; unset: the number of tables
    std::vector<Menu_Ini_Table> tables;
};

// The file's lines in the order the game reads its keys, each without its newline.
std::vector<std::string> Menu_Ini_Lines(const Menu_Ini& menu);
// The lines joined, each followed by a newline.
std::string Menu_Ini_Join(const std::vector<std::string>& lines);
std::string Menu_Ini_Text(const Menu_Ini& menu);
// 1 when written, else 0.
int Menu_Ini_Write(const std::string& path, const Menu_Ini& menu);

// Writes each background the tables name once (names equal without regard to case are
// one file), '\' taken as a folder separator: a BMP for ".bmp", a JPEG for ".jpg" and
// ".jpeg", else a 24-bit TGA. 1 when all were written.
int Menu_Ini_Write_Backgrounds(const Menu_Ini& menu, const Pixels& picture);

// The game's menus: "main_mnu" (new game, resume, end game, settings, quit), "set_mnu"
// (the eight settings, save, back) and "vict_mnu", the table shown after the last level.
Menu_Ini Menu_Ini_Game();
