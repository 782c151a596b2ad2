/*
 * Builds small 3DS scenes made of single boxes. Object_Box_Mesh reshapes a W3ds_Box to the given
 * corners and adds texture coordinates, and One_Mesh wraps one such box and its material into a
 * scene. The Object_Model_ functions choose the corners, and the torch also adds a light.
 * Object_Model_Save makes the folders and writes the scene.
 */
#include "assets/objects/object_models.h"

#include <filesystem>

namespace {

W3ds_Scene One_Mesh(const std::string& material, const float lo[3], const float hi[3]) {
    W3ds_Scene scene;
    scene.materials = {{material, ""}};
    scene.meshes.push_back(Object_Box_Mesh(material, material, lo, hi));
    return scene;
}

} // namespace

W3ds_Mesh Object_Box_Mesh(const std::string& name, const std::string& material, const float lo[3],
                          const float hi[3]) {
    W3ds_Mesh mesh = W3ds_Box(name, material, 1.0f);
    // Vertices are packed as x, y, z. Each coordinate below zero moves to lo and any other to hi,
    // which turns the unit box into the requested one.
    for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
        for (int k = 0; k < 3; k++) {
            float& v = mesh.vertices[i + k];
            v = v < 0 ? lo[k] : hi[k];
        }
        // u is 0 on the lo x side and 1 on the hi side; v is 1 at the bottom (lo z) and 0 at the
        // top.
        mesh.mapping.push_back(mesh.vertices[i] == lo[0] ? 0.0f : 1.0f);
        mesh.mapping.push_back(mesh.vertices[i + 2] == lo[2] ? 1.0f : 0.0f);
    }
    return mesh;
}

W3ds_Scene Object_Model_Torch() {
    const float lo[3] = {-4, -4, 0}, hi[3] = {4, 4, 60};
    W3ds_Scene scene = One_Mesh("Wood", lo, hi);
    W3ds_Light flame;
    flame.name = "Flame";
    flame.position[2] = 70;
    flame.bColour = true;
    flame.colour[0] = 1.0f;
    flame.colour[1] = 0.6f;
    flame.colour[2] = 0.2f;
    scene.lights.push_back(flame);
    return scene;
}

W3ds_Scene Object_Model_Pickup(const std::string& material) {
    const float lo[3] = {-10, -10, 20}, hi[3] = {10, 10, 40};
    return One_Mesh(material, lo, hi);
}

W3ds_Scene Object_Model_Door(int open) {
    // The open state keeps x and y and only raises the bottom from 0 to 96, leaving a 4-unit panel
    // at the top.
    const float lo[3] = {-50, -5, open ? 96.0f : 0.0f}, hi[3] = {50, 5, 100};
    return One_Mesh("Door", lo, hi);
}

W3ds_Scene Object_Model_Exit() {
    const float lo[3] = {-30, -30, 0}, hi[3] = {30, 30, 2};
    return One_Mesh("Exit", lo, hi);
}

int Object_Model_Save(const std::string& path, const W3ds_Scene& scene) {
    std::filesystem::path p(path);
    std::error_code ec;
    // A folder that can't be made is not reported; W3ds_Save's result decides the return value.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    return W3ds_Save(path.c_str(), W3ds_Write_Scene(scene));
}
