// Loading a maze file, with its progress screen.
#pragma once

#include "world/maze.h"

#include <cstdint>

struct Image;

// Reads the maze file into a new Maze with its sectors and PVS lists, drawing a progress
// frame every 10th cell over the background (an image of width x height, or null).
// Null on any missing key, bad size or count, or failed allocation.
Maze* Maze_Load(const char* file, int width, int height, const Image* background);

// One progress frame, as drawn.
struct Maze_Progress_Frame {
    char szText[32]; // "Loading maze - %5.1f %%"
    int nTextX;
    int nTextY;
    int Lines[4][4];                    // the box outline, x1, y1, x2, y2 in drawing order
    int nBarX1, nBarY1, nBarX2, nBarY2; // the bar, both ends exclusive
};

// The frame after cell i of n on a width x height screen; final: the closing frame.
void Maze_Progress_Layout(int i, int n, int width, int height, int final,
                          Maze_Progress_Frame* frame);
// Draws a frame into the width x height pixels, over the background when there is one.
void Maze_Progress_Draw(const Maze_Progress_Frame* layout, uint32_t* pixels, int width, int height,
                        const Image* background);
