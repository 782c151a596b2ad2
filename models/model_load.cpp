#include "models/model_load.h"

#include "common/path.h"
#include "models/chunks3ds.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The pose with forward f (not yet unit) at p: rows right, down, forward, position. The
// vertical is the model's y axis.
void Model_Pose(Matrix* pose, const float p[3], float fx, float fy, float fz) {
    float length = sqrtf(fx * fx + fy * fy + fz * fz);
    if (length > 0 && std::isfinite(length)) {
        fx /= length;
        fy /= length;
        fz /= length;
    } else {
        // No direction at all: look along +z.
        fx = 0;
        fy = 0;
        fz = 1;
    }
    float rx = -fz, ry = 0, rz = fx;
    length = sqrtf(rx * rx + rz * rz);
    if (length > 0) {
        rx /= length;
        rz /= length;
    } else {
        // Straight up or down: keep the right of a view along +z.
        rx = -1;
        rz = 0;
    }
    float dx = fy * rz - fz * ry;
    float dy = fz * rx - fx * rz;
    float dz = fx * ry - fy * rx;
    length = sqrtf(dx * dx + dy * dy + dz * dz);
    if (length > 0) {
        dx /= length;
        dy /= length;
        dz /= length;
    }
    Matrix_Identity(pose);
    float* m = pose->m;
    m[0] = rx, m[1] = ry, m[2] = rz, m[3] = 0;
    m[4] = dx, m[5] = dy, m[6] = dz, m[7] = 0;
    m[8] = fx, m[9] = fy, m[10] = fz, m[11] = 0;
    m[12] = p[0], m[13] = p[1], m[14] = p[2], m[15] = 1;
}

void Model_Free_Meshes(Model* model) {
    if (!model->pMeshes) return;
    for (int i = 0; i < model->nMeshes; i++) {
        Mesh* mesh = &model->pMeshes[i];
        free(mesh->pFaces);
        free(mesh->pVertices);
        free(mesh->szName);
        float* keys[] = {mesh->pPosFrame, mesh->pPosX, mesh->pPosY, mesh->pPosZ, mesh->pRotFrame,
                         mesh->pRotAngle, mesh->pRotX, mesh->pRotY, mesh->pRotZ};
        for (float* k : keys) free(k);
    }
    free(model->pMeshes);
}

template <typename T> int Model_New_Array(T** array, int n) {
    *array = nullptr;
    if (n <= 0) return 1;
    *array = (T*)calloc((size_t)n, sizeof(T));
    return *array != nullptr;
}

} // namespace

Model* Model_Load(const char* path) {
    FILE* f = File_Open(path, "rb");
    if (!f) return nullptr;
    // The file is read once and walked twice from memory, so both passes see the same bytes.
    uint8_t* data = nullptr;
    long long size = -1;
    if (fseeko(f, 0, SEEK_END) == 0) size = ftello(f);
    int ok = size >= 0 && size <= MODEL_MAX_BYTES && fseeko(f, 0, SEEK_SET) == 0;
    if (ok) {
        data = (uint8_t*)malloc(size > 0 ? (size_t)size : 1);
        ok = data && fread(data, 1, (size_t)size, f) == (size_t)size;
    }
    fclose(f);
    Model* model = ok ? Model_Load_Memory(data, (size_t)size) : nullptr;
    free(data);
    return model;
}

Model* Model_Load_Memory(const void* data, size_t size) {
    // An empty file, a text or an image renamed would walk no chunk of the table and load
    // as a model without meshes: whatever shows it would be invisible, not refused.
    const uint8_t* bytes = (const uint8_t*)data;
    if (size < 6 || !Chunk_Begins_File((uint16_t)(bytes[0] | bytes[1] << 8))) return nullptr;
    Model* model = Model_Create();
    if (!model) return nullptr;
    Chunk_File file = {(const uint8_t*)data, size, 0, size, 0};

    Chunk_Begin_Pass(model, 1);
    int ok = Chunk_Walk(&file, size) == 1;

    // Arrays at their counted sizes, zeroed. A count without its array (after a failure)
    // is set to 0 so that Model_Free only sees what exists.
    if (ok) {
        ok = Model_New_Array(&model->pMaterials, model->nMaterials) &&
             Model_New_Array(&model->pMeshes, model->nMeshes) &&
             Model_New_Array(&model->pCameras, model->nCameras) &&
             Model_New_Array(&model->pLights, model->nLights);
    }
    if (!model->pMaterials) model->nMaterials = 0;
    if (!model->pMeshes) model->nMeshes = 0;
    if (!model->pCameras) model->nCameras = 0;
    if (!model->pLights) model->nLights = 0;

    if (ok) {
        Chunk_Begin_Pass(model, 0);
        file.nPos = 0;
        file.nLimit = size;
        file.nDepth = 0;
        ok = Chunk_Walk(&file, size) == 1;
    }
    Chunk_End_Load();

    for (int i = 0; ok && i < model->nMeshes; i++) {
        Model_Mesh_Planes(&model->pMeshes[i]);
        ok = Model_Mesh_Normals(&model->pMeshes[i]);
    }
    for (int i = 0; ok && i < model->nCameras; i++) {
        Camera* camera = &model->pCameras[i];
        Track_Init(&camera->Target);
        Track_Init(&camera->Position);
        Camera_Set_Frame(camera, 0.0f);
    }
    for (int i = 0; ok && i < model->nMaterials; i++) {
        model->pMaterials[i].pTexture = nullptr;
        model->pMaterials[i].pOffsetMap = nullptr;
    }
    if (!ok) {
        Model_Free(model);
        return nullptr;
    }
    return model;
}

void Model_Free(Model* model) {
    if (!model) return;
    if (model->pMaterials) {
        for (int i = 0; i < model->nMaterials; i++) Model_Free_Material(&model->pMaterials[i]);
        free(model->pMaterials);
    }
    Model_Free_Meshes(model);
    if (model->pCameras) {
        for (int i = 0; i < model->nCameras; i++) {
            free(model->pCameras[i].szName);
            free(model->pCameras[i].Position.pKeys);
            free(model->pCameras[i].Target.pKeys);
        }
        free(model->pCameras);
    }
    if (model->pLights) {
        for (int i = 0; i < model->nLights; i++) free(model->pLights[i].szName);
        free(model->pLights);
    }
    free(model);
}

void Camera_Set_Frame(Camera* camera, float frame) {
    float p[3], t[3];
    Track_Evaluate(&camera->Position, frame, &p[0], &p[1], &p[2]);
    Track_Evaluate(&camera->Target, frame, &t[0], &t[1], &t[2]);
    Model_Pose(&camera->mPose, p, t[0] - p[0], t[1] - p[1], t[2] - p[2]);
}

Face_Plane Model_Face_Plane(const Face* face) {
    const Vertex* p0 = face->pVertex[0];
    const Vertex* p1 = face->pVertex[1];
    const Vertex* p2 = face->pVertex[2];
    float e1x = p1->fX - p0->fX, e1y = p1->fY - p0->fY, e1z = p1->fZ - p0->fZ;
    float e2x = p2->fX - p0->fX, e2y = p2->fY - p0->fY, e2z = p2->fZ - p0->fZ;
    float nx = e2y * e1z - e2z * e1y;
    float ny = e2z * e1x - e2x * e1z;
    float nz = e2x * e1y - e2y * e1x;
    float length = sqrtf(nx * nx + ny * ny + nz * nz);
    Face_Plane plane = {0, 0, 0, 0};
    // A face of no area has no plane; a zero one keeps NaN out of its neighbours' normals.
    if (!(length > 0) || !std::isfinite(length)) return plane;
    plane.fNX = nx / length;
    plane.fNY = ny / length;
    plane.fNZ = nz / length;
    plane.fD = -(plane.fNX * p0->fX + plane.fNY * p0->fY + plane.fNZ * p0->fZ);
    if (!std::isfinite(plane.fD)) plane = {0, 0, 0, 0};
    return plane;
}

void Model_Mesh_Planes(Mesh* mesh) {
    for (int i = 0; i < mesh->nFaces; i++) {
        Face* face = &mesh->pFaces[i];
        Face_Plane plane = Model_Face_Plane(face);
        face->fNX = plane.fNX;
        face->fNY = plane.fNY;
        face->fNZ = plane.fNZ;
        face->fD = plane.fD;
    }
}

namespace {

// Vertices grouped by exact position in an open-addressed table of vertex indices, so
// that each face corner finds its group in constant time.
struct Position_Groups {
    const Vertex* pVertices;
    int32_t* pSlots; // vertex index of a group's first vertex, or -1
    int32_t* pGroup; // per vertex: its group, or -1 for a position that is not a number
    uint64_t nMask;
};

uint64_t Position_Hash(float x, float y, float z) {
    // -0 and +0 compare equal, so they must hash alike.
    x += 0.0f;
    y += 0.0f;
    z += 0.0f;
    uint32_t b[3];
    memcpy(&b[0], &x, 4);
    memcpy(&b[1], &y, 4);
    memcpy(&b[2], &z, 4);
    // Whole numbers leave the low mantissa bits zero: mix every bit into the low ones.
    uint64_t h = ((uint64_t)b[0] << 32 | b[1]) ^ ((uint64_t)b[2] * 0x9E3779B97F4A7C15ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// The slot holding the group at the position, or the empty slot where it would go.
uint64_t Position_Slot(const Position_Groups* g, float x, float y, float z) {
    uint64_t slot = Position_Hash(x, y, z) & g->nMask;
    while (g->pSlots[slot] >= 0) {
        const Vertex* v = &g->pVertices[g->pSlots[slot]];
        if (v->fX == x && v->fY == y && v->fZ == z) break;
        slot = (slot + 1) & g->nMask;
    }
    return slot;
}

} // namespace

int Model_Mesh_Normals(Mesh* mesh) {
    int n = mesh->nVertices;
    if (n <= 0 || !mesh->pVertices) return 1;
    uint64_t slots = 1;
    while (slots < 2 * (uint64_t)n) slots <<= 1;
    Position_Groups g = {mesh->pVertices, (int32_t*)malloc(slots * sizeof(int32_t)),
                         (int32_t*)malloc((size_t)n * sizeof(int32_t)), slots - 1};
    float* sums = (float*)calloc((size_t)n * 3, sizeof(float));
    if (!g.pSlots || !g.pGroup || !sums) {
        free(g.pSlots);
        free(g.pGroup);
        free(sums);
        return 0;
    }
    memset(g.pSlots, 0xFF, slots * sizeof(int32_t));
    int groups = 0;
    for (int i = 0; i < n; i++) {
        const Vertex* v = &mesh->pVertices[i];
        // A position that is not a number equals nothing, not even itself.
        if (v->fX != v->fX || v->fY != v->fY || v->fZ != v->fZ) {
            g.pGroup[i] = -1;
            continue;
        }
        uint64_t slot = Position_Slot(&g, v->fX, v->fY, v->fZ);
        if (g.pSlots[slot] < 0) {
            g.pSlots[slot] = i;
            g.pGroup[i] = groups++;
        } else {
            g.pGroup[i] = g.pGroup[g.pSlots[slot]];
        }
    }
    // Each group's sum takes the plane normals in face and corner order, as a vertex-by-
    // vertex search over all faces would, so the result is the same to the bit.
    for (int f = 0; f < mesh->nFaces; f++) {
        const Face* face = &mesh->pFaces[f];
        for (int k = 0; k < 3; k++) {
            const Vertex* c = face->pVertex[k];
            if (c->fX != c->fX || c->fY != c->fY || c->fZ != c->fZ) continue;
            int32_t first = g.pSlots[Position_Slot(&g, c->fX, c->fY, c->fZ)];
            if (first < 0) continue;
            float* s = &sums[3 * g.pGroup[first]];
            s[0] += face->fNX;
            s[1] += face->fNY;
            s[2] += face->fNZ;
        }
    }
    for (int i = 0; i < n; i++) {
        Vertex* v = &mesh->pVertices[i];
        float sx = 0, sy = 0, sz = 0;
        if (g.pGroup[i] >= 0) {
            const float* s = &sums[3 * g.pGroup[i]];
            sx = s[0], sy = s[1], sz = s[2];
        }
        float length = sqrtf(sx * sx + sy * sy + sz * sz);
        if (length == 0) length = 1;
        v->fNX = sx / length;
        v->fNY = sy / length;
        v->fNZ = sz / length;
    }
    free(g.pSlots);
    free(g.pGroup);
    free(sums);
    return 1;
}

void Model_Mesh_Look_At(Mesh* mesh) {
    Matrix_Identity(&mesh->mMatrix);
    if (mesh->nPosKeys <= 0 || !mesh->pPosX || !mesh->pPosY || !mesh->pPosZ) return;
    float p[3] = {mesh->pPosX[0], mesh->pPosY[0], mesh->pPosZ[0]};
    if (mesh->nRotKeys > 0 && mesh->pRotX && mesh->pRotY && mesh->pRotZ) {
        Model_Pose(&mesh->mMatrix, p, mesh->pRotX[0] - p[0], mesh->pRotY[0] - p[1],
                   mesh->pRotZ[0] - p[2]);
        return;
    }
    mesh->mMatrix.m[12] = p[0];
    mesh->mMatrix.m[13] = p[1];
    mesh->mMatrix.m[14] = p[2];
}
