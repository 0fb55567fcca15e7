// The debug commands on the application, its engine, a sub-level and a
// player with recording parts: answers, limits and the commands that have
// nothing to act on.
#include "DevToolsTestSupport.h"

#include "KovoCamera.h"
#include "KovoConsole.h"
#include "KovoDebugCommands.h"
#include "KovoExplosionA.h"
#include "KovoGame.h"
#include "KovoGameObject.h"
#include "KovoLevel.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "IKovoPlayer.h"
#include "BspFile.h"
#include "LevelWriter.h"

#include <cmath>

using namespace devtoolstest;

namespace
{
// A command's answer, with its result; "-" where it left the text alone.
std::string Answer(KovoDebugCommand a_Command, bool a_Expected = true)
{
    // The text starts as "-" so a command that writes nothing can be told apart from one that
    // writes an empty or blank answer; every test compares the whole returned text.
    std::string text = "-";
    // The boolean result is checked against a_Expected, and on a mismatch the text is printed with
    // the failure. EXPECT_EQ does not stop the test, so the text is still returned and compared.
    EXPECT_EQ(a_Command(text), a_Expected) << text;
    return text;
}

CTestGame& Game(CKovoApplication& a_Application)
{
    // The cast is unchecked, so it holds only while the application owns a CTestGame, whose
    // m_Properties and m_HUD the tests read and set directly.
    return static_cast<CTestGame&>(a_Application.GetGame());
}

CNaloRCPointer<CKovoCamera> Camera()
{
    // The camera is asked for again on every call because DropCamera and PickUpCamera change which
    // camera is current; a pointer kept from before would still name the old one.
    return CKovoEngine::Instance().GetCurrentCamera();
}

// A player that stands where it is put.
class CTestPlayer : public CKovoGO
{
public:
    // The object is registered under the name "Player"; only its position is overridden.
    CTestPlayer() : CKovoGO("Player") {}
    Vec3d GetPosition() override { return m_Position; }
    // The call always succeeds and stores the position as given, so a test can read m_Position
    // straight after a command.
    bool SetPosition(const Vec3d& a_Position) override
    {
        m_Position = a_Position;
        return true;
    }
    Vec3d m_Position{0.0f, 0.0f, 0.0f};
};

// A framework player that records where it is put.
class CPlacedPlayer : public CTestPlayer, public IKovoPlayer
{
public:
    IKovoTextCommunicator* GetCommunicator() const override { return nullptr; }
    IKovoPlayerGameProperties* GetGameProperties() const override { return nullptr; }
    // The eye height is a fixed 10 added to y: for example, (1, 2, 3) becomes (1, 12, 3), with x
    // and z unchanged.
    Vec3d AddEyeHeight(const Vec3d& a_Position) const override
    {
        return Vec3d{a_Position.x, a_Position.y + 10.0f, a_Position.z};
    }
    // The position and the heading are both recorded, so the F3 test can check where the player
    // was put and which way it faces.
    void PlaceAt(const Vec3d& a_Position, float a_Heading) override
    {
        m_Position = a_Position;
        m_Heading = a_Heading;
    }
    void Respawn(const Vec3d&, float) override {}
    // The value -1 can be told from every Heading in the test level (1, 2 or 3), so a heading that
    // was never set shows up.
    float m_Heading = -1.0f;
};

// The sub-level's object list is walked from start to end; the E test compares the count before
// and after to see exactly one new object.
int GameObjects(const CKovoSubLevel& a_SubLevel)
{
    int count = 0;
    for (CKovoGOListIterator it = a_SubLevel.GetGameObjectList(); it.IsValid(); it.Next())
        ++count;
    return count;
}

// A world of one room with three deathmatch starts, written as Levels/a_Name.
void WriteDeathmatchLevel(const std::string& a_Name)
{
    // The level text describes one room and a DeathMatchStart class with Origin and Heading
    // fields, followed by three entities whose origins and headings differ, so each start can be
    // told apart.
    const char* const level = R"(
room 0 0 0 256 128 256
class DeathMatchStart Origin:point Heading:float
entity DeathMatchStart Origin="10 20 30" Heading=1
entity DeathMatchStart Origin="40 50 60" Heading=2
entity DeathMatchStart Origin="70 80 90" Heading=3
)";
    std::vector<uint8_t> bytes;
    std::string error;
    // An ASSERT in a helper returns only from the helper; if the level is not written, the
    // caller's ASSERT_EQ on the entity count is what stops the test.
    ASSERT_TRUE(LevelWriter::CompileLevel(level, ".", bytes, error)) << error;
    // The folder is made first so the relative path Levels/<name> has a directory to go into.
    std::filesystem::create_directories("Levels");
    ASSERT_TRUE(LevelWriter::WriteFileBytes("Levels/" + a_Name, bytes, error)) << error;
    // Loading a world adds every registered world bitmap to it.
    enginetest::WriteRegisteredWorldBitmaps();
}

} // namespace

TEST_F(DevToolsTest, PlayerCommandsActOnTheCurrentSubLevelsPlayerOnly)
{
    WithApplication([](CTestApplication& a_Application) {
        CTestGame& game = Game(a_Application);
        // No sub-level: nothing to act on, nothing said.
        for (KovoDebugCommand command : {DebugCommand_ToggleGodMode, DebugCommand_ToggleSkills,
                                         DebugCommand_TogglePlayerVisibility, DebugCommand_ToggleHUD,
                                         DebugCommand_IncreaseCrosshairRadius, DebugCommand_TogglePathRendering})
            EXPECT_EQ(Answer(command, false), "-");
        // Unlike the toggles above, F3 reports success even with nothing to act on, and puts the
        // reason in the text.
        EXPECT_EQ(Answer(DebugCommand_JumpToNextDeathmatchStart), "No current (Sub)Level");

        CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("Cellar"));
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
        // The sub-level must be added to a level, the level added to the game, and both made
        // current before any player command can find it.
        level->AddSubLevel(subLevel);
        game.AddLevel(level);
        game.SetCurrentLevel(level);
        game.SetCurrentSubLevel(subLevel);
        // Once a sub-level exists, the player commands fail with a message instead of silently.
        EXPECT_EQ(Answer(DebugCommand_ToggleGodMode, false), "No player found");
        // The sub-level was never loaded, so it has no start entities to jump to.
        EXPECT_EQ(Answer(DebugCommand_JumpToNextDeathmatchStart), "No suitable locations in SubLevel Cellar");
        // Path rendering needs no player: it succeeds and flips ON then OFF on consecutive
        // presses.
        EXPECT_EQ(Answer(DebugCommand_TogglePathRendering), "Path rendering is ON");
        EXPECT_EQ(Answer(DebugCommand_TogglePathRendering), "Path rendering is OFF");

        CTestPlayer player;
        // Only the address of a stack object is handed over; it is cleared before the lambda ends,
        // while the player still exists.
        subLevel->SetPlayer(&player);
        // God mode starts from the properties' own state.
        game.m_Properties.m_God = true;
        // Because m_God was set to true first, the first toggle reports "off", which shows the
        // command reads the properties' current state.
        EXPECT_EQ(Answer(DebugCommand_ToggleGodMode), "God mode switched off!");
        EXPECT_EQ(Answer(DebugCommand_ToggleGodMode), "God mode switched on!");
        // Five presses from no skills, and back to none.
        for (const char* answer : {"Skill Shot enabled", "Skill Power Shot enabled", "Skill Super Jump  enabled",
                                   "Skill Super Shot enabled", "Skills disabled"})
            EXPECT_EQ(Answer(DebugCommand_ToggleSkills), answer);
        // The four named skills and then "disabled" form the cycle, so five presses starting from
        // zero skills end back at zero.
        EXPECT_EQ(game.m_Properties.m_Skills, 0);
        // A mix of flags that is not one of the cycle's steps is followed by "Skills disabled" and
        // zero.
        game.m_Properties.m_Skills = IMkPlayerProperties::SKILL_POWER_MOVE | IMkPlayerProperties::SKILL_SUPER_SHOT;
        EXPECT_EQ(Answer(DebugCommand_ToggleSkills), "Skills disabled");
        EXPECT_EQ(game.m_Properties.m_Skills, 0);

        EXPECT_EQ(Answer(DebugCommand_TogglePlayerVisibility), "Player is now INVISIBLE");
        EXPECT_FALSE(player.IsVisible());
        EXPECT_EQ(Answer(DebugCommand_TogglePlayerVisibility), "Player is now visible");

        // The HUD toggle writes no text but still steps the HUD mode once, so m_ModeSteps is the
        // only sign that it ran.
        EXPECT_EQ(Answer(DebugCommand_ToggleHUD), "-");
        EXPECT_EQ(game.m_HUD.m_ModeSteps, 1);
        // The radius moves by one per press: the increase answers 6.00 and the decrease brings it
        // back to 5.00.
        EXPECT_EQ(Answer(DebugCommand_IncreaseCrosshairRadius), "Crosshair radius is now 6.00");
        EXPECT_EQ(Answer(DebugCommand_DecreaseCrosshairRadius), "Crosshair radius is now 5.00");

        // SHIFT+F1: the report, then a space, then the report again.
        const std::string report = Answer(DebugCommand_Statistics);
        EXPECT_NE(report, "-");
        EXPECT_EQ(Answer(DebugCommand_Statistics), " ");
        // Statistics alternates between the report and a single space, so the third press gives
        // the same report as the first.
        EXPECT_EQ(Answer(DebugCommand_Statistics), report);

        // Both the player and the current sub-level are cleared before the stack player goes out
        // of scope.
        subLevel->SetPlayer(nullptr);
        game.SetCurrentSubLevel(CNaloRCPointer<CKovoSubLevel>());
    });
}

TEST_F(DevToolsTest, CameraGammaClockAndVolumeCommandsKeepTheirLimits)
{
    WithApplication([](CTestApplication& a_Application) {
        Camera()->SetRenderRectPercentage(98.0f);
        // The render rect is clamped to 0 through 100: 98 rises only to 100, and 3 falls only to
        // 0.
        EXPECT_EQ(Answer(DebugCommand_IncreaseRenderRect), "RenderRect: 98.00 -> 100.00");
        Camera()->SetRenderRectPercentage(3.0f);
        EXPECT_EQ(Answer(DebugCommand_DecreaseRenderRect), "RenderRect: 3.00 -> 0.00");
        Camera()->SetRenderRectPercentage(100.0f);
        Camera()->SetZScale(0.0f);
        // A zero Z scale rises to 0.1, so the increase is not only the ×1.1 step seen with SHIFT+Z
        // in the keys test, which would leave 0 at 0.
        EXPECT_EQ(Answer(DebugCommand_IncreaseZScale), "Camera ZSCale: 0.000000 -> 0.100000");

        CKovoEngine::Instance().SetGamma(9.95f);
        // The gamma stops at 10: a step up from 9.95 gives exactly 10.00.
        EXPECT_EQ(Answer(DebugCommand_IncreaseGamma), "SetGamma: 9.95 -> 10.00");

        a_Application.SetClockSpeed(2.45f);
        EXPECT_EQ(Answer(DebugCommand_FasterGameObjects), "ClockSpeed 2.450000 => 2.550000");
        // The step is 0.1 up from 2.45 but 0.5 up from 2.55, so the size of the increment depends
        // on the current speed.
        EXPECT_EQ(Answer(DebugCommand_FasterGameObjects), "ClockSpeed 2.550000 => 3.050000");
        a_Application.SetClockSpeed(0.05f);
        // Slowing from 0.05 ends at 0 and not below it.
        EXPECT_EQ(Answer(DebugCommand_SlowerGameObjects), "ClockSpeed 0.050000 => 0.000000");

        // The dynamic_cast checks that the engine's sound system is a CKovoSoundSystem; ASSERT_NE
        // ends the lambda before the null pointer could be used.
        auto* sound = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
        ASSERT_NE(sound, nullptr);
        sound->SetMasterVolume(0.0f);
        EXPECT_EQ(Answer(DebugCommand_IncreaseVolume), "Mastervolume 0.000000 -> 0.010000");
        sound->SetMasterVolume(0.99f);
        // The volume rises in steps of 0.01 and is capped at 1: 0.99 goes to 1.000000.
        EXPECT_EQ(Answer(DebugCommand_IncreaseVolume), "Mastervolume 0.990000 -> 1.000000");
        sound->SetMasterVolume(0.0105f);
        // A decrease from 0.0105 ends at exactly 0 rather than 0.0005, so a value near the bottom
        // is not simply lowered by the 0.01 step.
        EXPECT_EQ(Answer(DebugCommand_DecreaseVolume), "Mastervolume 0.010500 -> 0.000000");

        // Drop the camera where it is, move it by the eye distance, pick it up.
        EXPECT_EQ(Answer(DebugCommand_DropCamera), "Camera is now fixed at current position");
        // Dropping the camera makes the level camera the current one.
        EXPECT_EQ(Camera().Get(), CKovoEngine::Instance().GetLevelCamera().Get());
        const Vec3d before = Camera()->GetTransform().Translation;
        Answer(DebugCommand_MoveCameraLeft);
        Vec3d left;
        Xform transform = Camera()->GetTransform();
        Xform_GetLeft(&transform, &left);
        // The sideways move is 0.06 times the world scale along the camera's left vector; only x
        // and z are compared.
        const float eyes = 0.06f * a_Application.GetGeneralWorldScale().GetFloat();
        EXPECT_NEAR(transform.Translation.x - before.x, left.x * eyes, 1e-4);
        EXPECT_NEAR(transform.Translation.z - before.z, left.z * eyes, 1e-4);
        Answer(DebugCommand_MoveCameraRight);
        // A move to the right after the move to the left returns x to where it started.
        EXPECT_NEAR(Camera()->GetTransform().Translation.x, before.x, 1e-4);
        EXPECT_EQ(Answer(DebugCommand_PickUpCamera), "Camera is now following player again");
        // Picking the camera up makes the player camera current again.
        EXPECT_EQ(Camera().Get(), CKovoEngine::Instance().GetPlayerCamera().Get());
    });
}

TEST_F(DevToolsTest, SwitchCommandsReportTheirNewStateAndNoOpsReportNothing)
{
    WithApplication([](CTestApplication& a_Application) {
        // Frame calling starts ON, so the first press turns it OFF and the application's flag
        // agrees.
        EXPECT_EQ(Answer(DebugCommand_ToggleFrameCalling), "Frame calling is OFF");
        EXPECT_FALSE(a_Application.GetFrameCalling());
        EXPECT_EQ(Answer(DebugCommand_ToggleFrameCalling), "Frame calling is ON");
        // The play state asks the switch before the objects' render step.
        EXPECT_EQ(Answer(DebugCommand_ToggleAddPolyCalls), "Render calling is OFF");
        EXPECT_FALSE(CKovoStatesApplicationLink::Get().GetAddPolyCalls());
        EXPECT_EQ(Answer(DebugCommand_ToggleAddPolyCalls), "Render calling is ON");
        EXPECT_TRUE(CKovoStatesApplicationLink::Get().GetAddPolyCalls());
        EXPECT_EQ(Answer(DebugCommand_ToggleAIInfo), "Rendering AI info is now ON");
        EXPECT_EQ(Answer(DebugCommand_ToggleAIInfo), "Rendering AI info is now off");
        EXPECT_EQ(Answer(DebugCommand_TogglePlayerCollision), "Collision is OFF");
        EXPECT_EQ(Answer(DebugCommand_TogglePlayerCollision), "Collision is ON");
        // On the software driver the key steps the interlace strategy, and says so.
        CNaloSetting& strategy = CKovoEngine::Instance().GetSoftwareInterlaceStrategy();
        const int next = (strategy.GetInt() + 1) % 3;
        // The strategy counts 0, 1, 2 and then wraps: from 2 the answer names 0.
        EXPECT_EQ(Answer(DebugCommand_ToggleRGBLighting), "Software interlace strategy is now " + std::to_string(next));

        // Nothing to do: no success, the text as it was.
        for (KovoDebugCommand command : {DebugCommand_ToggleWireframe, DebugCommand_ToggleGouraud,
                                         DebugCommand_ToggleAdditiveLighting,
                                         DebugCommand_FrameCallingPerformanceTest})
            EXPECT_EQ(Answer(command, false), "-");
        // An input without fast keys does not claim to switch them.
        EXPECT_EQ(Answer(DebugCommand_ToggleFastKeys, false), "Fast keys are not available");

        // The console shown and hidden: the camera gets its whole view back.
        const geRect full = Camera()->GetRenderRect();
        // Showing the console writes no text but marks the console as active and puts the camera
        // into console view.
        EXPECT_EQ(Answer(DebugCommand_ToggleConsole), "-");
        EXPECT_TRUE(a_Application.GetConsole().GetIsActive());
        EXPECT_TRUE(Camera()->GetConsoleView());
        Answer(DebugCommand_ToggleConsole);
        EXPECT_FALSE(a_Application.GetConsole().GetIsActive());
        EXPECT_FALSE(Camera()->GetConsoleView());
        const geRect after = Camera()->GetRenderRect();
        // Only Top and Bottom are compared, so hiding the console must give back the camera's full
        // height.
        EXPECT_EQ(after.Top, full.Top);
        EXPECT_EQ(after.Bottom, full.Bottom);
    });
}

TEST_F(DevToolsTest, F3VisitsTheDeathmatchStartsInTurn)
{
    WithApplication([](CTestApplication& a_Application) {
        // The level file is written before the sub-level is created, because Load reads it from
        // Levels/Arena.bsp.
        WriteDeathmatchLevel("Arena.bsp");
        CTestGame& game = Game(a_Application);
        CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("Arena", "Arena.bsp"));
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
        level->AddSubLevel(subLevel);
        game.AddLevel(level);
        game.SetCurrentLevel(level);
        game.SetCurrentSubLevel(subLevel);
        subLevel->Load();
        // All three starts must be present, or the visiting order checked below has no meaning.
        ASSERT_EQ(subLevel->GetEntityCount("DeathMatchStart"), 3);
        // Loading may have made the level's player; this part is about the
        // camera, which F3 moves only when the sub-level has no player.
        subLevel->SetPlayer(nullptr);

        // Without a player the current camera goes there.
        Answer(DebugCommand_JumpToNextDeathmatchStart);
        // The first jump goes to start #1, origin "40 50 60": x is 40 and z is 60, while y is not
        // checked.
        const Vec3d camera = Camera()->GetPosition();
        EXPECT_FLOAT_EQ(camera.x, 40.0f);
        EXPECT_FLOAT_EQ(camera.z, 60.0f);

        CPlacedPlayer player;
        subLevel->SetPlayer(&player);
        // The counter is shared between camera and player jumps, so after the camera visited #1
        // the player is sent to #2.
        EXPECT_EQ(Answer(DebugCommand_JumpToNextDeathmatchStart), "Switched to camera location #2");
        // The third start's origin is "70 80 90" and the player's y reads 90, so the origin's
        // third number ends up in y; its Heading of 3 is passed on unchanged.
        EXPECT_FLOAT_EQ(player.m_Position.y, 90.0f);
        EXPECT_FLOAT_EQ(player.m_Heading, 3.0f);
        // After #2 the counter wraps around to #0.
        EXPECT_EQ(Answer(DebugCommand_JumpToNextDeathmatchStart), "Switched to camera location #0");
        EXPECT_FLOAT_EQ(player.m_Position.x, 10.0f);
        // Start #0's origin "10 20 30" gives x 10 and y 30, the same mapping as for #2.
        EXPECT_FLOAT_EQ(player.m_Position.y, 30.0f);
        EXPECT_EQ(Answer(DebugCommand_JumpToNextDeathmatchStart), "Switched to camera location #1");
        // The player is cleared while it is still in scope.
        subLevel->SetPlayer(nullptr);

        // E: a test explosion 200 units ahead of the camera, in the sub-level.
        CKovoExplosionA::SetCurrentSubLevelSource([] { return CKovoApplication::Instance().GetGame().GetCurrentSubLevel(); });
        // The objects are counted before the key, so exactly one new object shows that E made the
        // explosion in this sub-level.
        const int objects = GameObjects(*subLevel);
        std::string text;
        Key('E', true);
        // The key is held down for one pass and then released, so the command fires exactly once.
        Pass(a_Application, text);
        Key('E', false);
        // rfind with position 0 can only match at the very start, so this checks the prefix of the
        // answer.
        EXPECT_EQ(text.rfind("Created explosion at: ", 0), 0u) << text;
        EXPECT_EQ(GameObjects(*subLevel), objects + 1);
        // The source is reset so no later test asks it for a sub-level that is about to be exited.
        CKovoExplosionA::SetCurrentSubLevelSource(nullptr);
        subLevel->Exit();
        // The current sub-level is cleared after Exit, so nothing is left pointing at it when the
        // test ends.
        game.SetCurrentSubLevel(CNaloRCPointer<CKovoSubLevel>());
    });
}
