// A mesh of any values, as a model file can hold them (NaN, infinities, huge numbers,
// any matrix), drawn the whole way: back-face test, transform, clipping, projection,
// scan conversion, S-buffer insertion, flush and span drawer, plain and offset-mapped,
// at every detail level, with the loop kind the first byte picks. Every row must end
// sorted and non-overlapping, nothing may be written outside the frame, nothing may be
// undefined, and the plain loop, the reference, must draw the same pixels. Where the camera turns
// only and the mesh only moves, with every value within 1e5, no span may reach more than a pixel
// past the screen's edges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/render/fuzz_texture.h"
#include "models/matrix.h"
#include "render/mesh.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "render/span_testing.h"

namespace {

constexpr int W = 64, H = 48;
constexpr int kMostFaces = 32;

struct Reader {
    const uint8_t* p;
    size_t n;
    bool bounded = true; // every value so far within 1e5

    uint8_t Byte() {
        if (n == 0) return 0;
        n--;
        return *p++;
    }
    // Mostly small whole numbers, sometimes any four bytes.
    float Value() {
        const uint8_t kind = Byte();
        if (kind < 200) return float(int8_t(Byte())) * float(kind % 7 + 1);
        float f = 0;
        if (n >= sizeof f) {
            memcpy(&f, p, sizeof f);
            p += sizeof f, n -= sizeof f;
        }
        if (!(f > -1e5f && f < 1e5f)) bounded = false;
        return f;
    }
};

bool Rows_Ok(bool within_a_pixel) {
    for (int y = 0; y < H; y++) {
        const Span* s = pSBuffer[y].pFirst;
        for (int i = 0; i < pSBuffer[y].nUsed; i++, s = s->pNext) {
            if (s->nXStart >= s->nXEnd) return false;
            if (i + 1 < pSBuffer[y].nUsed && s->nXEnd > s->pNext->nXStart) return false;
            if (within_a_pixel && (s->nXStart < -1 || s->nXEnd > W + 1)) return false;
        }
    }
    return true;
}

// The frame the input's mesh draws; empty when the raster cannot be made.
std::vector<uint32_t> Draw(const uint8_t* data, size_t size) {
    Fuzz_Texture& tex = Fuzz_Textures();
    Reader in{data, size};
    if (!Raster_Init(W, H, in.Byte() % 5)) return {};
    const uint8_t how = in.Byte();
    Matrix mesh_matrix, camera;
    Matrix_Identity(&mesh_matrix);
    Matrix_Identity(&camera);
    if (how & 1)
        for (float& f : mesh_matrix.m) f = in.Value();
    else
        for (int k = 12; k < 15; k++) mesh_matrix.m[k] = in.Value();
    if (how & 2)
        for (float& f : camera.m) f = in.Value();
    else
        Matrix_Rotate_Y(&camera, in.Value() * 0.05f);
    const int faces = in.Byte() % (kMostFaces + 1);
    std::vector<Vertex> vertices(size_t(faces) * 3);
    std::vector<Face> face(static_cast<size_t>(faces));
    for (Vertex& v : vertices) {
        v.fX = in.Value(), v.fY = in.Value(), v.fZ = in.Value() + 20;
        v.fU = in.Value() * 0.1f, v.fV = in.Value() * 0.1f;
        v.fR = in.Value(), v.fG = in.Value(), v.fB = in.Value();
        v.fNX = in.Value() * 0.01f, v.fNY = in.Value() * 0.01f, v.fNZ = in.Value() * 0.01f;
    }
    for (int i = 0; i < faces; i++) {
        Face& f = face[size_t(i)];
        // Indices past the two materials, and -1 with how & 4, must be passed over.
        f.nMaterial = int(in.Byte() % 3) - (how & 4 ? 1 : 0);
        for (int k = 0; k < 3; k++) f.pVertex[k] = &vertices[size_t(3 * i + k)];
        if (how & 8)
            f.fNX = in.Value(), f.fNY = in.Value(), f.fNZ = in.Value(), f.fD = in.Value();
        else
            f.fD = -1; // faces the eye
    }
    Mesh mesh{};
    mesh.nFaces = faces;
    mesh.nVertices = faces * 3;
    mesh.pFaces = face.data();
    mesh.pVertices = vertices.data();
    mesh.mMatrix = mesh_matrix;
    Material materials[2] = {tex.plain, tex.bump};

    SBuffer_Clear();
    Raster_Draw_Mesh(&mesh_matrix, &camera, &mesh, materials, 2);
    if (!Rows_Ok(in.bounded && !(how & 3))) abort();
    std::vector<uint32_t> frame(size_t(W) * H);
    SBuffer_Flush_Zero_Gaps(frame.data());
    Raster_Free();
    return frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte gives the detail level (modulo 5) and the loop kind (the rest, modulo
    // 3); a kind the machine lacks gives the widest below it.
    int loop = size > 0 ? data[0] / 5 % 3 : SPAN_LOOP_PLAIN;
    while (!Span_Use_Loop(loop)) loop--;
    const std::vector<uint32_t> drawn = Draw(data, size);
    Span_Use_Loop(SPAN_LOOP_PLAIN);
    if (Draw(data, size) != drawn) abort();
    return 0;
}
