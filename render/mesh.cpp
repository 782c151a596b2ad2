#include "render/mesh.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "render/record_lanes.h"

namespace {

float Distance(const Vertex& v, const Plane& p) {
    return p.fNX * v.fX + p.fNY * v.fY + p.fNZ * v.fZ + p.fD;
}

enum Verdict { kKeep, kReject, kClip };

#if !defined(__SSE2__)
Verdict Classify(const Face* face, const Plane& plane) {
    int in_or_on = 0, out_or_on = 0;
    for (int k = 0; k < 3; k++) {
        float d = Distance(*face->pVertex[k], plane);
        if (d >= 0) in_or_on++;
        if (d <= 0) out_or_on++;
    }
    if (in_or_on == 3) return kKeep;
    if (out_or_on == 3) return kReject;
    return kClip;
}
#endif

void Append(Clip_Polygon* out, const Vertex& v) {
    // Rounding could in principle add more than one vertex per plane: never write past
    // the polygon's slots.
    if (out->nVertices < CLIP_POLYGON_MAX) out->Vertices[out->nVertices++] = v;
}

// The inverse of the last camera seen: every mesh of a frame is drawn by one camera.
struct Camera_Inverse {
    Matrix camera;
    Matrix inverse;
    int ok = 0;
    bool valid = false;
};

// Matrix_Inverse of the camera, from the last call when the camera has the same bits.
int Invert_Camera(const Matrix* camera, Matrix* out) {
    static Camera_Inverse last;
    if (!last.valid || std::memcmp(&last.camera, camera, sizeof(Matrix)) != 0) {
        last.camera = *camera;
        Matrix_Identity(&last.inverse);
        last.ok = Matrix_Inverse(camera, &last.inverse);
        last.valid = true;
    }
    *out = last.inverse;
    return last.ok;
}

} // namespace

Vertex* Clip_Edge_Vertex(Vertex* out, const Vertex* a, const Vertex* b, const Plane* plane) {
    float da = Distance(*a, *plane);
    float db = Distance(*b, *plane);
    float t = da / (da - db);
    static constexpr float Vertex::*kFields[10] = {
        &Vertex::fX, &Vertex::fY, &Vertex::fZ, &Vertex::fU, &Vertex::fV,
        &Vertex::fR, &Vertex::fG, &Vertex::fB, &Vertex::fS, &Vertex::fT};
    for (auto f : kFields) out->*f = a->*f + t * (b->*f - a->*f);
    return out;
}

void Clip_Polygon_Plane(Clip_Polygon* out, const Clip_Polygon* polygon, const Plane* plane) {
    out->nVertices = 0;
    int n = polygon->nVertices;
    if (n <= 0) return;
    const Vertex* prev = &polygon->Vertices[n - 1];
    float dp = Distance(*prev, *plane);
    for (int i = 0; i < n; i++) {
        const Vertex* cur = &polygon->Vertices[i];
        float dc = Distance(*cur, *plane);
        // A vertex on the plane is kept whichever side the polygon comes from; a crossing
        // is added only where the edge goes strictly from one side to the other.
        if ((dc > 0 && dp < 0) || (dc < 0 && dp > 0)) {
            // Measured from the inside end: the face on the other side of this edge walks
            // it the other way round and must find the same crossing to the last bit, or
            // a crack opens between the two.
            Vertex v = *cur;
            Append(out, *(dc > 0 ? Clip_Edge_Vertex(&v, cur, prev, plane)
                                 : Clip_Edge_Vertex(&v, prev, cur, plane)));
        }
        if (dc >= 0) Append(out, *cur);
        prev = cur;
        dp = dc;
    }
}

void Clip_Triangle(Clip_Polygon* out, const Face* face, const Plane* planes) {
    Verdict verdict[4];
    bool all_keep = true;
#if defined(__SSE2__)
    // The four planes' distances of a corner in one vector, each lane summed in the
    // order Distance sums; a verdict needs only their signs.
    __m128 nx = _mm_loadu_ps(&planes[0].fNX), ny = _mm_loadu_ps(&planes[1].fNX);
    __m128 nz = _mm_loadu_ps(&planes[2].fNX), d = _mm_loadu_ps(&planes[3].fNX);
    _MM_TRANSPOSE4_PS(nx, ny, nz, d);
    int in_or_on = 0xF, out_or_on = 0xF;
    for (int k = 0; k < 3; k++) {
        const Vertex& v = *face->pVertex[k];
        const __m128 dist = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, _mm_set1_ps(v.fX)),
                                                             _mm_mul_ps(ny, _mm_set1_ps(v.fY))),
                                                  _mm_mul_ps(nz, _mm_set1_ps(v.fZ))),
                                       d);
        in_or_on &= _mm_movemask_ps(_mm_cmpge_ps(dist, _mm_setzero_ps()));
        out_or_on &= _mm_movemask_ps(_mm_cmple_ps(dist, _mm_setzero_ps()));
    }
    // A face lying in a plane is kept by it, not rejected.
    if (out_or_on & ~in_or_on) {
        out->nVertices = 0;
        return;
    }
    for (int p = 0; p < 4; p++) verdict[p] = in_or_on >> p & 1 ? kKeep : kClip;
    all_keep = in_or_on == 0xF;
#else
    for (int p = 0; p < 4; p++) {
        verdict[p] = Classify(face, planes[p]);
        if (verdict[p] == kReject) {
            out->nVertices = 0;
            return;
        }
        if (verdict[p] != kKeep) all_keep = false;
    }
#endif
    out->nVertices = 3;
    for (int k = 0; k < 3; k++) out->Vertices[k] = *face->pVertex[k];
    if (all_keep) return;
    Clip_Polygon scratch;
    for (int p = 0; p < 4; p++) {
        if (verdict[p] != kClip) continue;
        Clip_Polygon_Plane(&scratch, out, &planes[p]);
        *out = scratch;
    }
}

void Raster_Draw_Mesh(const Matrix* mesh_matrix, const Matrix* camera_matrix, const Mesh* mesh,
                      Material* materials, int material_count) {
    if (!bRasterReady || !mesh || !mesh_matrix || !camera_matrix) return;
    Vertex* corner[3] = {ClipFace.pVertex[0], ClipFace.pVertex[1], ClipFace.pVertex[2]};
    if (!corner[0] || !corner[1] || !corner[2]) return;

    // Object space to camera space, and the eye in object space.
    Matrix inv_camera, m, inv_m;
    Matrix_Identity(&inv_m);
    if (!Invert_Camera(camera_matrix, &inv_camera)) return;
    Matrix_Multiply(&inv_camera, mesh_matrix, &m);
    if (!Matrix_Inverse(&m, &inv_m)) return;
    const float* M = m.m;
    // Positions go through world space rather than straight through M: a corner that two
    // meshes share then reaches camera space as the same floats from both (M rounds apart
    // from mesh to mesh), and their faces meet without a crack.
    const float* W = mesh_matrix->m;
    const float* C = inv_camera.m;
#if defined(__SSE2__)
    const __m128 w0 = _mm_loadu_ps(&W[0]), w1 = _mm_loadu_ps(&W[4]);
    const __m128 w2 = _mm_loadu_ps(&W[8]), w3 = _mm_loadu_ps(&W[12]);
    const __m128 c0 = _mm_loadu_ps(&C[0]), c1 = _mm_loadu_ps(&C[4]);
    const __m128 c2 = _mm_loadu_ps(&C[8]), c3 = _mm_loadu_ps(&C[12]);
#endif
    float cx = inv_m.m[12], cy = inv_m.m[13], cz = inv_m.m[14];
    float half_w = float(nRasterWidth >> 1), half_h = float(nRasterHeight >> 1);

    Clip_Polygon polygon;
    for (int f = 0; f < mesh->nFaces; f++) {
        const Face& face = mesh->pFaces[f];
        // Faces with the eye more than 0.5 in front of their plane are turned away (a
        // plane that is not a number is drawn).
        if (face.fNX * cx + face.fNY * cy + face.fNZ * cz + face.fD > 0.5f) continue;
        if (face.nMaterial < 0 || face.nMaterial >= material_count) continue;
        Material* material = &materials[face.nMaterial];
        if (!material->pTexture) continue;
        bool offset_mapped = material->nType == 3;

        for (int k = 0; k < 3; k++) {
            const Vertex& v = *face.pVertex[k];
            Vertex& c = *corner[k];
#if defined(__SSE2__)
            // x, y, z in three lanes, each summed in the order of the plain sums, into world
            // and then camera space; the fourth lands on fU, set next.
            const __m128 w = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(v.fX), w0),
                                                              _mm_mul_ps(_mm_set1_ps(v.fY), w1)),
                                                   _mm_mul_ps(_mm_set1_ps(v.fZ), w2)),
                                        w3);
            const __m128 p =
                _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(w, w, 0x00), c0),
                                                 _mm_mul_ps(_mm_shuffle_ps(w, w, 0x55), c1)),
                                      _mm_mul_ps(_mm_shuffle_ps(w, w, 0xAA), c2)),
                           c3);
            Vertex_Store_XYZ(c, p);
            Vertex_Copy_UVRG(c, v);
            c.fB = v.fB;
#else
            const float wx = v.fX * W[0] + v.fY * W[4] + v.fZ * W[8] + W[12];
            const float wy = v.fX * W[1] + v.fY * W[5] + v.fZ * W[9] + W[13];
            const float wz = v.fX * W[2] + v.fY * W[6] + v.fZ * W[10] + W[14];
            c.fX = wx * C[0] + wy * C[4] + wz * C[8] + C[12];
            c.fY = wx * C[1] + wy * C[5] + wz * C[9] + C[13];
            c.fZ = wx * C[2] + wy * C[6] + wz * C[10] + C[14];
            c.fU = v.fU;
            c.fV = v.fV;
            c.fR = v.fR;
            c.fG = v.fG;
            c.fB = v.fB;
#endif
            if (offset_mapped) {
                // The camera-space normal, not renormalised, from -1..1 to 0..1.
                c.fU = (v.fNX * M[0] + v.fNY * M[4] + v.fNZ * M[8] + 1) * 0.5f;
                c.fV = (v.fNX * M[1] + v.fNY * M[5] + v.fNZ * M[9] + 1) * 0.5f;
                c.fS = v.fU * 256;
                c.fT = v.fV * 256;
            }
        }

        Clip_Triangle(&polygon, &ClipFace, Frustum);
        if (polygon.nVertices == 0) continue;
        // No near plane: a polygon that comes nearer than 0.1 is dropped whole.
        for (int i = 0; i < polygon.nVertices; i++) {
            Vertex& v = polygon.Vertices[i];
            if (!(v.fZ >= 0.1f)) {
                polygon.nVertices = 0;
                break;
            }
            v.fX = fProjection * v.fX / v.fZ + half_w;
            v.fY = fProjection * v.fY / v.fZ + half_h;
            if (!std::isfinite(v.fX) || !std::isfinite(v.fY)) {
                polygon.nVertices = 0;
                break;
            }
        }
        if (polygon.nVertices == 0) continue;
        if (offset_mapped)
            Raster_Scan_Polygon_Bump(&polygon, material);
        else
            Raster_Scan_Polygon(&polygon, material);
    }
}

void Raster_Draw_Scene(Model* scene, const Matrix* camera_matrix, uint32_t* frame) {
    SBuffer_Clear();
    for (int m = 0; m < scene->nMeshes; m++) {
        const Mesh* mesh = &scene->pMeshes[m];
        Raster_Draw_Mesh(&mesh->mMatrix, camera_matrix, mesh, scene->pMaterials, scene->nMaterials);
    }
    SBuffer_Flush(frame);
}
