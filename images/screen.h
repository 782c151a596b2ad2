// The game's copy of the screen size, set by Game_Init. It sits this low because the
// masked image blending takes its width as the frame's row length.
#pragma once

struct Screen_Size {
    int nWidth;
    int nHeight;
};

extern Screen_Size Screen;
