// Opening the game's files by the names its data uses ("Textures\Lava.atx").
#pragma once

#include <cstdio>
#include <string>

// The name with '\' turned into '/', where a component that does not exist under its
// exact name is replaced by the first entry of its folder that matches it without
// regard to case (the data was made on a file system that ignores case).
std::string File_Path(const char* name);

// fopen of File_Path(name). What is opened for reading must be a plain file: a folder, a
// device or a pipe gives null as a missing file does, at once (a pipe without a writer
// included).
FILE* File_Open(const char* name, const char* mode);
// The same for a path taken as it stands.
FILE* File_Open_Exact(const char* path, const char* mode);

// Bytes from the current position of an open file to its end (the position is kept),
// or -1 when the file cannot be measured.
long File_Bytes_Left(FILE* file);
