#include "game/settings.h"

#include "common/ini.h"
#include "render/render.h"

#include <cstdio>

namespace {

const Game_Settings kDefaults = {100, 100, 3, 38, 40, 37, 39, 0};
const char kFile[] = "Game.ini";
const char kTempFile[] = "Game.ini.tmp";

// The block of the four keys and the mouse inversion, copied as a whole.
void Copy_Block(Game_Settings& to, const Game_Settings& from) {
    to.nForwardKey = from.nForwardKey;
    to.nBackwardKey = from.nBackwardKey;
    to.n_LeftKey = from.n_LeftKey;
    to.n_RightKey = from.n_RightKey;
    to.b_Inv_Mouse = from.b_Inv_Mouse;
}

} // namespace

Game_Settings Settings = kDefaults;
Game_Settings SavedSettings = kDefaults;

void Config_Set_Defaults() {
    Settings = kDefaults;
    SavedSettings = kDefaults;
}

int Config_Load() {
    if (Ini_Read_Int(kFile, "SFX_Volume", &Settings.SFX_Volume) != 1) return 0;
    if (Ini_Read_Int(kFile, "Music_Volume", &Settings.Music_Volume) != 1) return 0;
    if (Ini_Read_Int(kFile, "GFX_Level", &Settings.GFX_Level) != 1) return 0;
    SavedSettings.SFX_Volume = Settings.SFX_Volume;
    SavedSettings.Music_Volume = Settings.Music_Volume;
    SavedSettings.GFX_Level = Settings.GFX_Level;
    if (Ini_Read_Int(kFile, "b_Inv_Mouse", &Settings.b_Inv_Mouse) != 1) return 0;
    if (Ini_Read_Int(kFile, "n_RightKey", &Settings.n_RightKey) != 1) return 0;
    if (Ini_Read_Int(kFile, "n_LeftKey", &Settings.n_LeftKey) != 1) return 0;
    if (Ini_Read_Int(kFile, "nForwardKey", &Settings.nForwardKey) != 1) return 0;
    if (Ini_Read_Int(kFile, "nBackwardKey", &Settings.nBackwardKey) != 1) return 0;
    Copy_Block(SavedSettings, Settings);
    return 1;
}

void Config_Save() {
    // The file is refused where mode "w" would refuse it (and made where that would make
    // it), but written beside it and only then put in its place: a disk that fills up half
    // way must not leave the settings saved before cut short.
    FILE* probe = fopen(kFile, "a");
    if (!probe) return;
    fclose(probe);
    FILE* file = fopen(kTempFile, "w");
    if (!file) return;
    const Game_Settings& s = Settings;
    fprintf(file,
            "/*\n"
            "    +--------------------+\n"
            "    |                    |\n"
            "    |  Game config file  |\n"
            "    |                    |\n"
            "    |   by -vOLTRix-   |\n"
            "    |                    |\n"
            "    +--------------------+\n"
            "*/\n"
            "\n"
            "    ===System===\n"
            "\n"
            "SFX_Volume   = %d;\n"
            "Music_Volume = %d;\n"
            "GFX_Level    = %d;\n"
            "\n"
            "\n"
            "   ===Keyboard===\n"
            "\n"
            "b_Inv_Mouse  = %d;\n"
            "n_RightKey   = %d;\n"
            "n_LeftKey    = %d;\n"
            "nForwardKey  = %d;\n"
            "nBackwardKey = %d;\n",
            s.SFX_Volume, s.Music_Volume, s.GFX_Level, s.b_Inv_Mouse, s.n_RightKey, s.n_LeftKey,
            s.nForwardKey, s.nBackwardKey);
    const bool written = !ferror(file);
    if (fclose(file) != 0 || !written || rename(kTempFile, kFile) != 0) remove(kTempFile);
}

void Config_Apply() {
    SavedSettings.SFX_Volume = Settings.SFX_Volume;
    SavedSettings.Music_Volume = Settings.Music_Volume;
    Copy_Block(SavedSettings, Settings);
    SavedSettings.GFX_Level = Settings.GFX_Level;
    Raster_Set_GFX_Level(Settings.GFX_Level);
    Config_Save();
}

void Config_Revert() {
    Settings = SavedSettings;
}
