// The display's state, for tests that check what the set-up made.
#pragma once

#include "platform/ddraw.h"

extern LPDIRECTDRAW7 lpDD;
extern LPDIRECTDRAWSURFACE7 lpDDSPrimary;
extern LPDIRECTDRAWSURFACE7 lpDDSBack;
extern LPDIRECTDRAWSURFACE7 lpDDSOne;
extern LPDIRECTDRAWSURFACE7 lpDDSTwo;
extern int bFlip;
