// Level writer front: description text or file in, world file bytes out.
#include "LevelWriter.h"

#include "File/PlatformReadFile.h"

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
    std::vector<uint8_t> raw;
    // A description is a few kilobytes of text; a huge file is a mistake.
    if (!PlatformReadFile(descriptionPath, raw, error, uint64_t{64} << 20)) {
        error = "'" + descriptionPath + "' " + error;
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(raw.data()), raw.size());
    const size_t slash = descriptionPath.find_last_of('/');
    const std::string baseDir = slash == std::string::npos ? "." : descriptionPath.substr(0, slash);
    std::vector<uint8_t> bytes;
    if (!CompileLevel(text, baseDir, bytes, error)) {
        error = descriptionPath + ": " + error;
        return false;
    }
    return WriteFileBytes(bspPath, bytes, error);
}

} // namespace LevelWriter
