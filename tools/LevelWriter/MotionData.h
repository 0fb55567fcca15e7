// The motions chunk of a world file: one path motion per moving model.
#pragma once

#include <cstdint>
#include <vector>

#include "LevelDescription.h"

namespace LevelWriter {

// The chunk's content after its header: the text lines naming the motions,
// each followed by a binary motion of one path with two translation keys
// (offset 0 at time 0, the model's move at its time in seconds). Model i of
// the description is BSP model i + 1.
std::vector<uint8_t> BuildMotionsChunk(const Description& d);

} // namespace LevelWriter
