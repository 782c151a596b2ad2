/*
 * Loads the objects a level places from an object definition file. Object_Load reads the plain
 * fields key by key through Reader and checks Model_Num and Anim_Start. Load_Models then reads
 * every model's eight keys through one Ini index. It loads each model file plus a separate shown
 * model, and checks that each has meshes and shares the shown model's shape. A failure records why
 * in nObjectFailure, and names the files in szObjectFailedModel and szObjectFailedOther.
 * Object_Copy deep-copies a loaded object through Copy_Model and Copy_Mesh, and Object_Release and
 * Object_Free release either kind.
 */
#include "world/object.h"

#include "common/clock.h"
#include "common/ini.h"
#include "models/model_load.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Reset at the start of each Object_Load; the failure kind stays OBJECT_FAILED_LOAD unless a model
// step names another.
char szObjectFailedModel[OBJECT_FILE_SIZE];
char szObjectFailedOther[OBJECT_FILE_SIZE];
int nObjectFailure = OBJECT_FAILED_LOAD;

namespace {

// Every text of the file is read into a buffer of this size.
constexpr int TEXT_SIZE = 255;

struct Keyword {
    const char* szText;
    int nValue;
};

// Matched ignoring case; text found in no table gets the default passed to Translate.
const Keyword kLightKinds[] = {{"Torch", LIGHT_TORCH},
                               {"Torch_Sm", LIGHT_TORCH_SM},
                               {"Teleport", LIGHT_TELEPORT},
                               {"Fountain", LIGHT_FOUNTAIN},
                               {"Blue_Light", LIGHT_BLUE}};
const Keyword kAnimations[] = {{"On_Off", ANIM_ON_OFF},
                               {"Animated", ANIM_ANIMATED},
                               {"On_Off_Key_1", ANIM_KEY_1},
                               {"On_Off_Key_2", ANIM_KEY_2},
                               {"On_Off_Key_3", ANIM_KEY_3}};
const Keyword kBehaviours[] = {{"Block_Way", BEHAVIOUR_BLOCK_WAY},
                               {"Pickup", BEHAVIOUR_PICKUP},
                               {"Endlevel", BEHAVIOUR_ENDLEVEL}};
// "On" gives status 1, and any other text gives 0.
const Keyword kStatus[] = {{"On", 1}};

// The value of the first word equal to text ignoring case, or other.
template <size_t N> int Translate(const char* text, const Keyword (&words)[N], int other) {
    for (const Keyword& w : words)
        if (strcasecmp(text, w.szText) == 0) return w.nValue;
    return other;
}

// Transition times are stored at one and a half times the file's value, truncated; the
// product is kept inside int so a huge value cannot overflow.
int Scaled_Time(int value) {
    // 7 gives 10.5, stored as 10; -3 gives -4.5, stored as -4, since the cast truncates toward
    // zero.
    double t = value * 1.5;
    if (t >= (double)INT_MAX) return INT_MAX;
    if (t <= (double)INT_MIN) return INT_MIN;
    return (int)t;
}

// Reads keys of one object; every read must find its key.
struct Reader {
    const char* szFile;
    char szKey[96];
    char* pText;

    // Always passes both numbers; a format with one %d ignores the second.
    void Key(const char* format, int i, int j) { snprintf(szKey, sizeof szKey, format, i, j); }
    int Text(const char* format, int i, int j = 0) {
        Key(format, i, j);
        return Ini_Read_String(szFile, szKey, &pText, TEXT_SIZE) == 1;
    }
    int Int(const char* format, int i, int j, int* value) {
        Key(format, i, j);
        return Ini_Read_Int(szFile, szKey, value) == 1;
    }
};

// A model of the same shape as the shown one: the animation copies vertex data mesh by
// mesh and vertex by vertex between them.
int Same_Shape(const Model* a, const Model* b) {
    if (a->nMeshes != b->nMeshes) return 0;
    for (int m = 0; m < a->nMeshes; m++) {
        if (a->pMeshes[m].nVertices != b->pMeshes[m].nVertices) return 0;
        if (a->pMeshes[m].nFaces != b->pMeshes[m].nFaces) return 0;
    }
    return 1;
}

// A load stopped by the model (and the other one, for a shape that differs): 0.
int Model_Failed(int why, const std::string& model, const std::string& other = "") {
    nObjectFailure = why;
    snprintf(szObjectFailedModel, sizeof szObjectFailedModel, "%s", model.c_str());
    snprintf(szObjectFailedOther, sizeof szObjectFailedOther, "%s", other.c_str());
    return 0;
}

// Reads, in order, Name (duplicated), Lightparticle, the four sounds cut to OBJECT_SOUND_SIZE,
// Animation, Model_Num and Anim_Start. The first missing key fails.
int Load_Fields(Object* o, int i, Reader& r) {
    if (!r.Text("Object[%d].Name", i)) return 0;
    o->Name = strdup(r.pText);
    if (!o->Name) return 0;
    if (!r.Text("Object[%d].Lightparticle", i)) return 0;
    o->Lightparticle = Translate(r.pText, kLightKinds, LIGHT_NONE);
    char* sounds[] = {o->Sound, o->SoundOn, o->SoundOff, o->SoundActive};
    const char* keys[] = {"Object[%d].Sound", "Object[%d].SoundOn", "Object[%d].SoundOff",
                          "Object[%d].SoundActive"};
    for (int k = 0; k < 4; k++) {
        if (!r.Text(keys[k], i)) return 0;
        snprintf(sounds[k], OBJECT_SOUND_SIZE, "%s", r.pText);
    }
    if (!r.Text("Object[%d].Animation", i)) return 0;
    o->Animation = Translate(r.pText, kAnimations, ANIM_NONE);
    if (!r.Int("Object[%d].Model_Num", i, 0, &o->Model_Num)) return 0;
    if (!r.Int("Object[%d].Anim_Start", i, 0, &o->Anim_Start)) return 0;
    return 1;
}

// The families of a model's keys, in the order they are read.
enum {
    kModelName,
    kModelTime,
    kModelBackTime,
    kModelPoints,
    kModelHealth,
    kModelKeys,
    kModelStatus,
    kModelBehaviour,
    kModelFields
};

// The per-model arrays are all made before any key is read, so a failure part way leaves
// Object_Free a record it can release.
int Load_Models(Object* o, int i, Reader& r) {
    const int n = o->Model_Num;
    o->pModels = (Model**)calloc((size_t)n, sizeof(Model*));
    int** arrays[] = {&o->Time,         &o->BackTime,  &o->Status,   &o->Points,
                      &o->Healthpoints, &o->Keypoints, &o->Behaviour};
    if (!o->pModels) return 0;
    for (int** a : arrays) {
        *a = (int*)calloc((size_t)n, sizeof(int));
        if (!*a) return 0;
    }
    // The models' keys in one pass: a scan of the file per key made an object of many
    // models quadratic. Every model needs all of them.
    static const char* const kFields[kModelFields] = {
        "Name", "Time", "BackTime", "Points", "Healthpoints", "Keypoints", "Status", "Behaviour"};
    char formats[kModelFields][96];
    const char* names[kModelFields];
    for (int f = 0; f < kModelFields; f++) {
        snprintf(formats[f], sizeof formats[f], "Object[%d].Model[%%d].%s", i, kFields[f]);
        names[f] = formats[f];
    }
    Ini_Index* index = nullptr;
    // The load goes on only when the index reports exactly n.
    int ok = Ini_Index_Count_Run(r.szFile, names, kModelFields, n, &index) == n;
    auto Text = [&](int field, int j) {
        return Ini_Index_Read_String(index, field, j, &r.pText, TEXT_SIZE) == 1;
    };
    auto Int = [&](int field, int j, int* value) {
        return Ini_Index_Read_Int(index, field, j, value) == 1;
    };
    // The model named by the text just read; the level's failure names one that fails.
    auto Load = [&](Model** model) {
        *model = Model_Load(r.pText);
        // A model that does not load records its file name as the failure and gives 0.
        return *model != nullptr || Model_Failed(OBJECT_FAILED_LOAD, r.pText);
    };
    std::vector<std::string> files((size_t)n);
    for (int j = 0; ok && j < n; j++) {
        int v = 0;
        ok = Text(kModelName, j);
        // Each file name is kept, so the mesh and shape checks can name the model that fails.
        if (ok) files[(size_t)j] = r.pText;
        ok = ok && Load(&o->pModels[j]);
        ok = ok && Int(kModelTime, j, &v);
        if (ok) o->Time[j] = Scaled_Time(v);
        ok = ok && Int(kModelBackTime, j, &v);
        if (ok) o->BackTime[j] = Scaled_Time(v);
        ok = ok && Int(kModelPoints, j, &o->Points[j]) &&
             Int(kModelHealth, j, &o->Healthpoints[j]) && Int(kModelKeys, j, &o->Keypoints[j]) &&
             Text(kModelStatus, j);
        if (ok) o->Status[j] = Translate(r.pText, kStatus, 0);
        ok = ok && Text(kModelBehaviour, j);
        if (ok) o->Behaviour[j] = Translate(r.pText, kBehaviours, BEHAVIOUR_OTHER);
    }
    // The shown model is a copy of its own, since the animation rewrites its vertices.
    ok = ok && Text(kModelName, o->Anim_Start);
    Ini_Index_Free(index);
    if (!ok || !Load(&o->pShownModel)) return 0;
    const std::string& shown = files[(size_t)o->Anim_Start];
    // The checks run only once every model has loaded, and the first model without a mesh or with
    // another shape stops the load.
    if (o->pShownModel->nMeshes < 1) return Model_Failed(OBJECT_FAILED_NO_MESH, shown);
    for (int j = 0; j < n; j++) {
        if (o->pModels[j]->nMeshes < 1)
            return Model_Failed(OBJECT_FAILED_NO_MESH, files[(size_t)j]);
        if (!Same_Shape(o->pShownModel, o->pModels[j]))
            return j < o->Anim_Start ? Model_Failed(OBJECT_FAILED_SHAPE, files[(size_t)j], shown)
                                     : Model_Failed(OBJECT_FAILED_SHAPE, shown, files[(size_t)j]);
    }
    return 1;
}

// A null source or a count of zero or less gives a null copy and success.
template <typename T> int Copy_Array(T** out, const T* in, int n) {
    *out = nullptr;
    if (!in || n <= 0) return 1;
    *out = (T*)malloc(sizeof(T) * (size_t)n);
    if (!*out) return 0;
    memcpy(*out, in, sizeof(T) * (size_t)n);
    return 1;
}

// A null source gives null and success; 0 only when strdup fails.
int Copy_Text(char** out, const char* in) {
    *out = in ? strdup(in) : nullptr;
    return !in || *out;
}

// After the plain copy, every owned pointer is cleared before any copying. A failure then leaves
// Model_Free only pointers this copy owns, or null. The first four key arrays use nPosKeys, and
// the other five nRotKeys.
int Copy_Mesh(Mesh* out, const Mesh* in) {
    *out = *in;
    out->szName = nullptr;
    float** keys[] = {&out->pPosFrame, &out->pPosX, &out->pPosY, &out->pPosZ, &out->pRotFrame,
                      &out->pRotAngle, &out->pRotX, &out->pRotY, &out->pRotZ};
    float* const from[] = {in->pPosFrame, in->pPosX, in->pPosY, in->pPosZ, in->pRotFrame,
                           in->pRotAngle, in->pRotX, in->pRotY, in->pRotZ};
    out->pFaces = nullptr;
    out->pVertices = nullptr;
    for (float** k : keys) *k = nullptr;
    if (!Copy_Text(&out->szName, in->szName)) return 0;
    for (int k = 0; k < 9; k++)
        if (!Copy_Array(keys[k], from[k], k < 4 ? in->nPosKeys : in->nRotKeys)) return 0;
    if (!Copy_Array(&out->pVertices, in->pVertices, in->nVertices)) return 0;
    if (!Copy_Array(&out->pFaces, in->pFaces, in->nFaces)) return 0;
    // Each face corner is moved to the same vertex index in the new array.
    for (int f = 0; f < in->nFaces; f++)
        for (int c = 0; c < 3; c++)
            out->pFaces[f].pVertex[c] = out->pVertices + (in->pFaces[f].pVertex[c] - in->pVertices);
    return 1;
}

// A deep copy of a model as loaded (textures are not loaded into object models yet).
Model* Copy_Model(const Model* in) {
    if (!in) return nullptr;
    Model* out = Model_Create();
    if (!out) return nullptr;
    out->nFrameStart = in->nFrameStart;
    out->nFrameEnd = in->nFrameEnd;
    int ok = 1;
    if (in->nMaterials > 0) {
        out->pMaterials = (Material*)calloc((size_t)in->nMaterials, sizeof(Material));
        ok = out->pMaterials != nullptr;
        if (ok) out->nMaterials = in->nMaterials;
    }
    for (int i = 0; ok && i < out->nMaterials; i++) {
        const Material& m = in->pMaterials[i];
        out->pMaterials[i].nType = m.nType;
        ok = !m.pTexture && Copy_Text(&out->pMaterials[i].szName, m.szName) &&
             Copy_Array(&out->pMaterials[i].pOffsetMap, m.pOffsetMap, m.pOffsetMap ? 256 * 256 : 0);
    }
    if (ok && in->nMeshes > 0) {
        out->pMeshes = (Mesh*)calloc((size_t)in->nMeshes, sizeof(Mesh));
        ok = out->pMeshes != nullptr;
        for (int i = 0; ok && i < in->nMeshes; i++) {
            ok = Copy_Mesh(&out->pMeshes[i], &in->pMeshes[i]);
            out->nMeshes = i + 1;
        }
    }
    if (ok && in->nLights > 0) {
        out->pLights = (Model_Light*)calloc((size_t)in->nLights, sizeof(Model_Light));
        ok = out->pLights != nullptr;
        for (int i = 0; ok && i < in->nLights; i++) {
            out->pLights[i] = in->pLights[i];
            out->pLights[i].szName = nullptr;
            out->nLights = i + 1;
            ok = Copy_Text(&out->pLights[i].szName, in->pLights[i].szName);
        }
    }
    if (ok && in->nCameras > 0) {
        out->pCameras = (Camera*)calloc((size_t)in->nCameras, sizeof(Camera));
        ok = out->pCameras != nullptr;
        for (int i = 0; ok && i < in->nCameras; i++) {
            const Camera& c = in->pCameras[i];
            Camera& d = out->pCameras[i];
            out->nCameras = i + 1;
            d.mPose = c.mPose;
            d.Position = c.Position;
            d.Target = c.Target;
            // The source's key pointers are cleared before copying, so a failed copy never frees
            // the source's arrays.
            d.Position.pKeys = d.Target.pKeys = nullptr;
            ok = Copy_Text(&d.szName, c.szName) &&
                 Copy_Array(&d.Position.pKeys, c.Position.pKeys, c.Position.nKeys) &&
                 Copy_Array(&d.Target.pKeys, c.Target.pKeys, c.Target.nKeys);
        }
    }
    if (!ok) {
        Model_Free(out);
        return nullptr;
    }
    return out;
}

} // namespace

// After the plain copy, the owned pointers are cleared. Name, the seven per-model arrays, every
// model and the shown model are then copied anew, and any failure frees the partial copy. The
// animation clock restarts at the copy.
Object* Object_Copy(const Object* in) {
    Object* o = (Object*)calloc(1, sizeof(Object));
    if (!o) return nullptr;
    *o = *in;
    o->Name = nullptr;
    o->pShownModel = nullptr;
    o->pModels = nullptr;
    int** arrays[] = {&o->Time,         &o->BackTime,  &o->Status,   &o->Points,
                      &o->Healthpoints, &o->Keypoints, &o->Behaviour};
    const int* from[] = {in->Time,         in->BackTime,  in->Status,   in->Points,
                         in->Healthpoints, in->Keypoints, in->Behaviour};
    for (int** a : arrays) *a = nullptr;
    int ok = Copy_Text(&o->Name, in->Name);
    // Each of the seven arrays holds Model_Num entries.
    for (int k = 0; ok && k < 7; k++) ok = Copy_Array(arrays[k], from[k], in->Model_Num);
    if (ok) {
        o->pModels = (Model**)calloc((size_t)in->Model_Num, sizeof(Model*));
        ok = o->pModels != nullptr;
    }
    for (int j = 0; ok && j < in->Model_Num; j++)
        ok = (o->pModels[j] = Copy_Model(in->pModels[j])) != nullptr;
    ok = ok && (o->pShownModel = Copy_Model(in->pShownModel)) != nullptr;
    if (!ok) {
        Object_Free(o);
        return nullptr;
    }
    o->nAnimClock = Clock_Now();
    return o;
}

// The index of the first object whose name equals name ignoring case; -1 when Object_Num is
// missing or no name matches.
int Object_Find(const char* name, const char* file) {
    int count = 0;
    if (Ini_Read_Int(file, "Object_Num", &count) != 1) return -1;
    // The names in one pass: a scan of the file per name would make a long file
    // quadratic.
    Ini_Index* index = nullptr;
    const char* const kNameFormat = "Object[%d].Name";
    const int names = Ini_Index_Count_Run(file, &kNameFormat, 1, count, &index);
    char text[TEXT_SIZE];
    char* pText = text;
    int found = -1;
    for (int i = 0; i < names && found < 0; i++) {
        Ini_Index_Read_String(index, 0, i, &pText, TEXT_SIZE);
        if (strcasecmp(text, name) == 0) found = i;
    }
    Ini_Index_Free(index);
    return found;
}

// Loads object index, or returns null with the failure fields set. The text buffer is freed before
// returning in every case.
Object* Object_Load(int index, const char* file) {
    szObjectFailedModel[0] = 0;
    szObjectFailedOther[0] = 0;
    nObjectFailure = OBJECT_FAILED_LOAD;
    char* text = (char*)malloc(OBJECT_SOUND_SIZE);
    Object* o = (Object*)calloc(1, sizeof(Object));
    if (!text || !o) {
        free(text);
        free(o);
        return nullptr;
    }
    // Set to -1 before any read, as Object_Release leaves it.
    o->nParticleSystem = -1;
    Reader r = {file, {}, text};
    int ok = Load_Fields(o, index, r);
    // The object logic indexes the per-model arrays with Anim_Start.
    ok = ok && o->Model_Num >= 1 && o->Model_Num <= OBJECT_MAX_MODELS;
    ok = ok && o->Anim_Start >= 0 && o->Anim_Start < o->Model_Num;
    ok = ok && Load_Models(o, index, r);
    free(text);
    if (!ok) {
        Object_Free(o);
        return nullptr;
    }
    // The animation starts at rest on the Anim_Start model, with its clock at the load.
    o->nFromModel = o->Anim_Start;
    o->nToModel = o->Anim_Start;
    o->nAnimClock = Clock_Now();
    return o;
}

// Frees what the object owns and zeroes the record, leaving nParticleSystem at -1. The record
// itself stays and may be released again; null does nothing.
void Object_Release(Object* o) {
    if (!o) return;
    if (o->pModels)
        for (int j = 0; j < o->Model_Num; j++) Model_Free(o->pModels[j]);
    Model_Free(o->pShownModel);
    free(o->pModels);
    free(o->Name);
    free(o->Time);
    free(o->BackTime);
    free(o->Status);
    free(o->Points);
    free(o->Healthpoints);
    free(o->Keypoints);
    free(o->Behaviour);
    memset(o, 0, sizeof *o);
    o->nParticleSystem = -1;
}

// For records from Object_Load or Object_Copy: releases the contents, then the record.
void Object_Free(Object* o) {
    Object_Release(o);
    free(o);
}
