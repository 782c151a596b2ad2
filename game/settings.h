// The player's settings: the live copy the menus edit and the copy last read or saved.
#pragma once

struct Game_Settings {
    int SFX_Volume;
    int Music_Volume;
    int GFX_Level;
    // One block, copied as a whole between the two instances.
    int nForwardKey;
    int nBackwardKey;
    int n_LeftKey;
    int n_RightKey;
    int b_Inv_Mouse;
};

extern Game_Settings Settings;
extern Game_Settings SavedSettings;

void Config_Set_Defaults();
// 1 when all eight keys of "Game.ini" were found, else 0.
int Config_Load();
// Writes "Game.ini" from Settings; nothing when it cannot be created.
void Config_Save();
// The menus' save: Settings become the saved copy, the rasteriser gets the detail level,
// "Game.ini" is written.
void Config_Apply();
// The menus' table change: unsaved edits are dropped.
void Config_Revert();
