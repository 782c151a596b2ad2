/*
 * Checks how Particles_Init reads the template file: each key into its field, the count check,
 * missing keys, the limits on names and materials, texture loading, lookup by Id, and repeated
 * start-up and freeing. Each test writes a Particles.ini and its flare textures into the test
 * folder, either through the fixture's Load or by itself when a case needs another texture file.
 * It then inspects the Emitter table and Emitter_Num. Particles_Free runs between cases, so each
 * load starts from an empty table.
 */
#include <gtest/gtest.h>

#include <string>

#include "images/texture.h"
#include "particles_fixtures.h"

namespace {

using Templates_Test = Particles_Test;

TEST_F(Templates_Test, EveryKeyIsReadIntoItsField) {
    Particles_Ini_Emitter a;
    a.Set("Name", "Torch");
    // An empty entry leaves that key as the emitter already has it. Every other entry is written
    // under the field name at the same index of Particles_Ini_Fields.
    const char* values[22] = {"",   "7",    "",      "12",  "3",   "40",  "0.5", "300",
                              "50", "0.25", "0.125", "1.5", "2.5", "6",   "2",   "10",
                              "20", "-3",   "6",     "250", "128", "64.5"};
    for (int i = 0; i < 22; i++)
        if (*values[i]) a.Set(Particles_Ini_Fields[i], values[i]);
    Particles_Ini_Emitter b;
    b.Set("Name", "Second");
    b.Set("Id", "9");
    ASSERT_EQ(Load({a, b}), 1);
    ASSERT_EQ(Emitter_Num, 2);
    const Particle_System& e = Emitter[0];
    EXPECT_STREQ(e.Name, "Torch");
    EXPECT_STREQ(e.Material.szName, "Flare");
    EXPECT_EQ(e.Id, 7);
    EXPECT_EQ(e.Particle_Buffer, 12);
    EXPECT_EQ(e.Quantum, 3);
    EXPECT_EQ(e.Interval, 40);
    EXPECT_EQ(e.Allow_Gravity, 0.5f);
    EXPECT_EQ(e.Life_Min, 300);
    EXPECT_EQ(e.Life_Dta, 50);
    EXPECT_EQ(e.Vel_Min, 0.25f);
    EXPECT_EQ(e.Vel_Dta, 0.125f);
    EXPECT_EQ(e.Accel_Min, 1.5f);
    EXPECT_EQ(e.Accel_Dta, 2.5f);
    EXPECT_EQ(e.Size_Min, 6.0f);
    EXPECT_EQ(e.Size_Dta, 2.0f);
    EXPECT_EQ(e.Angle_Min, 10.0f); // degrees in the template
    EXPECT_EQ(e.Angle_Dta, 20.0f);
    EXPECT_EQ(e.Spread_Min, -3.0f);
    EXPECT_EQ(e.Spread_Dta, 6.0f);
    EXPECT_EQ(e.Light_R, 250.0f);
    EXPECT_EQ(e.Light_G, 128.0f);
    EXPECT_EQ(e.Light_B, 64.5f);
    ASSERT_NE(e.Material.pTexture, nullptr);
    EXPECT_EQ(e.Material.pTexture->nWidth, 16);
    EXPECT_EQ(e.Material.pOffsetMap, nullptr);
    EXPECT_EQ(e.Material.nType, 0);
    EXPECT_STREQ(Emitter[1].Name, "Second");
    // Lookup goes by the Id field, not by position: 9 finds the second template and 8 finds none.
    EXPECT_EQ(Particles_Find_Emitter(9), &Emitter[1]);
    EXPECT_EQ(Particles_Find_Emitter(7), &Emitter[0]);
    EXPECT_EQ(Particles_Find_Emitter(8), nullptr);
    // Each template loads its own texture, even from the same file.
    EXPECT_NE(Emitter[0].Material.pTexture, Emitter[1].Material.pTexture);
    EXPECT_EQ(fParticleTimeScale, 1.0f);
}

TEST_F(Templates_Test, AnyMissingKeyFailsEvenInTheLastTemplate) {
    {
        Particles_Ini ini;
        ini.emitters.resize(2);
        // With the count line left out, two otherwise whole templates fail to load.
        ini.omit_count = true;
        EXPECT_EQ(Load(ini), 0);
        Particles_Free();
    }
    for (const char* field : Particles_Ini_Fields) {
        SCOPED_TRACE(field);
        Particles_Ini_Emitter broken;
        broken.omit.insert(field);
        // The missing key is in the second template, so the first has already been read when
        // loading fails and returns 0.
        EXPECT_EQ(Load({Particles_Ini_Emitter{}, broken}), 0);
        // The templates read so far stay until freed; freeing a part-filled table is safe.
        EXPECT_EQ(Emitter_Num, 2);
        EXPECT_STREQ(Emitter[0].Name, "Flare");
        Particles_Free();
        // A second free in a row leaves the table null with a count of 0.
        Particles_Free();
        EXPECT_EQ(Emitter, nullptr);
        EXPECT_EQ(Emitter_Num, 0);
        // A whole template after the broken one must not make up for it.
        EXPECT_EQ(Load({broken, Particles_Ini_Emitter{}}), 0);
        Particles_Free();
    }
}

TEST_F(Templates_Test, TheCountIsCheckedBeforeAnyTable) {
    // 1000 is small enough to allocate but more than a file this short can hold.
    const struct {
        // Count 0 succeeds and loads nothing. Negative or huge counts, and counts above the two
        // templates written, fail and keep no table, while exactly 2 loads both.
        const char* count;
        int result, num;
    } cases[] = {
        {"0", 1, 0},      {"-1", 0, 0}, {"-2147483648", 0, 0}, {"2147483647", 0, 0},
        {"100000", 0, 0}, {"2", 1, 2},  {"1000", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Particles_Ini ini;
        ini.emitters.resize(2);
        ini.count = std::string(c.count);
        EXPECT_EQ(Load(ini), c.result);
        EXPECT_EQ(Emitter_Num, c.num);
        Particles_Free();
    }
}

TEST_F(Templates_Test, AnEmptyTableCreatesNoSystem) {
    ASSERT_EQ(Load(std::vector<Particles_Ini_Emitter>{}), 1);
    EXPECT_EQ(Emitter_Num, 0);
    EXPECT_EQ(Particles_Find_Emitter(0), nullptr);
    Matrix m;
    Matrix_Identity(&m);
    // With no template, creation finds no Id and returns -1.
    EXPECT_EQ(Particles_Create_System(1, &m, 0, 1, 0), -1);
    EXPECT_EQ(nLiveSystems, 0);
}

TEST_F(Templates_Test, NamesAreCutTo254Characters) {
    Particles_Ini_Emitter e;
    e.Name = std::string(300, 'n');
    ASSERT_EQ(Load({e}), 1);
    // The name is cut, not refused: 300 characters load as the first 254.
    EXPECT_EQ(std::string(Emitter[0].Name), std::string(254, 'n'));
}

TEST_F(Templates_Test, TheTextureIsTheMaterialFollowedByAtx) {
    const std::string long_name(251, 'm'); // 255 characters with ".atx"
    const struct {
        const char* what;
        std::string material, file;
        int result;
    } cases[] = {
        {"plain", "Flame", "Flame.atx", 1},
        {"extension kept", "Flame.atx", "Flame.atx.atx", 1},
        {"extension not dropped", "Flame.atx", "Flame.atx", 0},
        {"missing", "Flame", "Other.atx", 0},
        {"longest", long_name, long_name + ".atx", 1},
        // 254 characters and ".atx" do not fit the read buffer: built apart, not found.
        {"too long for a file", std::string(300, 'm'), "Flare.atx", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes only its named texture file and removes it afterwards, so a material
        // finds its texture only when the material plus .atx names that file.
        Flare_Write(c.file, 8, 0x808080);
        Particles_Ini_Emitter e;
        e.Set("Material", c.material);
        Particles_Ini ini;
        ini.emitters = {e};
        Particles_Ini_Write("Particles.ini", ini);
        EXPECT_EQ(Particles_Init("Particles.ini"), c.result);
        if (c.result) {
            EXPECT_EQ(Emitter[0].Material.szName, c.material);
            EXPECT_EQ(Emitter[0].Material.pTexture->nWidth, 8);
        }
        Particles_Free();
        std::remove(c.file.c_str());
    }
    // An unreadable texture fails like a missing one.
    Test_Dir::Write("Flare.atx", "ATx");
    Particles_Ini_Write("Particles.ini", Particles_Ini{{Particles_Ini_Emitter{}}, "", false});
    EXPECT_EQ(Particles_Init("Particles.ini"), 0);
}

TEST_F(Templates_Test, TheFirstOfTwoEqualIdsIsFound) {
    Particles_Ini_Emitter a, b;
    a.Set("Id", "4");
    b.Set("Id", "4");
    a.Set("Quantum", "1");
    b.Set("Quantum", "2");
    ASSERT_EQ(Load({a, b}), 1);
    EXPECT_EQ(Particles_Find_Emitter(4), &Emitter[0]);
    Matrix m;
    Matrix_Identity(&m);
    // Creation by Id 4 uses the first template, the one with Quantum 1.
    ASSERT_EQ(Particles_Create_System(4, &m, 0, 1, 0), 0);
    EXPECT_EQ(pLiveSystems[0].Quantum, 1);
}

TEST_F(Templates_Test, FreeIsSafeAnyTime) {
    Particles_Free();
    // A missing file fails with 0 and leaves nothing to free.
    EXPECT_EQ(Particles_Init("Missing.ini"), 0);
    Particles_Free();
    ASSERT_EQ(Load({Particles_Ini_Emitter{}}), 1);
    Matrix m;
    Matrix_Identity(&m);
    ASSERT_EQ(Particles_Create_System(1, &m, 0, 1, 0), 0);
    // A second start-up replaces the first whole.
    ASSERT_EQ(Load({Particles_Ini_Emitter{}}), 1);
    // Loading again drops the live system made from the first load.
    EXPECT_EQ(nLiveSystems, 0);
    Particles_Free();
    Particles_Free();
    EXPECT_EQ(pLiveSystems, nullptr);
    EXPECT_EQ(nLiveSystems, 0);
}

TEST_F(Templates_Test, TheGameFileLoadsWithItsFlares) {
    // The game's files written here are read back by name from the same folder.
    ASSERT_EQ(Particles_Write_Game_Files(""), 1);
    ASSERT_EQ(Particles_Init("Particles.ini"), 1);
    for (int id : {1, 2, 4, 8, 16, 32}) EXPECT_NE(Particles_Find_Emitter(id), nullptr) << id;
    // The flare is bright in the middle and black at the corner (entry 15 is 15/16 of
    // the ramp's colour).
    const Texture* t = Particles_Find_Emitter(1)->Material.pTexture;
    const uint16_t* texels = t->pCurFrame->pLevels[0];
    // Index 16 * 32 + 16 reads row 16, column 16 when rows are 32 texels wide, the middle of the
    // flare.
    EXPECT_EQ(t->pPalette[texels[0]].entry[15], 0u);
    EXPECT_EQ(t->pPalette[texels[16 * 32 + 16]].entry[15], 0xEFA55Au);
}

} // namespace
