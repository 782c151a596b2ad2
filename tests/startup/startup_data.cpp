/*
 * Writes the smallest set of files the game's start-up reads into the working folder, using the
 * project's own image, menu, 3DS and texture writers. Startup_Data_Write makes the two subfolders
 * and then writes each file in turn. Startup_Data_Files lists the same names for tests that check
 * or remove them. The intro scene names its texture "Lava.atx", while the texture is written under
 * Textures, which is where start-up looks for it.
 */
#include "tests/startup/startup_data.h"

#include "assets/3ds/w3ds.h"
#include "assets/images/image_writers.h"
#include "assets/menu/menu_ini.h"
#include "assets/textures/texture_writers.h"

#include <filesystem>
#include <fstream>

namespace {

// Binary mode keeps each "\n" as one byte. The result is the stream state after the write, taken
// before the file is closed.
bool Write_Text(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
    return out.good();
}

// Fills the top of the three colour bytes from x and the middle one from y, with 64 in the low
// byte. For w = 32, column x = 31 gets 31 * 255 / 32 = 247, so neither varying byte reaches 255.
Pixels Gradient(int w, int h) {
    Pixels p(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.at(x, y) = uint32_t((x * 255 / w) << 16 | (y * 255 / h) << 8 | 64);
    return p;
}

// A box of the bump-mapped material seen by one camera that has a position and a
// target key.
std::string Intro_Scene() {
    W3ds_Scene scene;
    scene.materials.push_back({"Bump_Map", "Lava.atx"});
    scene.meshes.push_back(W3ds_Box("Surface", "Bump_Map", 50));
    W3ds_Camera camera;
    camera.name = "Camera01";
    camera.position[1] = -200;
    scene.cameras.push_back(camera);
    scene.bKeyframer = true;
    W3ds_Node eye;
    eye.kind = W3DS_NODE_CAMERA;
    eye.name = "Camera01";
    eye.id = 0;
    eye.position = {W3ds_Make_Key(0, 0, -200, 0)};
    W3ds_Node target;
    target.kind = W3DS_NODE_TARGET;
    target.name = "Camera01";
    target.id = 1;
    target.position = {W3ds_Make_Key(0, 0, 0, 0)};
    scene.nodes = {eye, target};
    return W3ds_Write_Scene(scene);
}

} // namespace

std::vector<std::string> Startup_Data_Files() {
    return {"Screen/Loading.jpg", "BigFont.jpg",       "BigFont_Mask.tga", "Inv.jpg",
            "Inv_Mask.tga",       "Menu.ini",          "Font.bmp",         "Particles.ini",
            "QWorld.3ds",         "Textures/Lava.atx", "Intro.ini",        "Levels.ini"};
}

// Folder errors go into ec instead of throwing, so a folder that cannot be made shows up as a
// failed write below. Because ok is combined with &=, every write is attempted even after an
// earlier one fails.
int Startup_Data_Write() {
    std::error_code ec;
    std::filesystem::create_directories("Screen", ec);
    std::filesystem::create_directories("Textures", ec);
    bool ok = Jpeg_Save("Screen/Loading.jpg", Gradient(32, 24));
    ok &= Jpeg_Save("BigFont.jpg", Gradient(64, 16));
    ok &= Tga_Save("BigFont_Mask.tga", Pixels(64, 16, 0xFFFFFF), Tga_Options{});
    ok &= Jpeg_Save("Inv.jpg", Gradient(32, 16));
    ok &= Tga_Save("Inv_Mask.tga", Pixels(32, 16, 0xFFFFFF), Tga_Options{});
    Menu_Ini menu = Menu_Ini_Game();
    ok &= Menu_Ini_Write("Menu.ini", menu) == 1;
    ok &= Menu_Ini_Write_Backgrounds(menu, Gradient(16, 12)) == 1;
    ok &= Font_Bmp_Save("Font.bmp");
    ok &= Write_Text("Particles.ini", "Emitter_Num = 0;\n");
    ok &= W3ds_Save("QWorld.3ds", Intro_Scene()) == 1;
    ok &= Asset_Write_File("Textures/Lava.atx",
                           ATX_Bytes(ATX_Make(16, 16, 1, 1, {0x402010, 0xFF8020}))) == 1;
    ok &= Write_Text("Intro.ini", "Line_Count = 0;\n");
    ok &= Write_Text("Levels.ini", "Level_Count = 0;\n");
    return ok ? 1 : 0;
}
