/*
 * Writes the game's menu file and its background pictures. Menu_Ini_Lines renders a Menu_Ini key
 * by key, and Menu_Ini_Join adds the newlines. Menu_Ini_Text and Menu_Ini_Write chain those two
 * steps. Menu_Ini_Write_Backgrounds saves the one given picture under each distinct background
 * name, and Menu_Ini_Game supplies the game's three tables.
 */
#include "assets/menu/menu_ini.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 within the range tolower accepts.
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

bool Ends_With(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::vector<std::string> Menu_Ini_Lines(const Menu_Ini& menu) {
    std::vector<std::string> lines;
    // A set table_num or item_num is written as given, but the loops still write every table and
    // item held, so a fixture can make the count disagree with the lines present.
    int table_num = menu.table_num.value_or((int)menu.tables.size());
    lines.push_back("Menu.def_table = " + std::to_string(menu.def_table) + ";");
    lines.push_back("Menu.table_num = " + std::to_string(table_num) + ";");
    for (size_t i = 0; i < menu.tables.size(); i++) {
        const Menu_Ini_Table& t = menu.tables[i];
        std::string key = "Menu.table[" + std::to_string(i) + "].";
        int item_num = t.item_num.value_or((int)t.items.size());
        lines.push_back(key + "title = \"" + t.title + "\";");
        lines.push_back(key + "x_org = " + std::to_string(t.x_org) + ";");
        lines.push_back(key + "y_org = " + std::to_string(t.y_org) + ";");
        lines.push_back(key + "def_status = " + std::to_string(t.def_status) + ";");
        lines.push_back(key + "item_num = " + std::to_string(item_num) + ";");
        lines.push_back(key + "bkgnd = \"" + t.bkgnd + "\";");
        for (size_t k = 0; k < t.items.size(); k++) {
            const Menu_Ini_Item& item = t.items[k];
            std::string ikey = key + "item[" + std::to_string(k) + "].";
            lines.push_back(ikey + "name = \"" + item.name + "\";");
            lines.push_back(ikey + "desc = \"" + item.desc + "\";");
            lines.push_back(ikey + "func_id = " + std::to_string(item.func_id) + ";");
        }
    }
    return lines;
}

std::string Menu_Ini_Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string Menu_Ini_Text(const Menu_Ini& menu) {
    return Menu_Ini_Join(Menu_Ini_Lines(menu));
}

int Menu_Ini_Write(const std::string& path, const Menu_Ini& menu) {
    // Binary mode keeps each "\n" as a single byte. The result reflects the stream state right
    // after the text is written.
    std::ofstream out(path, std::ios::binary);
    out << Menu_Ini_Text(menu);
    return out.good() ? 1 : 0;
}

int Menu_Ini_Write_Backgrounds(const Menu_Ini& menu, const Pixels& picture) {
    std::set<std::string> written;
    bool ok = true;
    // Every background is attempted even after an earlier save failed; ok only records the
    // failure.
    for (const Menu_Ini_Table& t : menu.tables) {
        std::string name = t.bkgnd;
        // Duplicates are found by the lower-cased name before backslashes are replaced, so
        // "Screen\Menu.tga" and "screen\menu.TGA" are one file. An empty name writes nothing.
        if (name.empty() || !written.insert(Lower(name)).second) continue;
        std::replace(name.begin(), name.end(), '\\', '/');
        std::filesystem::path path(name);
        std::error_code ec;
        // A folder that can't be made is not reported here; the save into it then fails and clears
        // ok.
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        std::string lower = Lower(name);
        // The extension is matched in lower case, so ".BMP" also gives a BMP. A name with any
        // other extension, or with none, is saved as TGA.
        if (Ends_With(lower, ".bmp"))
            ok &= Bmp_Save(name, picture);
        else if (Ends_With(lower, ".jpg") || Ends_With(lower, ".jpeg"))
            ok &= Jpeg_Save(name, picture);
        else
            ok &= Tga_Save(name, picture, Tga_Options{});
    }
    return ok ? 1 : 0;
}

Menu_Ini Menu_Ini_Game() {
    Menu_Ini menu;
    // The fields follow Menu_Ini_Table's order: title, x_org, y_org, def_status, item_num, bkgnd
    // and items. item_num is left unset so the real item count is written, and each item is name,
    // desc and func_id.
    menu.tables.push_back({"main_mnu",
                           0,
                           10,
                           0,
                           std::nullopt,
                           "Screen\\Menu.tga",
                           {{"New game", "", 32},
                            {"Resume", "", 256},
                            {"End game", "", 64},
                            {"Settings", "set_mnu", 2},
                            {"Quit", "", 1}}});
    // This table shares the main menu's background, so Menu_Ini_Write_Backgrounds writes that file
    // once: two files in all, counting the victory picture.
    menu.tables.push_back({"set_mnu",
                           0,
                           0,
                           0,
                           std::nullopt,
                           "Screen\\Menu.tga",
                           {{"Sound %d%%", "sfx_vol", 8},
                            {"Music %d%%", "music_vol", 8},
                            {"Detail %d", "graph_detail", 8},
                            {"Invert mouse %s", "inv_mouse", 12},
                            {"Forward %s", "forward_key", 12},
                            {"Backward %s", "backward_key", 12},
                            {"Left %s", "left_key", 12},
                            {"Right %s", "right_key", 12},
                            {"Save", "<lastmnu>", 18},
                            {"Back", "<lastmnu>", 2}}});
    menu.tables.push_back(
        {"vict_mnu", 0, 0, 0, std::nullopt, "Screen\\Victory.tga", {{"Well done", "main_mnu", 2}}});
    return menu;
}
