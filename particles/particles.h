// Particle emitter templates read from "Particles.ini", and the live particle systems
// made from them. Other components know a live system only by its integer handle.
#pragma once

#include <cstdint>

#include "models/matrix.h"
#include "models/model.h"

struct Particle {
    int bAlive;
    float fPos[3];
    float fVel[3];
    float fAccel[3];
    int nLife;
    int nBirth;
    int nLastTime;
    float fSize;
    float fSizeRate;
};

// One layout for templates and live systems; a live system copies its template.
struct Particle_System {
    char* Name;
    int Id;
    ::Material Material;
    int Particle_Buffer;
    Particle* pParticles;
    int Quantum;
    int Interval;
    int nLastBurst;
    int nLastUpdate;
    int Life_Min;
    int Life_Dta;
    float Vel_Min;
    float Vel_Dta;
    float Accel_Min;
    float Accel_Dta;
    float Size_Min;
    float Size_Dta;
    float Angle_Min;
    float Angle_Dta;
    float Spread_Min;
    float Spread_Dta;
    float Allow_Gravity;
    float fGravity[3];
    Matrix mPlacement;
    float fAxisZ[3];
    float fAxisY[3];
    float fAxisX[3];
    float Light_R;
    float Light_G;
    float Light_B;
};

// The most slots a live system takes: a system whose template asks for more is not made.
constexpr int PARTICLE_BUFFER_MAX = 65536;

extern int Emitter_Num;
extern Particle_System* Emitter;

extern int nLiveSystems;
extern Particle_System* pLiveSystems;
extern float fParticleTimeScale;

// 1 when every template and its texture loaded, else 0.
int Particles_Init(const char* file);
// After a 0 from Particles_Init: the file it stopped at, the definition file or the
// texture of a template.
const char* Particles_Failed_File();
void Particles_Free();
// The first template with this Id, or null.
Particle_System* Particles_Find_Emitter(int id);

// Handle of the new system, or -1: no such template, no placement, memory out, or a
// buffer above PARTICLE_BUFFER_MAX.
int Particles_Create_System(int id, const Matrix* placement, float gx, float gy, float gz);
// Number of live systems afterwards.
int Particles_Delete_System(int handle);
void Particles_Update_System(int handle);
// 0 when the handle lies outside the table.
int Particles_Draw_System(int handle, uint32_t* frame, const Matrix* camera);
Particle* Particles_Find_Free(Particle_System* system);
float Particles_Random();
