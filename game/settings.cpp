#include "game/settings.h"

#include "common/ini.h"
#include "render/render.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const Game_Settings kDefaults = {100, 100, 3, 38, 40, 37, 39, 0};
const char kFile[] = "Game.ini";
const char kTempSuffix[] = ".tmp";

// The block of the four keys and the mouse inversion, copied as a whole.
void Copy_Block(Game_Settings& to, const Game_Settings& from) {
    to.nForwardKey = from.nForwardKey;
    to.nBackwardKey = from.nBackwardKey;
    to.n_LeftKey = from.n_LeftKey;
    to.n_RightKey = from.n_RightKey;
    to.b_Inv_Mouse = from.b_Inv_Mouse;
}

// The 24 lines of the file.
int Format_Settings(char* out, size_t size, const Game_Settings& s) {
    return snprintf(out, size,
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
                    s.SFX_Volume, s.Music_Volume, s.GFX_Level, s.b_Inv_Mouse, s.n_RightKey,
                    s.n_LeftKey, s.nForwardKey, s.nBackwardKey);
}

// Writes all bytes at an offset, or in sequence where the file has no offsets (at < 0).
bool Write_All(int fd, const char* bytes, size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = at < 0 ? write(fd, bytes, size) : pwrite(fd, bytes, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
        if (at >= 0) at += n;
    }
    return true;
}

// 1 when the new file was written whole, 0 when it could not be made, -1 when it was made
// but not written whole. An entry left under its name goes first, and the file is made
// only where nothing stands then: a link planted there, to a file or to where one would be
// made, must not take the settings (mode "w" would follow it).
int Write_New(const char* path, const char* text, size_t size) {
    unlink(path); // a folder stays, and refuses the file
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0) return 0;
    const bool written = Write_All(fd, text, size, -1);
    return close(fd) == 0 && written ? 1 : -1;
}

// Where no new file can be put in its place, the file is written over. What grows past its
// old end is written first, so a full disk refuses the save before a byte of the old
// settings is lost; the rest overwrites bytes the file holds, which takes no more room.
void Write_In_Place(const char* path, const char* text, size_t size) {
    const int fd = open(path, O_WRONLY | O_NONBLOCK);
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Write_All(fd, text, size, -1);
    } else {
        const size_t old = size_t(st.st_size);
        const size_t head = size < old ? size : old;
        if (!Write_All(fd, text + head, size - head, off_t(head))) {
            // What the disk took of the new end is cut off again.
            [[maybe_unused]] const int cut = ftruncate(fd, off_t(old));
        } else if (Write_All(fd, text, head, 0) && size < old) {
            [[maybe_unused]] const int cut = ftruncate(fd, off_t(size));
        }
    }
    close(fd);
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
    // The opens do not wait: a pipe in its place that no one reads refuses the save
    // instead of holding the game.
    const int probe = open(kFile, O_WRONLY | O_CREAT | O_NONBLOCK, 0666);
    if (probe < 0) return;
    close(probe);
    char text[512];
    const int size = Format_Settings(text, sizeof text, Settings);
    if (size < 0 || size_t(size) >= sizeof text) return;
    // A linked file is replaced at its target: the player keeps his settings there, and
    // the link stays.
    char* real = realpath(kFile, nullptr);
    const std::string target = real ? real : kFile;
    free(real);
    struct stat st;
    // Only a plain file is replaced whole (a link to a device is written to, not replaced).
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        const std::string temp = target + kTempSuffix;
        const int made = Write_New(temp.c_str(), text, size_t(size));
        if (made == 1 && rename(temp.c_str(), target.c_str()) == 0) return;
        if (made != 0) remove(temp.c_str());
        if (made == -1) return; // the disk is full: the old file stays as it was
    }
    // Where no new file can be made beside it, or put in its place, it is written over.
    Write_In_Place(target.c_str(), text, size_t(size));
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
