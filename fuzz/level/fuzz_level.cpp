// A level's maze file of any content, loaded on the sample data the way the game loads
// it: the maze, the level's world built from its tiles and objects, the lighting and
// the textures. A level that loads is played from its start, walking a little each of
// four ways, every frame drawn, then unloaded; a load or an unload must leave nothing
// behind. The clock is the test clock, so that an input plays the same every time.
#include "assets/sample_data/sample_data.h"
#include "common/clock_testing.h"
#include "fuzz/fuzz_file.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/levels.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/settings.h"
#include "models/matrix.h"

#include <cstdlib>
#include <vector>

constexpr int W = 80, H = 50;

// The game reads the sample data from the working folder: one of its own per process,
// made once, removed at the end. The start-up (which plays the intro's ripples) runs
// here, before the first input, so that its seconds count against no input's timeout.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!Fuzz_Enter_Own_Folder("level") || !Sample_Data_Make(".") || !Game_Init(W, H, nullptr))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Fuzz_Write_File("Fuzz.txt", data, size)) return 0;
    char name[] = "Fuzz.txt";
    uint32_t ms = 1000;
    Clock_Set_Fake(ms);
    if (!Level_Load(name)) return 0;
    std::vector<uint32_t> frame(W * H);
    for (int way = 0; way < 4; way++) {
        // A fifth of a second forward: the walls stop the player, the objects act.
        KeyState[Settings.nForwardKey] = 1;
        for (int k = 0; k < 20; k++) {
            Clock_Set_Fake(ms += 10);
            Player_Move();
            Objects_Update();
            Game_Draw_Frame(frame.data());
        }
        KeyState[Settings.nForwardKey] = 0;
        Matrix_Rotate_Y(&pPlayer->mView, 1.5707964f);
    }
    Level_Unload();
    return 0;
}
