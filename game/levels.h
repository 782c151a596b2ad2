// The level list, loading and the end of a level.
#pragma once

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
// 1 when the level is loaded and the player placed, 0 at the first failing step.
int Level_Load(const char* file);
// 1 when a level was freed, 0 when none was loaded.
int Level_Unload();
void Player_Reset_Stats();
