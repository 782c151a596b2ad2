#include "particles/particles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/clock.h"
#include "common/ini.h"
#include "common/path.h"
#include "images/texture.h"
#include "images/texture_files.h"
#include "render/render.h"

int Emitter_Num = 0;
Particle_System* Emitter = nullptr;
int nLiveSystems = 0;
Particle_System* pLiveSystems = nullptr;
float fParticleTimeScale = 1.0f;

namespace {

constexpr int kTextSize = 255; // at most 254 characters of a name or material

// The file the last Particles_Init stopped at, for start-up to name.
std::string g_FailedFile;

char* Copy_Text(const char* text) {
    const size_t n = std::strlen(text) + 1;
    char* copy = (char*)std::malloc(n);
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// The keys of a template after "Emitter[%d].", one family of the index each.
const char* const kFields[] = {
    "Name",          "Id",       "Material", "Particle_Buffer", "Quantum",   "Interval",
    "Allow_Gravity", "Life_Min", "Life_Dta", "Vel_Min",         "Vel_Dta",   "Accel_Min",
    "Accel_Dta",     "Size_Min", "Size_Dta", "Angle_Min",       "Angle_Dta", "Spread_Min",
    "Spread_Dta",    "Light_R",  "Light_G",  "Light_B"};
constexpr int kFieldCount = int(sizeof kFields / sizeof kFields[0]);

int Field(const char* name) {
    for (int k = 0; k < kFieldCount; k++)
        if (std::strcmp(kFields[k], name) == 0) return k;
    return -1;
}

// Every template has to name each of its keys once, "Emitter[i]." at the least, so a
// count beyond this can never load; refusing it spares a table of that size.
long Most_Templates(const char* file) {
    FILE* f = File_Open(file, "rb");
    if (!f) return 0;
    const long bytes = File_Bytes_Left(f);
    std::fclose(f);
    return bytes < 0 ? 0 : bytes / 11;
}

// The reads of one key of template i, from the index as the per-key readers give them.
int Read_Int(const Ini_Index* file, int i, const char* field, int* value) {
    return Ini_Index_Read_Int(file, Field(field), i, value) == 1;
}

int Read_Float(const Ini_Index* file, int i, const char* field, float* value) {
    return Ini_Index_Read_Float(file, Field(field), i, value) == 1;
}

int Read_Text(const Ini_Index* file, int i, const char* field, char* scratch, char** stored) {
    if (Ini_Index_Read_String(file, Field(field), i, &scratch, kTextSize) != 1) return 0;
    *stored = Copy_Text(scratch);
    return *stored != nullptr;
}

// One template, its keys in the file's documented order; 0 at the first that fails.
int Read_Template(const Ini_Index* file, int i, char* scratch, Particle_System* e) {
    if (!Read_Text(file, i, "Name", scratch, &e->Name)) return 0;
    if (!Read_Int(file, i, "Id", &e->Id)) return 0;
    if (!Read_Text(file, i, "Material", scratch, &e->Material.szName)) return 0;
    // The path is built apart from the scratch text: a name of 254 characters plus the
    // extension would not fit there.
    const std::string texture = std::string(scratch) + ".atx";
    if (!Texture_Load_ATX(texture.c_str(), &e->Material)) {
        g_FailedFile = texture;
        return 0;
    }
    return Read_Int(file, i, "Particle_Buffer", &e->Particle_Buffer) &&
           Read_Int(file, i, "Quantum", &e->Quantum) &&
           Read_Int(file, i, "Interval", &e->Interval) &&
           Read_Float(file, i, "Allow_Gravity", &e->Allow_Gravity) &&
           Read_Int(file, i, "Life_Min", &e->Life_Min) &&
           Read_Int(file, i, "Life_Dta", &e->Life_Dta) &&
           Read_Float(file, i, "Vel_Min", &e->Vel_Min) &&
           Read_Float(file, i, "Vel_Dta", &e->Vel_Dta) &&
           Read_Float(file, i, "Accel_Min", &e->Accel_Min) &&
           Read_Float(file, i, "Accel_Dta", &e->Accel_Dta) &&
           Read_Float(file, i, "Size_Min", &e->Size_Min) &&
           Read_Float(file, i, "Size_Dta", &e->Size_Dta) &&
           Read_Float(file, i, "Angle_Min", &e->Angle_Min) &&
           Read_Float(file, i, "Angle_Dta", &e->Angle_Dta) &&
           Read_Float(file, i, "Spread_Min", &e->Spread_Min) &&
           Read_Float(file, i, "Spread_Dta", &e->Spread_Dta) &&
           Read_Float(file, i, "Light_R", &e->Light_R) &&
           Read_Float(file, i, "Light_G", &e->Light_G) &&
           Read_Float(file, i, "Light_B", &e->Light_B);
}

// A float truncated toward zero, held to the int range.
int Clamp_To_Int(float value) {
    if (!(value > -2147483648.0f)) return value != value ? 0 : INT32_MIN;
    if (value >= 2147483648.0f) return INT32_MAX;
    return (int)value;
}

// The lowest free slot at or above *from, which is left at that slot.
Particle* Find_Free_From(Particle_System* system, int* from) {
    if (!system || !system->pParticles) return nullptr;
    for (int& i = *from; i < system->Particle_Buffer; i++)
        if (system->pParticles[i].bAlive == 0) return &system->pParticles[i];
    return nullptr;
}

void Give_Birth(Particle_System* s, Particle* p) {
    p->fSize = Particles_Random() * s->Size_Dta + s->Size_Min;
    const int life = Clamp_To_Int(Particles_Random() * (float)s->Life_Dta + (float)s->Life_Min);
    p->fSizeRate = (float)-(p->fSize / (life * 0.7));
    for (int k = 0; k < 3; k++)
        p->fPos[k] = s->mPlacement.m[12 + k] + (Particles_Random() * s->Spread_Dta + s->Spread_Min);
    const float phi = Particles_Random() * 6.2831855f;
    const float theta = Particles_Random() * s->Angle_Dta + s->Angle_Min;
    const float st = std::sin(theta), ct = std::cos(theta);
    const float sp = std::sin(phi), cp = std::cos(phi);
    float d[3];
    for (int k = 0; k < 3; k++)
        d[k] = st * (sp * s->fAxisZ[k] + cp * s->fAxisX[k]) + ct * s->fAxisY[k];
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; k++) d[k] /= length;
    const float speed = Particles_Random() * s->Vel_Dta + s->Vel_Min;
    for (int k = 0; k < 3; k++) p->fVel[k] = speed * d[k];
    const float a = Particles_Random() * s->Accel_Dta + s->Accel_Min;
    for (int k = 0; k < 3; k++) p->fAccel[k] = a * p->fVel[k] + s->fGravity[k];
    // Lives shorten with a coarser time scale; below 1 it has no whole part to divide by.
    const float scale = fParticleTimeScale;
    const int divisor = scale >= 1.0f && scale < 2147483648.0f ? (int)scale : 1;
    p->nLife = life / divisor;
    p->nBirth = Clock_Now();
    p->nLastTime = Clock_Now();
    p->bAlive = 1;
}

} // namespace

int Particles_Init(const char* file) {
    Particles_Free(); // a second start-up must not leak the first
    fParticleTimeScale = 1.0f;
    if (!file) return 0;
    g_FailedFile = file;
    char* scratch = (char*)std::malloc(256);
    if (!scratch) return 0;
    int count = 0;
    if (Ini_Read_Int(file, "Emitter_Num", &count) != 1 || count < 0 ||
        count > Most_Templates(file)) {
        std::free(scratch);
        return 0;
    }
    if (count > 0) {
        // Zeroed, so that freeing a table filled only in part frees nothing stray.
        Emitter = (Particle_System*)std::calloc((size_t)count, sizeof(Particle_System));
        if (!Emitter) {
            std::free(scratch);
            return 0;
        }
    }
    Emitter_Num = count;
    // Every key of every template in one pass: a scan of the file per key would make a
    // long file quadratic.
    std::string formats[kFieldCount];
    const char* names[kFieldCount];
    for (int k = 0; k < kFieldCount; k++) {
        formats[k] = std::string("Emitter[%d].") + kFields[k];
        names[k] = formats[k].c_str();
    }
    Ini_Index* index = Ini_Index_Build(file, names, kFieldCount, count, INI_PIECE_GAME);
    int ok = 1;
    for (int i = 0; ok && i < count; i++) ok = Read_Template(index, i, scratch, &Emitter[i]);
    Ini_Index_Free(index);
    std::free(scratch);
    return ok;
}

const char* Particles_Failed_File() {
    return g_FailedFile.c_str();
}

void Particles_Free() {
    for (int i = 0; i < Emitter_Num && Emitter; i++) {
        Particle_System* e = &Emitter[i];
        std::free(e->Name);
        std::free(e->Material.szName);
        Texture_Free(e->Material.pTexture);
        e->Name = nullptr;
        e->Material.szName = nullptr;
        e->Material.pTexture = nullptr;
    }
    for (int i = 0; i < nLiveSystems && pLiveSystems; i++) std::free(pLiveSystems[i].pParticles);
    std::free(Emitter);
    std::free(pLiveSystems);
    Emitter = nullptr;
    Emitter_Num = 0;
    pLiveSystems = nullptr;
    nLiveSystems = 0;
}

Particle_System* Particles_Find_Emitter(int id) {
    for (int i = 0; i < Emitter_Num && Emitter; i++)
        if (Emitter[i].Id == id) return &Emitter[i];
    return nullptr;
}

int Particles_Create_System(int id, const Matrix* placement, float gx, float gy, float gz) {
    const Particle_System* t = Particles_Find_Emitter(id);
    if (!t || !placement) return -1;
    const int h = nLiveSystems;
    Particle_System* grown =
        (Particle_System*)std::realloc(pLiveSystems, (size_t)(h + 1) * sizeof(Particle_System));
    if (!grown) return -1;
    pLiveSystems = grown;
    Particle_System* s = &pLiveSystems[h];
    std::memset(s, 0, sizeof(*s));
    s->Name = t->Name;
    s->Material = t->Material;
    s->Particle_Buffer = t->Particle_Buffer;
    s->Id = h;
    // A buffer of no slots gives a system that never emits. One above the limit fails as
    // memory running out would: the number alone could ask for gigabytes.
    if (s->Particle_Buffer > 0) {
        s->pParticles = s->Particle_Buffer <= PARTICLE_BUFFER_MAX
                            ? (Particle*)std::calloc((size_t)s->Particle_Buffer, sizeof(Particle))
                            : nullptr;
        if (!s->pParticles) {
            Particle_System* shrunk = (Particle_System*)std::realloc(
                pLiveSystems, (size_t)(h > 0 ? h : 1) * sizeof(Particle_System));
            if (shrunk) pLiveSystems = shrunk;
            return -1;
        }
    }
    s->Light_R = t->Light_R;
    s->Light_G = t->Light_G;
    s->Light_B = t->Light_B;
    s->Quantum = t->Quantum;
    s->Interval = t->Interval;
    s->Life_Min = t->Life_Min;
    s->Life_Dta = t->Life_Dta;
    s->Vel_Min = t->Vel_Min;
    s->Vel_Dta = t->Vel_Dta;
    s->Accel_Min = t->Accel_Min;
    s->Accel_Dta = t->Accel_Dta;
    s->Size_Min = t->Size_Min;
    s->Size_Dta = t->Size_Dta;
    s->Spread_Min = t->Spread_Min;
    s->Spread_Dta = t->Spread_Dta;
    s->Allow_Gravity = t->Allow_Gravity;
    s->Angle_Min = t->Angle_Min * 0.017453292f;
    s->Angle_Dta = t->Angle_Dta * 0.017453292f;
    s->fGravity[0] = gx * s->Allow_Gravity;
    s->fGravity[1] = gy * s->Allow_Gravity;
    s->fGravity[2] = gz * s->Allow_Gravity;
    s->mPlacement = *placement;
    for (int k = 0; k < 3; k++) {
        s->fAxisZ[k] = placement->m[8 + k];
        s->fAxisY[k] = placement->m[4 + k];
        s->fAxisX[k] = placement->m[0 + k];
    }
    s->nLastBurst = Clock_Now();
    nLiveSystems = h + 1;
    return h;
}

int Particles_Delete_System(int handle) {
    int i = 0;
    while (i < nLiveSystems && pLiveSystems[i].Id != handle) i++;
    if (i == nLiveSystems) return nLiveSystems;
    std::free(pLiveSystems[i].pParticles);
    pLiveSystems[i] = pLiveSystems[nLiveSystems - 1];
    nLiveSystems--;
    if (nLiveSystems == 0) {
        std::free(pLiveSystems);
        pLiveSystems = nullptr;
    } else {
        Particle_System* shrunk = (Particle_System*)std::realloc(
            pLiveSystems, (size_t)nLiveSystems * sizeof(Particle_System));
        if (shrunk) pLiveSystems = shrunk;
    }
    return nLiveSystems;
}

void Particles_Update_System(int handle) {
    if (handle < 0 || handle >= nLiveSystems) return;
    Particle_System* s = &pLiveSystems[handle];
    for (int i = 0; i < s->Particle_Buffer && s->pParticles; i++) {
        Particle* p = &s->pParticles[i];
        if (p->bAlive == 0) continue;
        if (Clock_Since(Clock_Now(), p->nBirth) >= p->nLife) {
            p->bAlive = 0;
            continue;
        }
        const int now = Clock_Now();
        const float dt = (float)Clock_Since(now, p->nLastTime) / fParticleTimeScale;
        p->nLastTime = now;
        for (int k = 0; k < 3; k++) p->fPos[k] += dt * p->fVel[k];
        for (int k = 0; k < 3; k++) p->fVel[k] += dt * p->fAccel[k];
        if (Clock_Since(Clock_Now(), p->nBirth) >= 0.3 * p->nLife) p->fSize += dt * p->fSizeRate;
    }
    if (Clock_Since(Clock_Now(), s->nLastBurst) >= s->Interval) {
        // Each birth takes the lowest free slot; the slots below the last one taken are
        // all alive, so the search goes on from there rather than from 0.
        int from = 0;
        for (int q = 0; q < s->Quantum; q++) {
            Particle* p = Find_Free_From(s, &from);
            if (!p) break;
            Give_Birth(s, p);
        }
        s->nLastBurst = Clock_Now();
    }
    s->nLastUpdate = Clock_Now();
}

int Particles_Draw_System(int handle, uint32_t* frame, const Matrix* camera) {
    if (handle < 0 || handle >= nLiveSystems) return 0;
    if (!camera) return 0;
    Matrix V;
    Matrix_Identity(&V);
    // A singular camera sees nothing.
    if (!Matrix_Inverse(camera, &V)) return 1;
    const float* v = V.m;
    const Particle_System* s = &pLiveSystems[handle];
    for (int i = 0; i < s->Particle_Buffer && s->pParticles; i++) {
        const Particle* p = &s->pParticles[i];
        if (p->bAlive != 1) continue;
        const float x = p->fPos[0], y = p->fPos[1], z = p->fPos[2];
        const float qx = x * v[0] + y * v[4] + z * v[8] + v[12];
        const float qy = x * v[1] + y * v[5] + z * v[9] + v[13];
        const float qz = x * v[2] + y * v[6] + z * v[10] + v[14];
        Raster_Draw_Sprite(s->Material.pTexture, qx, qy, qz, p->fSize, frame);
    }
    return 1;
}

Particle* Particles_Find_Free(Particle_System* system) {
    int from = 0;
    return Find_Free_From(system, &from);
}

float Particles_Random() {
    return (float)(std::rand() % 1000) * 0.001f;
}
