// The level list, loading and the end of a level, and the play state of the level
// being played, which the in-game frame, the player control and the object logic read
// and change every frame.
#pragma once

#include "models/matrix.h"

struct Maze;
struct Model;

// The work of a timer message in STATE_LEVEL_END.
void Level_End();

// 1 while a level is loaded.
extern int bLevelLoaded;
// The maze file names in play order; Game_Shutdown frees them.
extern char** LevelNames;
extern int Level_Count;

// Reads "Levels.ini" into the level list; an empty list when it is missing.
void Levels_Load();
// The first name for null, else the name after the first entry equal to name without
// regard to case; null after the last or when nothing matches.
const char* Levels_Get_Next(const char* name);
// 1 when the level is loaded and the player placed, 0 at the first failing step; a
// failed load frees whatever it made and leaves no level loaded.
int Level_Load(const char* file);
// 1 when a level was freed, 0 when none was loaded.
int Level_Unload();
void Player_Reset_Stats();

// Fade modes.
constexpr int FADE_NONE = -1;
constexpr int FADE_DEATH = 0;
constexpr int FADE_EXIT = 1;

struct Player {
    Matrix mView; // position in elements 12 to 14 (x, eye height, z), heading in the rows
    float fPitch; // radians; only the view uses it
};

// Null until the first level has loaded, then the one player record.
extern Player* pPlayer;
// The maze and the world built from it; null when no level is loaded.
extern Maze* pLevel;
extern Model* pWorld;
// The file name of the level last loaded.
extern char szCurLevel[256];

extern int nHealth;
// Keys of kind 1, 2, 3, then the points.
extern int Inventory[4];
extern int nFadeMode;
extern int nFadeStart; // clock milliseconds
// 1 while the key with that virtual-key code counts as held.
extern unsigned char KeyState[256];
// The screen point the mouse motion is measured from.
extern int nMouseCenterX;
extern int nMouseCenterY;
