// Fixtures of the level tests: the sixteen tiles, object models and "Objects.ini" in the
// test's folder, and mazes written and loaded through the maze file.
#pragma once

#include "assets/maze/maze_file.h"
#include "assets/objects/object_models.h"
#include "assets/objects/objects_ini.h"
#include "assets/tiles/tiles.h"
#include "tests/support/test_dir.h"
#include "world/maze_load.h"
#include "world/sector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One model of the given file with neutral values.
inline Objects_Ini_Model Ini_Model(const std::string& name) {
    Objects_Ini_Model m;
    m.Name = name;
    return m;
}

inline Objects_Ini_Entry Ini_Entry(const std::string& name, const std::vector<std::string>& models,
                                   const std::string& light = "None") {
    Objects_Ini_Entry e;
    e.Name = name;
    e.Lightparticle = light;
    for (const std::string& m : models) e.Models.push_back(Ini_Model(m));
    return e;
}

// The object models the tests use, as the game names them.
inline void Write_Object_Models() {
    Object_Model_Save("Objects/Torch.3ds", Object_Model_Torch());
    Object_Model_Save("Objects/Gold.3ds", Object_Model_Pickup("Gold"));
    Object_Model_Save("Objects/Door0.3ds", Object_Model_Door(0));
    Object_Model_Save("Objects/Door1.3ds", Object_Model_Door(1));
    Object_Model_Save("Objects/Exit.3ds", Object_Model_Exit());
}

// Every cell sees every cell.
inline std::vector<std::vector<int>> PVS_All(int cells) {
    std::vector<int> all;
    for (int i = 0; i < cells; i++) all.push_back(i);
    return std::vector<std::vector<int>>((size_t)cells, all);
}

// A maze of the rows with every cell seeing every cell, floor 'a', walls 'b', ceiling 'c',
// objects from the grid (all '.' when empty).
inline Maze_File Level_Maze(const std::vector<std::string>& rows, const std::string& objects = "",
                            const std::vector<std::string>& kinds = {}) {
    Maze_File f = Maze_File_From_Rows(rows);
    f.PVS = PVS_All(f.nWidth * f.nHeight);
    if (!objects.empty()) f.Object = objects;
    f.Objects = kinds;
    return f;
}

inline Maze* Load_Maze(const Maze_File& file) {
    Maze_File_Write("maze.txt", Maze_File_Join(Maze_File_Lines(file)));
    return Maze_Load("maze.txt", 320, 200, nullptr);
}

#include "particles/particles.h"

// Emitter templates of the given Ids and light colours, installed as the game's table
// for the lifetime of the record.
struct Test_Emitters {
    std::vector<Particle_System> table;
    Test_Emitters(const std::vector<std::vector<float>>& id_rgb) {
        for (const auto& e : id_rgb) {
            Particle_System t = {};
            t.Id = (int)e[0];
            t.Particle_Buffer = 4;
            t.Allow_Gravity = 0.5f;
            t.Light_R = e[1];
            t.Light_G = e[2];
            t.Light_B = e[3];
            table.push_back(t);
        }
        Emitter = table.data();
        Emitter_Num = (int)table.size();
    }
    ~Test_Emitters() {
        while (nLiveSystems > 0) Particles_Delete_System(pLiveSystems[nLiveSystems - 1].Id);
        Emitter = nullptr;
        Emitter_Num = 0;
    }
};

// A torch model with three lights.
inline W3ds_Scene Three_Light_Torch() {
    W3ds_Scene torch = Object_Model_Torch();
    for (int k = 1; k < 3; k++) {
        W3ds_Light l = torch.lights[0];
        l.name = "Flame" + std::to_string(k);
        l.position[0] = 10.0f * k; // file x
        l.position[1] = 20.0f * k; // file y: the model's z
        torch.lights.push_back(l);
    }
    return torch;
}
