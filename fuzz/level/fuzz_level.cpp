// A level's maze file of any content, loaded on the sample data the way the game loads
// it: the maze, the level's world built from its tiles and objects, the lighting and
// the textures. A level that loads is drawn from its start facing four ways, then
// unloaded; a load or an unload must leave nothing behind.
#include "assets/sample_data/sample_data.h"
#include "fuzz/fuzz_file.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/levels.h"
#include "models/matrix.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int W = 80, H = 50;

// The game reads the sample data from the working folder: one of its own per process,
// made once, removed at the end.
bool Prepare() {
    return Fuzz_Enter_Own_Folder("level") && Sample_Data_Make(".") && Game_Init(W, H, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Prepare();
    if (!ready) abort();
    if (!Fuzz_Write_File("Fuzz.txt", data, size)) return 0;
    char name[] = "Fuzz.txt";
    if (!Level_Load(name)) return 0;
    std::vector<uint32_t> frame(W * H);
    for (int way = 0; way < 4; way++) {
        Game_Draw_Frame(frame.data());
        Matrix_Rotate_Y(&pPlayer->mView, 1.5707964f);
    }
    Level_Unload();
    return 0;
}
