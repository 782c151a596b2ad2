// Player control: the key table, mouse look, walking with collision against the maze.
#pragma once

struct Object;

void Game_Key_Down(int code);
void Game_Key_Up(int code);
// Turns the player and changes the pitch by the mouse motion since the last call, and
// puts the cursor back at the centre.
void Player_Mouse_Look();
// One frame of turning and walking.
void Player_Move();
// 1 when the cell is outside the grid, solid, or holds an object whose current model
// blocks the way.
int Player_Cell_Blocked(int column, int row);
// Horizontal distance from the object's shown model to the player.
float Objects_Player_Distance(const Object* object);

// The cell of a world position: x * 0.01 + 0.5 and z * 0.01 + 0.5, truncated toward
// zero, with the factor in single precision and the sum in double, so that x = 50 still
// lies in column 0.
void Player_Cell_Of(float x, float z, int* column, int* row);
// 1 when x and z are finite and their cells, and the cells next to them, fit an int: the
// positions whose cell arithmetic is exact. The game refuses a level starting elsewhere.
int Player_Cell_Fits(float x, float z);
// The cell the player stands in; 1 when it lies inside the grid.
int Player_Cell(int* column, int* row);

// Clock of the previous Player_Move.
extern int nLastMoveTime;
