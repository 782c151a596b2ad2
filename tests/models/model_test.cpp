/*
 * Tests the model record helpers. New faces and vertices start in a known state: faces with
 * material -1 and null vertex pointers, and vertices dark. Counts of zero or less give null. Names
 * are copied and cut at 63 characters. Freeing a material releases its name, offset map and
 * texture and nulls each pointer, so freeing it again or passing null is harmless.
 */
#include "models/model.h"

#include "images/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(Model_Records, FacesThatNoMaterialListsHaveMaterialMinusOne) {
    Face* faces = Model_Create_Faces(3);
    ASSERT_NE(faces, nullptr);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(faces[i].nMaterial, -1);
        EXPECT_EQ(faces[i].pVertex[2], nullptr);
    }
    free(faces);
    // Zero and negative counts both give null rather than an empty block.
    EXPECT_EQ(Model_Create_Faces(0), nullptr);
    EXPECT_EQ(Model_Create_Faces(-5), nullptr);

    Vertex* v = Model_Create_Vertices(2);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[1].fR, 0.0f); // the vertex light starts dark, not undefined
    free(v);
    EXPECT_EQ(Model_Create_Vertices(0), nullptr);
}

TEST(Model_Records, NamesAreCopiedUpToSixtyThreeCharacters) {
    char* shortName = Model_Copy_Name("Lamp");
    EXPECT_STREQ(shortName, "Lamp");
    free(shortName);
    std::string longName(100, 'x');
    char* cut = Model_Copy_Name(longName.c_str());
    EXPECT_EQ(strlen(cut), 63u);
    free(cut);
    EXPECT_EQ(Model_Copy_Name(nullptr), nullptr);
}

TEST(Model_Records, FreeingAMaterialFreesItsTexture) {
    Material mat{};
    mat.szName = Model_Copy_Name("Stone");
    mat.pOffsetMap = (int*)calloc(256 * 256, sizeof(int));
    mat.pTexture = Texture_Create();
    Texture_Add_Ramp(0xFFFFFF, &mat);
    Model_Free_Material(&mat); // the leak checker of the sanitizer build sees the rest
    EXPECT_EQ(mat.szName, nullptr);
    EXPECT_EQ(mat.pOffsetMap, nullptr);
    EXPECT_EQ(mat.pTexture, nullptr);
    // The pointers were nulled by the first call, so this one has nothing left to free.
    Model_Free_Material(&mat); // a second time frees nothing twice
    Model_Free_Material(nullptr);
}

} // namespace
