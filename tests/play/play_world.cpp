/*
 * Builds small levels in memory for the play tests and installs them through the level globals.
 * Play_Make_Maze turns text rows into a Maze whose open sectors all see each other and whose
 * cell-object table starts at -1, and Play_Make_Model makes a model of one vertex and one face.
 * Install sets pLevel, pWorld, pPlayer and the screen, fade and key state, and must run before
 * Place. Place adds an object to pWorld and records its index in pLevel->pCellObject, and TearDown
 * unloads the level and clears the fake clock.
 */
#include "tests/play/play_world.h"

#include "common/clock_testing.h"
#include "images/screen.h"
#include "world/sector.h"

#include <cstdlib>
#include <cstring>

namespace {

// Room in the world's object table for the objects a test places.
constexpr int kMaxObjects = 32;

// A count of zero or less still requests one int, so calloc is never asked for zero bytes; every
// element starts at 0.
int* Ints(int n) {
    return (int*)calloc(n > 0 ? (size_t)n : 1, sizeof(int));
}

} // namespace

// Rows are read row-major, so cell i is column i % Width, row i / Width; rows must be non-empty
// and every row as wide as the first. For {"...", ".#."} Width is 3 and cell 4 is the '#'.
Maze* Play_Make_Maze(const std::vector<std::string>& rows, float start_x, float start_y) {
    Maze* maze = (Maze*)calloc(1, sizeof(Maze));
    maze->Height = (int)rows.size();
    maze->Width = (int)rows[0].size();
    std::string cells;
    for (const std::string& r : rows) cells += r;
    maze->szCells = strdup(cells.c_str());
    maze->Start_X = start_x;
    maze->Start_Y = start_y;
    // The loops below index cells by sector number, so each sector pairs with the character of its
    // cell.
    if (!Maze_Make_Sectors(maze)) abort();
    std::vector<Sector*> open;
    // Gathered first so that each open sector's PVS can list all open sectors, itself included;
    // '#' sectors get no list here.
    for (int i = 0; i < maze->nSectors; i++)
        if (cells[(size_t)i] != '#') open.push_back(&maze->pSectors[i]);
    for (int i = 0; i < maze->nSectors; i++) {
        if (cells[(size_t)i] == '#') continue;
        Sector* s = &maze->pSectors[i];
        s->PVS_Num = (int)open.size();
        // Each open sector gets its own copy of the list.
        s->PVS = (Sector**)malloc(open.size() * sizeof(Sector*));
        memcpy(s->PVS, open.data(), open.size() * sizeof(Sector*));
    }
    // -1 marks a cell without an object; Place overwrites it with the object's index.
    maze->pCellObject = Ints(maze->nSectors);
    for (int i = 0; i < maze->nSectors; i++) maze->pCellObject[i] = -1;
    return maze;
}

Model* Play_Make_Model(float x, float r) {
    Model* model = Model_Create();
    model->nMeshes = 1;
    model->pMeshes = (Mesh*)calloc(1, sizeof(Mesh));
    Mesh* mesh = &model->pMeshes[0];
    mesh->nVertices = 1;
    mesh->pVertices = Model_Create_Vertices(1);
    mesh->pVertices[0].fX = x;
    mesh->pVertices[0].fR = r;
    mesh->pVertices[0].fG = 7;
    mesh->nFaces = 1;
    mesh->pFaces = Model_Create_Faces(1);
    // Every corner slot of the face points at the single vertex.
    for (Vertex*& corner : mesh->pFaces[0].pVertex) corner = &mesh->pVertices[0];
    mesh->pFaces[0].fD = x;
    // Starts as identity so Place can translate the shown model into its cell.
    Matrix_Identity(&mesh->mMatrix);
    return model;
}

void Play_Level::TearDown() {
    Level_Unload();
    Clock_Clear_Fake();
}

void Play_Level::Install(const std::vector<std::string>& rows, int column, int row) {
    Screen.nWidth = 640;
    Screen.nHeight = 480;
    // Cells are 100 units apart, so the player starts at (column * 100, row * 100), the cell's
    // centre.
    pLevel = Play_Make_Maze(rows, (float)column, (float)row);
    pWorld = Model_Create();
    pWorld->nMeshes = pLevel->nSectors;
    pWorld->pMeshes = (Mesh*)calloc((size_t)pLevel->nSectors, sizeof(Mesh));
    // Zeroed, so nObjects starts at 0 and Place has room for kMaxObjects objects.
    pWorld->pObjects = (Object*)calloc(kMaxObjects, sizeof(Object));
    pPlayer = &player;
    Put_Player(column * 100.0f, row * 100.0f);
    bLevelLoaded = 1;
    Player_Reset_Stats();
    nFadeMode = FADE_NONE;
    // Cleared so a key held in one case does not carry into the next Install.
    memset(KeyState, 0, sizeof KeyState);
}

Object* Play_Level::Place(int column, int row, int animation, const std::vector<Play_Model>& models,
                          int start, int light) {
    if (pWorld->nObjects >= kMaxObjects) abort();
    int index = pWorld->nObjects++;
    Object* o = &pWorld->pObjects[index];
    int n = (int)models.size();
    o->Name = strdup("Thing");
    o->nColumn = column;
    o->nRow = row;
    // Same row-major order as the maze cells: column 1, row 2 in a width-3 maze is cell 7.
    o->nCell = column + row * pLevel->Width;
    o->Animation = animation;
    o->Anim_Start = o->nFromModel = o->nToModel = start;
    o->Lightparticle = light;
    o->nParticleSystem = -1;
    o->Model_Num = n;
    int** arrays[] = {&o->Time,         &o->BackTime,  &o->Status,   &o->Points,
                      &o->Healthpoints, &o->Keypoints, &o->Behaviour};
    for (int** a : arrays) *a = Ints(n);
    o->pModels = (Model**)calloc((size_t)n, sizeof(Model*));
    for (int j = 0; j < n; j++) {
        const Play_Model& m = models[(size_t)j];
        o->Time[j] = m.nTime;
        o->BackTime[j] = m.nBackTime;
        o->Status[j] = m.nStatus;
        o->Points[j] = m.nPoints;
        o->Healthpoints[j] = m.nHealth;
        o->Keypoints[j] = m.nKeypoints;
        o->Behaviour[j] = m.nBehaviour;
        o->pModels[j] = Play_Make_Model(m.fX, m.fR);
    }
    // start must index models; the shown model is a separate copy, moved to the cell's centre at
    // height 0.
    const Play_Model& shown = models[(size_t)start];
    o->pShownModel = Play_Make_Model(shown.fX, shown.fR);
    Mesh* mesh = &o->pShownModel->pMeshes[0];
    Matrix_Translate(&mesh->mMatrix, column * 100.0f, 0.0f, row * 100.0f);
    // A later Place in the same cell replaces this index.
    pLevel->pCellObject[o->nCell] = index;
    return o;
}

void Play_Level::Put_Player(float x, float z) {
    Matrix_Identity(&player.mView);
    // The eye sits at y -50; X() and Z() read this translation back.
    Matrix_Translate(&player.mView, x, -50.0f, z);
    player.fPitch = 0;
}
