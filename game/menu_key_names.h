// The names shown for bound keys (Windows virtual-key codes), in the font's code page.
#pragma once

struct Key_Name {
    int nCode;
    const char* szName;
};

// KEY_NAME_ROWS rows, then the terminator {-1, "Unknown"}.
constexpr int KEY_NAME_ROWS = 93;
extern const Key_Name KeyNames[KEY_NAME_ROWS + 1];

// The name of the first row with this code, or "Unknown".
const char* Key_Get_Name(int code);
