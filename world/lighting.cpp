#include "world/lighting.h"
