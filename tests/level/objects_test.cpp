/*
 * Tests loading objects from an Objects.ini file. Each test writes entries through the fixture's
 * ini writer, loads entry 0 with Object_Load or searches with Object_Find, checks the fields, and
 * frees the result with Object_Free. Keywords and times are translated on load, and a missing key,
 * a missing model file, or models of differing shape all yield null. Object_Copy is checked by
 * freeing the original first and then comparing the copy with a fresh load, so any storage the
 * copy shared with the original would already be gone. A fake clock, set before a load or copy and
 * cleared at the end, fixes the animation clock stamped on the object.
 */
#include "common/clock_testing.h"
#include "models/model_load.h"
#include "tests/level/level_fixture.h"
#include "world/object.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// Each test gets its own Test_Dir, and members are built before SetUp, so it exists when the five
// object models are written by relative path.
struct Objects : ::testing::Test {
    Test_Dir dir;
    void SetUp() override { Write_Object_Models(); }
};

// Writes a one-entry Objects.ini and loads entry 0. The caller owns a non-null result and releases
// it with Object_Free; a failed load comes back as null.
Object* Load_Entry(const Objects_Ini_Entry& e) {
    Objects_Ini_Write({e});
    return Object_Load(0, "Objects.ini");
}

// The lines of the entries with every line containing key left out.
void Write_Without(const std::vector<Objects_Ini_Entry>& entries, const std::string& key) {
    std::string text;
    // Matching is by substring, so a key drops every line that contains it. For example,
    // "Model[0].Time" drops "Object[0].Model[0].Time", which is exactly one line when there is one
    // entry.
    for (const std::string& line : Objects_Ini_Lines(entries))
        if (line.find(key) == std::string::npos) text += line + "\n";
    Test_Dir::Write("Objects.ini", text);
}

TEST_F(Objects, KeywordsAndTimesAreTranslated) {
    struct Case {
        const char* what;
        std::function<void(Objects_Ini_Entry&)> set;
        std::function<int(const Object*)> get;
        int expected;
    };
    // Each factory returns a setter that writes one field of the entry, so a case pairs one change
    // with the getter that reads it back as an int.
    auto light = [](const char* t) { return [t](Objects_Ini_Entry& e) { e.Lightparticle = t; }; };
    auto anim = [](const char* t) { return [t](Objects_Ini_Entry& e) { e.Animation = t; }; };
    auto behaviour = [](const char* t) {
        return [t](Objects_Ini_Entry& e) { e.Models[0].Behaviour = t; };
    };
    auto status = [](const char* t) {
        return [t](Objects_Ini_Entry& e) { e.Models[0].Status = t; };
    };
    auto time = [](int v) { return [v](Objects_Ini_Entry& e) { e.Models[0].Time = v; }; };
    auto back = [](int v) { return [v](Objects_Ini_Entry& e) { e.Models[0].BackTime = v; }; };
    auto kind = [](const Object* o) { return o->Lightparticle; };
    auto mode = [](const Object* o) { return o->Animation; };
    auto beh = [](const Object* o) { return o->Behaviour[0]; };
    auto stat = [](const Object* o) { return o->Status[0]; };
    auto t = [](const Object* o) { return o->Time[0]; };
    auto bt = [](const Object* o) { return o->BackTime[0]; };
    // Keywords match without regard to case, and an unknown word falls back to the NONE or OTHER
    // value, while Status needs the exact word: "Onn" reads as off. Times are scaled by 3/2 and
    // truncated toward zero: 3 gives 4.5, kept as 4; -3 gives -4; 100 gives 150. INT_MAX and
    // INT_MIN stay at the limits instead of overflowing.
    const Case cases[] = {
        {"torch", light("torch"), kind, LIGHT_TORCH},
        {"TORCH_SM", light("TORCH_SM"), kind, LIGHT_TORCH_SM},
        {"Teleport", light("Teleport"), kind, LIGHT_TELEPORT},
        {"fountain", light("fountain"), kind, LIGHT_FOUNTAIN},
        {"Blue_light", light("Blue_light"), kind, LIGHT_BLUE},
        {"Lamp", light("Lamp"), kind, LIGHT_NONE},
        {"on_off", anim("on_off"), mode, ANIM_ON_OFF},
        {"ANIMATED", anim("ANIMATED"), mode, ANIM_ANIMATED},
        {"On_Off_Key_1", anim("On_Off_Key_1"), mode, ANIM_KEY_1},
        {"on_off_key_2", anim("on_off_key_2"), mode, ANIM_KEY_2},
        {"On_Off_Key_3", anim("On_Off_Key_3"), mode, ANIM_KEY_3},
        {"Spin", anim("Spin"), mode, ANIM_NONE},
        {"pickup", behaviour("pickup"), beh, BEHAVIOUR_PICKUP},
        {"BLOCK_WAY", behaviour("BLOCK_WAY"), beh, BEHAVIOUR_BLOCK_WAY},
        {"endlevel", behaviour("endlevel"), beh, BEHAVIOUR_ENDLEVEL},
        {"Walk", behaviour("Walk"), beh, BEHAVIOUR_OTHER},
        {"ON", status("ON"), stat, 1},
        {"Off", status("Off"), stat, 0},
        {"Onn", status("Onn"), stat, 0},
        {"time 100", time(100), t, 150},
        {"time 3", time(3), t, 4},
        {"time -3", time(-3), t, -4},
        {"backtime 100", back(100), bt, 150},
        {"backtime -3", back(-3), bt, -4},
        {"time beyond int", time(INT_MAX), t, INT_MAX},
        {"time below int", time(INT_MIN), t, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh entry is made for each case, so one case's change never carries into the next.
        // Models[0] exists because one model path is given.
        Objects_Ini_Entry e = Ini_Entry("Thing", {"Objects\\Gold.3ds"});
        c.set(e);
        Object* o = Load_Entry(e);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(c.get(o), c.expected);
        Object_Free(o);
    }
}

TEST_F(Objects, LoadKeepsTheFieldsOfTheEntry) {
    // The fake clock fixes the time stamped into nAnimClock at load.
    Clock_Set_Fake(1234);
    Objects_Ini_Entry e = Ini_Entry("Health_Box", {"Objects\\Gold.3ds"}, "Torch");
    e.Sound = "creak";
    e.SoundOn = "open";
    e.SoundOff = "close";
    // SoundActive is 300 characters long, and the loaded string keeps only the first 254.
    e.SoundActive = std::string(300, 's');
    e.Models[0].Points = 7;
    e.Models[0].Healthpoints = 25;
    e.Models[0].Keypoints = 8;
    Object* o = Load_Entry(e);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->Name, "Health_Box");
    EXPECT_STREQ(o->Sound, "creak");
    EXPECT_STREQ(o->SoundOn, "open");
    EXPECT_STREQ(o->SoundOff, "close");
    EXPECT_EQ(std::string(o->SoundActive), std::string(254, 's'));
    EXPECT_EQ(o->Model_Num, 1);
    EXPECT_EQ(o->Points[0], 7);
    EXPECT_EQ(o->Healthpoints[0], 25);
    EXPECT_EQ(o->Keypoints[0], 8);
    EXPECT_EQ(o->nAnimClock, 1234);
    // No particle system is attached at load, as the -1 shows.
    EXPECT_EQ(o->nParticleSystem, -1);
    Object_Free(o);
    Clock_Clear_Fake();
}

TEST_F(Objects, ShownModelIsASeparateLoadOfTheStartModel) {
    // Three models of one shape told apart by the door's height.
    Object_Model_Save("Objects/Door2.3ds", Object_Model_Door(0));
    Objects_Ini_Entry e =
        Ini_Entry("Door", {"Objects\\Door0.3ds", "Objects\\Door1.3ds", "Objects\\Door2.3ds"});
    // Anim_Start 1 makes the second model both the start and the end of the animation, and it is
    // the model loaded again as the shown model.
    e.Anim_Start = 1;
    Object* o = Load_Entry(e);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Model_Num, 3);
    EXPECT_EQ(o->nFromModel, 1);
    EXPECT_EQ(o->nToModel, 1);
    ASSERT_NE(o->pShownModel, nullptr);
    // The shown model is its own allocation: neither the model nor its mesh array is shared with
    // any of the loaded models.
    for (int j = 0; j < 3; j++) {
        ASSERT_NE(o->pModels[j], nullptr);
        EXPECT_NE(o->pModels[j], o->pShownModel);
        EXPECT_NE(o->pModels[j]->pMeshes, o->pShownModel->pMeshes);
    }
    // The open door (model 1) stands 96 units up, the closed ones on the floor.
    const Mesh& shown = o->pShownModel->pMeshes[0];
    ASSERT_EQ(shown.nVertices, o->pModels[1]->pMeshes[0].nVertices);
    float lowest = 1e9f;
    for (int v = 0; v < shown.nVertices; v++) {
        EXPECT_EQ(shown.pVertices[v].fY, o->pModels[1]->pMeshes[0].pVertices[v].fY);
        lowest = std::min(lowest, shown.pVertices[v].fY);
    }
    // Only model 1 is the open door, so a lowest vertex at 96 proves the shown model was loaded
    // from it.
    EXPECT_EQ(lowest, 96.0f);
    Object_Free(o);
}

TEST_F(Objects, CopyOwnsEverythingAnew) {
    Clock_Set_Fake(10);
    Objects_Ini_Entry e = Ini_Entry("Door", {"Objects\\Door0.3ds", "Objects\\Torch.3ds"});
    // Time 40 becomes 60 on load, and the copy must keep that value.
    e.Models[1].Time = 40;
    // A torch and a door have the same shape: one box mesh each.
    Object* o = Load_Entry(e);
    ASSERT_NE(o, nullptr);
    // The clock moves to 99 before copying, and the copy takes the clock at copy time rather than
    // the original's 10.
    Clock_Set_Fake(99);
    Object* c = Object_Copy(o);
    ASSERT_NE(c, nullptr);
    Object_Free(o); // the copy must not lean on the original
    // Reloading gives a reference to compare against after the original's storage has been freed.
    o = Load_Entry(e);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(c->Name, "Door");
    EXPECT_EQ(c->nAnimClock, 99);
    EXPECT_EQ(c->Time[1], 60);
    EXPECT_EQ(c->nParticleSystem, -1);
    const Model* pairs[][2] = {{o->pModels[0], c->pModels[0]},
                               {o->pModels[1], c->pModels[1]},
                               {o->pShownModel, c->pShownModel}};
    for (const auto& p : pairs) {
        ASSERT_NE(p[1], nullptr);
        ASSERT_EQ(p[0]->nMeshes, p[1]->nMeshes);
        ASSERT_EQ(p[0]->nMaterials, p[1]->nMaterials);
        ASSERT_EQ(p[0]->nLights, p[1]->nLights);
        EXPECT_STREQ(p[0]->pMaterials[0].szName, p[1]->pMaterials[0].szName);
        for (int l = 0; l < p[0]->nLights; l++) EXPECT_EQ(p[0]->pLights[l].fY, p[1]->pLights[l].fY);
        const Mesh& a = p[0]->pMeshes[0];
        const Mesh& b = p[1]->pMeshes[0];
        ASSERT_EQ(a.nVertices, b.nVertices);
        ASSERT_EQ(a.nFaces, b.nFaces);
        for (int v = 0; v < a.nVertices; v++) EXPECT_EQ(a.pVertices[v].fY, b.pVertices[v].fY);
        // Face corners are compared as offsets into each mesh's own vertex array, so the copy's
        // faces must point at its own vertices at the same indices.
        for (int f = 0; f < a.nFaces; f++) {
            EXPECT_EQ(a.pFaces[f].nMaterial, b.pFaces[f].nMaterial);
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(a.pFaces[f].pVertex[k] - a.pVertices,
                          b.pFaces[f].pVertex[k] - b.pVertices);
        }
    }
    Object_Free(o);
    Object_Free(c);
    Clock_Clear_Fake();
}

TEST_F(Objects, CopyOwnsTheModelsCameras) {
    // A door whose file also holds a camera on a path, its target on another.
    W3ds_Scene scene = Object_Model_Door(0);
    W3ds_Camera eye;
    eye.name = "Eye";
    scene.cameras.push_back(eye);
    scene.bKeyframer = true;
    W3ds_Node camera;
    camera.kind = W3DS_NODE_CAMERA;
    camera.name = "Eye";
    camera.id = 1;
    camera.position = {W3ds_Make_Key(0, 1, 2, 3), W3ds_Make_Key(20, 4, 5, 6)};
    W3ds_Node target = camera;
    target.kind = W3DS_NODE_TARGET;
    target.id = 2;
    target.position = {W3ds_Make_Key(0, 7, 8, 9), W3ds_Make_Key(10, 0, 0, 0),
                       W3ds_Make_Key(30, 9, 9, 9)};
    scene.nodes = {camera, target};
    ASSERT_TRUE(Object_Model_Save("Objects/Eye.3ds", scene));
    Objects_Ini_Entry e = Ini_Entry("Door", {"Objects\\Eye.3ds"});
    Object* o = Load_Entry(e);
    ASSERT_NE(o, nullptr);
    Object* c = Object_Copy(o);
    ASSERT_NE(c, nullptr);
    Object_Free(o); // the copy must not lean on the original
    o = Load_Entry(e);
    ASSERT_NE(o, nullptr);
    // Both the model and the separately loaded shown model carry the one camera.
    for (const Model* m : {o->pModels[0], o->pShownModel}) ASSERT_EQ(m->nCameras, 1);
    const Camera* pairs[][2] = {{&o->pModels[0]->pCameras[0], &c->pModels[0]->pCameras[0]},
                                {&o->pShownModel->pCameras[0], &c->pShownModel->pCameras[0]}};
    for (const auto& p : pairs) {
        EXPECT_STREQ(p[1]->szName, "Eye");
        const Track* tracks[][2] = {{&p[0]->Position, &p[1]->Position},
                                    {&p[0]->Target, &p[1]->Target}};
        for (const auto& t : tracks) {
            ASSERT_EQ(t[0]->nKeys, t[1]->nKeys);
            for (int k = 0; k < t[0]->nKeys; k++)
                for (int v = 0; v < 4; v++)
                    EXPECT_EQ(t[0]->pKeys[k].fValue[v], t[1]->pKeys[k].fValue[v]);
        }
        EXPECT_EQ(p[1]->Position.nKeys, 2);
        EXPECT_EQ(p[1]->Target.nKeys, 3);
        // The pose matrix, all 16 entries, must carry across to the copy.
        for (int i = 0; i < 16; i++) EXPECT_EQ(p[0]->mPose.m[i], p[1]->mPose.m[i]);
    }
    Object_Free(o);
    Object_Free(c);
}

TEST_F(Objects, SoundOnBeforeSoundIsReadAsTheSound) {
    Objects_Ini_Entry e = Ini_Entry("Thing", {"Objects\\Gold.3ds"});
    e.Sound = "plain";
    e.SoundOn = "switched";
    std::vector<std::string> lines = Objects_Ini_Lines({e});
    // Lines 3 and 4 are ".Sound" and ".SoundOn": swap them.
    ASSERT_NE(lines[3].find(".Sound "), std::string::npos);
    // The check above makes the test fail if the writer's line order changes, instead of silently
    // swapping unrelated lines.
    std::swap(lines[3], lines[4]);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    Test_Dir::Write("Objects.ini", text);
    Object* o = Object_Load(0, "Objects.ini");
    ASSERT_NE(o, nullptr);
    // With .SoundOn first, Sound is read from the SoundOn line, while SoundOn still reads its own
    // line.
    EXPECT_STREQ(o->Sound, "switched");
    EXPECT_STREQ(o->SoundOn, "switched");
    Object_Free(o);
}

TEST_F(Objects, FindTakesTheFirstEqualNameAndStopsAtAGap) {
    std::vector<Objects_Ini_Entry> entries = {
        Ini_Entry("Torch", {"Objects\\Torch.3ds"}), Ini_Entry("Door", {"Objects\\Door0.3ds"}),
        Ini_Entry("Gold", {"Objects\\Gold.3ds"}), Ini_Entry("Exit", {"Objects\\Exit.3ds"}),
        Ini_Entry("gold", {"Objects\\Gold.3ds"})};
    Objects_Ini_Write(entries);
    // Names match without regard to case, and the first match wins: "gold" finds entry 2, not the
    // "gold" at entry 4. An absent name or an absent file gives -1.
    EXPECT_EQ(Object_Find("Torch", "Objects.ini"), 0);
    EXPECT_EQ(Object_Find("DOOR", "Objects.ini"), 1);
    EXPECT_EQ(Object_Find("gold", "Objects.ini"), 2);
    EXPECT_EQ(Object_Find("Lamp", "Objects.ini"), -1);
    EXPECT_EQ(Object_Find("Torch", "Missing.ini"), -1);
    // Entry 2's name missing hides entry 3.
    Write_Without(entries, "Object[2].Name");
    EXPECT_EQ(Object_Find("Exit", "Objects.ini"), -1);
    // Entries before the gap are still found.
    EXPECT_EQ(Object_Find("Door", "Objects.ini"), 1);
    // Without Object_Num, no entry is found at all.
    Write_Without(entries, "Object_Num");
    EXPECT_EQ(Object_Find("Torch", "Objects.ini"), -1);
}

TEST_F(Objects, AnyMissingKeyOrModelGivesNull) {
    std::vector<Objects_Ini_Entry> entries = {
        Ini_Entry("Door", {"Objects\\Door0.3ds", "Objects\\Door1.3ds"})};
    const char* keys[] = {
        "Object[0].Name",
        "Object[0].Lightparticle",
        "Object[0].SoundOn",
        "Object[0].SoundOff",
        "Object[0].SoundActive",
        "Object[0].Animation",
        "Object[0].Model_Num",
        "Object[0].Anim_Start",
        "Object[0].Model[0].Name",
        "Model[0].Time",
        "Model[0].BackTime",
        "Model[0].Points",
        "Model[0].Healthpoints",
        "Model[0].Keypoints",
        "Model[0].Status",
        "Model[0].Behaviour",
        "Object[0].Model[1].Name",
        "Object[0].Model[1].Time",
        "Object[0].Model[1].Keypoints",
        "Object[0].Model[1].Behaviour",
    };
    // Each key is removed alone from an otherwise whole file, so the null is due to that key. The
    // short keys such as "Model[0].Time" match only the single entry's model 0 line.
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        Write_Without(entries, key);
        EXPECT_EQ(Object_Load(0, "Objects.ini"), nullptr);
    }
    Objects_Ini_Write(entries);
    // Index 1 is past the single entry, and a missing file also gives null.
    EXPECT_EQ(Object_Load(1, "Objects.ini"), nullptr);
    EXPECT_EQ(Object_Load(0, "Missing.ini"), nullptr);
}

TEST_F(Objects, EntriesTheAnimationCannotWalkAreRejected) {
    Object_Model_Save("Objects/Tile0.3ds", Tile_Scene(0));
    Object_Model_Save("Objects/Tile1.3ds", Tile_Scene(1));
    W3ds_Scene two = Object_Model_Door(0);
    two.meshes.push_back(two.meshes[0]);
    two.meshes[1].name = "Second";
    Object_Model_Save("Objects/TwoMeshes.3ds", two);
    W3ds_Scene empty;
    // The scene holds a light but no mesh.
    empty.lights.push_back(Object_Model_Torch().lights[0]);
    Object_Model_Save("Objects/Empty.3ds", empty);
    // An empty count leaves Model_Num unset in the entry. A set count is given as Model_Num
    // whatever the number of paths, for example INT_MAX with one path.
    struct Case {
        const char* what;
        std::vector<std::string> models;
        std::optional<int> count;
        int start;
    };
    // Each case breaks one rule: a count of at least one, a start index within the models, the
    // same mesh and vertex counts in every model, at least one mesh, and every model file present.
    const Case cases[] = {
        {"no model", {}, 0, 0},
        {"negative model count", {}, -1, 0},
        {"huge model count", {"Objects\\Door0.3ds"}, INT_MAX, 0},
        {"start past the models", {"Objects\\Door0.3ds", "Objects\\Door1.3ds"}, {}, 2},
        {"negative start", {"Objects\\Door0.3ds"}, {}, -1},
        {"other mesh count", {"Objects\\Door0.3ds", "Objects\\TwoMeshes.3ds"}, {}, 0},
        {"other vertex count", {"Objects\\Tile0.3ds", "Objects\\Tile1.3ds"}, {}, 1},
        {"no mesh at all", {"Objects\\Empty.3ds"}, {}, 0},
        {"model file missing", {"Objects\\Door0.3ds", "Objects\\Nothing.3ds"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Objects_Ini_Entry e = Ini_Entry("Thing", c.models);
        e.Model_Num = c.count;
        e.Anim_Start = c.start;
        // No Object_Free is needed, since every case expects null.
        EXPECT_EQ(Load_Entry(e), nullptr);
    }
}

} // namespace
