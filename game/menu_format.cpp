#include "game/menu_format.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// One conversion: flags, width, precision and its letter in lower case.
struct Conversion {
    char flags[8];
    int width;     // -1: none
    int precision; // -1: none
    char letter;
};

// Reads digits after text[*at]; -1 when there are none, MENU_LINE_MAX + 1 when the
// number is longer than any line.
int Read_Number(const char* text, size_t* at) {
    if (!isdigit((unsigned char)text[*at])) return -1;
    long n = 0;
    while (isdigit((unsigned char)text[*at])) {
        if (n <= MENU_LINE_MAX) n = n * 10 + (text[*at] - '0');
        (*at)++;
    }
    return n > MENU_LINE_MAX ? MENU_LINE_MAX + 1 : (int)n;
}

// Parses the conversion whose '%' is text[*at]; moves *at past it. False when it is not
// one of the kinds a line may hold.
bool Parse_Conversion(const char* text, size_t* at, Conversion* c) {
    size_t i = *at + 1;
    size_t nflags = 0;
    while (text[i] && strchr("-+ #0", text[i])) {
        if (nflags + 1 < sizeof c->flags) c->flags[nflags++] = text[i];
        i++;
    }
    c->flags[nflags] = 0;
    c->width = Read_Number(text, &i);
    c->precision = -1;
    if (text[i] == '.') {
        i++;
        c->precision = Read_Number(text, &i);
        if (c->precision < 0) c->precision = 0; // "%.d" is precision 0
    }
    c->letter = (char)tolower((unsigned char)text[i]);
    if (text[i]) i++;
    *at = i;
    if (c->width > MENU_LINE_MAX || c->precision > MENU_LINE_MAX) return false;
    return c->letter && strchr("cdfs", c->letter);
}

bool Fits(char letter, Menu_Value_Kind kind) {
    switch (letter) {
    case 'c':
    case 'd':
        return kind == MENU_VALUE_INT;
    case 'f':
        return kind == MENU_VALUE_FLOAT;
    default:
        return kind == MENU_VALUE_TEXT;
    }
}

// The conversion applied to the value, rebuilt from what was parsed with only the flags
// each letter defines.
int Convert(char* out, size_t size, const Conversion& c, const Menu_Value& v) {
    char conv[32];
    size_t n = 0;
    conv[n++] = '%';
    for (const char* f = c.flags; *f; f++) {
        bool keep = c.letter == 'f' || (c.letter == 'd' && *f != '#') || *f == '-';
        if (keep) conv[n++] = *f;
    }
    if (c.width >= 0) n += (size_t)snprintf(conv + n, sizeof conv - n, "%d", c.width);
    if (c.precision >= 0 && c.letter != 'c')
        n += (size_t)snprintf(conv + n, sizeof conv - n, ".%d", c.precision);
    conv[n++] = c.letter;
    conv[n] = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    switch (c.letter) {
    case 'c':
        return snprintf(out, size, conv, (unsigned char)v.i);
    case 'd':
        return snprintf(out, size, conv, v.i);
    case 'f':
        return snprintf(out, size, conv, v.f);
    default:
        return snprintf(out, size, conv, v.s ? v.s : "");
    }
#pragma GCC diagnostic pop
}

int Copy_Cut(char* out, const char* text, size_t length) {
    if (length > MENU_LINE_MAX) length = MENU_LINE_MAX;
    memcpy(out, text, length);
    out[length] = 0;
    return (int)strlen(out);
}

} // namespace

Menu_Value Menu_Int(int value) {
    return Menu_Value{MENU_VALUE_INT, value, 0.0, nullptr};
}
Menu_Value Menu_Float(double value) {
    return Menu_Value{MENU_VALUE_FLOAT, 0, value, nullptr};
}
Menu_Value Menu_Text(const char* value) {
    return Menu_Value{MENU_VALUE_TEXT, 0, 0.0, value};
}

int Menu_Format(char* out, const char* name, const Menu_Value& value) {
    if (!name) name = "";
    // Room for a whole line of literal text and a converted value of at most a line's
    // width and precision.
    char line[4 * (MENU_LINE_MAX + 1)];
    size_t length = 0;
    int conversions = 0;
    bool fits = true;
    // The whole name is judged, also past what fits a line; text goes in only while the
    // line has room and has not ended.
    bool ended = false; // a "%c" of character 0 ends the line, as it ends a C string
    auto room = [&] { return !ended && length <= MENU_LINE_MAX; };
    for (size_t at = 0; name[at];) {
        if (name[at] != '%') {
            if (room()) line[length++] = name[at];
            at++;
            continue;
        }
        if (name[at + 1] == '%') {
            if (room()) line[length++] = '%';
            at += 2;
            continue;
        }
        Conversion c;
        bool ok = Parse_Conversion(name, &at, &c);
        if (++conversions > 1 || !ok || !Fits(c.letter, value.kind)) {
            fits = false;
            break;
        }
        if (!room()) continue;
        ended = c.letter == 'c' && (unsigned char)value.i == 0;
        char converted[2 * (MENU_LINE_MAX + 1) + 8];
        int n = Convert(converted, sizeof converted, c, value);
        if (n < 0) {
            fits = false;
            break;
        }
        size_t take = strnlen(converted, sizeof converted);
        if (take > MENU_LINE_MAX + 1 - length) take = MENU_LINE_MAX + 1 - length;
        memcpy(line + length, converted, take);
        length += take;
    }
    if (!fits) return Copy_Cut(out, name, strlen(name));
    return Copy_Cut(out, line, length);
}

int Menu_Measure(const char* name) {
    if (!name) return 0;
    const char* p = name;
    while ((p = strchr(p, '%')) && p[1] == '%') p += 2;
    if (!p) return 0;
    p++;
    while (isdigit((unsigned char)*p) || *p == '.') p++;
    Menu_Value sample;
    switch (tolower((unsigned char)*p)) {
    case 'c':
        sample = Menu_Int('x');
        break;
    case 'd':
        sample = Menu_Int(0);
        break;
    case 'f':
        sample = Menu_Float(0.0);
        break;
    case 's':
        sample = Menu_Text(" ");
        break;
    default:
        return 0;
    }
    char line[MENU_LINE_MAX + 1];
    return Menu_Format(line, name, sample);
}
