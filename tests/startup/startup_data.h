// The smallest data folder the game starts on, written by our own writers into the
// working folder: HUD images and masks, "Menu.ini" with its backgrounds, "Font.bmp",
// "Particles.ini" without templates, the intro scene with its texture and "Intro.ini",
// the loading screen and an empty level list.
#pragma once

#include <string>
#include <vector>

// Every file written, in the order start-up reads them (the loading screen first).
std::vector<std::string> Startup_Data_Files();
// 1 when every file was written.
int Startup_Data_Write();
