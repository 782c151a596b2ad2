#include "game/player.h"

#include "common/clock.h"
#include "game/levels.h"
#include "game/settings.h"
#include "images/screen.h"
#include "models/model.h"
#include "platform/win32.h"
#include "world/maze.h"
#include "world/object.h"

#include <cfloat>
#include <climits>
#include <cmath>

int nLastMoveTime = 0;

namespace {

// How close the player may come to a blocked neighbouring cell's side of his own cell.
constexpr float kMargin = 30.0f;
constexpr double kRadiansPerPixel = 0.0034906587;
constexpr double kPitchLimit = 1.0471976;
// The longest move one frame makes, in pieces of at most the margin: after a pause of
// hours a held key still takes every piece against the walls, and the player goes no
// further than a walk of some hours would take him.
constexpr int kMaxPieces = 1 << 16;
constexpr float kMaxMove = kMargin * (float)kMaxPieces;

int Key_Held(int code) {
    return code >= 0 && code < 256 && KeyState[code] != 0;
}

// Turns the wanted move (dx, dz) from (x, z) into the allowed one: the player keeps the
// margin from every blocked neighbour of the cell he starts in.
void Collide(float x, float z, float* dx, float* dz) {
    int k, r;
    Player_Cell_Of(x, z, &k, &r);
    float fx = x - 100.0f * (float)k;
    float fz = z - 100.0f * (float)r;
    float nx = fx + *dx;
    float nz = fz + *dz;
    int sx = nx > kMargin ? 1 : (nx < -kMargin ? -1 : 0);
    int sz = nz > kMargin ? 1 : (nz < -kMargin ? -1 : 0);
    bool clamp_x = false, clamp_z = false;
    if (sx != 0 && sz == 0) {
        clamp_x = Player_Cell_Blocked(k + sx, r);
    } else if (sx == 0 && sz != 0) {
        clamp_z = Player_Cell_Blocked(k, r + sz);
    } else if (sx != 0 && sz != 0) {
        if (Player_Cell_Blocked(k + sx, r)) {
            clamp_x = true;
            clamp_z = Player_Cell_Blocked(k, r + sz);
        } else if (Player_Cell_Blocked(k, r + sz)) {
            clamp_z = true;
        } else if (Player_Cell_Blocked(k + sx, r + sz)) {
            // A convex corner: stop at the corner point of the margin.
            clamp_x = clamp_z = true;
        }
    }
    if (clamp_x) *dx = kMargin * (float)sx - fx;
    if (clamp_z) *dz = kMargin * (float)sz - fz;
}

double Cell_Coordinate(float position) {
    return std::trunc((double)position * (double)0.01f + 0.5);
}

// A cell coordinate whose neighbours fit an int too.
bool Fits(double cell) {
    return cell > (double)INT_MIN && cell < (double)INT_MAX;
}

// Saturated, so that no position, however far off the grid, converts out of range.
int Cell_Int(float position) {
    const double cell = Cell_Coordinate(position);
    if (Fits(cell)) return (int)cell;
    return cell > 0 ? INT_MAX - 1 : INT_MIN + 1;
}

} // namespace

void Player_Cell_Of(float x, float z, int* column, int* row) {
    *column = Cell_Int(x);
    *row = Cell_Int(z);
}

int Player_Cell_Fits(float x, float z) {
    return std::isfinite(x) && std::isfinite(z) && Fits(Cell_Coordinate(x)) &&
           Fits(Cell_Coordinate(z));
}

int Player_Cell(int* column, int* row) {
    *column = *row = -1;
    if (!pPlayer || !pLevel) return 0;
    Player_Cell_Of(pPlayer->mView.m[12], pPlayer->mView.m[14], column, row);
    return *column >= 0 && *column < pLevel->Width && *row >= 0 && *row < pLevel->Height;
}

void Game_Key_Down(int code) {
    if (code >= 0 && code < 256) KeyState[code] = 1;
}

void Game_Key_Up(int code) {
    if (code >= 0 && code < 256) KeyState[code] = 0;
}

void Player_Mouse_Look() {
    if (!pPlayer) return;
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    SetCursorPos(Screen.nWidth >> 1, Screen.nHeight >> 1);
    int dx = cursor.x - nMouseCenterX;
    int dy = cursor.y - nMouseCenterY;
    Matrix_Rotate_Y(&pPlayer->mView, (float)(dx * kRadiansPerPixel));
    if (Settings.b_Inv_Mouse)
        pPlayer->fPitch = (float)(pPlayer->fPitch + dy * kRadiansPerPixel);
    else
        pPlayer->fPitch = (float)(pPlayer->fPitch - dy * kRadiansPerPixel);
    if (pPlayer->fPitch > kPitchLimit)
        pPlayer->fPitch = (float)kPitchLimit;
    else if (pPlayer->fPitch < -kPitchLimit)
        pPlayer->fPitch = (float)-kPitchLimit;
}

void Player_Move() {
    float dt = (float)(Clock_Since(Clock_Now(), nLastMoveTime) * 0.03);
    nLastMoveTime = Clock_Now();
    if (!pPlayer) return;
    Player_Mouse_Look();
    Matrix wanted = pPlayer->mView;
    float step = 5.0f * dt;
    if (Key_Held(Settings.nForwardKey)) Matrix_Translate(&wanted, 0.0f, 0.0f, step);
    if (Key_Held(Settings.nBackwardKey)) Matrix_Translate(&wanted, 0.0f, 0.0f, -step);
    if (Key_Held(Settings.n_LeftKey)) Matrix_Translate(&wanted, -step, 0.0f, 0.0f);
    if (Key_Held(Settings.n_RightKey)) Matrix_Translate(&wanted, step, 0.0f, 0.0f);
    float* m = pPlayer->mView.m;
    float dx = wanted.m[12] - m[12];
    float dz = wanted.m[14] - m[14];
    // Only the start cell's neighbours are tested, so a long move (after a pause or a
    // slow frame) goes in equal pieces of at most the margin, each tested anew.
    float length = std::sqrt(dx * dx + dz * dz);
    if (!std::isfinite(length)) return;
    if (length > kMaxMove) {
        dx *= kMaxMove / length;
        dz *= kMaxMove / length;
        length = std::sqrt(dx * dx + dz * dz);
    }
    int pieces = 1;
    if (length > kMargin) {
        pieces = (int)std::ceil((double)length / kMargin);
        dx /= (float)pieces;
        dz /= (float)pieces;
    }
    for (int i = 0; i < pieces; i++) {
        float sdx = dx, sdz = dz;
        Collide(m[12], m[14], &sdx, &sdz);
        m[12] += sdx;
        m[14] += sdz;
    }
}

int Player_Cell_Blocked(int column, int row) {
    if (!pLevel || column < 0 || column >= pLevel->Width || row < 0 || row >= pLevel->Height)
        return 1;
    int i = column + row * pLevel->Width;
    if (pLevel->szCells[i] == '#') return 1;
    if (!pLevel->pCellObject || !pWorld) return 0;
    int index = pLevel->pCellObject[i];
    if (index < 0 || index >= pWorld->nObjects) return 0;
    const Object* object = &pWorld->pObjects[index];
    return object->Behaviour[object->nFromModel] == BEHAVIOUR_BLOCK_WAY;
}

float Objects_Player_Distance(const Object* object) {
    if (!pPlayer || !object->pShownModel || object->pShownModel->nMeshes < 1) return FLT_MAX;
    const float* o = object->pShownModel->pMeshes[0].mMatrix.m;
    float dx = o[12] - pPlayer->mView.m[12];
    float dz = o[14] - pPlayer->mView.m[14];
    return std::sqrt(dx * dx + dz * dz);
}
