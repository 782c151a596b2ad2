/*
 * Holds the table of bound-key names and looks a code up in it by a linear scan from the first row
 * to the terminator row. The menu's value lines for key settings show the result of Key_Get_Name.
 */
#include "game/menu_key_names.h"

// The 93 rows before the terminator hold each code once, so the first match is the only one, and
// row order affects only how long a scan takes.
const Key_Name KeyNames[KEY_NAME_ROWS + 1] =
    {
        {65, "A"},         {66, "B"},         {67, "C"},         {68, "D"},
        {69, "E"},         {70, "F"},         {71, "G"},         {72, "H"},
        {73, "I"},         {74, "J"},         {75, "K"},         {76, "L"},
        {77, "M"},         {78, "N"},         {79, "O"},         {80, "P"},
        {81, "Q"},         {82, "R"},         {83, "S"},         {84, "T"},
        {85, "U"},         {86, "V"},         {87, "W"},         {88, "X"},
        {89, "Y"},         {90, "Z"},         {192, "~"},        {189, "="},
        {187, "Alpha +"},  {220, "\\"},       {219, "["},        {221, "]"},
        {186, "\""},       {222, "\xA7"}, // the section sign of code page 1250
        {188, ","},        {190, "."},        {191, "Alpha -"},  {48, "0"},
        {49, "1"},         {50, "2"},         {51, "3"},         {52, "4"},
        {53, "5"},         {54, "6"},         {55, "7"},         {56, "8"},
        {57, "9"},         {96, "Numpad 0"},  {97, "Numpad 1"},  {98, "Numpad 2"},
        {99, "Numpad 3"},  {100, "Numpad 4"}, {101, "Numpad 5"}, {102, "Numpad 6"},
        {103, "Numpad 7"}, {104, "Numpad 8"}, {105, "Numpad 9"}, {110, "Numpad Del"},
        {111, "Numpad /"}, {106, "Numpad *"}, {109, "Numpad -"}, {107, "Numpad +"},
        {13, "Enter"},     {16, "Shift"},     {17, "Ctrl"},      {18, "Alt"},
        {93, "Menu key"},  {32, "Space"},     {8, "Backspace"},  {45, "Insert"},
        {46, "Delete"},    {36, "Home"},      {35, "End"},       {33, "Page Up"},
        {34, "Page Down"}, {9, "Tab"},        {38, "Up"},        {37, "Left"},
        {39, "Right"},     {40, "Down"},      {112, "F1"},       {113, "F2"},
        {114, "F3"},       {115, "F4"},       {116, "F5"},       {117, "F6"},
        {118, "F7"},       {119, "F8"},       {120, "F9"},       {121, "F10"},
        {122, "F11"},      {123, "F12"},      {0, "-Waiting-"}, // a binding cleared by Enter, until
                                                                // the next key
        {-1, "Unknown"},
};

// Scans until a row with the code or the terminator. Because the terminator's code is -1, a lookup
// of -1 also yields "Unknown". A binding of 0, as Menu_Activate leaves it while waiting for a key,
// shows "-Waiting-".
const char* Key_Get_Name(int code) {
    const Key_Name* row = KeyNames;
    while (row->nCode != -1 && row->nCode != code) row++;
    return row->szName;
}
