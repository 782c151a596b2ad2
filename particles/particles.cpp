#include "particles/particles.h"

// Placeholders until the particle systems land.
int Emitter_Num = 0;
Particle_System* Emitter = nullptr;
int nLiveSystems = 0;
Particle_System* pLiveSystems = nullptr;
float fParticleTimeScale = 1.0f;

int Particles_Init(const char*) {
    return 1;
}
void Particles_Free() {}
Particle_System* Particles_Find_Emitter(int) {
    return nullptr;
}
int Particles_Create_System(int, const Matrix*, float, float, float) {
    return -1;
}
int Particles_Delete_System(int) {
    return nLiveSystems;
}
void Particles_Update_System(int) {}
int Particles_Draw_System(int, uint32_t*, const Matrix*) {
    return 0;
}
Particle* Particles_Find_Free(Particle_System*) {
    return nullptr;
}
float Particles_Random() {
    return 0.0f;
}
