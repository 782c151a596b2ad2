// Small levels built in memory for the play tests: a maze from rows of text, an empty
// world, and objects of one-mesh models placed by hand, installed as the loaded level.
#pragma once

#include "game/levels.h"
#include "models/model.h"
#include "world/maze.h"
#include "world/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One model (state) of a hand-made object.
struct Play_Model {
    int nTime = 100;
    int nBackTime = 0;
    int nStatus = 0;
    int nPoints = 0;
    int nHealth = 0;
    int nKeypoints = 0;
    int nBehaviour = BEHAVIOUR_OTHER;
    float fX = 0; // the one vertex's x and red light, and the face plane's d
    float fR = 0;
};

// A maze of the rows ('#' solid), every open cell seeing every open cell (itself
// included), the start at (start_x, start_y); pCellObject all -1.
Maze* Play_Make_Maze(const std::vector<std::string>& rows, float start_x = 0, float start_y = 0);

// A one-mesh model with one vertex and one face whose plane is (0, 0, 0, x).
Model* Play_Make_Model(float x, float r);

class Play_Level : public ::testing::Test {
protected:
    Player player = {};

    void TearDown() override;
    // Installs the maze and an empty world (one empty mesh per cell) as the loaded level,
    // the player at the centre of (column, row) facing +z, a 640 x 480 screen.
    void Install(const std::vector<std::string>& rows, int column = 0, int row = 0);
    // Places an object in the cell with the models given; it starts at model start.
    Object* Place(int column, int row, int animation, const std::vector<Play_Model>& models,
                  int start = 0, int light = LIGHT_NONE);
    void Put_Player(float x, float z);
    float X() const { return player.mView.m[12]; }
    float Z() const { return player.mView.m[14]; }
};
