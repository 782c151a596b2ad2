// Menu_Init over a fuzzed "Menu.ini" whose backgrounds may name the small pictures
// written at start-up; then every table is drawn with every item selected and every
// handler is run on it.
#include "assets/images/image_writers.h"
#include "display/font_testing.h"
#include "fuzz/fuzz_file.h"
#include "game/game.h"
#include "game/menu.h"
#include "game/settings.h"
#include "images/image.h"
#include "images/screen.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int W = 64;
constexpr int H = 48;

// A folder of its own holding the backgrounds; the game writes "Game.ini" there too.
bool Set_Up() {
    if (!Fuzz_Enter_Own_Folder("menu")) return false;
    Pixels picture(5, 4);
    for (int i = 0; i < 20; i++) picture.data[i] = uint32_t(i * 0x0C0B0A);
    Bmp_Save("Back.bmp", picture);
    Tga_Save("Back.tga", picture, Tga_Options{});
    Jpeg_Save("Back.jpg", picture);
    Screen.nWidth = W;
    Screen.nHeight = H;
    Pixels font = Font_Pixels();
    Image* image = Image_Create(font.width, font.height);
    if (!image) return false;
    memcpy(image->pPixels, font.data.data(), font.data.size() * sizeof(uint32_t));
    Font_Install(image, W, H);
    return true;
}

void Select(int table, int item) {
    Menu.cur_table = table;
    Menu.table[table].status = item;
    GameState = STATE_MENU;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Set_Up();
    if (!ready) return 0;
    const std::string& name = Fuzz_File_Name("menu");
    if (!Fuzz_Write_File(name, data, size)) return 0;
    if (!Menu_Init(name.c_str())) return 0;
    static std::vector<uint32_t> frame(W * H);
    void (*const handlers[])() = {Menu_Next_Item, Menu_Prev_Item, Menu_Inc_Value, Menu_Dec_Value,
                                  Menu_Activate};
    // Enough to reach every handler; a file of many items is not walked whole.
    int tables = Menu.table_num < 16 ? Menu.table_num : 16;
    for (int t = 0; t < tables; t++) {
        int items = Menu.table[t].item_num < 16 ? Menu.table[t].item_num : 16;
        for (int i = 0; i < items; i++) {
            Select(t, i);
            Menu_Draw(frame.data());
            for (auto handler : handlers) {
                Select(t, i);
                handler();
                Menu_Draw(frame.data());
            }
            Select(t, i);
            Menu_Set_Key(i * 37);
        }
    }
    Menu_Free();
    Config_Set_Defaults();
    return 0;
}
