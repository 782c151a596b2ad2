// Seeds of fuzz_menu: the game's menus, and tables with each background format, shown
// values of every kind and their broken forms.
#include "assets/menu/menu_ini.h"

#include <fstream>
#include <string>

namespace {

// Binary mode keeps the text's line endings as given; the result is the stream's state after the
// write.
bool Save(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
    return out.good();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    // The first seed is the game's own menu file.
    bool ok = Save(dir + "/game", Menu_Ini_Text(Menu_Ini_Game()));
    Menu_Ini menu;
    menu.def_table = 1;
    // A table name, three numbers, an unset optional field, a background, then items of text,
    // target and a number; "Back.tga" is one of the pictures fuzz_menu writes, and the target
    // "BMP" differs only in case from the table named "bmp".
    menu.tables.push_back({"pictures",
                           -10,
                           5,
                           1,
                           std::nullopt,
                           "Back.tga",
                           {{"To bmp", "BMP", 2}, {"Back", "<lastmnu>", 2}, {"Play", "", 256}}});
    // The background "back.BMP" differs in case from the written "Back.bmp"; item texts are format
    // strings of several kinds, among them broken ones such as two %s for one value and %n, each
    // shown against a setting name.
    menu.tables.push_back({"bmp",
                           50,
                           -50,
                           0,
                           std::nullopt,
                           "back.BMP",
                           {{"%5.2f", "sfx_vol", 8},
                            {"%-4d|%%", "music_vol", 8},
                            {"%s %s", "left_key", 12},
                            {"%n", "graph_detail", 8},
                            {"Save", "pictures", 18},
                            {"End", "", 64}}});
    // Two more conversions, %S and %c, are tried against a key and a volume setting.
    menu.tables.push_back({"jpeg",
                           0,
                           0,
                           0,
                           std::nullopt,
                           "Back.jpg",
                           {{"Key %S", "right_key", 12},
                            {"%c", "sfx_vol", 8},
                            {"Mouse %s", "inv_mouse", 12},
                            {"Quit", "", 1}}});
    ok &= Save(dir + "/formats", Menu_Ini_Text(menu));
    // Table 1 holds six items, so setting its count to 7 gives the "short" seed a count that
    // disagrees with its items.
    menu.tables[1].item_num = 7;
    ok &= Save(dir + "/short", Menu_Ini_Text(menu));
    // Any failed save makes the result 1, but every seed is still attempted.
    return ok ? 0 : 1;
}
