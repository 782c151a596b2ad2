#include "game/settings.h"

// Placeholders until the settings land.
Game_Settings Settings = {100, 100, 3, 38, 40, 37, 39, 0};
Game_Settings SavedSettings = {100, 100, 3, 38, 40, 37, 39, 0};

void Config_Set_Defaults() {}
int Config_Load() {
    return 0;
}
void Config_Save() {}
void Config_Apply() {}
void Config_Revert() {}
