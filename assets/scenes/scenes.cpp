#include "assets/scenes/scenes.h"

#include "assets/textures/texture_writers.h"

#include <filesystem>

namespace {

void Add_Key_Node(W3ds_Scene& scene, W3ds_Node_Kind kind, const std::string& name,
                  const std::vector<Asset_Flight_Key>& keys, bool target) {
    W3ds_Node node;
    node.kind = kind;
    node.name = name;
    node.id = uint16_t(scene.nodes.size());
    for (const Asset_Flight_Key& k : keys) {
        const Asset_Point p = target ? k.target : k.eye;
        node.position.push_back(W3ds_Make_Key(k.frame, p.x, p.y, p.z));
    }
    scene.nodes.push_back(node);
}

// An upright box from lo to hi with its four sides and top seen from outside.
void Add_Block(W3ds_Mesh& m, const std::string& material, Asset_Point lo, Asset_Point hi) {
    Asset_Point c[8];
    for (int i = 0; i < 8; i++)
        c[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    W3ds_Add_Quad(m, material, c[4], c[5], c[7], c[6]); // top
    W3ds_Add_Quad(m, material, c[0], c[1], c[5], c[4]); // y = lo
    W3ds_Add_Quad(m, material, c[3], c[2], c[6], c[7]); // y = hi
    W3ds_Add_Quad(m, material, c[2], c[0], c[4], c[6]); // x = lo
    W3ds_Add_Quad(m, material, c[1], c[3], c[7], c[5]); // x = hi
}

// A box from lo to hi with every side seen from inside. The walls run round it with the
// texture upright and its rows continuing from wall to wall, so that a tiling texture
// shows no seam at the corners. Each wall repeats it `across` times along and `up` times
// upwards; the floor and the ceiling `across` times each way.
void Add_Box_Inside(W3ds_Mesh& m, const std::string& material, Asset_Point lo, Asset_Point hi,
                    float across, float up) {
    Asset_Point c[8];
    for (int i = 0; i < 8; i++)
        c[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    W3ds_Add_Quad(m, material, c[0], c[1], c[3], c[2], across, across); // floor
    W3ds_Add_Quad(m, material, c[4], c[6], c[7], c[5], across, across); // ceiling
    // Each wall from its bottom left corner as seen from inside.
    W3ds_Add_Quad(m, material, c[2], c[3], c[7], c[6], across, up); // y = hi
    W3ds_Add_Quad(m, material, c[3], c[1], c[5], c[7], across, up); // x = hi
    W3ds_Add_Quad(m, material, c[1], c[0], c[4], c[5], across, up); // y = lo
    W3ds_Add_Quad(m, material, c[0], c[2], c[6], c[4], across, up); // x = lo
}

// A ramp of 24 colours from dark to bright around the given hue.
std::vector<uint32_t> Ramp(uint32_t dark, uint32_t bright) {
    std::vector<uint32_t> out;
    for (int i = 0; i < 24; i++) {
        uint32_t c = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int a = int(dark >> shift & 255), b = int(bright >> shift & 255);
            c |= uint32_t(a + (b - a) * i / 23) << shift;
        }
        out.push_back(c);
    }
    return out;
}

std::string Texture_Name(const std::string& material) {
    return material == "Bump_Map" ? "Lava" : material;
}

std::vector<uint32_t> Texture_Palette(const std::string& name) {
    if (name == "Lava") return Ramp(0x300000, 0xFFC040);
    if (name == "Sky") return Ramp(0x101838, 0x6080C0);
    if (name == "Rock") return Ramp(0x202020, 0x908070);
    return Ramp(0x282018, 0xA09070);
}

} // namespace

void Asset_Scene_Flight(W3ds_Scene& scene, const std::string& name, Asset_Point eye0,
                        Asset_Point target0, Asset_Point eye1, Asset_Point target1) {
    Asset_Scene_Path(scene, name, {{0, eye0, target0}, {100, eye1, target1}});
}

void Asset_Scene_Path(W3ds_Scene& scene, const std::string& name,
                      const std::vector<Asset_Flight_Key>& keys) {
    W3ds_Camera camera;
    camera.name = name;
    const Asset_Flight_Key& first = keys.front();
    camera.position[0] = first.eye.x, camera.position[1] = first.eye.y;
    camera.position[2] = first.eye.z;
    camera.target[0] = first.target.x, camera.target[1] = first.target.y;
    camera.target[2] = first.target.z;
    scene.cameras.push_back(camera);
    scene.bKeyframer = true;
    scene.frameStart = first.frame;
    scene.frameEnd = keys.back().frame;
    Add_Key_Node(scene, W3DS_NODE_CAMERA, name, keys, false);
    Add_Key_Node(scene, W3DS_NODE_TARGET, name, keys, true);
}

void Asset_Scene_Light(W3ds_Scene& scene, const std::string& name, Asset_Point at, float red,
                       float green, float blue) {
    W3ds_Light light;
    light.name = name;
    light.position[0] = at.x, light.position[1] = at.y, light.position[2] = at.z;
    light.bColour = true;
    light.colour[0] = red, light.colour[1] = green, light.colour[2] = blue;
    scene.lights.push_back(light);
}

std::string Asset_Intro_Ini(const std::vector<std::vector<int>>& lines) {
    std::string text = "Line_Count = " + std::to_string(lines.size()) + ";\n";
    for (size_t j = 0; j < lines.size(); j++) {
        text += "Line[" + std::to_string(j) + "] = {";
        for (size_t i = 0; i < lines[j].size(); i++)
            text += (i ? ", " : "") + std::to_string(lines[j][i]);
        text += "};\n";
    }
    return text;
}

std::vector<std::vector<int>> Asset_Intro_Lines() {
    return {
        // Q: a ring and its tail.
        {40, 40, 120, 40, 140, 70, 140, 130, 120, 160, 40, 160, 20, 130, 20, 70, 40, 40},
        {100, 130, 150, 185},
        // V
        {180, 40, 240, 160, 300, 40},
    };
}

W3ds_Scene Asset_Intro_Scene() {
    W3ds_Scene scene;
    scene.materials = {{"Bump_Map", "Lava.atx"}, {"Rock", "Rock.atx"}};
    W3ds_Mesh plane = W3ds_Identity_Mesh("Lava_Plane");
    // One quad seen from above, its offset map stretched over it once.
    W3ds_Add_Quad(plane, "Bump_Map", {-400, -400, 0}, {400, -400, 0}, {400, 400, 0},
                  {-400, 400, 0});
    scene.meshes.push_back(plane);
    W3ds_Mesh rock = W3ds_Identity_Mesh("Rock_Block");
    Add_Block(rock, "Rock", {-60, 250, 0}, {60, 330, 120});
    scene.meshes.push_back(rock);
    Asset_Scene_Light(scene, "Light01", {0, -100, 400}, 0.8f, 0.9f, 1.0f);
    Asset_Scene_Flight(scene, "Camera01", {-300, -600, 350}, {0, 0, 0}, {300, -450, 250},
                       {0, 100, 0});
    return scene;
}

const Asset_View kAssetDifficultyViews[3] = {
    {{-900, -900, 300}, {0, 600, 100}},
    {{0, -1100, 320}, {0, 600, 100}},
    {{900, -900, 300}, {0, 600, 100}},
};

W3ds_Scene Asset_Difficulty_Scene() {
    W3ds_Scene scene;
    scene.materials = {{"Stone", "Stone.atx"}, {"Sky", "Sky.atx"}};
    W3ds_Mesh sky = W3ds_Identity_Mesh("SkyBox");
    // Tall enough that its ceiling, whose edges the texture cannot hide, stays above the
    // view on every flight, on tall screens too; the texture is stretched sideways, as
    // clouds seen far off are.
    Add_Box_Inside(sky, "Sky", {-4000, -4000, -100}, {4000, 4000, 12000}, 1, 4);
    scene.meshes.push_back(sky);
    W3ds_Mesh ground = W3ds_Identity_Mesh("ground");
    W3ds_Add_Quad(ground, "Stone", {-2000, -2000, 0}, {2000, -2000, 0}, {2000, 2000, 0},
                  {-2000, 2000, 0}, 8, 8);
    for (float x : {-600.0f, 0.0f, 600.0f})
        Add_Block(ground, "Stone", {x - 60, 540, 0}, {x + 60, 660, 260});
    scene.meshes.push_back(ground);
    Asset_Scene_Light(scene, "blue_light01", {-600, 500, 300}, 0.3f, 0.4f, 1.0f);
    Asset_Scene_Light(scene, "light02", {600, 500, 300}, 1.0f, 0.8f, 0.5f);
    Asset_Scene_Light(scene, "torch_sm03", {0, 500, 300}, 1.0f, 0.6f, 0.2f);
    Asset_Scene_Light(scene, "lamp04", {0, 0, 600}, 1.0f, 1.0f, 1.0f);
    const Asset_View* v = kAssetDifficultyViews;
    Asset_Scene_Flight(scene, "easy_med", v[0].eye, v[0].target, v[1].eye, v[1].target);
    Asset_Scene_Flight(scene, "med_hard", v[1].eye, v[1].target, v[2].eye, v[2].target);
    Asset_Scene_Flight(scene, "nightmare_easy", v[2].eye, v[2].target, v[0].eye, v[0].target);
    return scene;
}

int Asset_Scene_Write_Textures(const W3ds_Scene& scene, const std::string& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory + "Textures", ec);
    for (const W3ds_Material& m : scene.materials) {
        const std::string name = Texture_Name(m.name);
        ATX_File_Data data = ATX_Make(64, 64, 3, 1, Texture_Palette(name));
        if (!Asset_Write_File(directory + "Textures/" + name + ".atx", ATX_Bytes(data))) return 0;
    }
    return 1;
}

int Asset_Write_Intro(const std::string& directory, const W3ds_Scene& scene,
                      const std::vector<std::vector<int>>& lines) {
    return W3ds_Save((directory + "QWorld.3ds").c_str(), W3ds_Write_Scene(scene)) &&
           Asset_Write_File(directory + "Intro.ini", Asset_Intro_Ini(lines)) &&
           Asset_Scene_Write_Textures(scene, directory);
}

int Asset_Write_Difficulty(const std::string& directory, const W3ds_Scene& scene) {
    return W3ds_Save((directory + "Difficulity.3ds").c_str(), W3ds_Write_Scene(scene)) &&
           Asset_Scene_Write_Textures(scene, directory);
}
