// The menu line formatter: file text is never a printf format.
#include "game/menu_format.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Built by appending: GCC 12 warns wrongly on a literal plus a temporary string.
std::string Cat(std::string a, const std::string& b) {
    a += b;
    return a;
}

struct Format_Case {
    const char* name;
    Menu_Value value;
    std::string line;
};

TEST(Menu_Format, OneConversionTakesTheValueAndAnythingElseStaysAsWritten) {
    const std::string long_key(300, 'k');
    std::string zeros(255, '0');
    zeros[1] = '.';
    const Format_Case cases[] = {
        {"Sound %d%%", Menu_Int(7), "Sound 7%"},
        {"Volume %%%d", Menu_Int(0), "Volume %0"},
        {"[%5d]", Menu_Int(42), "[   42]"},
        {"[%-5d]", Menu_Int(42), "[42   ]"},
        {"[%+03d]", Menu_Int(4), "[+04]"},
        {"[%.3d]", Menu_Int(-7), "[-007]"},
        {"[% d]", Menu_Int(7), "[ 7]"},
        {"[%#d]", Menu_Int(7), "[7]"}, // '#' is not defined for d
        {"[%#4s]", Menu_Text("Up"), "[  Up]"},
        {"%D", Menu_Int(3), "3"},
        {"%c%C", Menu_Int('A'), "%c%C"}, // two conversions
        {"<%c>", Menu_Int('A'), "<A>"},
        {"<%C>", Menu_Int('A'), "<A>"},
        {"[%07.2f]", Menu_Float(0.0), "[0000.00]"},
        {"%F", Menu_Float(0.0), "0.000000"},
        {"Key %s", Menu_Text("Up"), "Key Up"},
        {"Key %S", Menu_Text("Up"), "Key Up"},
        {"[%-6s]", Menu_Text("Up"), "[Up    ]"},
        {"[%4.1s]", Menu_Text("Up"), "[   U]"},
        // Precision 0, written or left empty: no digits for 0, no letters of a text.
        {"[%.0d]", Menu_Int(0), "[]"},
        {"[%.d]", Menu_Int(5), "[5]"},
        {"[%.0s]", Menu_Text("Up"), "[]"},
        {"[%3.s]", Menu_Text("Up"), "[   ]"},
        {"Plain %%", Menu_Int(1), "Plain %"},
        {"No conversion", Menu_Text("x"), "No conversion"},
        // Conversions that do not fit the value, or are of another kind, or too many.
        {"Key %s", Menu_Int(5), "Key %s"},
        {"Sound %d%%", Menu_Text("On"), "Sound %d%%"},
        {"%f", Menu_Int(1), "%f"},
        {"%d %d", Menu_Int(1), "%d %d"},
        {"%s%n", Menu_Text("x"), "%s%n"},
        {"Count %n", Menu_Int(1), "Count %n"},
        {"Hex %x", Menu_Int(255), "Hex %x"},
        {"%ld", Menu_Int(1), "%ld"},
        {"100%", Menu_Int(1), "100%"},
        {"%300d", Menu_Int(1), "%300d"},
        {"%.999999999999d", Menu_Int(1), "%.999999999999d"},
        {"%18446744073709551617d", Menu_Int(1), "%18446744073709551617d"}, // 2^64 + 1
        // Lines are cut at 255 characters.
        {"%255d", Menu_Int(1), Cat(std::string(254, ' '), "1")},
        {"[%s]", Menu_Text(long_key.c_str()), Cat("[", long_key.substr(0, 254))},
        {"%.255f", Menu_Float(0.0), zeros},
        // The whole name is judged, also past the first line's worth of it.
        {" _!<.%%%255.255d%c", Menu_Int(0), " _!<.%%%255.255d%c"},
        {"x%255d%c", Menu_Int(1), "x%255d%c"},
        {"x%255d%s", Menu_Int(1), "x%255d%s"},
        {"x%255sy%d", Menu_Text("On"), "x%255sy%d"},
        // A character 0 ends the line, as it ends a C string.
        {"<%c>", Menu_Int(0), "<"},
        {"[%3c]rest", Menu_Int(0), "[  "},
        {"%-3c|", Menu_Int(0), ""},
        {"<%c>", Menu_Int(256), "<"},
    };
    for (const Format_Case& c : cases) {
        SCOPED_TRACE(c.name);
        char line[MENU_LINE_MAX + 1];
        memset(line, '#', sizeof line);
        int n = Menu_Format(line, c.name, c.value);
        EXPECT_EQ(std::string(line), c.line);
        EXPECT_EQ(n, (int)c.line.size());
    }
}

TEST(Menu_Format, NoNameIsAnEmptyLine) {
    char line[MENU_LINE_MAX + 1];
    memset(line, '#', sizeof line);
    EXPECT_EQ(Menu_Format(line, nullptr, Menu_Int(1)), 0);
    EXPECT_STREQ(line, "");
}

TEST(Menu_Format, LongNamesAreCutToo) {
    std::string name(250, 'a');
    char line[MENU_LINE_MAX + 1];
    EXPECT_EQ(Menu_Format(line, (name + "%d").c_str(), Menu_Int(1234567)), 255);
    EXPECT_EQ(std::string(line), name + "12345");
    std::string literal(300, 'b');
    EXPECT_EQ(Menu_Format(line, (literal + "%x").c_str(), Menu_Int(1)), 255);
    EXPECT_EQ(std::string(line), literal.substr(0, 255));
}

struct Measure_Case {
    const char* name;
    int width;
};

TEST(Menu_Format, MeasuringUsesTheSampleOfTheFirstConversion) {
    const Measure_Case cases[] = {
        {"Volume %%%d", 9},
        {"%5.2f", 5},
        {"Invert mouse %s", 14},
        {"%c", 1},
        {"%S", 1},
        {"no percent", 0},
        {"only %%", 0},
        {"%%d", 0},
        {"[%.0d]", 2}, // the sample 0 has no digits at precision 0
        {"%n", 0},
        {"%-5d", 0},
        {"%d and %d", 9},
        {"%2.1.3d", 7},
        {"", 0},
        {" _!<.%%%255.255d%c", 18},
    };
    for (const Measure_Case& c : cases) EXPECT_EQ(Menu_Measure(c.name), c.width) << c.name;
}

} // namespace
