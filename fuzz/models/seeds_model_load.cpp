// Writes the seed scenes of the model loader's fuzz target into the folder argv[1].
#include "assets/3ds/w3ds.h"

#include <cstdio>
#include <string>

namespace {

// A key holds a frame and four values; the fourth is 0 unless given, as only the rotation key
// below gives it.
W3ds_Key Key(uint32_t frame, float a, float b, float c, float d = 0) {
    return W3ds_Make_Key(frame, a, b, c, d);
}

// Builds one scene touching each part the loader reads: a textured and an untextured material, a
// box mesh with mapping, smoothing and a matrix, a coloured spot light, a camera, and keyframer
// nodes of object, camera, target and light kinds that name them.
W3ds_Scene Full_Scene() {
    W3ds_Scene s;
    s.materials = {{"Floor", "floor.atx"}, {"Wall", ""}};
    W3ds_Mesh box = W3ds_Box("box", "Floor");
    // Sixteen mapping values, all 0.5.
    box.mapping.assign(16, 0.5f);
    box.bSmoothing = true;
    box.bMatrix = true;
    box.matrix[0] = box.matrix[4] = box.matrix[8] = 1;
    s.meshes = {box};
    W3ds_Light lamp;
    lamp.name = "Lamp";
    lamp.bColour = true;
    lamp.colour[0] = 1;
    lamp.bSpot = true;
    s.lights = {lamp};
    W3ds_Camera cam;
    cam.name = "cam";
    s.cameras = {cam};
    s.bKeyframer = true;
    W3ds_Node object;
    object.name = "box";
    object.id = 0;
    object.position = {Key(0, 1, 2, 3), Key(50, 4, 5, 6)};
    object.rotation = {Key(0, 0.5f, 0, 0, 1)};
    object.scale = {Key(0, 1, 1, 1)};
    W3ds_Node camera;
    camera.kind = W3DS_NODE_CAMERA;
    camera.name = "cam";
    camera.id = 1;
    // Three position keys at frames 0, 50 and 100; only the middle one carries flags, set to 0x1F.
    camera.position = {Key(0, 0, 0, 0), Key(50, 10, 0, 0), Key(100, 0, 0, 0)};
    camera.position[1].flags = 0x1F;
    camera.roll = {Key(0, 0, 0, 0)};
    W3ds_Node target;
    target.kind = W3DS_NODE_TARGET;
    // The target node carries the camera's name "cam", like the camera node, with its own id 2.
    target.name = "cam";
    target.id = 2;
    target.position = {Key(0, 0, 10, 0), Key(100, 0, 10, 0)};
    W3ds_Node light;
    light.kind = W3DS_NODE_LIGHT;
    light.name = "Lamp";
    light.id = 3;
    light.position = {Key(0, 0, 0, 0)};
    s.nodes = {object, camera, target, light};
    return s;
}

// Returns W3ds_Save's result so the saves can be joined with && in main.
int Save(const std::string& folder, const char* name, const std::string& bytes) {
    return W3ds_Save((folder + "/" + name).c_str(), bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: seeds_model_load FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    // The full scene's bytes are also the base of the half and short-length seeds.
    const std::string full = W3ds_Write_Scene(Full_Scene());
    W3ds_Scene box;
    box.meshes = {W3ds_Box("b", "m")};
    box.materials = {{"m", ""}};
    std::string bad_corner = W3ds_Write_Scene(box);
    // A negative result means no face list was found; the edit is then skipped and the seed stays
    // a plain box.
    long faces = W3ds_Find_Chunk(bad_corner, W3DS_FACE_LIST);
    // In the 3DS layout the chunk's 6-byte header and 2-byte face count come first, so offset 8 is
    // the first corner of the first face, here set to 200.
    if (faces >= 0) W3ds_Set_U16(bad_corner, (size_t)faces + 8, 200);
    std::string short_length = full;
    long vertices = W3ds_Find_Chunk(short_length, W3DS_VERTEX_LIST);
    // The vertex list chunk is declared 20 bytes long, whatever it really holds.
    if (vertices >= 0) W3ds_Set_Length(short_length, (size_t)vertices, 20);
    // The && chain stops at the first failed save, leaving the later seeds unwritten, and the
    // program returns 1.
    int ok = Save(folder, "full.3ds", full) && Save(folder, "box.3ds", W3ds_Write_Scene(box)) &&
             Save(folder, "half.3ds", W3ds_Truncated(full, full.size() / 2)) &&
             Save(folder, "bad_corner.3ds", bad_corner) &&
             Save(folder, "short_length.3ds", short_length) &&
             // No 3DS file at all: refused before any walk.
             Save(folder, "empty.3ds", "") && Save(folder, "text.3ds", "Name = \"Torch\";\n");
    return ok ? 0 : 1;
}
