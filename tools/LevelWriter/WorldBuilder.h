// Turns a level description into the records of a world file: the BSP tree of
// the rooms, the models of doors and lifts, faces with texture and lightmap
// data, areas, visibility, entities and motions.
#pragma once

#include <cstddef>
#include <string>

#include "LevelDescription.h"
#include "WorldData.h"

namespace LevelWriter {

// Limits of the builder (beyond those of the description).
constexpr int MAX_MODELS = 255;           // besides the world model
constexpr int MAX_AREAS = 255;            // area numbers 1..255; 0 is "no area"
constexpr int MAX_GRID_COORDINATES = 256; // distinct box coordinates per axis
constexpr size_t MAX_GRID_CELLS = 2000000; // cells of the grid all box coordinates make
constexpr float FACE_SPAN = 256.0f;       // faces are cut on this grid so lightmaps fit
constexpr float LIGHTMAP_TEXEL = 16.0f;   // world units per lightmap texel
constexpr int MAX_LIGHTMAP_SIDE = 18;
constexpr int MAX_FACE_VERTICES = 16;     // corners plus vertices added against cracks

// Contents written into leaves.
constexpr int32_t CONTENTS_EMPTY = 0;
constexpr int32_t CONTENTS_SOLID = 1;
constexpr int32_t CONTENTS_TRIGGER = 4; // found by contents queries, never blocking

bool BuildWorld(const Description& d, WorldData& out, std::string& error);

} // namespace LevelWriter
