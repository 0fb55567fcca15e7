// The jester's teleport points come from the level's world file: whatever
// JesterMaxPoint classes and records a level brings, reading them must
// neither crash nor read records of another shape, and every point taken
// is a place (finite). The input is class and entity lines added to a fixed
// room and compiled by the level writer.
#include "MkJesterMax.h"

#include "FuzzLevelSubLevel.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    CKovoSubLevel& subLevel = FuzzLevelSubLevel("jesterpoints");
    const std::string lines(reinterpret_cast<const char*>(a_Data), a_Size);
    if (FuzzLoadLevelLines(subLevel, lines))
    {
        int leftOut = 0;
        const std::vector<Vec3d> points = CMkJesterMax::ReadTeleportPoints(&subLevel, leftOut);
        for (const Vec3d& point : points)
            if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
                std::abort();
        if (leftOut < 0)
            std::abort();
    }
    subLevel.Exit();
    return 0;
}
