// The picture size, read from "System.ini" before the window exists.
#pragma once

// Set once by Screen_Read_Size; every part is given its copy at its initialisation.
extern int nWindowWidth;
extern int nWindowHeight;

void Screen_Read_Size();
