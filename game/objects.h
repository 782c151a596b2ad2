// Object logic: the effect of the object in the player's cell, the animations of the
// objects he can see, key-locked objects, the exit and death.
#pragma once

struct Object;
struct Sector;

// One frame of object logic, after the player has moved.
void Objects_Update();
// The shown model := the from-model and the to-model blended by f (clamped to 0..1, a
// NaN taken as 0): positions, the red light and the face planes.
void Objects_Morph(Object* object, int from, int to, float f);

// The object standing in the cell of that sector index, or null.
Object* Objects_In_Sector(int index);
// The sector of the player's cell, or null when he is outside the grid (or no level is
// loaded).
const Sector* Player_Sector();

// Nearer than this to an object, the player opens it.
constexpr float OBJECT_NEAR = 85.0f;
