/*
 * Builds one 3DS scene per wall mask. The scene holds a single mesh: a floor quad, a wall quad for
 * each set mask bit and a ceiling quad, each quad's faces listed in the face group of its
 * material. Tile_Bytes serialises that scene, and Tiles_Write saves all sixteen masks under
 * folder/Tiles.
 */
#include "assets/tiles/tiles.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr float H = TILE_HALF;
constexpr float T = TILE_HEIGHT;

struct Corner {
    float x, y, z;
};

// A quad with its corners bottom-left, bottom-right, top-right, top-left as seen from
// inside the cell (counter-clockwise from its front), texture top at the top.
void Add_Quad(W3ds_Mesh& mesh, W3ds_Face_Group& group, const Corner (&c)[4]) {
    // Corners 0 and 1 take v = 1 and corners 2 and 3 take v = 0, so the texture's top lands on the
    // top edge.
    static const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Vertices are stored as three floats each, so the count divided by 3 is the first new index.
    // A tile has at most six quads, 24 vertices, well within uint16_t.
    const uint16_t base = (uint16_t)(mesh.vertices.size() / 3);
    for (int k = 0; k < 4; k++) {
        mesh.vertices.insert(mesh.vertices.end(), {c[k].x, c[k].y, c[k].z});
        mesh.mapping.insert(mesh.mapping.end(), {uv[k][0], uv[k][1]});
    }
    const uint16_t face = (uint16_t)(mesh.faces.size() / 3);
    // The triangles (0,1,2) and (0,2,3) keep the quad's counter-clockwise winding.
    mesh.faces.insert(mesh.faces.end(), {base, (uint16_t)(base + 1), (uint16_t)(base + 2), base,
                                         (uint16_t)(base + 2), (uint16_t)(base + 3)});
    group.faces.insert(group.faces.end(), {face, (uint16_t)(face + 1)});
}

// Walls by mask bit: north (+y), east (+x), south (-y), west (-x).
const Corner kWalls[4][4] = {
    {{-H, H, 0}, {H, H, 0}, {H, H, T}, {-H, H, T}},
    {{H, H, 0}, {H, -H, 0}, {H, -H, T}, {H, H, T}},
    {{H, -H, 0}, {-H, -H, 0}, {-H, -H, T}, {H, -H, T}},
    {{-H, -H, 0}, {-H, H, 0}, {-H, H, T}, {-H, -H, T}},
};
const Corner kFloor[4] = {{-H, -H, 0}, {H, -H, 0}, {H, H, 0}, {-H, H, 0}};
const Corner kCeiling[4] = {{-H, H, T}, {H, H, T}, {H, -H, T}, {-H, -H, T}};

} // namespace

W3ds_Scene Tile_Scene(int mask) {
    W3ds_Scene scene;
    scene.materials = {{"Floor", ""}, {"Wall", ""}, {"Ceiling", ""}};
    W3ds_Mesh mesh;
    char name[16];
    // Only the low four bits are kept, so the name has a single hex digit: mask 21 gives "Tile5".
    snprintf(name, sizeof name, "Tile%x", mask & 15);
    mesh.name = name;
    W3ds_Face_Group floor{"Floor", {}}, wall{"Wall", {}}, ceiling{"Ceiling", {}};
    Add_Quad(mesh, floor, kFloor);
    for (int k = 0; k < 4; k++)
        if (mask & (1 << k)) Add_Quad(mesh, wall, kWalls[k]);
    Add_Quad(mesh, ceiling, kCeiling);
    mesh.groups = {floor, ceiling};
    // Mask 0 gets no wall group, though "Wall" is still listed among the materials.
    if (!wall.faces.empty()) mesh.groups.push_back(wall);
    scene.meshes.push_back(mesh);
    return scene;
}

std::string Tile_Bytes(int mask) {
    return W3ds_Write_Scene(Tile_Scene(mask));
}

std::string Tile_File_Name(int mask) {
    char name[32];
    // Mask 10 gives "Tiles/0x0a.3ds".
    snprintf(name, sizeof name, "Tiles/0x0%x.3ds", mask & 15);
    return name;
}

int Tiles_Write(const std::string& folder) {
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing.
    std::filesystem::create_directories(std::filesystem::path(folder) / "Tiles", ec);
    if (ec) return 0;
    for (int mask = 0; mask < 16; mask++) {
        const std::string path = (std::filesystem::path(folder) / Tile_File_Name(mask)).string();
        // Stops at the first failed save. Files already written stay in place.
        if (!W3ds_Save(path.c_str(), Tile_Bytes(mask))) return 0;
    }
    return 1;
}
