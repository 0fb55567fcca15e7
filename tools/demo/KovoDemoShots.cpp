// Pictures of chosen frames of play.
#include "KovoDemoShots.h"

#include "KovoEngine.h"

#include "BmpWriter/BmpWriter.h"
#include "Drivers/SoftDrv/SoftDrv.h"
#include "Library/PlatformLibrary.h"

#include "NaloTrace.h"

#include <cstdint>
#include <vector>

namespace
{
// A requested picture; m_Frame counts frames of play, or passes of message processing when m_Pass
// is set.
struct Shot
{
    int m_Frame;
    std::string m_Path;
    bool m_Pass;
    // Frames counted from this sub-level load (0: from the run's start).
    int m_Load;
};
// Shots stay in this list for the whole run, and every call scans all of them.
std::vector<Shot> g_Shots;
// The frames of play done at each sub-level load so far.
std::vector<int> g_LoadFrames;
// The limits KovoDemoAddShot checks a request against.
constexpr int MAX_SHOTS = 100;
constexpr int MAX_FRAME = 1000000;
constexpr int MAX_LOAD = 100;

// The shown picture, from the driver the engine loaded.
bool ReadPicture(std::vector<uint32_t>& a_Pixels, int32_t& a_Width, int32_t& a_Height)
{
    // Loads the driver by its path in the engine's driver folder and asks it for its framebuffer;
    // the pixels are copied before the library handle is released.
    const std::string path = CKovoEngine::GetDriverFolder() + "/SoftDrv.so";
    HMODULE library = LoadLibraryA(path.c_str());
    auto get = library != nullptr
                   ? reinterpret_cast<SoftDrv_GetFramebufferFunc>(GetProcAddress(library, "SoftDrv_GetFramebuffer"))
                   : nullptr;
    const uint32_t* pixels = nullptr;
    // Any missing step (no library, no export, a failing call, a null or empty picture) gives
    // false and leaves a_Pixels untouched.
    const bool read = get != nullptr && get(&pixels, &a_Width, &a_Height) != 0 && pixels != nullptr &&
                      a_Width > 0 && a_Height > 0;
    if (read)
        a_Pixels.assign(pixels, pixels + static_cast<size_t>(a_Width) * static_cast<size_t>(a_Height));
    if (library != nullptr)
        FreeLibrary(library);
    return read;
}
} // namespace

bool KovoDemoAddShot(int a_Frame, const std::string& a_Path, bool a_Pass, int a_Load)
{
    // Pass shots count from the run's start only, so a load given together with a_Pass is refused.
    if (a_Frame < 0 || a_Frame > MAX_FRAME || a_Load < 0 || a_Load > MAX_LOAD || (a_Pass && a_Load != 0) ||
        g_Shots.size() >= MAX_SHOTS)
        return false;
    g_Shots.push_back({a_Frame, a_Path, a_Pass, a_Load});
    return true;
}

void KovoDemoNoteSubLevelLoad(int a_Load, int a_FramesDone)
{
    if (a_Load < 1 || a_Load > MAX_LOAD)
        return;
    // Grows the list to a_Load entries, filling loads never noted with this same count, then
    // stores this one. Noting load 3 at 500 frames after only load 1 gives [first, 500, 500].
    g_LoadFrames.resize(static_cast<size_t>(a_Load), a_FramesDone);
    g_LoadFrames.back() = a_FramesDone;
}

namespace
{
// The shot's count (frames or passes) reached now, with a_Count done in all.
bool Due(const Shot& a_Shot, int a_Count, bool a_Pass)
{
    if (a_Shot.m_Pass != a_Pass)
        return false;
    if (a_Shot.m_Load == 0)
        return a_Shot.m_Frame == a_Count;
    // Load numbers start at 1, and a load not yet noted is never due. With load 2 noted at 120
    // frames, a shot at frame 30 of load 2 is due when 150 frames are done.
    const size_t load = static_cast<size_t>(a_Shot.m_Load);
    return load <= g_LoadFrames.size() && a_Count - g_LoadFrames[load - 1] == a_Shot.m_Frame;
}

void TakeShots(int a_Count, bool a_Pass)
{
    const char* const when = a_Pass ? "at pass" : "after frame";
    // Each due shot reads the picture anew, so two shots for the same count each write their own
    // file.
    for (const Shot& shot : g_Shots)
    {
        if (!Due(shot, a_Count, a_Pass))
            continue;
        std::vector<uint32_t> pixels;
        int32_t width = 0;
        int32_t height = 0;
        if (!ReadPicture(pixels, width, height))
            NaloTrace("Shot %s %d: no picture to read", when, a_Count);
        else if (!BmpWriter::WriteFile(shot.m_Path, BmpWriter::Make24(width, height, pixels)))
            NaloTrace("Shot %s %d: cannot write %s", when, a_Count, shot.m_Path.c_str());
        else
            NaloTrace("Shot %s %d: %d x %d", when, a_Count, width, height);
    }
}
} // namespace

void KovoDemoTakeShots(int a_FramesDone)
{
    TakeShots(a_FramesDone, false);
}

void KovoDemoTakePassShots(int a_Pass)
{
    TakeShots(a_Pass, true);
}
