// The text logs the game writes in its working folder ("Game.log", "DirectX.log"), a
// line at a time.
#pragma once

// Creates the log anew (an older one is emptied) with its first line.
void Log_File_Start(const char* name, const char* line);
// Appends the text and a newline. Every line opens and closes the file, so the log is
// whole up to the last line even when the program stops right after it. A log that
// cannot be opened loses the line: logging never stops the game, not even a log that
// is a pipe no one reads.
void Log_File_Write(const char* name, const char* text);
