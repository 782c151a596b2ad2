/*
 * Computes static vertex lighting for a built world. Level_Light collects every light of each
 * placed object's shown model into flat position, colour and cell arrays, with each light in world
 * units of 100 per cell and its Y negated. It then groups the lights by cell in a Light_Index.
 * Each cell mesh and each object mesh gets the ambient colour, plus the lights of the cells in its
 * sector's PVS list, and is clamped to 10..240. Level_Smooth_Seams then averages coinciding cell
 * vertices. World_Points caches world positions once for the seam and normal passes, and
 * For_Neighbours limits both passes to the 3x3 block of cells around a mesh.
 */
#include "world/lighting.h"

#include "particles/particles.h"
#include "world/object.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Lights farther than 300 units add nothing.
constexpr double LIGHT_RANGE = 300.0;
// One over LIGHT_RANGE, so the weight (LIGHT_RANGE - dist) * LIGHT_FALLOFF falls from 1 at the
// light to 0 at the range; at dist 150 it is 0.5.
constexpr float LIGHT_FALLOFF = 0.0033333334f;
// Every lit channel ends within 10..240 on the 0..255 scale of the ambient colour.
constexpr float CHANNEL_MIN = 10.0f;
constexpr float CHANNEL_MAX = 240.0f;
// A per-axis box: two seam vertices match when they are within 5 units on each of x, y and z.
constexpr float SEAM_TOLERANCE = 5.0f;
// A squared distance, so a face corner counts for a normal within about 3.16 units.
constexpr float NORMAL_DISTANCE_SQ = 10.0f;

// Clamps to 0..1.
double Clamp01(double v) {
    if (!(v > 0.0)) return 0.0; // also a NaN
    return v > 1.0 ? 1.0 : v;
}

// Overwrites every vertex colour, so lighting starts from the ambient rather than adding to
// earlier light; 0x204060 gives 32, 64, 96.
void Set_Ambient(Mesh* mesh, int ambient) {
    const float r = (float)((ambient >> 16) & 255);
    const float g = (float)((ambient >> 8) & 255);
    const float b = (float)(ambient & 255);
    for (int i = 0; i < mesh->nVertices; i++) {
        mesh->pVertices[i].fR = r;
        mesh->pVertices[i].fG = g;
        mesh->pVertices[i].fB = b;
    }
}

// Runs after all lights are summed, so a vertex lit past 240 is cut back only once.
void Clamp_Channels(Mesh* mesh) {
    for (int i = 0; i < mesh->nVertices; i++) {
        float* c[3] = {&mesh->pVertices[i].fR, &mesh->pVertices[i].fG, &mesh->pVertices[i].fB};
        // Written so that a channel that is not a number (lights of +inf and -inf on one
        // vertex) takes the upper limit too.
        for (float* v : c) {
            if (!(*v <= CHANNEL_MAX)) *v = CHANNEL_MAX;
            if (*v < CHANNEL_MIN) *v = CHANNEL_MIN;
        }
    }
}

// The lights of each cell in collection order, so a mesh finds the lights of its visible
// cells without walking every light for every cell.
struct Light_Index {
    // For top + 1 cells, start has top + 2 entries, and cell c's lights are order[start[c]] up to
    // order[start[c + 1]].
    std::vector<int> start; // per cell, its first entry in order; one more at the end
    std::vector<int> order;

    // A counting sort by cell. For cells {2, 0, 2}, top is 2 and the counts go into start as [0,
    // 1, 0, 2]. The prefix sums make that [0, 1, 1, 3], and order becomes [1, 0, 2]. Negative
    // cells are left out. With no lights, start is {0} and order is empty.
    Light_Index(const int* cells, int count) {
        int top = -1;
        for (int n = 0; n < count; n++)
            if (cells[n] > top) top = cells[n];
        start.assign((size_t)top + 2, 0);
        for (int n = 0; n < count; n++)
            if (cells[n] >= 0) start[(size_t)cells[n] + 1]++;
        for (size_t c = 1; c < start.size(); c++) start[c] += start[c - 1];
        order.resize((size_t)start.back());
        // One write cursor per cell, starting at its first slot.
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int n = 0; n < count; n++)
            if (cells[n] >= 0) order[(size_t)next[(size_t)cells[n]]++] = n;
    }
};

// Adds one light to every vertex; facing adds the term of object meshes.
void Add_Light(Mesh* mesh, const float* lp, const float* lc, bool facing) {
    for (int i = 0; i < mesh->nVertices; i++) {
        Vertex* v = &mesh->pVertices[i];
        // The vertex in world space, so it compares with the world-space light positions.
        const Level_Vector p = Level_Transform_Point(v, &mesh->mMatrix);
        const float dx = p.fX - lp[0], dy = p.fY - lp[1], dz = p.fZ - lp[2];
        const float dist = (float)sqrt((double)(dx * dx + dy * dy + dz * dz));
        double f = 0.0;
        // Written so that a distance that is not a number still enters; its weight then clamps to
        // 0 and adds nothing.
        if (!(dist > LIGHT_RANGE)) {
            if (facing) {
                const Level_Vector n = Level_Rotate_Vector(v->fNX, v->fNY, v->fNZ, &mesh->mMatrix);
                const float len = sqrtf(n.fX * n.fX + n.fY * n.fY + n.fZ * n.fZ);
                // dx, dy and dz run from the light to the vertex, so the term is positive when the
                // normal points along that direction. A zero-length normal gives 0 / 0, which
                // Clamp01 turns into 0.
                const float dot = dx * n.fX + dy * n.fY + dz * n.fZ;
                // Multiplied by the distance, not divided: beyond a unit from the light
                // any positive cosine soon saturates.
                const double face = Clamp01(dot / len * dist);
                f = face * (LIGHT_RANGE - dist) * LIGHT_FALLOFF;
            } else {
                f = (LIGHT_RANGE - dist) * LIGHT_FALLOFF;
            }
            f = Clamp01(f);
        }
        // Out of reach adds nothing, also for a colour past the float range (0 x inf is
        // not a number).
        if (f == 0) continue;
        // Summed in double and stored back as float; channels may exceed 255 here until
        // Clamp_Channels.
        v->fR = (float)(v->fR + f * lc[0]);
        v->fG = (float)(v->fG + f * lc[1]);
        v->fB = (float)(v->fB + f * lc[2]);
    }
}

// The ambient and the lights of the sector's visible cells, in list order and, within a
// cell, in collection order.
void Light_Mesh(Mesh* mesh, const float* positions, const float* colours, const Light_Index& index,
                const Sector* sector, int ambient, bool facing) {
    Set_Ambient(mesh, ambient);
    // The number of cells the index covers (its highest light cell plus one); seen cells past it
    // hold no lights.
    const int cells = (int)index.start.size() - 1;
    // With no lights at all, the mesh keeps only the ambient, clamped.
    for (int s = 0; s < sector->PVS_Num && !index.order.empty(); s++) {
        const int seen = sector->PVS[s]->nIndex;
        if (seen < 0 || seen >= cells) continue;
        for (int k = index.start[seen]; k < index.start[seen + 1]; k++) {
            const int n = index.order[k];
            Add_Light(mesh, positions + 3 * n, colours + 3 * n, facing);
        }
    }
    Clamp_Channels(mesh);
}

// World positions of every cell mesh vertex, computed once.
struct World_Points {
    // Has nMeshes + 1 entries, so mesh i's points run from first[i] to first[i + 1].
    std::vector<size_t> first; // per mesh, its first entry in p
    std::vector<Level_Vector> p;

    explicit World_Points(const Model* world) {
        first.resize((size_t)world->nMeshes + 1);
        for (int i = 0; i < world->nMeshes; i++) {
            first[i] = p.size();
            const Mesh& m = world->pMeshes[i];
            for (int v = 0; v < m.nVertices; v++)
                p.push_back(Level_Transform_Point(&m.pVertices[v], &m.mMatrix));
        }
        first[world->nMeshes] = p.size();
    }
    // Mesh i's points. Valid for as long as the object lives, since p no longer changes after
    // construction.
    const Level_Vector* Of(int mesh) const { return p.data() + first[mesh]; }
};

// Calls visit(b) for every cell mesh b whose cell lies within one column and row of
// cell a's, in mesh order.
template <typename F> void For_Neighbours(const Model* world, const Maze* maze, int a, F visit) {
    // Mesh index equals cell index (row * Width + column), and the block includes cell a itself.
    // Rows past the grid are cut off only by the mesh count.
    const int w = maze->Width;
    if (w < 1) return;
    const int col = a % w, row = a / w;
    for (int r = row - 1; r <= row + 1; r++) {
        if (r < 0) continue;
        for (int c = col - 1; c <= col + 1; c++) {
            if (c < 0 || c >= w) continue;
            const int b = r * w + c;
            if (b < world->nMeshes) visit(b);
        }
    }
}

} // namespace

// The point as a row vector times the matrix, with the translation in elements 12..14.
Level_Vector Level_Transform_Point(const Vertex* v, const Matrix* m) {
    const float* e = m->m;
    return {v->fX * e[0] + v->fY * e[4] + v->fZ * e[8] + e[12],
            v->fX * e[1] + v->fY * e[5] + v->fZ * e[9] + e[13],
            v->fX * e[2] + v->fY * e[6] + v->fZ * e[10] + e[14]};
}

// Like Level_Transform_Point without the translation.
Level_Vector Level_Rotate_Vector(float x, float y, float z, const Matrix* m) {
    const float* e = m->m;
    return {x * e[0] + y * e[4] + z * e[8], x * e[1] + y * e[5] + z * e[9],
            x * e[2] + y * e[6] + z * e[10]};
}

Level_Vector Level_Rotate_Plane(const Face* face, const Matrix* m) {
    return Level_Rotate_Vector(face->fNX, face->fNY, face->fNZ, m);
}

// Builds a fresh Light_Index on each call, at a cost that grows with the light count and the
// highest light cell.
void Level_Light_Cell_Mesh(Mesh* mesh, const float* positions, const float* colours,
                           const int* cells, int count, const Sector* sector, int ambient) {
    Light_Mesh(mesh, positions, colours, Light_Index(cells, count), sector, ambient, false);
}

void Level_Light_Object_Mesh(Mesh* mesh, const float* positions, const float* colours,
                             const int* cells, int count, const Sector* sector, int ambient) {
    Light_Mesh(mesh, positions, colours, Light_Index(cells, count), sector, ambient, true);
}

void Level_Light(Model* world, const Maze* maze, int ambient) {
    int total = 0;
    // Every object's shown model counts, whether or not its kind gives light; object pointers are
    // not checked.
    for (int o = 0; o < world->nObjects; o++) total += world->pObjects[o].pShownModel->nLights;
    // At least one element each, so no allocation asks for zero bytes.
    float* positions = (float*)malloc(sizeof(float) * 3 * (size_t)(total > 0 ? total : 1));
    float* colours = (float*)malloc(sizeof(float) * 3 * (size_t)(total > 0 ? total : 1));
    int* cells = (int*)malloc(sizeof(int) * (size_t)(total > 0 ? total : 1));
    // On a failed allocation the meshes keep their colours and no smoothing runs.
    if (!positions || !colours || !cells) {
        free(positions);
        free(colours);
        free(cells);
        return;
    }
    int count = 0;
    for (int o = 0; o < world->nObjects; o++) {
        const Object& object = world->pObjects[o];
        // A kind without an emitter template (none, or one "Particles.ini" lacks) gives
        // no light colour, so its lights add nothing.
        const Particle_System* emitter = object.Lightparticle != LIGHT_NONE
                                             ? Particles_Find_Emitter(object.Lightparticle)
                                             : nullptr;
        // Skipped objects do not advance count, so count never exceeds total.
        if (!emitter) continue;
        const Model* shown = object.pShownModel;
        for (int l = 0; l < shown->nLights; l++, count++) {
            const Model_Light& light = shown->pLights[l];
            // The light is moved by its object's cell, 100 units per column and row; column 3 with
            // a light x of 50 gives 350.
            positions[3 * count] = 100.0f * object.nColumn + light.fX;
            positions[3 * count + 1] = -light.fY;
            positions[3 * count + 2] = 100.0f * object.nRow + light.fZ;
            colours[3 * count] = emitter->Light_R;
            colours[3 * count + 1] = emitter->Light_G;
            colours[3 * count + 2] = emitter->Light_B;
            cells[count] = object.nCell;
        }
    }
    const Light_Index index(cells, count);
    // Cell mesh i pairs with sector i, up to the shorter of the two lists.
    for (int i = 0; i < world->nMeshes && i < maze->nSectors; i++)
        Light_Mesh(&world->pMeshes[i], positions, colours, index, &maze->pSectors[i], ambient,
                   false);
    for (int o = 0; o < world->nObjects; o++) {
        const Object& object = world->pObjects[o];
        // The object's nCell must be a valid sector index; it is used unchecked.
        const Sector* sector = &maze->pSectors[object.nCell];
        // Each animation model is lit too, as well as the shown one, with the facing term and the
        // sector of the object's cell.
        for (int j = 0; j < object.Model_Num; j++)
            for (int m = 0; m < object.pModels[j]->nMeshes; m++)
                Light_Mesh(&object.pModels[j]->pMeshes[m], positions, colours, index, sector,
                           ambient, true);
        for (int m = 0; m < object.pShownModel->nMeshes; m++)
            Light_Mesh(&object.pShownModel->pMeshes[m], positions, colours, index, sector, ambient,
                       true);
    }
    // Only cell meshes are smoothed; object meshes keep their own light.
    Level_Smooth_Seams(world, maze);
    free(positions);
    free(colours);
    free(cells);
}

void Level_Smooth_Seams(Model* world, const Maze* maze) {
    // For each vertex, every vertex of the 3x3 neighbour meshes within the tolerance is averaged
    // with it in turn. Its own mesh is included, so it also meets itself, with no change. Because
    // v changes as it goes, the order matters. For v = 100 and u = 200, both become 150; a later
    // match w = 50 then sets v and w to 100 and leaves u at 150. Each pair is met again from the
    // other mesh.
    const World_Points points(world);
    for (int a = 0; a < world->nMeshes; a++) {
        Mesh* ma = &world->pMeshes[a];
        const Level_Vector* pa = points.Of(a);
        for (int i = 0; i < ma->nVertices; i++) {
            Vertex* v = &ma->pVertices[i];
            const Level_Vector P = pa[i];
            For_Neighbours(world, maze, a, [&](int b) {
                Mesh* mb = &world->pMeshes[b];
                const Level_Vector* pb = points.Of(b);
                for (int k = 0; k < mb->nVertices; k++) {
                    const Level_Vector Q = pb[k];
                    if (!(fabsf(P.fX - Q.fX) < SEAM_TOLERANCE &&
                          fabsf(P.fY - Q.fY) < SEAM_TOLERANCE &&
                          fabsf(P.fZ - Q.fZ) < SEAM_TOLERANCE))
                        continue;
                    Vertex* u = &mb->pVertices[k];
                    v->fR = (float)((v->fR + u->fR) * 0.5);
                    u->fR = v->fR;
                    v->fG = (float)((v->fG + u->fG) * 0.5);
                    u->fG = v->fG;
                    v->fB = (float)((v->fB + u->fB) * 0.5);
                    u->fB = v->fB;
                }
            });
        }
    }
}

// Each vertex sums the world-oriented plane normals of neighbour faces with a corner within
// sqrt(10). A face is added once for each of its corners in range. The sum is normalised, and a
// zero sum falls back to (1, 0, 0).
void Level_Vertex_Normals(Model* world, const Maze* maze) {
    const World_Points points(world);
    // Every face plane turned by its mesh's matrix, once.
    std::vector<std::vector<Level_Vector>> planes((size_t)world->nMeshes);
    for (int b = 0; b < world->nMeshes; b++) {
        const Mesh& m = world->pMeshes[b];
        planes[b].resize((size_t)m.nFaces);
        for (int f = 0; f < m.nFaces; f++)
            planes[b][f] = Level_Rotate_Plane(&m.pFaces[f], &m.mMatrix);
    }
    for (int a = 0; a < world->nMeshes; a++) {
        Mesh* ma = &world->pMeshes[a];
        const Level_Vector* pa = points.Of(a);
        for (int i = 0; i < ma->nVertices; i++) {
            const Level_Vector P = pa[i];
            float nx = 0, ny = 0, nz = 0;
            For_Neighbours(world, maze, a, [&](int b) {
                const Mesh& mb = world->pMeshes[b];
                const Level_Vector* pb = points.Of(b);
                for (int f = 0; f < mb.nFaces; f++) {
                    for (int k = 0; k < 3; k++) {
                        // The pointer difference gives the corner's vertex index, so each face's
                        // corners must point into its own mesh's vertex array.
                        const Level_Vector Q = pb[mb.pFaces[f].pVertex[k] - mb.pVertices];
                        const float dx = P.fX - Q.fX, dy = P.fY - Q.fY, dz = P.fZ - Q.fZ;
                        if (dx * dx + dy * dy + dz * dz < NORMAL_DISTANCE_SQ) {
                            nx += planes[b][f].fX;
                            ny += planes[b][f].fY;
                            nz += planes[b][f].fZ;
                        }
                    }
                }
            });
            Vertex* v = &ma->pVertices[i];
            const float len = sqrtf(nx * nx + ny * ny + nz * nz);
            if (len == 0.0f) {
                v->fNX = 1.0f;
                v->fNY = 0.0f;
                v->fNZ = 0.0f;
            } else {
                v->fNX = nx / len;
                v->fNY = ny / len;
                v->fNZ = nz / len;
            }
        }
    }
}
