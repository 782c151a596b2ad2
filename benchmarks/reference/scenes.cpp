/*
 * Builds synthetic 3DS scenes in memory, writes textures for their materials, then loads and draws
 * them. Each builder adds its materials, a few identity meshes built from quads, and the camera
 * "View" through Add_Camera. Add_Camera adds the camera record plus a camera node and a target
 * node, each with one position key. Scene_Write_Textures must fill the directory before Scene_Load
 * runs. Scene_Load serialises the scene and parses the bytes back, so the real loader is
 * exercised. It then loads the materials from that directory and overwrites every vertex colour.
 * Scene_Draw rasterises each mesh through the first camera's pose.
 */
#include "benchmarks/reference/scenes.h"

#include "assets/textures/texture_writers.h"
#include "models/model_load.h"
#include "models/model_textures.h"
#include "render/mesh.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

using P3 = W3ds_Point;

// The camera "View" at eye looking at target, placed by its keyframer tracks.
void Add_Camera(W3ds_Scene& scene, P3 eye, P3 target) {
    W3ds_Camera camera;
    camera.name = "View";
    camera.position[0] = eye.x, camera.position[1] = eye.y, camera.position[2] = eye.z;
    camera.target[0] = target.x, camera.target[1] = target.y, camera.target[2] = target.z;
    scene.cameras.push_back(camera);
    // Marks the scene as carrying keyframer data, so the camera and target nodes below are written
    // with it.
    scene.bKeyframer = true;
    W3ds_Node node;
    node.kind = W3DS_NODE_CAMERA;
    node.name = "View";
    // Node ids are the node's index in scene.nodes: the camera gets n and the target n + 1. The
    // node object is reused, so the target keeps the name "View" and its position list is replaced
    // by the single target key.
    node.id = uint16_t(scene.nodes.size());
    W3ds_Key key;
    key.value[0] = eye.x, key.value[1] = eye.y, key.value[2] = eye.z;
    node.position.push_back(key);
    scene.nodes.push_back(node);
    node.kind = W3DS_NODE_TARGET;
    node.id = uint16_t(scene.nodes.size());
    key.value[0] = target.x, key.value[1] = target.y, key.value[2] = target.z;
    node.position = {key};
    scene.nodes.push_back(node);
}

void Add_Materials(W3ds_Scene& scene, std::initializer_list<const char*> names) {
    for (const char* n : names) scene.materials.push_back({n, std::string(n) + ".pic"});
}

// A box from lo to hi, every side seen from inside.
void Add_Box_Inside(W3ds_Mesh& m, const std::string& material, P3 lo, P3 hi, float repeat) {
    // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z, each from hi or lo. For example, c[5]
    // (binary 101) is (hi.x, lo.y, hi.z).
    P3 c[8];
    for (int i = 0; i < 8; i++)
        c[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    W3ds_Add_Quad(m, material, c[0], c[1], c[3], c[2], repeat, repeat); // floor z = lo
    W3ds_Add_Quad(m, material, c[4], c[6], c[7], c[5], repeat, repeat); // ceiling z = hi
    W3ds_Add_Quad(m, material, c[0], c[4], c[5], c[1], repeat, repeat); // y = lo
    W3ds_Add_Quad(m, material, c[2], c[3], c[7], c[6], repeat, repeat); // y = hi
    W3ds_Add_Quad(m, material, c[0], c[2], c[6], c[4], repeat, repeat); // x = lo
    W3ds_Add_Quad(m, material, c[1], c[5], c[7], c[3], repeat, repeat); // x = hi
}

// A quad facing the camera (which looks along +y) at depth y.
void Add_Facing(W3ds_Mesh& m, const std::string& material, float x0, float x1, float z0, float z1,
                float y) {
    // The corners run x0z0, x1z0, x1z1, x0z1, with the same winding for every call.
    W3ds_Add_Quad(m, material, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1});
}

std::vector<uint32_t> Palette(unsigned seed, int n) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> p;
    // The low 24 bits make an RGB colour. A fixed seed gives the same palette on every run.
    for (int i = 0; i < n; i++) p.push_back(rng() & 0xFFFFFF);
    return p;
}

} // namespace

W3ds_Scene Scene_Box_Inside() {
    W3ds_Scene scene;
    Add_Materials(scene, {"Stone", "Brick"});
    W3ds_Mesh m = W3ds_Identity_Mesh("Room");
    // The room spans x -100..100, y -100..150 and z -60..60, with the texture repeated twice
    // across each face.
    Add_Box_Inside(m, "Stone", {-100, -100, -60}, {100, 150, 60}, 2);
    scene.meshes.push_back(m);
    W3ds_Mesh block = W3ds_Identity_Mesh("Block");
    // A card standing in the room.
    Add_Facing(block, "Brick", -30, 10, -50, -10, 60);
    scene.meshes.push_back(block);
    Add_Camera(scene, {5, -20, 3}, {-15, 120, -8});
    return scene;
}

W3ds_Scene Scene_Corridor(int segments) {
    W3ds_Scene scene;
    Add_Materials(scene, {"Wall", "Floor", "Pillar", "Ceiling"});
    W3ds_Mesh m = W3ds_Identity_Mesh("Corridor");
    const float len = 100;
    for (int s = 0; s < segments; s++) {
        // Segment s covers y from 100·s to 100·s + 100. With 24 segments the corridor runs from 0
        // to 2400.
        float y0 = float(s) * len, y1 = y0 + len;
        W3ds_Add_Quad(m, "Wall", {-50, y0, -40}, {-50, y1, -40}, {-50, y1, 40}, {-50, y0, 40});
        W3ds_Add_Quad(m, "Wall", {50, y0, 40}, {50, y1, 40}, {50, y1, -40}, {50, y0, -40});
        W3ds_Add_Quad(m, "Floor", {-50, y0, -40}, {50, y0, -40}, {50, y1, -40}, {-50, y1, -40});
        W3ds_Add_Quad(m, "Ceiling", {-50, y1, 40}, {50, y1, 40}, {50, y0, 40}, {-50, y0, 40});
    }
    float end = float(segments) * len;
    Add_Facing(m, "Wall", -50, 50, -40, 40, end);
    // Behind the eye as well, so that the corridor is closed.
    W3ds_Add_Quad(m, "Wall", {-50, -len, 40}, {50, -len, 40}, {50, -len, -40}, {-50, -len, -40});
    W3ds_Add_Quad(m, "Wall", {-50, -len, -40}, {-50, 0, -40}, {-50, 0, 40}, {-50, -len, 40});
    W3ds_Add_Quad(m, "Wall", {50, -len, 40}, {50, 0, 40}, {50, 0, -40}, {50, -len, -40});
    W3ds_Add_Quad(m, "Floor", {-50, -len, -40}, {50, -len, -40}, {50, 0, -40}, {-50, 0, -40});
    W3ds_Add_Quad(m, "Ceiling", {-50, 0, 40}, {50, 0, 40}, {50, -len, 40}, {-50, -len, 40});
    scene.meshes.push_back(m);
    W3ds_Mesh pillars = W3ds_Identity_Mesh("Pillars");
    // Pillars stand in odd segments at y = 100·s + 30. When s % 4 is 1 they span x -30..-16,
    // otherwise 12..26. For example, s = 1 puts one at y 130 on the left and s = 3 puts one at y
    // 330 on the right.
    for (int s = 1; s < segments; s += 2) {
        float y = float(s) * len + 30;
        float x = s % 4 == 1 ? -30 : 12;
        Add_Facing(pillars, "Pillar", x, x + 14, -35, 35, y);
    }
    scene.meshes.push_back(pillars);
    Add_Camera(scene, {3, -50, 5}, {-2, 400, 0});
    return scene;
}

W3ds_Scene Scene_Overdraw(int overdraw, unsigned seed) {
    W3ds_Scene scene;
    Add_Materials(scene, {"Back", "Card", "Tile"});
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    W3ds_Mesh m = W3ds_Identity_Mesh("Cards");
    // The camera at the origin looking along +y sees x / y and z / y within about
    // +-1.6 and +-1.2; the back wall at depth 1000 fills the view.
    Add_Facing(m, "Back", -2000, 2000, -2000, 2000, 1000);
    // Quads of a quarter of the view each; 4 (overdraw - 1) of them over the back wall.
    int cards = 4 * (overdraw - 1);
    for (int i = 0; i < cards; i++) {
        // Card i lies in the i-th of `cards` equal slices of 100..950, at a random point within
        // its slice. Depths therefore grow with i and never coincide.
        float y = 100 + 850 * (float(i) + unit(rng)) / float(cards); // distinct depths
        // The view at depth y is about 3.24y by 2.44y, so a card half as wide and half as high
        // covers a quarter of it. For example, y = 500 gives 810 by 610.
        float w = 1.62f * y, h = 1.22f * y;
        // The centre stays within ±(1.62y − w/2) = ±0.81y, so the card stays inside the view's x
        // range. The same holds for z.
        float cx = (unit(rng) * 2 - 1) * (1.62f * y - w / 2);
        float cz = (unit(rng) * 2 - 1) * (1.22f * y - h / 2);
        Add_Facing(m, i % 2 ? "Card" : "Tile", cx - w / 2, cx + w / 2, cz - h / 2, cz + h / 2, y);
    }
    scene.meshes.push_back(m);
    Add_Camera(scene, {0, 0, 0}, {0, 100, 0});
    return scene;
}

W3ds_Scene Scene_Crossing() {
    W3ds_Scene scene;
    Add_Materials(scene, {"Back", "Left", "Right"});
    W3ds_Mesh m = W3ds_Identity_Mesh("Crossing");
    Add_Facing(m, "Back", -2000, 2000, -2000, 2000, 1000);
    // Two upright quads seen edge-on from above as an X, crossing at depth 300.
    W3ds_Add_Quad(m, "Left", {-150, 150, -100}, {150, 450, -100}, {150, 450, 100},
                  {-150, 150, 100});
    W3ds_Add_Quad(m, "Right", {-150, 450, -80}, {150, 150, -80}, {150, 150, 80}, {-150, 450, 80});
    scene.meshes.push_back(m);
    Add_Camera(scene, {0, 0, 0}, {0, 100, 0});
    return scene;
}

int Scene_Write_Textures(const W3ds_Scene& scene, const std::string& directory) {
    int i = 0;
    for (const W3ds_Material& m : scene.materials) {
        // Seed 17 + i gives each material its own reproducible 24-colour palette.
        std::vector<uint32_t> palette = Palette(unsigned(17 + i), 24);
        std::string path = directory + m.name;
        int ok;
        // Formats cycle by material index. Index 0 is a 64×64 ".pic", 1 a 32×64 ".atx", 2 a 128×32
        // ".pic" with both flags set, then index 3 repeats the first case.
        if (i % 3 == 0) {
            PIC_File_Data d = PIC_Make(64, 64, palette, false, false);
            ok = Asset_Write_File(path + ".pic", PIC_Bytes(d));
        } else if (i % 3 == 1) {
            ok = Asset_Write_File(path + ".atx", ATX_Bytes(ATX_Make(32, 64, 6, 1, palette)));
        } else {
            ok = Asset_Write_File(path + ".pic", PIC_Bytes(PIC_Make(128, 32, palette, true, true)));
        }
        // Stops at the first failed write, leaving the files already written in place.
        if (!ok) return 0;
        i++;
    }
    return 1;
}

Model* Scene_Load(const W3ds_Scene& scene, const std::string& directory) {
    std::string bytes = W3ds_Write_Scene(scene);
    Model* model = Model_Load_Memory(bytes.data(), bytes.size());
    if (!model) return nullptr;
    // At least one camera is required because Scene_Draw reads pCameras[0]. Either failure frees
    // the model before returning null.
    if (model->nCameras < 1 || !Texture_Load_Materials(model, directory.c_str())) {
        Model_Free(model);
        return nullptr;
    }
    for (int i = 0; i < model->nMeshes; i++) {
        Mesh& mesh = model->pMeshes[i];
        for (int v = 0; v < mesh.nVertices; v++) {
            Vertex& p = mesh.pVertices[v];
            // Light between 60 and 250 that changes across every face.
            p.fR = 155 + 95 * std::sin(p.fX * 0.031f + p.fZ * 0.017f);
            p.fG = 155 + 95 * std::sin(p.fY * 0.023f + p.fZ * 0.011f);
            p.fB = 155 + 95 * std::cos(p.fX * 0.013f + p.fY * 0.029f);
        }
    }
    return model;
}

void Scene_Draw(Model* model) {
    const Matrix* camera = &model->pCameras[0].mPose;
    for (int i = 0; i < model->nMeshes; i++) {
        const Mesh& mesh = model->pMeshes[i];
        Raster_Draw_Mesh(&mesh.mMatrix, camera, &mesh, model->pMaterials, model->nMaterials);
    }
}

// Kind 2 gives overdraw 1 (no cards) and kind 9 gives overdraw 8 (28 cards), all with seed 9.
W3ds_Scene Scene_Of_Kind(int kind) {
    switch (kind) {
    case 0:
        return Scene_Corridor(24);
    case 1:
        return Scene_Box_Inside();
    default:
        return Scene_Overdraw(kind - 1, 9);
    }
}
