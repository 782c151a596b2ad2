// Object kinds read from "Objects.ini": the things that stand in maze cells (torches,
// pickups, doors, the exit), each with one or more models as its states.
#pragma once

#include "models/model.h"

// Animation modes, which are also the object's state.
constexpr int ANIM_NONE = 0;
constexpr int ANIM_ON_OFF = 1;
constexpr int ANIM_ANIMATED = 2;
constexpr int ANIM_KEY_1 = 4; // locked until a key of kind 1 is used, then ANIM_ON_OFF
constexpr int ANIM_KEY_2 = 8;
constexpr int ANIM_KEY_3 = 16;
constexpr int ANIM_PICKED = 32; // picked up: no longer drawn, updated or collected

// Light-particle kinds: the Id of an emitter template of "Particles.ini".
constexpr int LIGHT_NONE = 0;
constexpr int LIGHT_TORCH = 1;
constexpr int LIGHT_TORCH_SM = 2;
constexpr int LIGHT_TELEPORT = 4;
constexpr int LIGHT_FOUNTAIN = 8;
constexpr int LIGHT_BLUE = 16;

constexpr int BEHAVIOUR_BLOCK_WAY = 0;
constexpr int BEHAVIOUR_OTHER = 1;
constexpr int BEHAVIOUR_PICKUP = 2;
constexpr int BEHAVIOUR_ENDLEVEL = 4;

// Most models an object may have.
constexpr int OBJECT_MAX_MODELS = 65535;

// Size of the four sound name fields.
constexpr int OBJECT_SOUND_SIZE = 256;

struct Object {
    char* Name; // the kind name
    int nCell;  // where it stands, set by the level builder
    int nColumn;
    int nRow;
    int Animation; // ANIM_*
    int Anim_Start;
    int nFromModel; // the drawn model is interpolated from this model to nToModel
    int nToModel;
    char Sound[OBJECT_SOUND_SIZE]; // stored only, nothing is played
    char SoundOn[OBJECT_SOUND_SIZE];
    char SoundOff[OBJECT_SOUND_SIZE];
    char SoundActive[OBJECT_SOUND_SIZE];
    int Lightparticle;   // LIGHT_*
    int nParticleSystem; // the last light's live system, -1 for none
    int Model_Num;
    // Per model, Model_Num entries each.
    int* Time;     // forward transition, ms
    int* BackTime; // backward transition, ms
    int* Status;   // 1 "On", else 0
    int* Points;
    int* Healthpoints;
    int* Keypoints; // ANIM_KEY_1/2/3 for a key
    int* Behaviour; // BEHAVIOUR_*
    // The model drawn and lit in the world: a separate load of model Anim_Start, with the
    // same meshes, vertex and face counts as every entry of pModels.
    Model* pShownModel;
    Model** pModels;
    int nAnimClock; // clock at the start of the current transition
};

// Index of the first entry of the file named like name (ignoring case), or -1 (also when
// "Object_Num" or a name before the match is missing).
int Object_Find(const char* name, const char* file);
// Why a model stopped an object's load: missing or no 3DS file, loaded without a mesh, or
// of another shape than a second model of the object.
enum Object_Failure { OBJECT_FAILED_LOAD, OBJECT_FAILED_NO_MESH, OBJECT_FAILED_SHAPE };
// The model file (as the entry names it) that stopped the last Object_Load, and why; for
// OBJECT_FAILED_SHAPE the two models in the entry's order, the second in
// szObjectFailedOther. Empty when that load failed otherwise or succeeded.
constexpr int OBJECT_FILE_SIZE = 256;
extern char szObjectFailedModel[OBJECT_FILE_SIZE];
extern char szObjectFailedOther[OBJECT_FILE_SIZE];
extern int nObjectFailure;
// A new object of entry index with its models loaded, or null. Also null when the entry
// has no model, Anim_Start is not one of its models, or its models do not match each
// other mesh by mesh (the animation walks them in parallel).
Object* Object_Load(int index, const char* file);
// A new object with copies of everything the loaded object owns, as if loaded again
// (its clock is read anew), or null. For objects not yet placed or given textures.
Object* Object_Copy(const Object* object);
// Frees everything the object owns, not the record itself (for entries of a table).
void Object_Release(Object* object);
// Frees the object and the record (null is fine).
void Object_Free(Object* object);
