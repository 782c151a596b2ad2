// Writer of "Objects.ini" files: the object kinds the level builder loads.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Objects_Ini_Model {
    std::string Name; // model file, as the game names it ("Objects\Torch.3ds")
    int Time = 0;
    int BackTime = 0;
    int Points = 0;
    int Healthpoints = 0;
    int Keypoints = 0;
    std::string Status = "Off";
    std::string Behaviour = "Other";
};

struct Objects_Ini_Entry {
    std::string Name;
    std::string Lightparticle = "None";
    std::string Sound, SoundOn, SoundOff, SoundActive;
    std::string Animation = "None";
    std::optional<int> Model_Num; // the number of Models when unset
    int Anim_Start = 0;
    std::vector<Objects_Ini_Model> Models;
};

// "Object_Num = n;" then each entry's lines in the order the game reads them (so
// ".Sound" comes before ".SoundOn"), each without its newline.
std::vector<std::string> Objects_Ini_Lines(const std::vector<Objects_Ini_Entry>& entries);
// The lines joined, each followed by a newline.
std::string Objects_Ini_Text(const std::vector<Objects_Ini_Entry>& entries);
// Writes the file ("Objects.ini" in the working folder by default): 1 or 0.
int Objects_Ini_Write(const std::vector<Objects_Ini_Entry>& entries,
                      const std::string& path = "Objects.ini");
