/*
 * Holds the player fixture's out-of-line parts: the hall level text, the test player's sound
 * filter, and the fixture's setup, teardown, level load and frame stepping. SetUp installs the
 * game link and the mechanisms with the recording builder before any Load, and TearDown undoes
 * them in reverse after freeing the sub-level. Load must run before Frame, which calls the player
 * it found.
 */
#include "PlayerTestSupport.h"

#include "WorldTestSupport.h"

#include "NaloFileSystem.h"

#include <gtest/gtest.h>

namespace playertest
{
// The 400-unit fall is the step's floor at 16 down to the last room's floor at -384; Near and Top
// sit 10 units above their floors.
const char* const c_Hall = R"(
room 0 0 0 512 256 256
room 512 16 0 768 256 256
room 768 -384 0 1024 256 256
start 64 0 128 -1.5707963
class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model
entity GrobberPathPoint %Name%=Near Origin="100 10 128" Name=Near
entity GrobberPathPoint %Name%=Top Origin="640 26 128" Name=Top
)";

// Empty when no sound of that file was recorded.
std::vector<PlayedSound> CTestPlayer::SoundsOf(const std::string& a_File) const
{
    std::vector<PlayedSound> result;
    for (const PlayedSound& sound : m_Sounds)
        if (sound.m_File == a_File)
            result.push_back(sound);
    return result;
}

void PlayerTest::SetUp()
{
    gametest::GameTest::SetUp();
    CNaloFileSystem::Instance()->SetBaseFolder(".");
    CKovoPlayerGameLink::Install(&m_PlayerGame);
    m_Mechanisms.SetWayPointBuilder(&m_Builder);
    CKovoPlayerMechanismsLink::Install(&m_Mechanisms);
}

void PlayerTest::TearDown()
{
    if (m_SubLevel.IsNotNull())
    {
        // Unpinned first so the current pointer never names an exited, released sub-level.
        IKovoNavigationSubLevel::SetCurrent(nullptr);
        m_SubLevel->Exit();
        m_SubLevel->ReleaseWorld();
        m_SubLevel.Release();
    }
    m_Camera.Release();
    CKovoPlayerMechanismsLink::Uninstall();
    CKovoPlayerGameLink::Install(nullptr);
    gametest::GameTest::TearDown();
}

void PlayerTest::Load(const std::string& a_Description)
{
    worldtest::WriteLevel("Test.bsp", a_Description);
    m_SubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("SubLevel1_1", "Test.bsp"));
    // A failed ASSERT returns from Load at once, leaving later steps undone.
    ASSERT_TRUE(m_SubLevel->CreateWorldFromFile());
    ASSERT_TRUE(m_SubLevel->CreateObjectsFromEntities());
    // No game runs here to be the navigation's source of the current
    // sub-level, as it is in the program: the test's sub-level is pinned.
    IKovoNavigationSubLevel::SetCurrent(m_SubLevel.Get());
    // Null when m_MakePlayer made some other player type.
    m_Player = dynamic_cast<CTestPlayer*>(m_SubLevel->GetPlayer());
    ASSERT_NE(m_Player, nullptr);
    m_Camera = CNaloRCPointer<CKovoCamera>(new CKovoCamera("PlayerCamera"));
    ASSERT_TRUE(m_Camera->Init(640, 480, true));
    m_Player->SetCamera(m_Camera);
}

void PlayerTest::Frame(int32_t a_Step)
{
    // With m_Now starting at 1000 and the default step, the first frame runs at 1020.
    m_Now += a_Step;
    m_Player->OnFrameCall(m_Now, a_Step);
}
} // namespace playertest
