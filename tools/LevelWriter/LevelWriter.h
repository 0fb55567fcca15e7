// Public interface of the level writer: compiles a level description (see
// DescriptionHelp) into a BSP world file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BspFile.h"
#include "LevelDescription.h"
#include "WorldBuilder.h"
#include "WorldData.h"

namespace LevelWriter {

// Description text to the bytes of a world file. baseDir resolves bitmap names.
bool CompileLevel(std::string_view text, const std::string& baseDir, std::vector<uint8_t>& bytes,
                  std::string& error);

// Description file to world file; bitmaps are taken relative to the description.
bool CompileLevelFile(const std::string& descriptionPath, const std::string& bspPath,
                      std::string& error);

} // namespace LevelWriter
