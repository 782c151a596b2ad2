#include "game/levels.h"

// Placeholder until the levels land.
void Level_End() {}

int bLevelLoaded = 0;
char** LevelNames = nullptr;
int Level_Count = 0;
void Levels_Load() {}
const char* Levels_Get_Next(const char*) {
    return nullptr;
}
int Level_Load(const char*) {
    return 0;
}
int Level_Unload() {
    return 0;
}
void Player_Reset_Stats() {}
