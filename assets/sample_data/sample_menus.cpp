// "Menu.ini" and its backgrounds: the main table, the settings, the key bindings and
// the table shown after the last level, so that every kind of menu item is reachable.
#include "assets/menu/menu_ini.h"
#include "assets/sample_data/sample_paint.h"
#include "assets/sample_data/sample_pieces.h"

#include <cmath>

namespace {

// Flag bits of a menu item.
constexpr int QUIT = 1, GOTO_TABLE = 2, SETTING = 4, SHOW_VALUE = 8, SAVE = 16, DIFFICULTY = 32,
              END_GAME = 64, PLAY = 256;

Menu_Ini_Table Table(const char* title, const char* background, int def_status,
                     std::vector<Menu_Ini_Item> items) {
    Menu_Ini_Table t;
    t.title = title;
    t.y_org = 8; // below the middle, under the title drawn in the background
    t.def_status = def_status;
    t.bkgnd = background;
    t.items = std::move(items);
    return t;
}

Menu_Ini Game_Menus() {
    Menu_Ini menu;
    menu.def_table = 0;
    menu.tables = {
        // "New game" also goes to this same table, so that Escape on the difficulty
        // screen comes back here whatever table was visited before.
        Table("main_mnu", "Menus\\Main.jpg", 0,
              {{"New game", "main_mnu", GOTO_TABLE | DIFFICULTY},
               {"Resume game", "", PLAY},
               {"Settings", "set_mnu", GOTO_TABLE},
               {"End game", "", END_GAME},
               {"Quit", "", QUIT}}),
        Table("set_mnu", "Menus\\Settings.jpg", 0,
              {{"Sound volume  %3d", "sfx_vol", SHOW_VALUE},
               {"Music volume  %3d", "music_vol", SHOW_VALUE},
               {"Detail level  %d", "graph_detail", SHOW_VALUE},
               {"Invert mouse  %s", "inv_mouse", SETTING | SHOW_VALUE},
               {"Keys", "key_mnu", GOTO_TABLE},
               {"Save", "", SAVE},
               {"Back", "main_mnu", GOTO_TABLE}}),
        Table("key_mnu", "Menus\\Keys.jpg", 0,
              {{"Forward   %s", "forward_key", SETTING | SHOW_VALUE},
               {"Backward  %s", "backward_key", SETTING | SHOW_VALUE},
               {"Left      %s", "left_key", SETTING | SHOW_VALUE},
               {"Right     %s", "right_key", SETTING | SHOW_VALUE},
               {"Save", "set_mnu", SAVE | GOTO_TABLE},
               {"Back", "set_mnu", GOTO_TABLE}}),
        Table("vict_mnu", "Menus\\Victory.jpg", 1,
              // At most 28 characters: centred, the line fits a 320 pixel wide screen.
              {{"You escaped from every maze!", "", 0},
               {"Main menu", "main_mnu", GOTO_TABLE},
               {"Quit", "", QUIT}}),
    };
    return menu;
}

// A dark wall with the table's heading at the top; menu text is added to it, so the
// middle stays dark.
Pixels Background(const std::string& heading, Rgb tint, uint32_t seed) {
    const int w = 640, h = 480;
    Pixels p(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const float n = Paint_Fractal(x / 40.0f, y / 40.0f, 16, 4, seed);
            const float vignette =
                1.0f - 0.6f * std::hypot((x - w / 2.0f) / w, (y - h / 2.0f) / h) * 2;
            p.at(x, y) = Rgb_Pack(Rgb_Scale(tint, (0.35f + 0.5f * n) * vignette));
        }
    const int scale = heading.size() > 10 ? 6 : 7, tw = Paint_Text_Width(heading, scale);
    Paint_Text(p, (w - tw) / 2 + 4, 64, heading, scale, 0x200c04);
    Paint_Text(p, (w - tw) / 2, 60, heading, scale, 0xE8A040);
    return p;
}

} // namespace

bool Sample_Write_Menus() {
    return Menu_Ini_Write("Menu.ini", Game_Menus()) == 1 &&
           Sample_Save_Jpeg("Menus/Main.jpg", Background("QUARROW & VORDA", {70, 52, 44}, 131)) &&
           Sample_Save_Jpeg("Menus/Settings.jpg", Background("SETTINGS", {50, 56, 70}, 132)) &&
           Sample_Save_Jpeg("Menus/Keys.jpg", Background("KEYS", {50, 64, 56}, 133)) &&
           Sample_Save_Jpeg("Menus/Victory.jpg", Background("VICTORY", {80, 64, 30}, 134));
}
