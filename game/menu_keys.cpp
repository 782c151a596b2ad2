/*
 * Runs the menu's key handling and drawing over the tables in Menu and the Settings record. Each
 * item's desc is matched against kSettings, whose rows point at int members of Game_Settings, so
 * one path reads, steps, toggles or rebinds any setting. Value lines go through Menu_Format with
 * the setting as an int, as On/Off or as a key name. Rebinding takes two steps: Enter clears the
 * binding and enters STATE_KEY_WAIT, then Menu_Set_Key stores the next code and returns to
 * STATE_MENU.
 */
#include "display/font.h"
#include "game/difficulty.h"
#include "game/game.h"
#include "game/levels.h"
#include "game/menu.h"
#include "game/menu_format.h"
#include "game/menu_key_names.h"
#include "game/settings.h"
#include "images/image.h"
#include "images/screen.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

const char kLastMenu[] = "<lastmnu>";

enum Setting_Kind { SETTING_VALUE, SETTING_TOGGLE, SETTING_KEY };

struct Setting {
    const char* id;
    // A pointer to an int member, so one row reaches its field in the one Settings record through
    // .*.
    int Game_Settings::*field;
    Setting_Kind kind;
    int max; // upper bound of a value setting
};

// In the order a shown value's id is matched.
const Setting kSettings[] = {
    {"sfx_vol", &Game_Settings::SFX_Volume, SETTING_VALUE, 100},
    {"music_vol", &Game_Settings::Music_Volume, SETTING_VALUE, 100},
    {"graph_detail", &Game_Settings::GFX_Level, SETTING_VALUE, 3},
    {"inv_mouse", &Game_Settings::b_Inv_Mouse, SETTING_TOGGLE, 0},
    {"forward_key", &Game_Settings::nForwardKey, SETTING_KEY, 0},
    {"backward_key", &Game_Settings::nBackwardKey, SETTING_KEY, 0},
    {"left_key", &Game_Settings::n_LeftKey, SETTING_KEY, 0},
    {"right_key", &Game_Settings::n_RightKey, SETTING_KEY, 0},
};

// A desc that names no setting, such as a table title or "<lastmnu>", gives null, so that item has
// no value to show or change.
const Setting* Find_Setting(const char* id) {
    for (const Setting& s : kSettings)
        if (strcasecmp(s.id, id) == 0) return &s;
    return nullptr;
}

Menu_Table& Current_Table() {
    return Menu.table[Menu.cur_table];
}

Menu_Item& Selected_Item() {
    Menu_Table& t = Current_Table();
    return t.item[t.status];
}

// The selected item's setting when it is one of the kind, else null.
int* Selected_Field(Setting_Kind kind) {
    const Setting* s = Find_Setting(Selected_Item().desc);
    return s && s->kind == kind ? &(Settings.*(s->field)) : nullptr;
}

// Config_Revert runs before every table change. Going to a named table records the one left in
// last_title. "<lastmnu>" enters last_title and then stores the table left, so two "<lastmnu>" in
// a row swap between the same two tables. A title matching no table changes nothing but
// last_title.
void Go_To_Table(const char* desc) {
    // The title of the table left, copied before last_title may change.
    char old[sizeof Menu.last_title];
    snprintf(old, sizeof old, "%s", Current_Table().title);
    Config_Revert();
    if (strcasecmp(desc, kLastMenu) != 0) {
        snprintf(Menu.last_title, sizeof Menu.last_title, "%s", old);
        Menu_Enter_Table(desc);
    } else {
        Menu_Enter_Table(Menu.last_title);
        snprintf(Menu.last_title, sizeof Menu.last_title, "%s", old);
    }
}

} // namespace

void Menu_Item_Line(const Menu_Item* p, char* line) {
    const Menu_Item& item = *p;
    const Setting* s = item.func_id & FUNC_SHOW_VALUE ? Find_Setting(item.desc) : nullptr;
    if (!s) {
        snprintf(line, MENU_LINE_MAX + 1, "%s", item.name);
        return;
    }
    int value = Settings.*(s->field);
    switch (s->kind) {
    case SETTING_VALUE:
        Menu_Format(line, item.name, Menu_Int(value));
        break;
    case SETTING_TOGGLE:
        Menu_Format(line, item.name, Menu_Text(value ? "On" : "Off"));
        break;
    case SETTING_KEY:
        Menu_Format(line, item.name, Menu_Text(Key_Get_Name(value)));
        break;
    }
}

void Menu_Next_Item() {
    Menu_Table& t = Current_Table();
    // With 3 items, status 2 steps to 0. Every loaded table has at least one item, so the modulo
    // never divides by zero.
    t.status = (t.status + 1) % t.item_num;
}

void Menu_Prev_Item() {
    Menu_Table& t = Current_Table();
    if (--t.status < 0) t.status = t.item_num - 1;
}

// Whatever the item's flags: only its setting id counts.
void Menu_Inc_Value() {
    const Setting* s = Find_Setting(Selected_Item().desc);
    // Clamps at the row's max, so graph_detail stops at 3 and the volumes at 100.
    if (s && s->kind == SETTING_VALUE && Settings.*(s->field) < s->max) Settings.*(s->field) += 1;
}

void Menu_Dec_Value() {
    int* v = Selected_Field(SETTING_VALUE);
    // The lower bound of every value setting is 0.
    if (v && *v > 0) *v -= 1;
}

void Menu_Set_Key(int code) {
    // Any code is stored only when the item has FUNC_SETTING and a key setting; the state returns
    // to the menu either way.
    if (Selected_Item().func_id & FUNC_SETTING) {
        int* binding = Selected_Field(SETTING_KEY);
        if (binding) *binding = code;
    }
    GameState = STATE_MENU;
}

void Menu_Activate() {
    // Copied: entering another table changes which item is selected.
    Menu_Item item = Selected_Item();
    // Flags act in a fixed order: setting change, save, table change, then at most one of quit,
    // difficulty, end game and play.
    if (item.func_id & FUNC_SETTING) {
        if (int* toggle = Selected_Field(SETTING_TOGGLE)) {
            *toggle = *toggle == 0 ? 1 : 0;
        } else if (int* binding = Selected_Field(SETTING_KEY)) {
            *binding = 0;
            GameState = STATE_KEY_WAIT;
        }
    }
    if (item.func_id & FUNC_SAVE) Config_Apply();
    if (item.func_id & FUNC_GOTO_TABLE) Go_To_Table(item.desc);
    if (item.func_id & FUNC_QUIT) {
        GameState = STATE_QUIT;
    } else if (item.func_id & FUNC_DIFFICULTY) {
        Difficulty_Init(); // enters STATE_DIFFICULTY when the screen opens
    } else if (item.func_id & FUNC_END_GAME) {
        Level_Unload();
        GameState = STATE_MENU;
    } else if (item.func_id & FUNC_PLAY) {
        // Play needs a level; without one the menu stays.
        if (bLevelLoaded) GameState = STATE_GAME;
    }
}

void Menu_Draw(uint32_t* frame) {
    const Menu_Table& t = Current_Table();
    const Image* background = Menu.bkgnd_img[t.bkgnd_index];
    // A background of another size is not drawn, and the frame keeps what it held.
    if (background && background->nWidth == Screen.nWidth && background->nHeight == Screen.nHeight)
        memcpy(frame, background->pPixels,
               (size_t)Screen.nWidth * (size_t)Screen.nHeight * sizeof(uint32_t));
    // The block is centred at 5.5 pixels per character, so a max_width of 20 puts it 110 pixels
    // left of centre plus x_org. It is raised by half of 14 pixels per line.
    int x0 = t.x_org + Screen.nWidth / 2 - (int)(t.max_width * 5.5);
    int y0 = t.y_org + Screen.nHeight / 2 - 7 * t.item_num;
    char line[MENU_LINE_MAX + 1];
    for (int i = 0; i < t.item_num; i++) {
        Menu_Item_Line(&t.item[i], line);
        Font_Print_Add(line, x0, y0 + 14 * i, frame);
    }
    Font_Print_Add("><>", x0 - 44, y0 + 14 * t.status, frame);
}
