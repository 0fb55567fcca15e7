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
// One shot as KovoDemoAddShot accepted it; g_Shots keeps them in the order they were added.
struct Shot
{
    KovoShotKind m_Kind;
    int m_Of;
    int m_At;
    std::string m_Path;
};
std::vector<Shot> g_Shots;
// The frames of play done at each sub-level load so far, and the first pass
// of each results page.
std::vector<int> g_LoadFrames;
// g_LoadFrames[K-1] holds the frame count noted at the K-th sub-level load, and
// g_ResultsPasses[K-1] holds the first pass of the K-th results page.
std::vector<int> g_ResultsPasses;
constexpr int MAX_COUNT = 1000000;
constexpr int MAX_OF = 100;

// The shown picture, from the driver the engine loaded.
bool ReadPicture(std::vector<uint32_t>& a_Pixels, int32_t& a_Width, int32_t& a_Height)
{
    // The driver library is opened by path for each shot, and the pixels are copied out before
    // FreeLibrary, so nothing keeps the driver's pointer afterwards.
    const std::string path = CKovoEngine::GetDriverFolder() + "/SoftDrv.so";
    HMODULE library = LoadLibraryA(path.c_str());
    auto get = library != nullptr
                   ? reinterpret_cast<SoftDrv_GetFramebufferFunc>(GetProcAddress(library, "SoftDrv_GetFramebuffer"))
                   : nullptr;
    const uint32_t* pixels = nullptr;
    // The read fails when the library or its SoftDrv_GetFramebuffer export is missing, when the
    // call returns 0, or when it gives no pixels or a size that is not positive.
    const bool read = get != nullptr && get(&pixels, &a_Width, &a_Height) != 0 && pixels != nullptr &&
                      a_Width > 0 && a_Height > 0;
    if (read)
        a_Pixels.assign(pixels, pixels + static_cast<size_t>(a_Width) * static_cast<size_t>(a_Height));
    if (library != nullptr)
        FreeLibrary(library);
    return read;
}
} // namespace

namespace
{
// The a_Of-th mark (from 1) of a_Marks into a_Value; false when there is none yet.
bool Mark(const std::vector<int>& a_Marks, int a_Of, int& a_Value)
{
    // a_Of counts from 1. A mark not noted yet, such as a_Of 3 after two loads, gives false and
    // the shot is not due.
    if (a_Of < 1 || static_cast<size_t>(a_Of) > a_Marks.size())
        return false;
    a_Value = a_Marks[static_cast<size_t>(a_Of - 1)];
    return true;
}

void Note(std::vector<int>& a_Marks, int a_Of, int a_Value)
{
    if (a_Of < 1 || a_Of > MAX_OF)
        return;
    // Resizes the list to a_Of entries, filling any gap with a_Value, then sets the last one; a
    // first note at a_Of 3 gives {v, v, v}. A later note with a smaller a_Of shrinks the list to
    // that size.
    a_Marks.resize(static_cast<size_t>(a_Of), a_Value);
    a_Marks.back() = a_Value;
}

void Take(const Shot& a_Shot, const char* a_When, int a_Count)
{
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    if (!ReadPicture(pixels, width, height))
        NaloTrace("Shot %s %d: no picture to read", a_When, a_Count);
    else if (!BmpWriter::WriteFile(a_Shot.m_Path, BmpWriter::Make24(width, height, pixels)))
        NaloTrace("Shot %s %d: cannot write %s", a_When, a_Count, a_Shot.m_Path.c_str());
    else
        NaloTrace("Shot %s %d: %d x %d", a_When, a_Count, width, height);
}

// The shots of a_Kind due at a_Count frames or passes done in all.
void TakeShots(KovoShotKind a_Kind, int a_Count)
{
    // FRAME shots take their offset from the sub-level loads, and PASS shots from the results
    // pages.
    const std::vector<int>& marks = a_Kind == KovoShotKind::FRAME ? g_LoadFrames : g_ResultsPasses;
    for (const Shot& shot : g_Shots)
    {
        // With m_Of 0 the offset stays 0 and the shot is due when a_Count equals m_At. With m_Of
        // 2, load 2 noted at frame 300 and m_At 50, it is due at frame 350. Each call with a
        // matching count takes the shot again.
        int from = 0;
        if (shot.m_Kind == a_Kind && (shot.m_Of == 0 || Mark(marks, shot.m_Of, from)) && a_Count - from == shot.m_At)
            Take(shot, a_Kind == KovoShotKind::PASS ? "at pass" : "after frame", a_Count);
    }
}
} // namespace

bool KovoDemoAddShot(KovoShotKind a_Kind, int a_Of, int a_At, const std::string& a_Path)
{
    // A LOAD shot needs m_Of of at least 1, because it names the load it is taken at.
    if (a_At < 0 || a_At > MAX_COUNT || a_Of < (a_Kind == KovoShotKind::LOAD ? 1 : 0) || a_Of > MAX_OF ||
        g_Shots.size() >= static_cast<size_t>(KOVO_DEMO_SHOTS))
        return false;
    g_Shots.push_back({a_Kind, a_Of, a_At, a_Path});
    return true;
}

void KovoDemoNoteSubLevelLoad(int a_Load, int a_FramesDone)
{
    // The frame count is noted before the LOAD shots are taken. LOAD shots ignore m_At, and every
    // LOAD shot for this load is taken on each call.
    Note(g_LoadFrames, a_Load, a_FramesDone);
    for (const Shot& shot : g_Shots)
        if (shot.m_Kind == KovoShotKind::LOAD && shot.m_Of == a_Load)
            Take(shot, "at sub-level load", a_Load);
}

void KovoDemoNoteResultsPage(int a_Page, int a_Pass)
{
    Note(g_ResultsPasses, a_Page, a_Pass);
}

void KovoDemoTakeShots(int a_FramesDone)
{
    TakeShots(KovoShotKind::FRAME, a_FramesDone);
}

void KovoDemoTakePassShots(int a_Pass)
{
    TakeShots(KovoShotKind::PASS, a_Pass);
}
