// The one-pass key index reads every key of its families exactly as the per-key
// readers do: each case's file is read both ways for every key of the families.
#include "common/ini.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Three formats of one number, then one of two.
const char* const kFormats[] = {"PVS_Num[%d]", "PVS[%d]", "Material[%d].Name",
                                "Menu[%d].item[%d].name"};
// Families 0 to 2 take one number each, and kPair names the fourth format, which takes two. Every
// family is indexed for first numbers 0 to 23. For the pair family, second numbers 0 to 13 are
// compared, which covers the item[12] and item[13] keys in the cases below.
constexpr int kSingles = 3, kPair = 3;
constexpr int kCount = 24;
constexpr int kPairM = 14; // second numbers read back

// Each field starts at -7 on both sides, so an output that one reader leaves untouched shows up as
// -7 against the other side's value. The defaulted == compares the result, the value, the stored
// count and all six list slots.
struct Read {
    int result = -7, value = -7, stored = -7;
    std::vector<int> list = std::vector<int>(6, -7);
    bool operator==(const Read&) const = default;
};

// Formats a Read for failure messages: nine ints with separators fit in 128 bytes.
std::string Show(const Read& r) {
    char text[128];
    snprintf(text, sizeof text, "%d %d [%d] %d %d %d %d %d %d", r.result, r.value, r.stored,
             r.list[0], r.list[1], r.list[2], r.list[3], r.list[4], r.list[5]);
    return text;
}

// The key's result and int both ways; its string too where the string reader reads in
// the same pieces.
void Expect_Same_Key(const Ini_Index* index, const char* key, int piece, int k, int n, int m) {
    // Side a is the per-key reader, which reads the file by name in pieces of the given size. Side
    // b is the index, using the single or pair reader as m is negative or not.
    Read a, b;
    a.result = Ini_Read_Int_Piece("f.txt", key, &a.value, piece);
    b.result = m < 0 ? Ini_Index_Read_Int(index, k, n, &b.value)
                     : Ini_Index_Read_Int_Pair(index, k, n, m, &b.value);
    // List reads apply only to one-number families. Each side's list result must equal that side's
    // int result, so both readers agree on whether the key was found.
    if (m < 0) {
        int* pa = a.list.data();
        int* pb = b.list.data();
        const int ra = Ini_Read_Int_List_Piece("f.txt", key, &pa, 6, &a.stored, piece);
        const int rb = Ini_Index_Read_Int_List(index, k, n, &pb, 6, &b.stored);
        EXPECT_EQ(ra, a.result);
        EXPECT_EQ(rb, b.result);
    }
    EXPECT_EQ(a, b) << key << ": reader " << Show(a) << ", index " << Show(b);
    // The string reader always reads in whole game pieces.
    if (piece == INI_PIECE_GAME) {
        // "unread" marks a buffer that no reader wrote. The eight-byte limit makes the longer
        // names in the "names" case test truncation.
        char sa[8] = "unread", sb[8] = "unread";
        char* ta = sa;
        char* tb = sb;
        EXPECT_EQ(Ini_Read_String("f.txt", key, &ta, 8),
                  m < 0 ? Ini_Index_Read_String(index, k, n, &tb, 8)
                        : Ini_Index_Read_String_Pair(index, k, n, m, &tb, 8))
            << key;
        EXPECT_STREQ(sa, sb) << key;
    }
}

// Every key of every family read by the per-key readers and by the index.
void Expect_Same(const std::string& text, int piece) {
    // Every case rewrites f.txt and builds a fresh index over all four formats. ASSERT_NE returns
    // from this function only, and the caller moves on to the next case.
    Test_Dir::Write("f.txt", text);
    Ini_Index* index = Ini_Index_Build("f.txt", kFormats, 4, kCount, piece);
    ASSERT_NE(index, nullptr);
    char key[64];
    // Per case this compares 24 × 3 single keys and 24 × 14 pair keys, 408 keys in all.
    for (int k = 0; k < kSingles; k++)
        for (int n = 0; n < kCount; n++) {
            snprintf(key, sizeof key, kFormats[k], n);
            Expect_Same_Key(index, key, piece, k, n, -1);
        }
    for (int n = 0; n < kCount; n++)
        for (int m = 0; m < kPairM; m++) {
            snprintf(key, sizeof key, kFormats[kPair], n, m);
            Expect_Same_Key(index, key, piece, kPair, n, m);
        }
    Ini_Index_Free(index);
}

// piece is either INI_PIECE_GAME or a small size such as 14, 16 or 20, chosen so that a key or
// entry crosses a piece edge.
struct Case {
    const char* name;
    std::string text;
    int piece;
};

// Worked edges: with piece 14, twelve a's put "PVS[19]" at bytes 12 to 18, across the edge at 14.
// With piece 20, thirteen a's put the Menu key at bytes 13 to 32, across 20. The zero-byte text is
// 14 + 1 + 13 = 28 bytes, and the explicit length keeps the part after the zero. 4294967301 is
// 2^32 + 5, so a 32-bit wrap would read it as item[5].
const Case kCases[] = {
    {"plain lines", "PVS_Num[0] = 2;\nPVS[0] = {0, 1};\nPVS_Num[1] = 0;\n", INI_PIECE_GAME},
    {"first line wins", "PVS[3] = {1};\nPVS[3] = {2, 3};\n", INI_PIECE_GAME},
    {"key inside a longer index", "PVS[12] = {9};\nPVS[1] = {4};\n", INI_PIECE_GAME},
    {"count key is not the list key", "PVS_Num[4] = 3;\nPVS[4] = {7,8,9};\n", INI_PIECE_GAME},
    {"leading zeros are another key", "PVS[03] = {5};\nPVS[3] = {6};\nPVS[0] = 1;\n",
     INI_PIECE_GAME},
    {"key after the semicolon", "Other = 5; PVS[2]\nPVS[2] = {1, 2};\n", INI_PIECE_GAME},
    {"key before the equals sign of another", "x PVS[6] y = {4, 5}; z\n", INI_PIECE_GAME},
    {"two keys on one line share its first value", "PVS[7] = {1}; PVS[8] = {2};\n", INI_PIECE_GAME},
    {"lines that are not entries", "PVS[9] mentioned\nPVS[9] = no semicolon\nPVS[9] = {3};\n",
     INI_PIECE_GAME},
    {"semicolon only before the equals sign", "; PVS[10] = {1}\nPVS[10] = {2};\n", INI_PIECE_GAME},
    {"overlapping prefixes", "PVS[PVS[11] = {4};\nPVS_Num[PVS_Num[5]] = 2;\n", INI_PIECE_GAME},
    {"suffix of a longer key", "Material[2].Names = 1;\nMaterial[2].Name = 2;\n", INI_PIECE_GAME},
    {"negative and huge numbers", "PVS[-1] = {1};\nPVS[99999999999999] = {2};\n", INI_PIECE_GAME},
    {"last line without a newline", "PVS[13] = {1, 2, 3};", INI_PIECE_GAME},
    {"empty and malformed lists", "PVS[14] = {};\nPVS[15] = 3;\nPVS[16] = {1,,2,};\n",
     INI_PIECE_GAME},
    {"an entry split across pieces",
     "PVS[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9};\nxxxxxxxxxxxxxxxxxxxxxxxx PVS[18] = {1};\n", 16},
    {"a key cut at a piece edge", "aaaaaaaaaaaaPVS[19] = {1};\nPVS[19] = {2};\n", 14},
    {"names",
     "Material[0].Name = \"Brick\";\nMaterial[1].Name = bare;\nMaterial[2].Name = \"a \"b\" c\";\n"
     "Material[3].Name = \"open;\nMaterial[4].Name = \"longer than eight\";\n",
     INI_PIECE_GAME},
    {"values written without blanks",
     "PVS_Num[0]=5;\nPVS_Num[1]=7;\nMaterial[0].Name=\"a;\nMaterial[1].Name=\"b\";\n",
     INI_PIECE_GAME},
    {"numbers without digits", "PVS[] = {1};\nMenu[].item[0].name = 1;\nMenu[0].item[].name = 2;\n",
     INI_PIECE_GAME},
    {"a zero byte ends the line's text", std::string("PVS[20] = {1};\0PVS[21] = 2;\n", 28),
     INI_PIECE_GAME},
    {"pairs",
     "Menu[0].item[0].name = \"a\";\nMenu[0].item[1].name = 5;\nMenu[1].item[0].name = 6;\n",
     INI_PIECE_GAME},
    {"pair inside longer numbers",
     "Menu[1].item[12].name = 1;\nMenu[11].item[1].name = 2;\nMenu[1].item[1].name = 3;\n",
     INI_PIECE_GAME},
    {"pair with leading zeros", "Menu[0].item[01].name = 1;\nMenu[00].item[2].name = 2;\n",
     INI_PIECE_GAME},
    {"pair with its middle or suffix off",
     "Menu[2].itm[3].name = 1;\nMenu[2].item[3]name = 5;\nMenu[2].item[3].names = 4;\n",
     INI_PIECE_GAME},
    {"pair whose first line wins", "Menu[3].item[4].name = 1;\nMenu[3].item[4].name = 2;\n",
     INI_PIECE_GAME},
    {"pairs beyond int",
     "Menu[4].item[99999999999].name = 1;\nMenu[4].item[2147483648].name = 2;\n"
     "Menu[2147483648].item[0].name = 3;\nMenu[4].item[-1].name = 4;\nMenu[4].item[5].name = 5;\n",
     INI_PIECE_GAME},
    {"a second number that wraps in 32 bits",
     "Menu[4].item[4294967301].name = 6;\nMenu[4].item[5].name = 5;\n", INI_PIECE_GAME},
    {"pair with a middle of the same length",
     "Menu[2].itex[3].name = 6;\nMenu[2].item[3].name = 4;\n", INI_PIECE_GAME},
    {"two pairs on one line", "Menu[5].item[6].name = 7; Menu[5].item[7].name = 8;\n",
     INI_PIECE_GAME},
    {"a pair cut at a piece edge",
     "aaaaaaaaaaaaaMenu[6].item[8].name = 1;\nMenu[6].item[8].name = 2;\n", 20},
};

// SCOPED_TRACE tags each failure with its case name; all cases share one Test_Dir.
TEST(Ini_Index, ReadsEveryKeyAsThePerKeyReaders) {
    Test_Dir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Expect_Same(c.text, c.piece);
    }
}

TEST(Ini_Index, FirstEntryLinesAndMissingKeys) {
    Test_Dir dir;
    // PVS[12] must not match PVS[1]. The second line holds PVS[1] and PVS_Num[1] after leading
    // text, and the third line's PVS[1] comes later, so it is never read.
    Test_Dir::Write("f.txt", "PVS[12] = {9};\nx PVS[1] = {4, 5}; PVS_Num[1] = 3;\nPVS[1] = {6};\n");
    Ini_Index* index = Ini_Index_Build("f.txt", kFormats, 4, kCount, INI_PIECE_GAME);
    ASSERT_NE(index, nullptr);
    int list[4] = {}, stored = 0, value = 0;
    int* p = list;
    // Family 1, number 1: the first entry line's list {4, 5}, so two values are stored.
    EXPECT_EQ(Ini_Index_Read_Int_List(index, 1, 1, &p, 4, &stored), 1);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(list[0], 4);
    EXPECT_EQ(list[1], 5);
    // The count key stands on the same line: it reads that line's value text.
    EXPECT_EQ(Ini_Index_Read_Int(index, 0, 1, &value), 1);
    EXPECT_EQ(value, 0);
    // 77 shows that each failed read below leaves the value as it was.
    value = 77;
    // PVS_Num[2] appears nowhere in the file.
    EXPECT_EQ(Ini_Index_Read_Int(index, 0, 2, &value), -1);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(Ini_Index_Read_Int(index, 1, kCount, &value), -1); // beyond the index
    EXPECT_EQ(Ini_Index_Read_Int(index, 4, 0, &value), -1);      // no such family
    // Each family is read by the readers of its own kind only.
    EXPECT_EQ(Ini_Index_Read_Int(index, kPair, 0, &value), -1);
    // The pair reader refuses a one-number family, and a negative second number, in either family.
    EXPECT_EQ(Ini_Index_Read_Int_Pair(index, 1, 1, 0, &value), -1);
    EXPECT_EQ(Ini_Index_Read_Int_Pair(index, kPair, 0, -1, &value), -1);
    EXPECT_EQ(Ini_Index_Read_Int_Pair(index, 1, 1, -1, &value), -1);
    EXPECT_EQ(value, 77);
    // A refused string read must leave the caller's buffer unchanged.
    char text[8] = "keep";
    char* t = text;
    EXPECT_EQ(Ini_Index_Read_String_Pair(index, 1, 1, -1, &t, 8), -1);
    EXPECT_STREQ(text, "keep");
    Ini_Index_Free(index);
}

// The first number stops below the count, the second one at INT_MAX.
TEST(Ini_Index, PairsAtTheEndsOfTheirRanges) {
    Test_Dir dir;
    // Menu[23] is the last first number below kCount, paired with INT_MAX. Menu[24] lies beyond
    // the count, so it reads -1 and the value stays at its sentinel.
    Test_Dir::Write("f.txt", "Menu[23].item[2147483647].name = 3;\nMenu[24].item[0].name = 4;\n");
    Ini_Index* index = Ini_Index_Build("f.txt", kFormats, 4, kCount, INI_PIECE_GAME);
    ASSERT_NE(index, nullptr);
    struct {
        int n, m, result, value;
    } cases[] = {{kCount - 1, INT_MAX, 1, 3}, {kCount, 0, -1, -7}};
    for (const auto& c : cases) {
        int value = -7;
        EXPECT_EQ(Ini_Index_Read_Int_Pair(index, kPair, c.n, c.m, &value), c.result) << c.n;
        EXPECT_EQ(value, c.value) << c.n;
    }
    Ini_Index_Free(index);
}

// Prefixes the fixed formats do not have: one that overlaps itself, and none at all.
TEST(Ini_Index, ReadsKeysOfOddPrefixesAsThePerKeyReaders) {
    // "<<" overlaps itself, so in "<<<3>" the key starts at the second '<'. "%d.Name" has no
    // prefix, so "13.Name" must not be read as 3.Name.
    struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"<<%d>", "<<<3> = 4;\nx <<<<5> = 6;\n"},
        {"%d.Name", "x 3.Name = 1;\n13.Name = 2;\n0.Name = 5; 7.Name\n"},
    };
    Test_Dir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Test_Dir::Write("f.txt", c.text);
        // The format is passed as a one-element array, with 16 first numbers indexed.
        Ini_Index* index = Ini_Index_Build("f.txt", &c.format, 1, 16, INI_PIECE_GAME);
        ASSERT_NE(index, nullptr);
        char key[32];
        for (int n = 0; n < 16; n++) {
            snprintf(key, sizeof key, c.format, n);
            int a = -7, b = -7;
            // Ini_Read_Int takes no piece, so it is compared against an index built with
            // INI_PIECE_GAME pieces.
            EXPECT_EQ(Ini_Read_Int("f.txt", key, &a), Ini_Index_Read_Int(index, 0, n, &b)) << key;
            EXPECT_EQ(a, b) << key;
        }
        Ini_Index_Free(index);
    }
}

// A run of keys from 0 is as long as a loop of reads up to the first missing key finds
// it, at most count, whatever the count says.
TEST(Ini_Index, CountRunStopsAtTheFirstMissingKeyOrTheCount) {
    Test_Dir dir;
    const char* const kRun = "L[%d].N";
    // L[0] and L[1] have entries, L[2] is only mentioned on L[1]'s line, L[3] is missing and L[4]
    // exists. A run from 0 therefore stops at 3.
    Test_Dir::Write("f.txt", "L[0].N = \"a\";\nL[1].N = \"b\"; L[2].N\nL[4].N = \"d\";\n");
    struct {
        int count, run;
    } cases[] = {{0, 0}, {-5, 0}, {1, 1}, {2, 2}, {3, 3}, {2147483647, 3}};
    for (const auto& c : cases) {
        Ini_Index* index = nullptr;
        EXPECT_EQ(Ini_Index_Count_Run("f.txt", &kRun, 1, c.count, &index), c.run) << c.count;
        char text[4] = "";
        char* t = text;
        if (c.run == 3) {
            // L[2].N has no entry of its own and reads the value text of the line it stands on.
            EXPECT_EQ(Ini_Index_Read_String(index, 0, 2, &t, 4), 1);
            EXPECT_STREQ(text, "b"); // the line it stands on
        }
        Ini_Index_Free(index);
    }
    // With two families the run ends where either misses a key.
    Test_Dir::Write("g.txt", "A[0] = 1;\nB[0] = 1;\nA[1] = 2;\nA[2] = 3;\nB[2] = 3;\n");
    const char* const kTwo[] = {"A[%d]", "B[%d]"};
    Ini_Index* two = nullptr;
    // A[0], B[0] and A[1] exist but B[1] does not, so the run ends at 1.
    EXPECT_EQ(Ini_Index_Count_Run("g.txt", kTwo, 2, 3, &two), 1);
    Ini_Index_Free(two);
    // A family of two numbers does not end it.
    const char* const kWithPair[] = {"A[%d]", "A[%d].b[%d]"};
    // The pair family takes no part in the run, which follows A alone through A[0], A[1] and A[2].
    EXPECT_EQ(Ini_Index_Count_Run("g.txt", kWithPair, 2, 3, &two), 3);
    Ini_Index_Free(two);
    Ini_Index* index = nullptr;
    // A file that cannot be opened gives a run of 0 and leaves no index.
    EXPECT_EQ(Ini_Index_Count_Run("missing.txt", &kRun, 1, 5, &index), 0);
    EXPECT_EQ(index, nullptr);
}

TEST(Ini_Index, UnopenableFilesAndFormatsItCannotServe) {
    Test_Dir dir;
    EXPECT_EQ(Ini_Index_Build("missing.txt", kFormats, 3, kCount, INI_PIECE_GAME), nullptr);
    Test_Dir::Write("f.txt", "K1 = 1;\n");
    // The refused formats include one with no number, one with three numbers, a conversion other
    // than %d, a literal %%, and formats that end at a number or have no text between two numbers.
    for (const char* format :
         {"K%d", "K%d0]", "K%s]", "K%d]%d", "K100%%d]", "K", "K%d%d]", "K%d]%d0]", "K%d]%d]%d]"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(Ini_Index_Build("f.txt", &format, 1, 4, INI_PIECE_GAME), nullptr);
    }
    // A piece of no characters would read the file forever.
    for (int piece : {0, -1})
        EXPECT_EQ(Ini_Index_Build("f.txt", kFormats, 3, kCount, piece), nullptr) << piece;
}

} // namespace
