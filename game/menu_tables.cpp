#include "common/ini.h"
#include "common/path.h"
#include "game/menu.h"
#include "game/menu_format.h"
#include "images/image.h"
#include "images/screen.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

Menu_System Menu = {};

namespace {

// Texts longer than this are cut.
constexpr int kTextSize = 255;
// Offsets are kept within this many pixels of the centre: far off any screen, and the
// drawing's position arithmetic cannot overflow.
constexpr int64_t kMaxOffset = int64_t(1) << 24;

// Percent of a screen side in pixels: the integer product times the single-precision
// 0.01, plus 0.5, truncated.
int Percent_To_Pixels(int percent, int side) {
    double pixels = (double)((int64_t)percent * side) * (double)0.01f + 0.5;
    if (pixels > (double)kMaxOffset) return (int)kMaxOffset;
    if (pixels < (double)-kMaxOffset) return (int)-kMaxOffset;
    return (int)pixels;
}

void Free_Table(Menu_Table* t, int items) {
    for (int k = 0; k < items; k++) {
        free(t->item[k].name);
        free(t->item[k].desc);
    }
    free(t->item);
    free(t->title);
    free(t->bkgnd);
    *t = Menu_Table{};
}

// The array grown to hold at least need entries of size bytes, doubling; null (the array
// kept) when memory runs out.
void* Grow(void* array, int* capacity, int need, size_t size) {
    if (need <= *capacity) return array;
    int cap = *capacity ? *capacity : 4;
    while (cap < need) cap *= 2;
    void* grown = realloc(array, (size_t)cap * size);
    if (grown) *capacity = cap;
    return grown;
}

bool Starts_With_BM(const char* name) {
    FILE* file = File_Open(name, "rb");
    if (!file) return false;
    char magic[2] = {};
    bool bm = fread(magic, 1, 2, file) == 2 && magic[0] == 'B' && magic[1] == 'M';
    fclose(file);
    return bm;
}

// The background at the screen size with red and blue exchanged, or null. A BMP is
// never tried as TGA: some BMP headers pass for a TGA header of a zero-wide picture.
Image* Load_Background(const char* name) {
    Image* image = nullptr;
    if (!Starts_With_BM(name)) image = TGA_Load(name);
    if (!image) image = Image_Load(name);
    if (!image) return nullptr;
    return Image_Fit_Screen(image);
}

int Load_Backgrounds() {
    int capacity = 0;
    for (int j = 0; j < Menu.table_num; j++) {
        Menu_Table& t = Menu.table[j];
        int shared = -1;
        for (int k = 0; k < j && shared < 0; k++)
            if (strcasecmp(Menu.table[k].bkgnd, t.bkgnd) == 0) shared = Menu.table[k].bkgnd_index;
        if (shared >= 0) {
            t.bkgnd_index = shared;
            continue;
        }
        void* grown = Grow(Menu.bkgnd_img, &capacity, Menu.bkgnd_num + 1, sizeof(Image*));
        if (!grown) return 0;
        Menu.bkgnd_img = static_cast<Image**>(grown);
        Menu.bkgnd_img[Menu.bkgnd_num] = Load_Background(t.bkgnd);
        t.bkgnd_index = Menu.bkgnd_num++;
    }
    return 1;
}

} // namespace

namespace {

// The keys of a table, then those of its items (by table and item).
enum {
    kTitle,
    kXOrg,
    kYOrg,
    kDefStatus,
    kItemNum,
    kBkgnd,
    kItemName,
    kItemDesc,
    kItemFunc,
    kMenuFamilies
};
const char* const kMenuFormats[kMenuFamilies] = {
    "Menu.table[%d].title",           "Menu.table[%d].x_org",
    "Menu.table[%d].y_org",           "Menu.table[%d].def_status",
    "Menu.table[%d].item_num",        "Menu.table[%d].bkgnd",
    "Menu.table[%d].item[%d].name",   "Menu.table[%d].item[%d].desc",
    "Menu.table[%d].item[%d].func_id"};

// A text key of table i (k < 0) or of its item k, copied; null when it is missing.
char* Index_Text(const Ini_Index* index, int family, int i, int k) {
    char text[kTextSize] = "";
    char* buffer = text;
    const int r = k < 0 ? Ini_Index_Read_String(index, family, i, &buffer, kTextSize)
                        : Ini_Index_Read_String_Pair(index, family, i, k, &buffer, kTextSize);
    return r == 1 ? strdup(text) : nullptr;
}

// Table i from an index of the menu's keys that holds it.
int Load_Table(const Ini_Index* index, Menu_Table* t, int i) {
    *t = Menu_Table{};
    auto Int = [&](int family, int* value) {
        return Ini_Index_Read_Int(index, family, i, value) == 1;
    };
    int items = 0;
    int capacity = 0;
    bool ok = (t->title = Index_Text(index, kTitle, i, -1)) != nullptr;
    ok = ok && Int(kXOrg, &t->x_org) && Int(kYOrg, &t->y_org);
    t->x_org = Percent_To_Pixels(t->x_org, Screen.nWidth);
    t->y_org = Percent_To_Pixels(t->y_org, Screen.nHeight);
    ok = ok && Int(kDefStatus, &t->def_status);
    t->status = t->def_status;
    ok = ok && Int(kItemNum, &t->item_num);
    // The menu code needs a selectable item in every table.
    ok = ok && t->item_num >= 1 && t->def_status >= 0 && t->def_status < t->item_num;
    ok = ok && (t->bkgnd = Index_Text(index, kBkgnd, i, -1)) != nullptr;
    // Every item needs all three keys. A count above the items in the file fails at the
    // first item missing one, before its slot is made, so the array grows only to items
    // that are there.
    for (int k = 0; ok && k < t->item_num; k++) {
        int func_id = 0;
        char* name = Index_Text(index, kItemName, i, k);
        char* desc = name ? Index_Text(index, kItemDesc, i, k) : nullptr;
        ok = desc && Ini_Index_Read_Int_Pair(index, kItemFunc, i, k, &func_id) == 1;
        void* grown = ok ? Grow(t->item, &capacity, k + 1, sizeof(Menu_Item)) : nullptr;
        if (!grown) {
            free(name);
            free(desc);
            ok = false;
            break;
        }
        t->item = static_cast<Menu_Item*>(grown);
        t->item[k] = Menu_Item{name, desc, func_id};
        items = k + 1;
        int width = func_id & FUNC_SHOW_VALUE ? Menu_Measure(name) : (int)strlen(name);
        if (width > t->max_width) t->max_width = width;
    }
    if (ok && items == t->item_num) return 1;
    Free_Table(t, items);
    return 0;
}

} // namespace

int Menu_Load_Table(const char* file, Menu_Table* t, int i) {
    *t = Menu_Table{};
    if (i < 0 || i == INT_MAX) return 0;
    Ini_Index* index = Ini_Index_Build(file, kMenuFormats, kMenuFamilies, i + 1, INI_PIECE_GAME);
    const int ok = index && Load_Table(index, t, i);
    Ini_Index_Free(index);
    return ok;
}

int Menu_Init(const char* file) {
    Menu_Free();
    int ok = Ini_Read_Int(file, "Menu.def_table", &Menu.def_table) == 1 &&
             Ini_Read_Int(file, "Menu.table_num", &Menu.table_num) == 1;
    Menu.cur_table = Menu.def_table;
    int wanted = Menu.table_num;
    ok = ok && wanted >= 1 && Menu.def_table >= 0 && Menu.def_table < wanted;
    Menu.table_num = 0; // tables loaded so far, all freed by Menu_Free on a failure
    // Every table's keys from one pass: a scan of the file per key made many tables
    // quadratic. A table short of a key fails the menu where it comes.
    Ini_Index* index = nullptr;
    if (ok) Ini_Index_Count_Run(file, kMenuFormats, kMenuFamilies, wanted, &index);
    ok = ok && index;
    int capacity = 0;
    for (int i = 0; ok && i < wanted; i++) {
        void* grown = Grow(Menu.table, &capacity, i + 1, sizeof(Menu_Table));
        if (!grown) {
            ok = 0;
            break;
        }
        Menu.table = static_cast<Menu_Table*>(grown);
        ok = Load_Table(index, &Menu.table[i], i);
        if (ok) Menu.table_num = i + 1;
    }
    Ini_Index_Free(index);
    if (ok) {
        snprintf(Menu.last_title, sizeof Menu.last_title, "%s", Menu.table[Menu.cur_table].title);
        ok = Load_Backgrounds();
    }
    if (ok) return 1;
    Menu_Free();
    return 0;
}

void Menu_Free() {
    for (int j = 0; j < Menu.table_num; j++) Free_Table(&Menu.table[j], Menu.table[j].item_num);
    for (int s = 0; s < Menu.bkgnd_num; s++) Image_Free(Menu.bkgnd_img[s]);
    free(Menu.table);
    free(Menu.bkgnd_img);
    Menu = Menu_System{};
}

int Menu_Enter_Table(const char* title) {
    if (!title) return 0;
    for (int j = 0; j < Menu.table_num; j++) {
        if (strcasecmp(Menu.table[j].title, title) != 0) continue;
        Menu.cur_table = j;
        Menu.table[j].status = Menu.table[j].def_status;
        return 1;
    }
    return 0;
}
