// Level writer front: description text or file in, world file bytes out.
#include "LevelWriter.h"

#include <fstream>
#include <sstream>

namespace LevelWriter {

bool CompileLevel(std::string_view text, const std::string& baseDir, std::vector<uint8_t>& bytes,
                  std::string& error)
{
    Description d;
    if (!ParseDescription(text, baseDir, d, error))
        return false;
    WorldData world;
    if (!BuildWorld(d, world, error))
        return false;
    bytes = SerializeWorld(world);
    return true;
}

bool CompileLevelFile(const std::string& descriptionPath, const std::string& bspPath,
                      std::string& error)
{
    std::ifstream in(descriptionPath, std::ios::binary);
    if (!in) {
        error = "cannot open '" + descriptionPath + "'";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const size_t slash = descriptionPath.find_last_of('/');
    const std::string baseDir = slash == std::string::npos ? "." : descriptionPath.substr(0, slash);
    std::vector<uint8_t> bytes;
    if (!CompileLevel(text.str(), baseDir, bytes, error)) {
        error = descriptionPath + ": " + error;
        return false;
    }
    return WriteFileBytes(bspPath, bytes, error);
}

} // namespace LevelWriter
