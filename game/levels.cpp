#include "game/levels.h"

#include "common/ini.h"
#include "game/game.h"
#include "game/menu.h"
#include "game/player.h"
#include "images/screen.h"
#include "models/model_textures.h"
#include "platform/win32.h"
#include "world/level_build.h"
#include "world/maze.h"
#include "world/maze_load.h"
#include "world/sector.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

int bLevelLoaded = 0;
char** LevelNames = nullptr;
int Level_Count = 0;

Player* pPlayer = nullptr;
Maze* pLevel = nullptr;
Model* pWorld = nullptr;
char szCurLevel[256] = {};

int nHealth = 100;
int Inventory[4] = {};
int nFadeMode = FADE_NONE;
int nFadeStart = 0;
unsigned char KeyState[256] = {};
int nMouseCenterX = 0;
int nMouseCenterY = 0;

namespace {

// The folder of a level's textures: the loader looks there and its failure names it.
constexpr char kTextureFolder[] = "Textures\\";

Player g_Player;

void Free_Level() {
    Level_Free_World(pWorld);
    Maze_Free(pLevel);
    pWorld = nullptr;
    pLevel = nullptr;
}

// What a load made before it failed goes, so that no half-built level is left behind;
// the menus stay, and "Game.log" and stderr say which file failed.
int Level_Load_Failed(const char* file, const std::string& why) {
    Free_Level();
    if (Platform_Close_Asked()) return 0; // the load stopped for the game's end
    const std::string line = "Level \"" + std::string(file) + "\" failed to load: " + why;
    Log_Report(line.c_str());
    return 0;
}

// The material whose texture stopped the loading: the first without one.
std::string Missing_Texture(const Model* world) {
    return Texture_Missing_Text(world, kTextureFolder);
}

// What stopped the world's build: the model that did not load or does not fit its object,
// when that was it.
std::string World_Failure() {
    if (!szLevelFailedModel[0])
        return "its world cannot be built from the tiles of \"Tiles\\\" and the objects of "
               "\"Objects.ini\"";
    std::string why;
    if (nLevelFailure == OBJECT_FAILED_NO_MESH) {
        why.append("model \"").append(szLevelFailedModel).append("\" has no mesh");
    } else if (nLevelFailure == OBJECT_FAILED_SHAPE) {
        why.append("models \"").append(szLevelFailedModel).append("\" and \"");
        why.append(szLevelFailedOther).append("\" differ in shape");
    } else {
        why.append("no model \"").append(szLevelFailedModel).append("\"");
    }
    if (szLevelFailedObject[0])
        why += " (object \"" + std::string(szLevelFailedObject) + "\" of \"Objects.ini\")";
    return why;
}

} // namespace

void Levels_Load() {
    Level_Count = 0;
    LevelNames = nullptr;
    int count = 0;
    if (Ini_Read_Int("Levels.ini", "Level_Count", &count) != 1 || count <= 0) return;
    // The names in one pass, and the list only as long as the names there are: the
    // count alone can ask for gigabytes.
    Ini_Index* index = nullptr;
    const char* const kNameFormat = "Level[%d].Name";
    const int names = Ini_Index_Count_Run("Levels.ini", &kNameFormat, 1, count, &index);
    LevelNames = names > 0 ? (char**)calloc((size_t)names, sizeof(char*)) : nullptr;
    char name[256];
    char* buffer = name;
    for (int i = 0; LevelNames && i < names; i++) {
        Ini_Index_Read_String(index, 0, i, &buffer, 255);
        char* copy = strdup(name);
        if (!copy) break;
        LevelNames[i] = copy;
        Level_Count = i + 1;
    }
    Ini_Index_Free(index);
}

const char* Levels_Get_Next(const char* name) {
    if (Level_Count <= 0 || !LevelNames) return nullptr;
    if (!name) return LevelNames[0];
    for (int i = 0; i < Level_Count; i++)
        if (strcasecmp(LevelNames[i], name) == 0)
            return i + 1 < Level_Count ? LevelNames[i + 1] : nullptr;
    return nullptr;
}

void Player_Reset_Stats() {
    nHealth = 100;
    for (int& counter : Inventory) counter = 0;
}

int Level_Load(const char* file) {
    if (bLevelLoaded) Level_Unload();
    if (!file) return 0;
    pLevel = Maze_Load(file, Screen.nWidth, Screen.nHeight, pLoadingScreen);
    if (!pLevel) return Level_Load_Failed(file, "the maze file is missing or malformed");
    const float x = pLevel->Start_X * 100.0f, z = pLevel->Start_Y * 100.0f;
    if (!Player_Cell_Fits(x, z))
        return Level_Load_Failed(file, "its start (Start_X, Start_Y) is no cell of the game");
    pWorld = Level_Build(pLevel);
    if (!pWorld) return Level_Load_Failed(file, World_Failure());
    if (!Texture_Load_Materials_Progress(pWorld, kTextureFolder, "Loading textures"))
        return Level_Load_Failed(file, Missing_Texture(pWorld));
    memset(KeyState, 0, sizeof KeyState);
    pPlayer = &g_Player;
    Matrix_Identity(&pPlayer->mView);
    Matrix_Translate(&pPlayer->mView, x, -50.0f, z);
    pPlayer->fPitch = 0.0f;
    bLevelLoaded = 1;
    nMouseCenterX = Screen.nWidth >> 1;
    nMouseCenterY = Screen.nHeight >> 1;
    SetCursorPos(nMouseCenterX, nMouseCenterY);
    Player_Reset_Stats();
    nFadeMode = FADE_NONE;
    if (file != szCurLevel) snprintf(szCurLevel, sizeof szCurLevel, "%s", file);
    return 1;
}

int Level_Unload() {
    if (!bLevelLoaded) return 0;
    Free_Level();
    bLevelLoaded = 0;
    return 1;
}

void Level_End() {
    Level_Unload();
    const char* next = nFadeMode == FADE_DEATH ? szCurLevel : Levels_Get_Next(szCurLevel);
    if (next) {
        // Play needs a loaded level: a level that fails to load leaves the menus shown.
        GameState = Level_Load(next) ? STATE_GAME : STATE_MENU;
        return;
    }
    GameState = STATE_MENU;
    Menu_Enter_Table("vict_mnu");
}
