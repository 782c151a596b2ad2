#include "models/chunks3ds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

Model* pLoadModel;
int bCountPass;
char szCurName[64];
char szTrackName[64];
int nTrackMode;
int nNodeId;
int nCurKind;
int nCurIndex = -1;
int nKeyIndex;
uint16_t nFaceListCount;
Mesh* pCurMesh;
int nMeshIndex, nCameraIndex, nMaterialIndex, nLightIndex;

const Chunk_Def ChunkTable[] = {
    {0x0002, "Version", 0, Chunk_Skip_Version},
    {0x0010, "RGB float", 0, Chunk_RGB_Float},
    {0x0011, "RGB byte", 0, Chunk_RGB_Byte},
    {0x0012, "RGB byte 2", 0, Chunk_RGB_Byte},
    {0x0030, "Amount", 0, Chunk_Skip_Short},
    {0x0100, "Master scale", 0, Chunk_Skip_Float},
    {0xC23D, "Project", 1, nullptr},
    {0x3DAA, "Material Library", 1, nullptr},
    {0x3D3E, "Mesh version", 0, Chunk_Skip_Version},
    {0x4D4D, "Main", 1, nullptr},
    {0x3D3D, "Object Mesh", 1, nullptr},
    {0x1200, "Background color", 1, nullptr},
    {0x2100, "Ambient color", 1, nullptr},
    {0x4000, "Object Block", 1, Chunk_Object_Block},
    {0x4100, "Tri-Mesh", 1, Chunk_Tri_Mesh},
    {0x4110, "Vertex list", 0, Chunk_Vertex_List},
    {0x4111, "Vertex flags", 0, Chunk_Vertex_Flags},
    {0x4120, "Face list", 1, Chunk_Face_List},
    {0x4130, "Face material", 0, Chunk_Face_Material},
    {0x4140, "Mappings list", 0, Chunk_Mappings_List},
    {0x4150, "Smoothings", 0, Chunk_Smoothings},
    {0x4160, "Matrix", 0, Chunk_Matrix},
    {0x4165, "Mesh Color", 0, Chunk_Ignore},
    {0x4170, "TxtInfo", 0, Chunk_Ignore},
    {0x4190, "BoxMap", 0, nullptr},
    {0x4600, "Light", 1, Chunk_Light},
    {0x4610, "Spotlight", 0, Chunk_Spotlight},
    {0x4700, "Camera", 0, Chunk_Camera},
    {0x4F00, "Hierarchy", 1, nullptr},
    {0x7001, "Viewport info", 0, Chunk_Ignore},
    {0xAFFF, "Material", 1, nullptr},
    {0xA000, "Material name", 0, Chunk_Material_Name},
    {0xA010, "Ambient color", 1, nullptr},
    {0xA020, "Diffuse color", 1, nullptr},
    {0xA030, "Specular color", 1, nullptr},
    {0xA040, "Shiness", 1, nullptr},
    {0xA041, "Shiness strength", 1, nullptr},
    {0xA050, "Transparency", 1, nullptr},
    {0xA052, "Falloff", 1, nullptr},
    {0xA053, "Reflection blur", 1, nullptr},
    {0xA084, "Self illumination", 1, nullptr},
    {0xA081, "Twosided", 0, Chunk_Ignore},
    {0xA083, "TransAdd", 0, Chunk_Ignore},
    {0xA085, "Wire On", 0, Chunk_Ignore},
    {0xA087, "Wire Size", 0, Chunk_Skip_Float},
    {0xA08C, "Soften", 0, Chunk_Ignore},
    {0xA100, "Shading", 0, Chunk_Skip_Short},
    {0xA200, "Texture map", 1, Chunk_Ignore},
    {0xA220, "Reflection map", 1, Chunk_Ignore},
    {0xA230, "Bump map", 1, Chunk_Ignore},
    {0xA252, "Bump amount", 0, Chunk_Skip_Short},
    {0xA300, "Map filename", 0, Chunk_Map_Filename},
    {0xA351, "Map flags", 0, Chunk_Skip_Short},
    {0xA353, "Map blurring", 0, Chunk_Skip_Float},
    {0xA354, "Map U scale", 0, Chunk_Skip_Float},
    {0xA356, "Map V scale", 0, Chunk_Skip_Float},
    {0xA358, "Map U offset", 0, Chunk_Skip_Float},
    {0xA35A, "Map V offset", 0, Chunk_Skip_Float},
    {0xA35C, "Map rot angle", 0, Chunk_Skip_Float},
    {0xB000, "Keyframer data", 1, nullptr},
    {0xB001, "Ambient key", 1, nullptr},
    {0xB002, "Track info", 1, Chunk_Track_Info},
    {0xB008, "Frames", 0, Chunk_Frames},
    {0xB010, "Track obj. name", 0, Chunk_Track_Obj_Name},
    {0xB011, "Dummy name", 0, nullptr},
    {0xB013, "Pivot point", 0, Chunk_Pivot_Point},
    {0xB020, "Position keys", 0, Chunk_Position_Keys},
    {0xB025, "Color track", 0, Chunk_Color_Track},
    {0xB021, "Rotation keys", 0, Chunk_Rotation_Keys},
    {0xB022, "Scale keys", 0, Chunk_Scale_Keys},
    {0xB026, "Morph track", 0, nullptr},
    {0xB029, "Hide track", 0, nullptr},
    {0xB030, "Object number", 0, Chunk_Object_Number},
    {0xB003, "Camera track", 1, Chunk_Camera_Track},
    {0xB004, "Camera target track", 1, Chunk_Camera_Target_Track},
    {0xB005, "Pointlight track", 1, nullptr},
    {0xB006, "Pointlight target track", 1, nullptr},
    {0xB007, "Spotlight track", 1, nullptr},
    {0xB023, "FOV track", 0, Chunk_FOV_Track},
    {0xB024, "Roll track", 0, Chunk_Roll_Track},
};
static_assert(sizeof(ChunkTable) / sizeof(ChunkTable[0]) == CHUNK_KINDS);

// ---- Loader state ----------------------------------------------------------------

namespace {

// Each kind's names, to the first entry of that name: a file can name tens of thousands
// of entries and look one up per chunk, so a scan would make the load quadratic. The
// keys point into the entries' own names; a pass starts and a load ends with them empty.
enum { NAMES_LIGHT, NAMES_MATERIAL, NAMES_MESH, NAMES_CAMERA, NAME_KINDS };
std::unordered_map<std::string_view, int> Names[NAME_KINDS];

// Emptied with their buckets, which a file of many names would otherwise leave held.
void Chunk_Clear_Names() {
    for (auto& names : Names) names = {};
}

// The name just given to entry index of a kind: a later entry of the same name is never
// found.
void Chunk_Add_Name(int kind, const char* name, int index) {
    Names[kind].try_emplace(name, index);
}

int Chunk_Find_Name(int kind, const char* name) {
    auto found = Names[kind].find(name);
    return found == Names[kind].end() ? -1 : found->second;
}

// The current mesh's highest face corner (-1 without faces) and the vertices its array
// has room for.
int nCurMaxCorner = -1;
int nCurVertexRoom;

void Chunk_New_Mesh_State() {
    nCurMaxCorner = -1;
    nCurVertexRoom = 0;
}

} // namespace

void Chunk_Begin_Pass(Model* model, int countPass) {
    pLoadModel = model;
    bCountPass = countPass;
    szCurName[0] = 0;
    szTrackName[0] = 0;
    nTrackMode = TRACK_OBJECT;
    nNodeId = 0;
    nCurKind = BOUND_NONE;
    nCurIndex = -1;
    nKeyIndex = 0;
    nFaceListCount = 0;
    pCurMesh = nullptr;
    nMeshIndex = nCameraIndex = nMaterialIndex = nLightIndex = 0;
    Chunk_Clear_Names();
    Chunk_New_Mesh_State();
}

void Chunk_End_Load() {
    Chunk_Clear_Names();
    Chunk_New_Mesh_State();
    pLoadModel = nullptr;
    pCurMesh = nullptr;
    nCurKind = BOUND_NONE;
    nCurIndex = -1;
}

// ---- Reading ---------------------------------------------------------------------

namespace {

uint64_t Chunk_Available(const Chunk_File* file) {
    uint64_t end = file->nLimit < file->nSize ? file->nLimit : file->nSize;
    return file->nPos < end ? end - file->nPos : 0;
}

// Copies (or, with out null, skips) n bytes: 1, or -1 on a short read.
int Chunk_Read(Chunk_File* file, void* out, uint64_t n) {
    if (Chunk_Available(file) < n) return -1;
    if (out && n) memcpy(out, file->pData + file->nPos, n);
    file->nPos += n;
    return 1;
}

int Chunk_Read_U16(Chunk_File* file, uint16_t* v) {
    uint8_t b[2];
    if (Chunk_Read(file, b, 2) != 1) return -1;
    *v = (uint16_t)(b[0] | b[1] << 8);
    return 1;
}

int Chunk_Read_U32(Chunk_File* file, uint32_t* v) {
    uint8_t b[4];
    if (Chunk_Read(file, b, 4) != 1) return -1;
    *v = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
    return 1;
}

int Chunk_Read_Floats(Chunk_File* file, float* out, int n) {
    for (int i = 0; i < n; i++) {
        uint32_t bits;
        if (Chunk_Read_U32(file, &bits) != 1) return -1;
        memcpy(&out[i], &bits, 4);
    }
    return 1;
}

// A zero-terminated name: the first 63 characters are kept, the rest read and dropped.
// Only a name cut off before 63 characters fails.
int Chunk_Read_Name(Chunk_File* file, char out[64]) {
    uint64_t available = Chunk_Available(file);
    int kept = 0;
    uint64_t i = 0;
    int terminated = 0;
    while (i < available) {
        char c = (char)file->pData[file->nPos + i++];
        if (c == 0) {
            terminated = 1;
            break;
        }
        if (kept < MODEL_NAME_MAX) out[kept++] = c;
    }
    out[kept] = 0;
    file->nPos += i;
    return terminated || kept >= MODEL_NAME_MAX ? 1 : -1;
}

// Counting pass: one more entry, as long as the count fits.
int Chunk_Count(int32_t* count) {
    if (*count == INT32_MAX) return -1;
    (*count)++;
    return 1;
}

// A colour channel times 255, truncated; out-of-range values saturate, NaN gives 0.
int32_t Chunk_Colour(float c) {
    float v = c * 255;
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return (int32_t)v;
}

// The mesh the current node is bound to, when its keys may go there.
Mesh* Chunk_Bound_Mesh() {
    if (bCountPass || nTrackMode != TRACK_OBJECT_NAMED || nCurKind != BOUND_MESH) return nullptr;
    if (nCurIndex < 0 || nCurIndex >= pLoadModel->nMeshes || !pLoadModel->pMeshes) return nullptr;
    return &pLoadModel->pMeshes[nCurIndex];
}

// The camera track the current node is bound to, when its keys may go there.
Track* Chunk_Bound_Track() {
    if (bCountPass || nCurKind != BOUND_CAMERA) return nullptr;
    if (nTrackMode != TRACK_CAMERA && nTrackMode != TRACK_TARGET) return nullptr;
    if (nCurIndex < 0 || nCurIndex >= pLoadModel->nCameras || !pLoadModel->pCameras) return nullptr;
    Camera* camera = &pLoadModel->pCameras[nCurIndex];
    return nTrackMode == TRACK_CAMERA ? &camera->Position : &camera->Target;
}

// n new zeroed floats (null for none): 1, or -1 when out of memory.
int Chunk_New_Floats(float** array, int n) {
    free(*array);
    *array = nullptr;
    if (n <= 0) return 1;
    *array = (float*)calloc((size_t)n, sizeof(float));
    return *array ? 1 : -1;
}

// A key track whose keys are dropped: the header, then per key its header and floats.
int Chunk_Skip_Keys(Chunk_File* file, int floats) {
    int n;
    if (Chunk_Read_Track_Header(file, &n) != 1) return -1;
    for (int i = 0; i < n; i++) {
        int frame;
        if (Chunk_Read_Key_Header(file, &frame) != 1) return -1;
        if (Chunk_Read(file, nullptr, 4 * (uint64_t)floats) != 1) return -1;
    }
    return 1;
}

int Chunk_Walk_Level(Chunk_File* file, uint64_t end) {
    while (file->nPos < end) {
        // Fewer bytes than a header left at the end of a container are padding: its walk
        // ends there. Never read a header across the parent's end; when the container runs
        // past the data, the file is cut and the read below fails.
        if (file->nDepth > 1 && end - file->nPos < 6 && end <= file->nSize) break;
        uint64_t start = file->nPos;
        file->nLimit = end;
        uint16_t id;
        uint32_t length;
        if (Chunk_Read_U16(file, &id) != 1 || Chunk_Read_U32(file, &length) != 1) return -1;
        // A length under the header's own size would walk the header again.
        if (length < 6) return -1;
        uint64_t chunkEnd = start + length;
        // Inside a parent a chunk ends with it at the latest. A top-level chunk keeps its
        // length: one that runs past the data is a cut file and fails at its next read.
        if (file->nDepth > 1 && chunkEnd > end) chunkEnd = end;
        int row = Chunk_Find(id);
        if (row >= 0) {
            const Chunk_Def* def = &ChunkTable[row];
            if (def->Handler) {
                file->nLimit = chunkEnd;
                if (def->Handler(file, chunkEnd) != 1) return -1;
            }
            if (def->bHasChildren && Chunk_Walk(file, chunkEnd) != 1) return -1;
        }
        file->nPos = chunkEnd;
    }
    return 1;
}

} // namespace

int Chunk_Walk(Chunk_File* file, uint64_t end) {
    if (file->nDepth >= CHUNK_MAX_DEPTH) return -1;
    file->nDepth++;
    int result = Chunk_Walk_Level(file, end);
    file->nDepth--;
    return result;
}

int Chunk_Find(uint16_t id) {
    for (int i = 0; i < CHUNK_KINDS; i++)
        if (ChunkTable[i].nId == id) return i;
    return -1;
}

int Chunk_Begins_File(uint16_t id) {
    return id == 0x4D4D || id == 0xC23D || id == 0x3DAA;
}

int Chunk_Read_Track_Header(Chunk_File* file, int* count) {
    uint8_t header[14];
    if (Chunk_Read(file, header, 14) != 1) return -1;
    *count = header[10] | header[11] << 8;
    return 1;
}

int Chunk_Read_Key_Header(Chunk_File* file, int* frame) {
    uint32_t number;
    uint16_t flags;
    if (Chunk_Read_U32(file, &number) != 1 || Chunk_Read_U16(file, &flags) != 1) return -1;
    *frame = (int)(number & 0xFFFF);
    // Tension, continuity, bias, ease to, ease from: read and dropped.
    for (int bit = 0; bit < 5; bit++)
        if ((flags & (1 << bit)) && Chunk_Read(file, nullptr, 4) != 1) return -1;
    return 1;
}

// ---- Lookups ---------------------------------------------------------------------

int Model_Find_Light(const char* name) {
    return Chunk_Find_Name(NAMES_LIGHT, name);
}

int Model_Find_Material(const char* name) {
    return Chunk_Find_Name(NAMES_MATERIAL, name);
}

int Model_Find_Mesh(const char* name) {
    return Chunk_Find_Name(NAMES_MESH, name);
}

int Model_Find_Camera(const char* name) {
    return Chunk_Find_Name(NAMES_CAMERA, name);
}

void Model_Set_Mesh_Node(int index, int node, int parent) {
    if (index < 0 || index >= pLoadModel->nMeshes || !pLoadModel->pMeshes) return;
    pLoadModel->pMeshes[index].nNode = node;
    pLoadModel->pMeshes[index].nParent = parent;
}

// ---- Handlers --------------------------------------------------------------------

int Chunk_Ignore(Chunk_File*, uint64_t) {
    return 1;
}

int Chunk_Skip_Float(Chunk_File* file, uint64_t) {
    return Chunk_Read(file, nullptr, 4);
}

int Chunk_Skip_Version(Chunk_File* file, uint64_t) {
    return Chunk_Read(file, nullptr, 2);
}

int Chunk_Skip_Short(Chunk_File* file, uint64_t) {
    return Chunk_Read(file, nullptr, 2);
}

int Chunk_RGB_Byte(Chunk_File* file, uint64_t) {
    return Chunk_Read(file, nullptr, 3);
}

int Chunk_RGB_Float(Chunk_File* file, uint64_t) {
    float rgb[3];
    if (Chunk_Read_Floats(file, rgb, 3) != 1) return -1;
    if (bCountPass) return 1;
    // Found by the last name read, not by nesting.
    int light = Model_Find_Light(szCurName);
    if (light >= 0) {
        Model_Light* l = &pLoadModel->pLights[light];
        l->nRed = Chunk_Colour(rgb[0]);
        l->nGreen = Chunk_Colour(rgb[1]);
        l->nBlue = Chunk_Colour(rgb[2]);
    }
    return 1;
}

int Chunk_Object_Block(Chunk_File* file, uint64_t) {
    return Chunk_Read_Name(file, szCurName);
}

int Chunk_Tri_Mesh(Chunk_File*, uint64_t) {
    if (bCountPass) return Chunk_Count(&pLoadModel->nMeshes);
    if (nMeshIndex >= pLoadModel->nMeshes) return -1;
    pCurMesh = &pLoadModel->pMeshes[nMeshIndex++];
    Chunk_New_Mesh_State();
    pCurMesh->szName = Model_Copy_Name(szCurName);
    if (!pCurMesh->szName) return -1;
    Chunk_Add_Name(NAMES_MESH, pCurMesh->szName, nMeshIndex - 1);
    return 1;
}

int Chunk_Vertex_List(Chunk_File* file, uint64_t) {
    uint16_t n;
    if (Chunk_Read_U16(file, &n) != 1) return -1;
    if (Chunk_Available(file) < 12 * (uint64_t)n) return -1;
    if (bCountPass || !pCurMesh) return Chunk_Read(file, nullptr, 12 * (uint64_t)n);
    // A further list for a mesh whose faces are read: they keep their corner numbers.
    const bool faces = pCurMesh->nFaces > 0 && pCurMesh->pFaces;
    if (faces && nCurMaxCorner >= n) return -1;
    Vertex* vertices = pCurMesh->pVertices;
    if (faces && n <= nCurVertexRoom) {
        // Written over in place, so that many lists cost no pass over the faces each.
        memset(vertices, 0, sizeof(Vertex) * n);
    } else {
        // Room for lists to come, so that the faces are re-pointed a few times at most.
        int room = faces ? std::max<int>(n, std::min(2 * nCurVertexRoom, 65535)) : n;
        vertices = Model_Create_Vertices(room);
        if (n && !vertices) return -1;
        Vertex* old = pCurMesh->pVertices;
        for (int f = 0; faces && f < pCurMesh->nFaces; f++)
            for (int k = 0; k < 3; k++)
                pCurMesh->pFaces[f].pVertex[k] = vertices + (pCurMesh->pFaces[f].pVertex[k] - old);
        free(old);
        nCurVertexRoom = room;
    }
    pCurMesh->pVertices = vertices;
    pCurMesh->nVertices = n;
    // The reads cannot run short: the bytes are there.
    for (int i = 0; i < n; i++) {
        float xyz[3];
        if (Chunk_Read_Floats(file, xyz, 3) != 1) return -1;
        vertices[i].fX = xyz[0];
        vertices[i].fY = xyz[2];
        vertices[i].fZ = xyz[1];
    }
    return 1;
}

int Chunk_Vertex_Flags(Chunk_File* file, uint64_t) {
    uint16_t n;
    if (Chunk_Read_U16(file, &n) != 1) return -1;
    return Chunk_Read(file, nullptr, 2 * (uint64_t)n);
}

int Chunk_Face_List(Chunk_File* file, uint64_t) {
    uint16_t n;
    if (Chunk_Read_U16(file, &n) != 1) return -1;
    nFaceListCount = n;
    if (Chunk_Available(file) < 8 * (uint64_t)n) return -1;
    if (bCountPass || !pCurMesh) return Chunk_Read(file, nullptr, 8 * (uint64_t)n);
    Face* faces = Model_Create_Faces(n);
    if (n && !faces) return -1;
    int max_corner = -1;
    for (int i = 0; i < n; i++) {
        uint16_t c[4];
        int read = 1;
        for (int k = 0; k < 4; k++) read = read == 1 ? Chunk_Read_U16(file, &c[k]) : -1;
        // A corner outside the vertex list (or a list before the vertices) is a broken mesh.
        if (read != 1 || c[0] >= pCurMesh->nVertices || c[1] >= pCurMesh->nVertices ||
            c[2] >= pCurMesh->nVertices) {
            free(faces);
            return -1;
        }
        faces[i].pVertex[0] = &pCurMesh->pVertices[c[0]];
        faces[i].pVertex[1] = &pCurMesh->pVertices[c[2]];
        faces[i].pVertex[2] = &pCurMesh->pVertices[c[1]];
        max_corner = std::max({max_corner, int(c[0]), int(c[1]), int(c[2])});
    }
    free(pCurMesh->pFaces);
    pCurMesh->pFaces = faces;
    pCurMesh->nFaces = n;
    nCurMaxCorner = max_corner;
    return 1;
}

int Chunk_Face_Material(Chunk_File* file, uint64_t) {
    char name[64];
    uint16_t n;
    if (Chunk_Read_Name(file, name) != 1 || Chunk_Read_U16(file, &n) != 1) return -1;
    if (Chunk_Available(file) < 2 * (uint64_t)n) return -1;
    if (bCountPass || !pCurMesh) return Chunk_Read(file, nullptr, 2 * (uint64_t)n);
    int material = Model_Find_Material(name);
    for (int i = 0; i < n; i++) {
        uint16_t face;
        if (Chunk_Read_U16(file, &face) != 1) return -1;
        if (face < pCurMesh->nFaces) pCurMesh->pFaces[face].nMaterial = material;
    }
    return 1;
}

int Chunk_Mappings_List(Chunk_File* file, uint64_t) {
    uint16_t n;
    if (Chunk_Read_U16(file, &n) != 1) return -1;
    if (Chunk_Available(file) < 8 * (uint64_t)n) return -1;
    if (bCountPass || !pCurMesh) return Chunk_Read(file, nullptr, 8 * (uint64_t)n);
    for (int i = 0; i < n; i++) {
        float uv[2];
        if (Chunk_Read_Floats(file, uv, 2) != 1) return -1;
        if (i < pCurMesh->nVertices) {
            pCurMesh->pVertices[i].fU = uv[0];
            pCurMesh->pVertices[i].fV = uv[1];
        }
    }
    return 1;
}

int Chunk_Smoothings(Chunk_File* file, uint64_t) {
    return Chunk_Read(file, nullptr, 4 * (uint64_t)nFaceListCount);
}

int Chunk_Matrix(Chunk_File* file, uint64_t) {
    float v[12];
    if (Chunk_Read_Floats(file, v, 12) != 1) return -1;
    if (bCountPass || !pCurMesh) return 1;
    // Rows in file order, the second and third value of each exchanged.
    float* m = pCurMesh->mMatrix.m;
    for (int row = 0; row < 4; row++) {
        m[row * 4 + 0] = v[row * 3 + 0];
        m[row * 4 + 1] = v[row * 3 + 2];
        m[row * 4 + 2] = v[row * 3 + 1];
        m[row * 4 + 3] = row == 3 ? 1.0f : 0.0f;
    }
    return 1;
}

int Chunk_Light(Chunk_File* file, uint64_t) {
    float xyz[3];
    if (Chunk_Read_Floats(file, xyz, 3) != 1) return -1;
    if (bCountPass) return Chunk_Count(&pLoadModel->nLights);
    if (nLightIndex >= pLoadModel->nLights) return -1;
    Model_Light* light = &pLoadModel->pLights[nLightIndex++];
    light->szName = Model_Copy_Name(szCurName);
    light->fX = xyz[0];
    light->fY = xyz[2];
    light->fZ = xyz[1];
    if (!light->szName) return -1;
    Chunk_Add_Name(NAMES_LIGHT, light->szName, nLightIndex - 1);
    return 1;
}

int Chunk_Spotlight(Chunk_File* file, uint64_t) {
    return Chunk_Read(file, nullptr, 20);
}

int Chunk_Camera(Chunk_File* file, uint64_t) {
    // Position, target, bank and lens: a camera is placed by its tracks alone.
    if (Chunk_Read(file, nullptr, 32) != 1) return -1;
    if (bCountPass) return Chunk_Count(&pLoadModel->nCameras);
    if (nCameraIndex >= pLoadModel->nCameras) return -1;
    Camera* camera = &pLoadModel->pCameras[nCameraIndex++];
    camera->szName = Model_Copy_Name(szCurName);
    if (!camera->szName) return -1;
    Chunk_Add_Name(NAMES_CAMERA, camera->szName, nCameraIndex - 1);
    return 1;
}

int Chunk_Material_Name(Chunk_File* file, uint64_t) {
    if (Chunk_Read_Name(file, szCurName) != 1) return -1;
    if (bCountPass) return Chunk_Count(&pLoadModel->nMaterials);
    if (nMaterialIndex >= pLoadModel->nMaterials) return -1;
    Material* material = &pLoadModel->pMaterials[nMaterialIndex++];
    material->szName = Model_Copy_Name(szCurName);
    if (!material->szName) return -1;
    Chunk_Add_Name(NAMES_MATERIAL, material->szName, nMaterialIndex - 1);
    return 1;
}

int Chunk_Map_Filename(Chunk_File* file, uint64_t) {
    char name[64];
    return Chunk_Read_Name(file, name);
}

int Chunk_Frames(Chunk_File* file, uint64_t) {
    uint32_t start, end;
    if (Chunk_Read_U32(file, &start) != 1 || Chunk_Read_U32(file, &end) != 1) return -1;
    pLoadModel->nFrameStart = (int32_t)start;
    pLoadModel->nFrameEnd = (int32_t)end;
    return 1;
}

int Chunk_Object_Number(Chunk_File* file, uint64_t) {
    uint16_t id;
    if (Chunk_Read_U16(file, &id) != 1) return -1;
    nNodeId = id;
    return 1;
}

int Chunk_Track_Obj_Name(Chunk_File* file, uint64_t) {
    uint16_t flags1, flags2, parent;
    if (Chunk_Read_Name(file, szTrackName) != 1 || Chunk_Read_U16(file, &flags1) != 1 ||
        Chunk_Read_U16(file, &flags2) != 1 || Chunk_Read_U16(file, &parent) != 1)
        return -1;
    if (bCountPass) return 1;
    if (nTrackMode == TRACK_OBJECT) {
        nCurIndex = Model_Find_Mesh(szTrackName);
        nCurKind = nCurIndex >= 0 ? BOUND_MESH : BOUND_NONE;
        if (nCurIndex >= 0) Model_Set_Mesh_Node(nCurIndex, nNodeId & 0xFFFF, parent & 0xFFFF);
        nTrackMode = TRACK_OBJECT_NAMED;
    } else {
        // Camera and target nodes, and the nodes that keep the mode before them.
        nCurIndex = Model_Find_Camera(szTrackName);
        nCurKind = nCurIndex >= 0 ? BOUND_CAMERA : BOUND_NONE;
    }
    return 1;
}

int Chunk_Pivot_Point(Chunk_File* file, uint64_t) {
    return Chunk_Read(file, nullptr, 12);
}

int Chunk_Position_Keys(Chunk_File* file, uint64_t) {
    int n;
    if (Chunk_Read_Track_Header(file, &n) != 1) return -1;
    // Each key is a 6-byte header at least and three floats.
    if (Chunk_Available(file) < 18 * (uint64_t)n) return -1;
    Mesh* mesh = Chunk_Bound_Mesh();
    Track* track = mesh ? nullptr : Chunk_Bound_Track();
    if (mesh) {
        // A second track for the mesh replaces the first.
        mesh->nPosKeys = 0;
        if (Chunk_New_Floats(&mesh->pPosFrame, n) != 1 || Chunk_New_Floats(&mesh->pPosX, n) != 1 ||
            Chunk_New_Floats(&mesh->pPosY, n) != 1 || Chunk_New_Floats(&mesh->pPosZ, n) != 1)
            return -1;
        mesh->nPosKeys = n;
    } else if (track) {
        free(track->pKeys);
        track->pKeys = nullptr;
        track->nKeys = 0;
        if (n) {
            track->pKeys = (Track_Key*)calloc((size_t)n, sizeof(Track_Key));
            if (!track->pKeys) return -1;
        }
        track->nKeys = n;
        track->bLoop = 1;
        track->bRepeat = 1;
    }
    if (mesh || track) nKeyIndex = 0;
    for (int i = 0; i < n; i++) {
        int frame;
        float xyz[3];
        if (Chunk_Read_Key_Header(file, &frame) != 1 || Chunk_Read_Floats(file, xyz, 3) != 1)
            return -1;
        if (mesh && nKeyIndex < mesh->nPosKeys) {
            mesh->pPosFrame[nKeyIndex] = (float)frame;
            mesh->pPosX[nKeyIndex] = xyz[0];
            mesh->pPosY[nKeyIndex] = xyz[2];
            mesh->pPosZ[nKeyIndex] = xyz[1];
        } else if (track && nKeyIndex < track->nKeys) {
            // The file's tension, continuity, bias and ease are not kept: all stay 0.
            Track_Key* key = &track->pKeys[nKeyIndex];
            key->fValue[0] = 0;
            key->fValue[1] = xyz[0];
            key->fValue[2] = xyz[2];
            key->fValue[3] = xyz[1];
            key->fFrame = (float)frame;
        }
        nKeyIndex++;
    }
    return 1;
}

int Chunk_Rotation_Keys(Chunk_File* file, uint64_t) {
    int n;
    if (Chunk_Read_Track_Header(file, &n) != 1) return -1;
    if (Chunk_Available(file) < 22 * (uint64_t)n) return -1;
    // Camera nodes' rotation keys are read and dropped.
    Mesh* mesh = Chunk_Bound_Mesh();
    if (mesh) {
        mesh->nRotKeys = 0;
        if (Chunk_New_Floats(&mesh->pRotFrame, n) != 1 ||
            Chunk_New_Floats(&mesh->pRotAngle, n) != 1 || Chunk_New_Floats(&mesh->pRotX, n) != 1 ||
            Chunk_New_Floats(&mesh->pRotY, n) != 1 || Chunk_New_Floats(&mesh->pRotZ, n) != 1)
            return -1;
        mesh->nRotKeys = n;
        nKeyIndex = 0;
    }
    for (int i = 0; i < n; i++) {
        int frame;
        float v[4];
        if (Chunk_Read_Key_Header(file, &frame) != 1 || Chunk_Read_Floats(file, v, 4) != 1)
            return -1;
        if (mesh && nKeyIndex < mesh->nRotKeys) {
            mesh->pRotFrame[nKeyIndex] = (float)frame;
            mesh->pRotAngle[nKeyIndex] = v[0];
            mesh->pRotX[nKeyIndex] = v[1];
            mesh->pRotY[nKeyIndex] = v[3];
            mesh->pRotZ[nKeyIndex] = v[2];
        }
        nKeyIndex++;
    }
    return 1;
}

int Chunk_Scale_Keys(Chunk_File* file, uint64_t) {
    return Chunk_Skip_Keys(file, 3);
}

int Chunk_FOV_Track(Chunk_File* file, uint64_t) {
    return Chunk_Skip_Keys(file, 1);
}

int Chunk_Roll_Track(Chunk_File* file, uint64_t) {
    return Chunk_Skip_Keys(file, 1);
}

int Chunk_Color_Track(Chunk_File* file, uint64_t) {
    return Chunk_Skip_Keys(file, 3);
}

// The node containers walk their own children; the walker's child walk then starts at
// the chunk's end and reads nothing.
int Chunk_Track_Info(Chunk_File* file, uint64_t chunkEnd) {
    nTrackMode = TRACK_OBJECT;
    return Chunk_Walk(file, chunkEnd);
}

int Chunk_Camera_Track(Chunk_File* file, uint64_t chunkEnd) {
    nTrackMode = TRACK_CAMERA;
    return Chunk_Walk(file, chunkEnd);
}

int Chunk_Camera_Target_Track(Chunk_File* file, uint64_t chunkEnd) {
    nTrackMode = TRACK_TARGET;
    return Chunk_Walk(file, chunkEnd);
}
