#include "world/level_build.h"

#include "models/matrix.h"
#include "models/model_load.h"
#include "particles/particles.h"
#include "world/lighting.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

Model* Tiles[LEVEL_TILES];
char szLevelFailedModel[OBJECT_FILE_SIZE];
char szLevelFailedOther[OBJECT_FILE_SIZE];
char szLevelFailedObject[OBJECT_FILE_SIZE];
int nLevelFailure = OBJECT_FAILED_LOAD;

namespace {

// The live particle systems each built world made for its objects' lights, in creation
// order; they go with the world. A record keeps only its last light's handle, so the
// world's whole set is kept here.
std::map<const Model*, std::vector<int>> g_WorldSystems;

// Newest first: each is then the last of the live table and moves no other system.
void Delete_Systems(const std::vector<int>& made) {
    for (size_t k = made.size(); k-- > 0;) Particles_Delete_System(made[k]);
}

constexpr const char* OBJECTS_FILE = "Objects.ini";

// Translate by the cell's centre, then the half turn about x that stands the tiles and
// objects upright in the world (y down).
void Cell_Placement(Matrix* m, float x, float y, float z) {
    Matrix_Identity(m);
    Matrix_Translate(m, x, y, z);
    // The half turn made exact: the sine of pi as a float is not 0, and its trace in every
    // corner would part the corners that neighbouring cells share.
    Matrix turn;
    Matrix_Identity(&turn);
    turn.m[5] = -1;
    turn.m[10] = -1;
    Matrix_Multiply(m, &turn, m);
}

int Is_Letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int Letter_Index(char c) {
    return (c | 0x20) - 'a';
}

// A copy of the tile's first mesh: vertices, and faces pointing at the copied vertices.
int Copy_Tile_Mesh(const Mesh* tile, Mesh* mesh) {
    memset(mesh, 0, sizeof *mesh);
    if (tile->nVertices > 0) {
        mesh->pVertices = Model_Create_Vertices(tile->nVertices);
        if (!mesh->pVertices) return 0;
        memcpy(mesh->pVertices, tile->pVertices, sizeof(Vertex) * (size_t)tile->nVertices);
        mesh->nVertices = tile->nVertices;
    }
    if (tile->nFaces > 0) {
        mesh->pFaces = Model_Create_Faces(tile->nFaces);
        if (!mesh->pFaces) return 0;
        memcpy(mesh->pFaces, tile->pFaces, sizeof(Face) * (size_t)tile->nFaces);
        mesh->nFaces = tile->nFaces;
        for (int f = 0; f < tile->nFaces; f++)
            for (int k = 0; k < 3; k++)
                mesh->pFaces[f].pVertex[k] =
                    mesh->pVertices + (tile->pFaces[f].pVertex[k] - tile->pVertices);
    }
    return 1;
}

// The letter grid a tile face takes its material from, by its tile material's name; a
// face without a valid material of its tile is floor.
const char* Face_Grid(const Model* tile, const Face* face, const Maze* maze) {
    const int m = face->nMaterial;
    const char* name = m >= 0 && m < tile->nMaterials ? tile->pMaterials[m].szName : nullptr;
    if (name && strcasecmp(name, "Wall") == 0) return maze->szWallMap;
    if (name && strcasecmp(name, "Ceiling") == 0) return maze->szCeilingMap;
    return maze->szFloorMap;
}

// The world material of a letter: the first material named like maze material m; a
// character that is no letter or selects no maze material gives material 0.
int Letter_Material(char letter, const Model* world, const Maze* maze) {
    if (!Is_Letter(letter)) return 0;
    const int m = Letter_Index(letter);
    if (m >= maze->Material_Num) return 0;
    const int k = Level_Find_Material(world->pMaterials[m].szName, world);
    return k < 0 || k >= world->nMaterials ? 0 : k;
}

int Build_Cell_Meshes(Model* world, const Maze* maze, const int* tile_of) {
    for (int i = 0; i < maze->nSectors; i++) {
        if (tile_of[i] < 0) continue;
        const Model* tile = Tiles[tile_of[i]];
        // A tile without a mesh would leave its cells without floor, walls or ceiling.
        if (tile->nMeshes < 1) return 0;
        Mesh* mesh = &world->pMeshes[i];
        if (!Copy_Tile_Mesh(&tile->pMeshes[0], mesh)) return 0;
        for (int f = 0; f < mesh->nFaces; f++) {
            const char* grid = Face_Grid(tile, &tile->pMeshes[0].pFaces[f], maze);
            mesh->pFaces[f].nMaterial = Letter_Material(grid[i], world, maze);
        }
    }
    for (int i = 0; i < maze->nSectors; i++) {
        if (tile_of[i] < 0) continue;
        const Sector& s = maze->pSectors[i];
        Cell_Placement(&world->pMeshes[i].mMatrix, 100.0f * s.nColumn, 0.0f, 100.0f * s.nRow);
    }
    return 1;
}

// Places the object of cell i with its light particle systems; the handles made go to
// made, so that a failed build can take them back.
int Place_Object(Object* object, int cell, const Maze* maze, Model* world, std::vector<int>& made) {
    const Sector& s = maze->pSectors[cell];
    Model* shown = object->pShownModel;
    for (int m = 0; m < shown->nMeshes; m++)
        Cell_Placement(&shown->pMeshes[m].mMatrix, 100.0f * s.nColumn, 0.0f, 100.0f * s.nRow);
    object->nColumn = s.nColumn;
    object->nRow = s.nRow;
    object->nCell = cell;
    if (!Level_Merge_Materials(object, world)) return 0;
    if (object->Lightparticle == LIGHT_NONE) return 1;
    for (int l = 0; l < shown->nLights; l++) {
        const Model_Light& light = shown->pLights[l];
        Matrix placement;
        Cell_Placement(&placement, 100.0f * s.nColumn + light.fX, -light.fY,
                       100.0f * s.nRow + light.fZ);
        object->nParticleSystem =
            Particles_Create_System(object->Lightparticle, &placement, 0.0f, 1.0f, 0.0f);
        if (object->nParticleSystem >= 0) made.push_back(object->nParticleSystem);
    }
    return 1;
}

// Every placed object is its own record with its own models. Each kind is read from
// "Objects.ini" once per build and copied for its further cells: the result is the same
// as loading it again, without rescanning the file for every key of every copy.
int Build_Objects(Model* world, Maze* maze, std::vector<int>& made, std::vector<Object*>& kinds) {
    int count = 0;
    for (int i = 0; i < maze->nSectors; i++) count += Is_Letter(maze->szObjectMap[i]);
    free(maze->pCellObject);
    maze->pCellObject = (int*)malloc(sizeof(int) * (size_t)maze->nSectors);
    world->pObjects = count > 0 ? (Object*)calloc((size_t)count, sizeof(Object)) : nullptr;
    world->nObjects = 0;
    if (!maze->pCellObject || (count > 0 && !world->pObjects)) return 0;
    kinds.assign((size_t)(maze->Object_Num > 0 ? maze->Object_Num : 0), nullptr);
    for (int i = 0; i < maze->nSectors; i++) {
        maze->pCellObject[i] = -1;
        const char c = maze->szObjectMap[i];
        // Anything but a letter places nothing; a byte outside ASCII is a broken grid.
        if ((unsigned char)c >= 0x80) return 0;
        if (!Is_Letter(c)) continue;
        const int kind = Letter_Index(c);
        if (kind >= maze->Object_Num) return 0;
        if (!kinds[kind]) {
            const int k = Object_Find(maze->pObjectNames[kind], OBJECTS_FILE);
            if (k < 0) return 0;
            kinds[kind] = Object_Load(k, OBJECTS_FILE);
            if (!kinds[kind]) {
                snprintf(szLevelFailedModel, sizeof szLevelFailedModel, "%s", szObjectFailedModel);
                snprintf(szLevelFailedOther, sizeof szLevelFailedOther, "%s", szObjectFailedOther);
                nLevelFailure = nObjectFailure;
                if (szLevelFailedModel[0])
                    snprintf(szLevelFailedObject, sizeof szLevelFailedObject, "%s",
                             maze->pObjectNames[kind]);
                return 0;
            }
        }
        Object* loaded = Object_Copy(kinds[kind]);
        if (!loaded) return 0;
        // The table holds the records themselves.
        Object* object = &world->pObjects[world->nObjects];
        *object = *loaded;
        free(loaded);
        world->nObjects++;
        if (!Place_Object(object, i, maze, world, made)) return 0;
        maze->pCellObject[i] = world->nObjects - 1;
    }
    return 1;
}

int Build(Model* world, Maze* maze, std::vector<int>& made) {
    if (!maze->szCells || !maze->szFloorMap || !maze->szWallMap || !maze->szCeilingMap ||
        !maze->szObjectMap || !maze->pSectors || maze->nSectors < 1)
        return 0;
    if (!Level_Load_Tiles()) return 0;
    std::vector<int> tile_of((size_t)maze->nSectors);
    int open = 0;
    for (int i = 0; i < maze->nSectors; i++) {
        tile_of[i] = maze->szCells[i] == '#' ? -1 : Level_Wall_Mask(&maze->pSectors[i]);
        open += tile_of[i] >= 0;
    }
    // Open cells' faces index the maze materials, so there must be one.
    int ok = open == 0 || maze->Material_Num > 0;
    world->nMeshes = maze->nSectors;
    world->pMeshes = (Mesh*)calloc((size_t)maze->nSectors, sizeof(Mesh));
    if (maze->Material_Num > 0) {
        world->pMaterials = (Material*)calloc((size_t)maze->Material_Num, sizeof(Material));
        if (world->pMaterials) world->nMaterials = maze->Material_Num;
    }
    ok = ok && world->pMeshes && (maze->Material_Num == 0 || world->pMaterials);
    for (int k = 0; ok && k < world->nMaterials; k++) {
        world->pMaterials[k].szName = strdup(maze->pMaterialNames[k]);
        ok = world->pMaterials[k].szName != nullptr;
    }
    ok = ok && Build_Cell_Meshes(world, maze, tile_of.data());
    Level_Free_Tiles();
    std::vector<Object*> kinds;
    ok = ok && Build_Objects(world, maze, made, kinds);
    for (Object* k : kinds) Object_Free(k);
    if (!ok) return 0;
    Level_Vertex_Normals(world, maze);
    Level_Light(world, maze, maze->nAmbient);
    return 1;
}

} // namespace

Model* Level_Build(Maze* maze) {
    szLevelFailedModel[0] = 0;
    szLevelFailedOther[0] = 0;
    szLevelFailedObject[0] = 0;
    nLevelFailure = OBJECT_FAILED_LOAD;
    if (!maze) return nullptr;
    Model* world = Model_Create();
    if (!world) return nullptr;
    std::vector<int> made;
    if (Build(world, maze, made)) {
        if (!made.empty()) g_WorldSystems[world] = std::move(made);
        return world;
    }
    // Nothing of a failed build stays: its systems are the newest in the live table.
    Delete_Systems(made);
    Level_Free_Tiles();
    Level_Free_World(world);
    free(maze->pCellObject);
    maze->pCellObject = nullptr;
    return nullptr;
}

void Level_Free_World(Model* world) {
    if (!world) return;
    auto systems = g_WorldSystems.find(world);
    if (systems != g_WorldSystems.end()) {
        Delete_Systems(systems->second);
        g_WorldSystems.erase(systems);
    }
    if (world->pObjects)
        for (int i = 0; i < world->nObjects; i++) Object_Release(&world->pObjects[i]);
    free(world->pObjects);
    world->pObjects = nullptr;
    world->nObjects = 0;
    Model_Free(world);
}

int Level_Load_Tiles() {
    for (int t = 0; t < LEVEL_TILES; t++) {
        char name[32];
        snprintf(name, sizeof name, "Tiles\\0x0%x.3ds", t);
        Tiles[t] = Model_Load(name);
        if (!Tiles[t]) {
            snprintf(szLevelFailedModel, sizeof szLevelFailedModel, "%s", name);
            Level_Free_Tiles();
            return 0;
        }
    }
    return 1;
}

void Level_Free_Tiles() {
    for (Model*& tile : Tiles) {
        Model_Free(tile);
        tile = nullptr;
    }
}

int Level_Wall_Mask(const Sector* sector) {
    int mask = 0;
    for (int k = 0; k < 4; k++)
        if (sector->Edges[k].nType == EDGE_WALL) mask += 1 << k;
    return mask;
}

int Level_Find_Material(const char* name, const Model* model) {
    if (!name) return -1;
    for (int k = 0; k < model->nMaterials; k++)
        if (model->pMaterials[k].szName && strcasecmp(model->pMaterials[k].szName, name) == 0)
            return k;
    return -1;
}

namespace {

// A name as strcasecmp compares it (the "C" locale folds ASCII only).
std::string Folded(const char* name) {
    std::string s(name);
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

} // namespace

int Level_Merge_Materials(Object* object, Model* world) {
    Model* shown = object->pShownModel;
    // Each named material's world entry once found, or -1: a model of many faces and
    // materials would otherwise search the world's names again for every face.
    std::vector<int> merged((size_t)(shown->nMaterials > 0 ? shown->nMaterials : 0), -1);
    // The world's names, folded, to their first entry, as Level_Find_Material finds them.
    std::unordered_map<std::string, int> names;
    for (int k = 0; k < world->nMaterials; k++)
        if (world->pMaterials[k].szName) names.try_emplace(Folded(world->pMaterials[k].szName), k);
    for (int i = 0; i < shown->nMeshes; i++) {
        Mesh* mesh = &shown->pMeshes[i];
        for (int f = 0; f < mesh->nFaces; f++) {
            Face* face = &mesh->pFaces[f];
            const int m = face->nMaterial < 0 ? 0 : face->nMaterial;
            // A face of a model without that material is drawn with the world's first.
            if (m >= shown->nMaterials) {
                if (world->nMaterials < 1) return 0;
                face->nMaterial = 0;
                continue;
            }
            if (merged[(size_t)m] >= 0) {
                face->nMaterial = merged[(size_t)m];
                continue;
            }
            Material* own = &shown->pMaterials[m];
            int k = -1;
            if (own->szName) {
                auto found = names.find(Folded(own->szName));
                if (found != names.end()) k = found->second;
            }
            if (k < 0) {
                Material* grown = (Material*)realloc(
                    world->pMaterials, sizeof(Material) * ((size_t)world->nMaterials + 1));
                if (!grown) return 0;
                world->pMaterials = grown;
                Material* entry = &world->pMaterials[world->nMaterials];
                entry->szName = own->szName ? strdup(own->szName) : nullptr;
                if (own->szName && !entry->szName) return 0;
                // The world takes over the texture and offset map, so each has one owner.
                entry->pTexture = own->pTexture;
                entry->pOffsetMap = own->pOffsetMap;
                entry->nType = own->nType;
                own->pTexture = nullptr;
                own->pOffsetMap = nullptr;
                k = world->nMaterials++;
                if (entry->szName) names.try_emplace(Folded(entry->szName), k);
            }
            // A material without a name is never found: each face of it adds it again.
            if (own->szName) merged[(size_t)m] = k;
            face->nMaterial = k;
        }
    }
    return 1;
}
