// The jester's teleport points come from the level's world file: whatever
// JesterMaxPoint classes and records a level brings, reading them must
// neither crash nor read records of another shape, and every point taken
// is a place (finite). The input is class and entity lines added to a fixed
// room and compiled by the level writer.
#include "MkJesterMax.h"

#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoSubLevel.h"
#include "KovoSubLevelSettings.h"

#include "FuzzQuietLinks.h"

#include "NaloFileSystem.h"

#include "LevelWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// A game that is not started: it holds the current sub-level.
class CFuzzGame : public CKovoGame
{
protected:
    void DoAddPreloadActorFiles(std::vector<std::string>&) override {}
    CKovoGO* DoCreatePlayer() override { return nullptr; }
    std::unique_ptr<CKovoSubLevelSettings> DoCreateSubLevelSettings(const std::string& a_Section) override
    {
        return std::make_unique<CKovoSubLevelSettings>(a_Section);
    }
    std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                      const std::string& a_Name) override
    {
        return CreateFrameworkGameState(a_Game, a_State, a_Name);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static CNaloRCPointer<CKovoSubLevel> s_SubLevel;
    static const bool s_Ready = [] {
        EnterQuietFuzzFolder("jesterpoints", "Levels");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        static CFuzzGame s_Game;
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
        s_Game.AddLevel(level);
        s_SubLevel = new CKovoSubLevel("SubLevel1_1", "Fuzz.bsp");
        level->AddSubLevel(s_SubLevel);
        s_Game.SetCurrentLevel(level);
        s_Game.SetCurrentSubLevel(s_SubLevel);
        return true;
    }();
    (void)s_Ready;

    const std::string lines(reinterpret_cast<const char*>(a_Data), a_Size);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LevelWriter::CompileLevel("room 0 0 0 256 128 256\n" + lines + "\n", ".", bytes, error) ||
        !LevelWriter::WriteFileBytes("Levels/Fuzz.bsp", bytes, error))
        return 0;
    if (s_SubLevel->CreateWorldFromFile())
    {
        int leftOut = 0;
        const std::vector<Vec3d> points = CMkJesterMax::ReadTeleportPoints(s_SubLevel, leftOut);
        for (const Vec3d& point : points)
            if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
                std::abort();
        if (leftOut < 0)
            std::abort();
    }
    s_SubLevel->Exit();
    return 0;
}
