// The one formatter of menu lines: a line is a text from "Menu.ini" that may hold one
// conversion filled with a setting's value. The text is never handed to printf as a
// format, so no file can make a line read or write memory it does not own.
#pragma once

// Longest line, in characters; a line buffer holds one more for the terminator.
constexpr int MENU_LINE_MAX = 255;

enum Menu_Value_Kind { MENU_VALUE_INT, MENU_VALUE_FLOAT, MENU_VALUE_TEXT };

struct Menu_Value {
    Menu_Value_Kind kind;
    int i;         // MENU_VALUE_INT: for "%d" and "%c"
    double f;      // MENU_VALUE_FLOAT: for "%f"
    const char* s; // MENU_VALUE_TEXT: for "%s"
};

Menu_Value Menu_Int(int value);
Menu_Value Menu_Float(double value);
Menu_Value Menu_Text(const char* value);

// Writes the line into out (MENU_LINE_MAX + 1 characters) and returns its length.
// "%%" is a percent sign; one conversion of flags ("-+ #0"), width digits, a point with
// precision digits and then c, d, f or s in either case takes the value. A name whose
// conversion does not fit the value's kind, with a conversion of another letter, with a
// width or precision longer than a line, or with more than one conversion is copied as
// it stands, wherever in the name that lies. The line is cut at MENU_LINE_MAX characters,
// and a "%c" of character 0 ends it, as it would end a C string.
int Menu_Format(char* out, const char* name, const Menu_Value& value);

// Width in characters of a value line as the tables measure it: the name formatted with
// a sample of its first conversion ('x', 0, 0.0 or " " for c, d, f, s after any digits and
// points); 0 without a conversion or with another letter there.
int Menu_Measure(const char* name);
