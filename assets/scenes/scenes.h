// The screens' data: the intro scene "QWorld.3ds" with its "Intro.ini", and the
// difficulty scene "Difficulity.3ds", with ".atx" textures for their materials. Used by
// the tests, the fuzz seeds, the benchmarks and the sample data.
#pragma once

#include "assets/3ds/w3ds.h"

#include <string>
#include <vector>

using Asset_Point = W3ds_Point;

// A camera whose position and target run in straight lines from (eye0, target0) at
// frame 0 to (eye1, target1) at frame 100.
void Asset_Scene_Flight(W3ds_Scene& scene, const std::string& name, Asset_Point eye0,
                        Asset_Point target0, Asset_Point eye1, Asset_Point target1);
// A camera flying through keys of its position and its target, at the keys' frames in
// increasing order; the scene's frames run from the first key's to the last key's.
struct Asset_Flight_Key {
    uint32_t frame;
    Asset_Point eye, target;
};
void Asset_Scene_Path(W3ds_Scene& scene, const std::string& name,
                      const std::vector<Asset_Flight_Key>& keys);
// A point light; colour channels 0 to 1.
void Asset_Scene_Light(W3ds_Scene& scene, const std::string& name, Asset_Point at, float red,
                       float green, float blue);

// "Intro.ini": "Line_Count" and one "Line[%d]" brace list a line, as given.
std::string Asset_Intro_Ini(const std::vector<std::vector<int>>& lines);
// Polylines spelling "QV" within 0..320 x 0..200, the range the intro maps into its field.
std::vector<std::vector<int>> Asset_Intro_Lines();

// "QWorld.3ds": a "Bump_Map" plane under a "Rock" block, one light "Light01", and the
// camera "Camera01" flying over the plane from frame 0 to frame 100.
W3ds_Scene Asset_Intro_Scene();

// The difficulty scene's standing views, eye and target: Easy, Medium, Nightmare.
struct Asset_View {
    Asset_Point eye, target;
};
extern const Asset_View kAssetDifficultyViews[3];
// "Difficulity.3ds": a "SkyBox" around a "ground" with pillars, the cameras "easy_med"
// (Easy to Medium), "med_hard" (Medium to Nightmare) and "nightmare_easy" (Nightmare to
// Easy), and one light for each emitter rule: "blue_light01" (16), "light02" (1),
// "torch_sm03" (1) and "lamp04" (32).
W3ds_Scene Asset_Difficulty_Scene();

// Writes an ".atx" texture into directory + "Textures/" for every material of the scene
// ("Bump_Map" as "Lava.atx"). 1, or 0 on failure.
int Asset_Scene_Write_Textures(const W3ds_Scene& scene, const std::string& directory);
// The scene file with its textures (and, for the intro, "Intro.ini" with the given lines)
// in directory, which ends with '/' or is empty. 1, or 0 on failure.
int Asset_Write_Intro(const std::string& directory, const W3ds_Scene& scene,
                      const std::vector<std::vector<int>>& lines);
int Asset_Write_Difficulty(const std::string& directory, const W3ds_Scene& scene);
