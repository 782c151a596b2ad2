/*
 * Builds 3DS files in memory as one byte string. W3ds_Begin pushes a chunk's header offset onto
 * the open stack and writes a zero length. W3ds_End pops that offset and patches in the number of
 * bytes written since, so Begin and End calls must pair and nest exactly. The material, mesh,
 * light, camera and keyframer-node writers are built from these primitives, and W3ds_Write_Scene
 * arranges them in a fixed order. Helpers build box and quad meshes. Another group walks finished
 * bytes to find, truncate or patch chunks, and saves them to a file, optionally padded with a
 * sparse trailing chunk.
 */
#include "assets/3ds/w3ds.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// The header's offset is pushed before any byte is written, so that End measures the chunk
// starting from its id.
void W3ds_Begin(W3ds& w, uint16_t id) {
    w.open.push_back(w.bytes.size());
    W3ds_U16(w, id);
    W3ds_U32(w, 0);
}

void W3ds_End(W3ds& w) {
    size_t start = w.open.back();
    // The length includes the 6-byte header: a Begin followed by one U16 gives 8.
    W3ds_End_Length(w, (uint32_t)(w.bytes.size() - start));
}

// Pops the innermost open chunk, so each call needs an earlier Begin that has not yet been ended.
void W3ds_End_Length(W3ds& w, uint32_t length) {
    size_t start = w.open.back();
    w.open.pop_back();
    W3ds_Set_Length(w.bytes, start, length);
}

void W3ds_U8(W3ds& w, uint8_t v) {
    w.bytes.push_back((char)v);
}

// Low byte first: 0x1234 is written as 0x34 then 0x12, and U32 and F32 follow the same order.
void W3ds_U16(W3ds& w, uint16_t v) {
    W3ds_U8(w, (uint8_t)v);
    W3ds_U8(w, (uint8_t)(v >> 8));
}

void W3ds_U32(W3ds& w, uint32_t v) {
    W3ds_U16(w, (uint16_t)v);
    W3ds_U16(w, (uint16_t)(v >> 16));
}

// The float's bit pattern is copied unchanged and then written like any 32-bit value.
void W3ds_F32(W3ds& w, float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    W3ds_U32(w, bits);
}

void W3ds_Raw(W3ds& w, const std::string& bytes) {
    w.bytes += bytes;
}

void W3ds_Name(W3ds& w, const std::string& name, bool terminated) {
    w.bytes += name;
    if (terminated) W3ds_U8(w, 0);
}

void W3ds_Leaf(W3ds& w, uint16_t id, const std::string& data) {
    W3ds_Begin(w, id);
    W3ds_Raw(w, data);
    W3ds_End(w);
}

// Flags, eight zero bytes and the key count: 14 bytes in all.
void W3ds_Track_Header(W3ds& w, uint32_t keys, uint16_t flags) {
    W3ds_U16(w, flags);
    for (int i = 0; i < 8; i++) W3ds_U8(w, 0);
    W3ds_U32(w, keys);
}

void W3ds_Key_Header(W3ds& w, uint32_t frame, uint16_t flags, const float* tcb) {
    W3ds_U32(w, frame);
    W3ds_U16(w, flags);
    // Only bits 0 to 4 that are set emit a float, each taken from the same index of tcb. For
    // example, flags 5 (bits 0 and 2) writes tcb[0] then tcb[2], and with tcb null each value
    // written is 0.
    for (int bit = 0; bit < 5; bit++)
        if (flags & (1 << bit)) W3ds_F32(w, tcb ? tcb[bit] : 0.0f);
}

void W3ds_Write_Material(W3ds& w, const W3ds_Material& material) {
    W3ds_Begin(w, W3DS_MATERIAL);
    W3ds_Begin(w, W3DS_MATERIAL_NAME);
    W3ds_Name(w, material.name);
    W3ds_End(w);
    // Colours as bytes: a float colour would recolour a light of the material's name.
    W3ds_Begin(w, W3DS_DIFFUSE);
    // Every material gets the same fixed grey diffuse of 200, 200, 200.
    W3ds_Begin(w, W3DS_RGB_BYTE);
    W3ds_U8(w, 200);
    W3ds_U8(w, 200);
    W3ds_U8(w, 200);
    W3ds_End(w);
    W3ds_End(w);
    // The texture map, holding its file name and zero map flags, is written only when a texture is
    // named.
    if (!material.texture.empty()) {
        W3ds_Begin(w, W3DS_TEXTURE_MAP);
        W3ds_Begin(w, W3DS_MAP_FILENAME);
        W3ds_Name(w, material.texture);
        W3ds_End(w);
        W3ds_Begin(w, W3DS_MAP_FLAGS);
        W3ds_U16(w, 0);
        W3ds_End(w);
        W3ds_End(w);
    }
    W3ds_End(w);
}

void W3ds_Write_Mesh(W3ds& w, const W3ds_Mesh& mesh) {
    W3ds_Begin(w, W3DS_OBJECT);
    W3ds_Name(w, mesh.name);
    W3ds_Begin(w, W3DS_TRI_MESH);

    W3ds_Begin(w, W3DS_VERTEX_LIST);
    // Only whole vertices are written: trailing floats that do not complete an x, y, z are
    // dropped, and the count is stored in 16 bits.
    size_t vertices = mesh.vertices.size() / 3;
    W3ds_U16(w, (uint16_t)vertices);
    for (size_t i = 0; i < vertices * 3; i++) W3ds_F32(w, mesh.vertices[i]);
    W3ds_End(w);

    if (!mesh.mapping.empty()) {
        W3ds_Begin(w, W3DS_MAPPING_LIST);
        // Two floats per entry, u then v, counted the same way as the vertices.
        size_t entries = mesh.mapping.size() / 2;
        W3ds_U16(w, (uint16_t)entries);
        for (size_t i = 0; i < entries * 2; i++) W3ds_F32(w, mesh.mapping[i]);
        W3ds_End(w);
    }

    // When present, the 12 matrix floats sit between the mapping list and the face list.
    if (mesh.bMatrix) {
        W3ds_Begin(w, W3DS_MATRIX);
        for (float v : mesh.matrix) W3ds_F32(w, v);
        W3ds_End(w);
    }

    // The face list stays open while the groups and smoothing are written, so they become its
    // children after the 2 + 8 * count bytes of faces.
    W3ds_Begin(w, W3DS_FACE_LIST);
    size_t faces = mesh.faces.size() / 3;
    W3ds_U16(w, (uint16_t)faces);
    for (size_t i = 0; i < faces; i++) {
        for (int k = 0; k < 3; k++) W3ds_U16(w, mesh.faces[i * 3 + k]);
        W3ds_U16(w, 7); // edge visibility flags
    }
    // One material chunk per group: the name with its zero byte, the count, then the face indices.
    for (const W3ds_Face_Group& group : mesh.groups) {
        W3ds_Begin(w, W3DS_FACE_MATERIAL);
        W3ds_Name(w, group.material);
        W3ds_U16(w, (uint16_t)group.faces.size());
        for (uint16_t f : group.faces) W3ds_U16(w, f);
        W3ds_End(w);
    }
    if (mesh.bSmoothing) {
        W3ds_Begin(w, W3DS_SMOOTHING);
        // Each face gets the smoothing word 1, one 32-bit value per face.
        for (size_t i = 0; i < faces; i++) W3ds_U32(w, 1);
        W3ds_End(w);
    }
    W3ds_End(w); // face list

    W3ds_End(w); // tri-mesh
    W3ds_End(w); // object
}

void W3ds_Write_Light(W3ds& w, const W3ds_Light& light) {
    W3ds_Begin(w, W3DS_OBJECT);
    W3ds_Name(w, light.name);
    W3ds_Begin(w, W3DS_LIGHT);
    // The three position floats are the light chunk's own data: the 12 bytes the chunk finder
    // skips before the children.
    for (float v : light.position) W3ds_F32(w, v);
    if (light.bColour) {
        W3ds_Begin(w, W3DS_RGB_FLOAT);
        for (float v : light.colour) W3ds_F32(w, v);
        W3ds_End(w);
    }
    if (light.bSpot) {
        W3ds_Begin(w, W3DS_SPOTLIGHT);
        for (int i = 0; i < 5; i++) W3ds_F32(w, 0.0f); // target x, y, z, hotspot, falloff
        W3ds_End(w);
    }
    W3ds_End(w);
    W3ds_End(w);
}

void W3ds_Write_Camera(W3ds& w, const W3ds_Camera& camera) {
    W3ds_Begin(w, W3DS_OBJECT);
    W3ds_Name(w, camera.name);
    W3ds_Begin(w, W3DS_CAMERA);
    // Position, target, bank and lens: 32 bytes of data and no children.
    for (float v : camera.position) W3ds_F32(w, v);
    for (float v : camera.target) W3ds_F32(w, v);
    W3ds_F32(w, camera.bank);
    W3ds_F32(w, camera.lens);
    W3ds_End(w);
    W3ds_End(w);
}

void W3ds_Write_Keys(W3ds& w, uint16_t id, const std::vector<W3ds_Key>& keys, int floats) {
    W3ds_Begin(w, id);
    // Track flags stay 0; the key count comes from the vector's size.
    W3ds_Track_Header(w, (uint32_t)keys.size());
    for (const W3ds_Key& key : keys) {
        W3ds_Key_Header(w, key.frame, key.flags, key.tcb);
        // floats sets how many entries of value are written: 3 for position and scale, 4 for
        // rotation, 1 for roll.
        for (int i = 0; i < floats; i++) W3ds_F32(w, key.value[i]);
    }
    W3ds_End(w);
}

void W3ds_Write_Node(W3ds& w, const W3ds_Node& node) {
    // Indexed by node.kind, so the order must follow W3ds_Node_Kind: object, camera, target,
    // light, ambient.
    static const uint16_t ids[] = {W3DS_OBJECT_NODE, W3DS_CAMERA_NODE, W3DS_TARGET_NODE,
                                   W3DS_LIGHT_NODE, W3DS_AMBIENT_NODE};
    W3ds_Begin(w, ids[node.kind]);
    W3ds_Begin(w, W3DS_NODE_ID);
    W3ds_U16(w, node.id);
    W3ds_End(w);
    W3ds_Begin(w, W3DS_NODE_NAME);
    W3ds_Name(w, node.name);
    // After the name come two zero 16-bit fields, then the parent id.
    W3ds_U16(w, 0);
    W3ds_U16(w, 0);
    W3ds_U16(w, node.parent);
    W3ds_End(w);
    // Only object nodes get a pivot, and it is always zero.
    if (node.kind == W3DS_NODE_OBJECT) {
        W3ds_Begin(w, W3DS_PIVOT);
        for (int i = 0; i < 3; i++) W3ds_F32(w, 0.0f);
        W3ds_End(w);
    }
    // Each track is written only when it has keys, in the order position, rotation, scale, roll.
    if (!node.position.empty()) W3ds_Write_Keys(w, W3DS_POSITION_KEYS, node.position, 3);
    if (!node.rotation.empty()) W3ds_Write_Keys(w, W3DS_ROTATION_KEYS, node.rotation, 4);
    if (!node.scale.empty()) W3ds_Write_Keys(w, W3DS_SCALE_KEYS, node.scale, 3);
    if (!node.roll.empty()) W3ds_Write_Keys(w, W3DS_ROLL_KEYS, node.roll, 1);
    W3ds_End(w);
}

std::string W3ds_Write_Scene(const W3ds_Scene& scene) {
    W3ds w;
    // Main stays open until the very end, so its length covers the version, editor and keyframer
    // blocks.
    W3ds_Begin(w, W3DS_MAIN);
    W3ds_Begin(w, W3DS_VERSION);
    W3ds_U32(w, 3);
    W3ds_End(w);

    W3ds_Begin(w, W3DS_EDITOR);
    W3ds_Begin(w, W3DS_MESH_VERSION);
    W3ds_U32(w, 3);
    W3ds_End(w);
    W3ds_Begin(w, W3DS_MASTER_SCALE);
    W3ds_F32(w, 1.0f);
    W3ds_End(w);
    for (const W3ds_Material& m : scene.materials) W3ds_Write_Material(w, m);
    for (const W3ds_Mesh& m : scene.meshes) W3ds_Write_Mesh(w, m);
    for (const W3ds_Light& l : scene.lights) W3ds_Write_Light(w, l);
    for (const W3ds_Camera& c : scene.cameras) W3ds_Write_Camera(w, c);
    W3ds_End(w);

    // The keyframer block, with its frame range and nodes, is written only when bKeyframer is set;
    // otherwise nodes are ignored.
    if (scene.bKeyframer) {
        W3ds_Begin(w, W3DS_KEYFRAMER);
        W3ds_Begin(w, W3DS_FRAMES);
        W3ds_U32(w, scene.frameStart);
        W3ds_U32(w, scene.frameEnd);
        W3ds_End(w);
        for (const W3ds_Node& n : scene.nodes) W3ds_Write_Node(w, n);
        W3ds_End(w);
    }
    W3ds_End(w);
    return w.bytes;
}

W3ds_Mesh W3ds_Box(const std::string& name, const std::string& material, float half) {
    W3ds_Mesh mesh;
    mesh.name = name;
    // Vertex i has x = bit 0, y = bit 1, z = bit 2 (0: -half, 1: +half).
    for (int i = 0; i < 8; i++) {
        // For example, vertex 5 (binary 101) becomes (+half, -half, +half).
        mesh.vertices.push_back(i & 1 ? half : -half);
        mesh.vertices.push_back(i & 2 ? half : -half);
        mesh.vertices.push_back(i & 4 ? half : -half);
    }
    // Two triangles per side, counter-clockwise seen from outside.
    static const uint16_t faces[12][3] = {
        {0, 2, 3}, {0, 3, 1}, // z = -half, seen from below
        {4, 5, 7}, {4, 7, 6}, // z = +half
        {0, 1, 5}, {0, 5, 4}, // y = -half
        {2, 6, 7}, {2, 7, 3}, // y = +half
        {0, 4, 6}, {0, 6, 2}, // x = -half
        {1, 3, 7}, {1, 7, 5}, // x = +half
    };
    W3ds_Face_Group group;
    group.material = material;
    // Face f is both the f-th triangle in the list and index f in the single group, so all 12
    // faces use the material.
    for (int f = 0; f < 12; f++) {
        for (int k = 0; k < 3; k++) mesh.faces.push_back(faces[f][k]);
        group.faces.push_back((uint16_t)f);
    }
    mesh.groups.push_back(group);
    return mesh;
}

std::string W3ds_Truncated(const std::string& bytes, size_t n) {
    // An n beyond the end keeps the whole string.
    return bytes.substr(0, n < bytes.size() ? n : bytes.size());
}

namespace {

// The containers the writer emits, and the bytes of data before their children.
int W3ds_Container_Data(const std::string& bytes, size_t at, uint16_t id, size_t end) {
    // A return of 0 means the children start right after the header. A return of -1 marks a chunk
    // the finder does not enter.
    switch (id) {
    case W3DS_MAIN:
    case W3DS_EDITOR:
    case W3DS_MATERIAL:
    case W3DS_DIFFUSE:
    case W3DS_TEXTURE_MAP:
    case W3DS_TRI_MESH:
    case W3DS_KEYFRAMER:
    case W3DS_AMBIENT_NODE:
    case W3DS_OBJECT_NODE:
    case W3DS_CAMERA_NODE:
    case W3DS_TARGET_NODE:
    case W3DS_LIGHT_NODE:
        return 0;
    case W3DS_LIGHT:
        // The light's position: three floats.
        return 12;
    case W3DS_FACE_LIST:
        if (at + 2 > end) return -1;
        // Each face is four 16-bit values (8 bytes) after a 2-byte count, so a list of 10 faces
        // skips 82 bytes.
        return 2 + 8 * ((uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8);
    case W3DS_OBJECT: {
        size_t n = 0;
        while (at + n < end && bytes[at + n] != 0) n++;
        // The name plus its zero byte: a three-letter name gives 4.
        return (int)(n + 1);
    }
    default:
        return -1;
    }
}

long W3ds_Find_In(const std::string& bytes, size_t pos, size_t end, uint16_t id, int& nth) {
    // Each step needs a whole 6-byte header inside the range.
    while (pos + 6 <= end) {
        uint16_t cid = (uint8_t)bytes[pos] | (uint8_t)bytes[pos + 1] << 8;
        uint32_t length = 0;
        for (int i = 0; i < 4; i++) length |= (uint32_t)(uint8_t)bytes[pos + 2 + i] << (8 * i);
        // nth is shared by reference, so matches are counted in pre-order across every level,
        // parents before children. With nth 1, the first match is skipped and the second is
        // returned.
        if (cid == id && nth-- == 0) return (long)pos;
        // A length shorter than a header cannot advance the walk, so this range gives up; a caller
        // one level up resumes after its own chunk.
        if (length < 6) return -1;
        // A length running past the range is cut at the range's end.
        size_t chunkEnd = pos + length < end ? pos + length : end;
        int data = W3ds_Container_Data(bytes, pos + 6, cid, chunkEnd);
        if (data >= 0) {
            long found = W3ds_Find_In(bytes, pos + 6 + data, chunkEnd, id, nth);
            if (found >= 0) return found;
        }
        pos = chunkEnd;
    }
    return -1;
}

} // namespace

long W3ds_Find_Chunk(const std::string& bytes, uint16_t id, int nth) {
    return W3ds_Find_In(bytes, 0, bytes.size(), id, nth);
}

void W3ds_Set_Length(std::string& bytes, size_t offset, uint32_t length) {
    // The length occupies bytes 2 to 5 after the 16-bit id, low byte first.
    for (int i = 0; i < 4; i++) bytes[offset + 2 + i] = (char)(length >> (8 * i));
}

void W3ds_Set_U16(std::string& bytes, size_t offset, uint16_t value) {
    bytes[offset] = (char)value;
    bytes[offset + 1] = (char)(value >> 8);
}

int W3ds_Save(const char* path, const std::string& bytes) {
    FILE* f = fopen(path, "wb");
    if (!f) return 0;
    size_t written = fwrite(bytes.data(), 1, bytes.size(), f);
    int closed = fclose(f);
    // Returns 1 only when every byte was written and the close succeeded.
    return written == bytes.size() && closed == 0;
}

int W3ds_Save_Padded(const char* path, const std::string& bytes, uint64_t size) {
    // The padding chunk's length includes its own header. For example, 100 bytes and a size of
    // 1000 give a chunk of length 900 at offset 100, ending at byte 1000.
    if (size < bytes.size() + 6 || size - bytes.size() > UINT32_MAX) return 0;
    W3ds w;
    w.bytes = bytes;
    W3ds_U16(w, 0xFFFF);
    W3ds_U32(w, uint32_t(size - bytes.size()));
    // Only the padding chunk's 6-byte header is written; truncate then extends the file to size
    // without writing the rest.
    return W3ds_Save(path, w.bytes) && truncate(path, off_t(size)) == 0;
}

W3ds_Key W3ds_Make_Key(uint32_t frame, float a, float b, float c, float d) {
    W3ds_Key k;
    k.frame = frame;
    // flags and tcb keep their zero defaults, so the key writes no tcb floats.
    k.value[0] = a, k.value[1] = b, k.value[2] = c, k.value[3] = d;
    return k;
}

W3ds_Mesh W3ds_Identity_Mesh(const std::string& name) {
    W3ds_Mesh mesh;
    mesh.name = name;
    mesh.bMatrix = true;
    // The rows are (1,0,0), (0,0,1), (0,1,0) with zero translation; exchanging the second and
    // third value of each row gives the identity.
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 12; i++) mesh.matrix[i] = identity[i];
    return mesh;
}

void W3ds_Add_Quad(W3ds_Mesh& mesh, const std::string& material, W3ds_Point a, W3ds_Point b,
                   W3ds_Point c, W3ds_Point d, float u_repeat, float v_repeat) {
    // New indices are offset by the vertices already present.
    const uint16_t base = uint16_t(mesh.vertices.size() / 3);
    for (W3ds_Point p : {a, b, c, d}) mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z});
    // u, v per corner: a (0,0), b (u,0), c (u,v), d (0,v).
    mesh.mapping.insert(mesh.mapping.end(), {0, 0, u_repeat, 0, u_repeat, v_repeat, 0, v_repeat});
    const uint16_t first = uint16_t(mesh.faces.size() / 3);
    // Triangles a, b, c and a, c, d keep the quad's winding. For example, with 4 vertices and 2
    // faces already present, base is 4 and first is 2; the faces are 4, 5, 6 and 4, 6, 7, and the
    // group gets faces 2 and 3.
    for (uint16_t k : {0, 1, 2, 0, 2, 3}) mesh.faces.push_back(uint16_t(base + k));
    W3ds_Face_Group* group = nullptr;
    // The loop has no break, so the last group with that material is used; a new group is added
    // when none matches.
    for (W3ds_Face_Group& g : mesh.groups)
        if (g.material == material) group = &g;
    if (!group) {
        mesh.groups.push_back({material, {}});
        group = &mesh.groups.back();
    }
    group->faces.insert(group->faces.end(), {first, uint16_t(first + 1)});
}
