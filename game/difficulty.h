// The difficulty screen: the scene "Difficulity.3ds", lit once in grey with a particle
// system at each light, seen from one standing view per choice; Left and Right fly the
// camera in 3000 ms to the view of the next choice, Enter starts play, Escape goes back.
#pragma once

#include <cstdint>

struct Model;

constexpr int DIFFICULTY_EASY = 0;
constexpr int DIFFICULTY_MEDIUM = 1;
constexpr int DIFFICULTY_NIGHTMARE = 2;

extern Model* pDifficultyScene; // while the screen is open
extern int nDifficulty;
extern int nPrevDifficulty; // the choice the camera flight starts from
extern int nDifficultyTime; // clock of the last change of choice
extern int nCamEasyMed;
extern int nCamMedHard;
extern int nCamOther;

void Difficulty_Draw(uint32_t* frame);
void Difficulty_Confirm();
void Difficulty_Cancel();
void Difficulty_Next();
void Difficulty_Prev();
// 1 when the screen is open (STATE_DIFFICULTY), 0 when the scene or a texture is missing.
int Difficulty_Init();
void Difficulty_Free();
