#include "game/objects.h"

// Placeholder until object logic lands.
void Objects_Update() {}
