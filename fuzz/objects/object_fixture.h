// The models the fuzzed "Objects.ini" files name, written once into the folder the
// fuzzer works in, and the seed entries that use them.
#pragma once

#include "assets/objects/object_models.h"
#include "assets/objects/objects_ini.h"
#include "assets/tiles/tiles.h"

#include <string>
#include <vector>

// Writes five models under folder/Objects; the && chain stops at the first failed save and returns
// 0, leaving any later models unwritten.
inline int Fuzz_Objects_Write_Models(const std::string& folder) {
    return Object_Model_Save(folder + "/Objects/Torch.3ds", Object_Model_Torch()) &&
           Object_Model_Save(folder + "/Objects/Gold.3ds", Object_Model_Pickup("Gold")) &&
           Object_Model_Save(folder + "/Objects/Door0.3ds", Object_Model_Door(0)) &&
           Object_Model_Save(folder + "/Objects/Door1.3ds", Object_Model_Door(1)) &&
           Object_Model_Save(folder + "/Objects/Tile.3ds", Tile_Scene(5));
}

// Each inner vector is one "Objects.ini" file: torch, door and gold together; the door alone; gold
// twice, so a name repeats; and the tile.
inline std::vector<std::vector<Objects_Ini_Entry>> Fuzz_Objects_Seeds() {
    // BackTime is half of Time by integer division: 1000 gives 500, 5 gives 2, 0 gives 0.
    auto model = [](const char* name, const char* behaviour, int time) {
        Objects_Ini_Model m;
        m.Name = name;
        m.Behaviour = behaviour;
        m.Time = time;
        m.BackTime = time / 2;
        return m;
    };
    Objects_Ini_Entry torch;
    torch.Name = "Torch";
    torch.Lightparticle = "Torch";
    // The entries name models with backslashes, while Fuzz_Objects_Write_Models writes them with
    // forward slashes.
    torch.Models = {model("Objects\\Torch.3ds", "Other", 0)};
    Objects_Ini_Entry door;
    door.Name = "Door";
    door.Animation = "On_Off_Key_1";
    door.Sound = "door";
    door.SoundOn = "open";
    // The door has two models of 1000 each, the first blocking the way and the only one given
    // Status "On".
    door.Models = {model("Objects\\Door0.3ds", "Block_Way", 1000),
                   model("Objects\\Door1.3ds", "Other", 1000)};
    door.Models[0].Status = "On";
    Objects_Ini_Entry gold;
    gold.Name = "Gold";
    gold.Models = {model("Objects\\Gold.3ds", "Pickup", 0)};
    gold.Models[0].Points = 100;
    gold.Models[0].Keypoints = 4;
    // Tile starts as a copy of gold, but its name and models are replaced, so gold's Points and
    // Keypoints, set on gold's model, do not carry over.
    Objects_Ini_Entry tile = gold;
    tile.Name = "Tile";
    // The second model reuses Gold.3ds with an empty behaviour, after a tile scene model.
    tile.Models = {model("Objects\\Tile.3ds", "Endlevel", 5), model("Objects\\Gold.3ds", "", 5)};
    return {{torch, door, gold}, {door}, {gold, gold}, {tile}};
}
