// The intro: the scene "QWorld.3ds" flown through by its first camera for 23 seconds,
// its "Bump_Map" material offset-mapped by a water ripple into which the polylines of
// "Intro.ini" were stamped, played backwards so the water settles into the lines.
#pragma once

#include <cstdint>

struct Model;

extern Model* pIntroScene;
extern int nBumpMaterial;     // index of "Bump_Map" in the scene's materials, -1 for none
extern int nIntroFrames;      // 200
extern uint8_t* pIntroFrames; // nIntroFrames maps of 256 x 256 bytes, or null

void Intro_Frame(uint32_t* frame);
void Intro_Skip();
// 1 when the intro is ready (it may run without its frames), 0 on a missing file.
int Intro_Init();
// After a 0 from Intro_Init: the file it stopped at ("QWorld.3ds", a texture,
// "Intro.ini"), or null when it ran out of memory.
const char* Intro_Failed_File();
