#include "game/objects.h"

#include "common/clock.h"
#include "game/levels.h"
#include "game/player.h"
#include "models/model.h"
#include "world/maze.h"
#include "world/object.h"

#include <climits>
#include <cstdint>

namespace {

// Times are compared and summed in 64 bits: the loader clamps them to the int range, so
// a time plus a pause, or the elapsed time less one, may not fit an int.
int64_t Elapsed(const Object* object) {
    return Clock_Since(Clock_Now(), object->nAnimClock);
}

// The fraction of a move: integer time over integer duration, in floating point.
float Fraction(int64_t elapsed, int duration) {
    return (float)elapsed / (float)duration;
}

void Advance(Object* object) {
    object->nFromModel = object->nToModel;
    object->nToModel = (object->nToModel + 1) % object->Model_Num;
    object->nAnimClock = Clock_Now();
}

// a + b, held at the ends of the int range: a file may give values anywhere in it.
int Add_In_Range(int a, int b) {
    const int64_t sum = int64_t(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}

// Health, points and keys of the player's own cell, or the exit.
void Own_Cell(Object* object) {
    int j = object->nToModel;
    int behaviour = object->Behaviour[j];
    if (behaviour == BEHAVIOUR_ENDLEVEL) {
        if (nFadeMode == FADE_NONE) {
            nFadeMode = FADE_EXIT;
            nFadeStart = Clock_Now();
        }
        return;
    }
    // A healing object waits, keys and points included, while health is full.
    if (object->Healthpoints[j] > 0 && nHealth == 100) return;
    nHealth = Add_In_Range(nHealth, object->Healthpoints[j]);
    if (nHealth > 100) nHealth = 100;
    Inventory[3] = Add_In_Range(Inventory[3], object->Points[j]);
    // Keys of kind 1, 2 and 3.
    switch (object->Keypoints[j]) {
    case 4:
        Inventory[0]++;
        break;
    case 8:
        Inventory[1]++;
        break;
    case 16:
        Inventory[2]++;
        break;
    default:
        break;
    }
    if (behaviour == BEHAVIOUR_PICKUP) object->Animation = ANIM_PICKED;
}

// Rests at an off model until the player comes near, runs forward through the on
// models, holds, and goes back.
void On_Off_Step(Object* object, bool near) {
    int from = object->nFromModel;
    int to = object->nToModel;
    const int* time = object->Time;
    const int* back = object->BackTime;
    if (object->Status[to] == 1) {
        // The move ends on the on model itself, however late the frame: the hold that
        // follows draws nothing new, and a door left at rest there stays as shown.
        int64_t elapsed = Elapsed(object);
        Objects_Morph(object, from, to, Fraction(elapsed, time[from]));
        if (elapsed > time[from]) Advance(object);
    } else if (object->Status[from] == 1 && back[from] == 0) {
        // No way back: it stays on for good.
        object->Animation = ANIM_NONE;
        object->nToModel = from;
    } else if (object->Status[from] == 1) {
        int64_t elapsed = Elapsed(object);
        if (elapsed <= time[from]) return;
        Objects_Morph(object, from, to, Fraction(elapsed - time[from], back[from]));
        if (Elapsed(object) > (int64_t)time[from] + back[from]) object->nFromModel = to;
    } else if (near) {
        object->nToModel = (from + 1) % object->Model_Num;
        object->nAnimClock = Clock_Now();
    }
}

// Runs through every model in a loop: a pause of BackTime, then a move of Time.
void Animated_Step(Object* object) {
    int from = object->nFromModel;
    int to = object->nToModel;
    int time = object->Time[from];
    int pause = object->BackTime[from];
    int64_t elapsed = Elapsed(object);
    if (pause != 0 && elapsed <= pause) return;
    Objects_Morph(object, from, to, Fraction(elapsed - pause, time));
    if (Elapsed(object) > (int64_t)time + pause) Advance(object);
}

void Key_Step(Object* object, int* keys, bool near) {
    if (*keys > 0 && near) {
        (*keys)--;
        object->Animation = ANIM_ON_OFF;
    }
}

} // namespace

Object* Objects_In_Sector(int index) {
    if (!pLevel || !pLevel->pCellObject || !pWorld || index < 0 || index >= pLevel->nSectors)
        return nullptr;
    int object = pLevel->pCellObject[index];
    if (object < 0 || object >= pWorld->nObjects) return nullptr;
    return &pWorld->pObjects[object];
}

const Sector* Player_Sector() {
    int column, row;
    if (!Player_Cell(&column, &row) || !pLevel->pSectors) return nullptr;
    return &pLevel->pSectors[column + row * pLevel->Width];
}

void Objects_Update() {
    if (const Sector* sector = Player_Sector()) {
        Object* own = Objects_In_Sector(sector->nIndex);
        if (own && own->Animation != ANIM_PICKED) Own_Cell(own);
        for (int i = 0; i < sector->PVS_Num; i++) {
            Object* object = Objects_In_Sector(sector->PVS[i]->nIndex);
            if (!object) continue;
            bool near = Objects_Player_Distance(object) < OBJECT_NEAR;
            switch (object->Animation) {
            case ANIM_ON_OFF:
                On_Off_Step(object, near);
                break;
            case ANIM_ANIMATED:
                Animated_Step(object);
                break;
            case ANIM_KEY_1:
                Key_Step(object, &Inventory[0], near);
                break;
            case ANIM_KEY_2:
                Key_Step(object, &Inventory[1], near);
                break;
            case ANIM_KEY_3:
                Key_Step(object, &Inventory[2], near);
                break;
            default:
                break;
            }
        }
    }
    if (nFadeMode == FADE_NONE && nHealth <= 0) {
        nFadeMode = FADE_DEATH;
        nFadeStart = Clock_Now();
    }
}

void Objects_Morph(Object* object, int from, int to, float f) {
    if (f > 1.0f)
        f = 1.0f;
    else if (!(f >= 0.0f))
        f = 0.0f;
    float g = 1.0f - f;
    Model* shown = object->pShownModel;
    const Model* a = object->pModels[from];
    const Model* b = object->pModels[to];
    for (int m = 0; m < shown->nMeshes; m++) {
        Mesh* s = &shown->pMeshes[m];
        const Mesh* ma = &a->pMeshes[m];
        const Mesh* mb = &b->pMeshes[m];
        for (int v = 0; v < s->nVertices; v++) {
            Vertex* out = &s->pVertices[v];
            const Vertex* va = &ma->pVertices[v];
            const Vertex* vb = &mb->pVertices[v];
            out->fX = g * va->fX + f * vb->fX;
            out->fY = g * va->fY + f * vb->fY;
            out->fZ = g * va->fZ + f * vb->fZ;
            out->fR = g * va->fR + f * vb->fR;
        }
        for (int k = 0; k < s->nFaces; k++) {
            Face* out = &s->pFaces[k];
            const Face* fa = &ma->pFaces[k];
            const Face* fb = &mb->pFaces[k];
            out->fNX = g * fa->fNX + f * fb->fNX;
            out->fNY = g * fa->fNY + f * fb->fNY;
            out->fNZ = g * fa->fNZ + f * fb->fNZ;
            out->fD = g * fa->fD + f * fb->fD;
        }
    }
}
