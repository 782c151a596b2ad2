// The sample data: a complete, playable data folder made by code, the same bytes on
// every run.
#pragma once

// Writes every file the game reads into dir (made when missing). 1, or 0 when a file
// cannot be written.
int Sample_Data_Make(const char* dir);
