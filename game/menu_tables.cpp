#include "common/ini.h"
#include "common/path.h"
#include "game/menu.h"
#include "game/menu_format.h"
#include "images/image.h"
#include "images/screen.h"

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

char* Read_Text(const char* file, const char* key) {
    char text[kTextSize] = "";
    char* buffer = text;
    if (Ini_Read_String(file, key, &buffer, kTextSize) != 1) return nullptr;
    return strdup(text);
}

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

int Menu_Load_Table(const char* file, Menu_Table* t, int i) {
    *t = Menu_Table{};
    char key[96];
    auto Int = [&](const char* field, int* value) {
        snprintf(key, sizeof key, "Menu.table[%d].%s", i, field);
        return Ini_Read_Int(file, key, value) == 1;
    };
    auto Text = [&](const char* field) {
        snprintf(key, sizeof key, "Menu.table[%d].%s", i, field);
        return Read_Text(file, key);
    };
    int items = 0;
    int capacity = 0;
    bool ok = (t->title = Text("title")) != nullptr;
    ok = ok && Int("x_org", &t->x_org) && Int("y_org", &t->y_org);
    t->x_org = Percent_To_Pixels(t->x_org, Screen.nWidth);
    t->y_org = Percent_To_Pixels(t->y_org, Screen.nHeight);
    ok = ok && Int("def_status", &t->def_status);
    t->status = t->def_status;
    ok = ok && Int("item_num", &t->item_num);
    // The menu code needs a selectable item in every table.
    ok = ok && t->item_num >= 1 && t->def_status >= 0 && t->def_status < t->item_num;
    ok = ok && (t->bkgnd = Text("bkgnd")) != nullptr;
    // The items' keys in one pass: a scan of the file per key made a long menu quadratic.
    // Every item needs all three.
    char formats[3][96];
    const char* const names[3] = {formats[0], formats[1], formats[2]};
    snprintf(formats[0], sizeof formats[0], "Menu.table[%d].item[%%d].name", i);
    snprintf(formats[1], sizeof formats[1], "Menu.table[%d].item[%%d].desc", i);
    snprintf(formats[2], sizeof formats[2], "Menu.table[%d].item[%%d].func_id", i);
    Ini_Index* index = nullptr;
    if (ok) ok = Ini_Index_Count_Run(file, names, 3, t->item_num, &index) == t->item_num;
    auto Item_Text = [&](int field, int k) -> char* {
        char text[kTextSize] = "";
        char* buffer = text;
        Ini_Index_Read_String(index, field, k, &buffer, kTextSize);
        return strdup(text);
    };
    // A count above the items in the file has failed above, so the array grows only to
    // items that are there.
    for (int k = 0; ok && k < t->item_num; k++) {
        void* grown = Grow(t->item, &capacity, k + 1, sizeof(Menu_Item));
        if (!grown) break;
        t->item = static_cast<Menu_Item*>(grown);
        Menu_Item& item = t->item[k];
        item = Menu_Item{};
        items = k + 1;
        ok = (item.name = Item_Text(0, k)) != nullptr;
        ok = ok && (item.desc = Item_Text(1, k)) != nullptr;
        ok = ok && Ini_Index_Read_Int(index, 2, k, &item.func_id) == 1;
        if (!ok) break;
        int width =
            item.func_id & FUNC_SHOW_VALUE ? Menu_Measure(item.name) : (int)strlen(item.name);
        if (width > t->max_width) t->max_width = width;
    }
    Ini_Index_Free(index);
    if (ok && items == t->item_num) return 1;
    Free_Table(t, items);
    return 0;
}

int Menu_Init(const char* file) {
    Menu_Free();
    int ok = Ini_Read_Int(file, "Menu.def_table", &Menu.def_table) == 1 &&
             Ini_Read_Int(file, "Menu.table_num", &Menu.table_num) == 1;
    Menu.cur_table = Menu.def_table;
    int wanted = Menu.table_num;
    ok = ok && wanted >= 1 && Menu.def_table >= 0 && Menu.def_table < wanted;
    Menu.table_num = 0; // tables loaded so far, all freed by Menu_Free on a failure
    int capacity = 0;
    for (int i = 0; ok && i < wanted; i++) {
        void* grown = Grow(Menu.table, &capacity, i + 1, sizeof(Menu_Table));
        if (!grown) {
            ok = 0;
            break;
        }
        Menu.table = static_cast<Menu_Table*>(grown);
        ok = Menu_Load_Table(file, &Menu.table[i], i);
        if (ok) Menu.table_num = i + 1;
    }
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
