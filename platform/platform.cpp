// The platform layer on SDL2.
#include "platform/win32.h"
