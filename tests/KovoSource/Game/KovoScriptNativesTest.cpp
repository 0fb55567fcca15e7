// The script natives called as the runtime calls them, in this process:
// their argument checks, what they do without a sub-level, a player or the
// hero, the named points of a generated level, and the names from scripts
// that must stay inside their folders. The communicator's side runs on the
// engine (KovoScriptNativesEngineTest.cpp).
#include "ScriptNativesTestSupport.h"
#include "WorldTestSupport.h"

#include "KovoDebugSwitches.h"
#include "KovoMissions.h"
#include "KovoScriptNatives.h"

#include "NaloFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gametest;
using namespace nativestest;

namespace
{
// Looks the native up by name in the table the runtime uses and calls it directly with the given
// arguments; the first entry with that name wins. An unknown name adds a non-fatal failure and
// gives an empty value, so the test carries on.
CNSVnt Call(const std::string& a_Name, const CNSArgList& a_Args = CNSArgList())
{
    for (const KovoScriptFunction& function : GetKovoScriptFunctions())
        if (function.m_Name == a_Name)
            return function.m_Function(a_Args);
    ADD_FAILURE() << "no native " << a_Name;
    return CNSVnt();
}

// I, S and D build the int, string and double values whose types the natives' argument checks test
// with IsInt, IsStr and IsDbl.
CNSVnt I(int32_t a_Value)
{
    return CNSVnt(a_Value);
}

CNSVnt S(const char* a_Text)
{
    return CNSVnt(a_Text);
}

CNSVnt D(double a_Value)
{
    return CNSVnt(a_Value);
}

// Reached through CurrentMissions, which SetUp installs, so the missions natives need no
// sub-level.
CKovoMissions* g_Missions = nullptr;
CKovoMissions* CurrentMissions()
{
    return g_Missions;
}

// Three named points, two of them of one name in two spellings.
const char* const c_PointLevel = "room 0 0 0 512 128 256\n"
                                 "start 64 40 128 0\n"
                                 "class EffectEndPoint Origin:point Name:string\n"
                                 "entity EffectEndPoint Origin=\"100 20 30\" Name=Bridge\n"
                                 "entity EffectEndPoint Origin=\"200 20 30\" Name=BRIDGE\n"
                                 "entity EffectEndPoint Origin=\"5 6 7\" Name=Cave\n";

class KovoScriptNatives : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The player's file, read before the game is made (it keeps what it read).
        kovotest::WriteFile(m_Folder / "Settings" / "Player1.ini", "[General]\r\nGameType=1\r\n");
        m_ScriptGame = std::make_unique<ScriptGame>();
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        // The missions function points at the fixture's list until TearDown unsets it.
        g_Missions = &m_Missions;
        CKovoMissions::SetCurrentMissionsFunc(CurrentMissions);
    }
    void TearDown() override
    {
        // Unset first, while m_Missions still exists.
        CKovoMissions::SetCurrentMissionsFunc(nullptr);
        g_Missions = nullptr;
        // Not every test calls Play, so the sub-level may be null here.
        if (m_SubLevel.IsNotNull())
            m_SubLevel->Exit();
        m_SubLevel.Release();
        m_ScriptGame.reset();
        GameTest::TearDown();
    }

    // The current sub-level with the hero (or a plain framework player) and
    // the hero's actor.
    void Play(bool a_Hero = true, const std::string& a_WorldFile = std::string())
    {
        // Without a world file the sub-level has no geometry, which is enough for natives that
        // need no named points.
        m_SubLevel = new CKovoSubLevel("SubLevel1_1", a_WorldFile);
        if (!a_WorldFile.empty())
        {
            ASSERT_TRUE(m_SubLevel->CreateWorldFromFile());
        }
        // A RecordingHero receives the hero natives; a plain RecordingPlayer only receives the
        // framework ones, as WithoutSubLevelPlayerOrHero shows.
        RecordingPlayer* player = a_Hero ? new RecordingHero(m_Log) : new RecordingPlayer(m_Log);
        m_SubLevel->AddGameObject(player);
        m_SubLevel->SetPlayer(player);
        if (a_Hero)
        {
            // The actor is what MkHide, MkShow and MkShowAtSpawnPoint hide and show.
            m_Actor = new CRecordingGO("HeroActor", Vec3d{1.0f, 2.0f, 3.0f});
            m_SubLevel->AddGameObject(m_Actor);
            static_cast<RecordingHero*>(player)->m_Actor = m_Actor;
        }
        m_Player = player;
        // Makes the sub-level current, which is how the natives find the player.
        m_ScriptGame->Play(m_SubLevel);
    }

    std::unique_ptr<ScriptGame> m_ScriptGame;
    RecordingLog m_Log;
    CKovoMissions m_Missions;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    RecordingPlayer* m_Player = nullptr;
    CRecordingGO* m_Actor = nullptr;
};
} // namespace

TEST_F(KovoScriptNatives, AWrongArgumentListFailsTheNativesCheckBeforeAnythingIsDone)
{
    Play();
    // Expected texts are compared exactly, so their spacing must match each native's own check.
    // For example, CommunicatorSay's "args.size()==3" has no spaces, while int1 has "args.size()
    // == 1".
    const std::string int1 = "(args.size() == 1) && (args[0].IsInt())";
    const std::string str1 = "(args.size() == 1) && (args[0].IsStr())";
    const std::string point = "(args.size() == 2) && (args[0].IsStr()) && (args[1].IsInt())";
    struct Case
    {
        const char* m_Name;
        CNSArgList m_Args;
        std::string m_Check;
    };
    // Each case is wrong in count or in one type. D(1.0) or S("1") where an int is wanted, or I(1)
    // where a double is wanted, fails just as a wrong count does.
    const std::vector<Case> cases = {
        {"CommunicatorEnable", CNSArgList(), int1},
        {"CommunicatorEnable", CNSArgList(S("1")), int1},
        {"CommunicatorSay", CNSArgList(S("Hi"), S("Guard"), S("3")),
         "(args.size()==3) && (args[0].IsStr()) && (args[1].IsStr()) && (args[2].IsInt())"},
        {"Say", CNSArgList(I(1)), "(args.size()==1) && (args[0].IsStr())"},
        {"DebugMessage", CNSArgList(S("a"), S("b")), "(args.size()==1) && (args[0].IsStr())"},
        {"PlayerVisible", CNSArgList(D(1.0)), int1},
        {"LoadCommPortrait", CNSArgList(S("Hero")), "(args.size() == 2) && (args[0].IsStr()) && (args[1].IsInt())"},
        {"LoadCommSounds", CNSArgList(I(1), D(2.0)), "(args.size() == 2) && (args[0].IsInt()) && (args[1].IsInt())"},
        {"SetCommPortraitAnim", CNSArgList(S("Hero"), I(1), I(1), I(1)),
         "(args.size() == 4) && (args[0].IsStr()) && (args[1].IsInt()) && (args[2].IsInt()) && (args[3].IsDbl())"},
        {"KillPlayer", CNSArgList(I(1)), "args.size() == 0"},
        {"CutSceneSay", CNSArgList(), str1},
        {"MkShowAtSpawnPoint", CNSArgList(S("Cave")), point},
        {"MkSetSavePoint", CNSArgList(S("Cave"), D(3.0)), point},
        {"MkHintMotion", CNSArgList(S("3")), int1},
        {"PlayWavSound", CNSArgList(I(3)), str1},
        {"MkHasAllPotions", CNSArgList(), int1},
        {"MkEnableSkill", CNSArgList(S("1")), int1},
        {"AddMission", CNSArgList(I(1), S("Find"), S("Guard")),
         "(args.size() == 4) && (args[0].IsInt()) && (args[1].IsStr()) && (args[2].IsStr()) && (args[3].IsInt())"},
        {"CompleteMission", CNSArgList(), int1},
        {"ShowMission", CNSArgList(S("1")), int1},
        {"ShowMissions", CNSArgList(I(1)), "args.size() == 0"},
        {"PlayerHasKeyItem", CNSArgList(I(1)), str1},
        {"GivePlayerKeyItem", CNSArgList(), str1},
        {"RespawnPlayer", CNSArgList(), str1},
        {"EnableWeapons", CNSArgList(S("1")), int1},
    };
    // FailedCheck catches the failed check, so one case does not stop the others from running.
    for (const Case& c : cases)
        EXPECT_EQ(FailedCheck([&] { Call(c.m_Name, c.m_Args); }), c.m_Check) << c.m_Name;
    // A failed check stops each native before it acts, so there is no player call, message or
    // mission.
    EXPECT_TRUE(m_Log.m_Entries.empty()) << ::testing::PrintToString(m_Log.m_Entries);
    EXPECT_TRUE(m_ScriptGame->GetMessages().empty());
    EXPECT_EQ(m_Missions.GetCount(), 0);

    // The two point natives trace what they caught and pass it on.
    EXPECT_NE(std::find(TraceLines().begin(), TraceLines().end(), "Catch Exception NSMkShowAtSpawnPoint"),
              TraceLines().end());
    EXPECT_NE(std::find(TraceLines().begin(), TraceLines().end(), "Catch Exception at SavePoint! [EffectEndPoint][][0]"),
              TraceLines().end());
    // A player without game properties fails the player's own check.
    m_Player->m_GameProperties = nullptr;
    // The arguments here are valid, so the native passes its own check and the failure comes from
    // the player instead.
    EXPECT_EQ(FailedCheck([&] { Call("GivePlayerKeyItem", CNSArgList(S("Key"))); }), "m_GameProperties != 0");
}

TEST_F(KovoScriptNatives, WithoutSubLevelPlayerOrHeroTheNativesDoNothingAndAnswerTheirDefaults)
{
    // Records the enemies being frozen and unfrozen, which happens even without a sub-level.
    RecordingTargetList targets(m_Log);
    // Without a sub-level the communicator natives of the player are quiet.
    EXPECT_EQ(Call("CommunicatorEnable", CNSArgList(I(0))).GetType(), NST_VOID);
    EXPECT_EQ(Call("CommunicatorSay", CNSArgList(S("Hello"), S("default"), I(1))).GetType(), NST_VOID);
    // Every native of the player and the enemies, with valid arguments.
    const std::vector<std::pair<const char*, CNSArgList>> calls = {
        {"PlayerVisible", CNSArgList(I(0))},
        {"KillPlayer", CNSArgList()},
        {"StartCutScene", CNSArgList(D(1.5))},
        {"StopCutScene", CNSArgList()},
        {"CutSceneSay", CNSArgList(S("Intro"))},
        {"MkHide", CNSArgList()},
        {"MkShow", CNSArgList()},
        {"MkShowAtSpawnPoint", CNSArgList(S("Cave"), I(3))},
        {"MkSetSavePoint", CNSArgList(S("Cave"), I(3))},
        {"MkHintMotion", CNSArgList(I(4))},
        {"PlayWavSound", CNSArgList(S("door.wav"))},
        {"MkHasAllPotions", CNSArgList(I(2))},
        {"MkEnableSkill", CNSArgList(I(2))},
        {"FreezeEnemies", CNSArgList()},
        {"UnFreezeEnemies", CNSArgList()},
        {"PlayerHasKeyItem", CNSArgList(S("Key"))},
        {"GivePlayerKeyItem", CNSArgList(S("Key"))},
        {"RespawnPlayer", CNSArgList(S(""))},
        {"EnableWeapons", CNSArgList(I(1))},
        {"LooseAllWeapons", CNSArgList()},
    };
    // Clears the log, calls every native once and checks the defaults: the three queries answer
    // Int 0 and the rest answer void. Returns what the calls logged.
    const auto runAll = [&] {
        m_Log.m_Entries.clear();
        for (const auto& call : calls)
        {
            const CNSVnt result = Call(call.first, call.second);
            const std::string name = call.first;
            if (name == "MkHasAllPotions" || name == "PlayerHasKeyItem" || name == "MkEnableSkill")
            {
                EXPECT_TRUE(result.IsInt() && result.GetInt() == 0) << name;
            }
            else
            {
                EXPECT_EQ(result.GetType(), NST_VOID) << name;
            }
        }
        return m_Log.m_Entries;
    };
    // No sub-level (the enemies are frozen all the same), then no player.
    const std::vector<std::string> enemiesOnly = {"FreezeEnemies()", "UnFreezeEnemies()"};
    EXPECT_EQ(runAll(), enemiesOnly);
    // This sub-level has no player set, and the log comes out the same.
    m_ScriptGame->Play(MakeSubLevel("SubLevel1_2"));
    EXPECT_EQ(runAll(), enemiesOnly);
    // Clears the current sub-level before Play makes a new one.
    m_ScriptGame->Play(CNaloRCPointer<CKovoSubLevel>());

    // A framework player that is not the hero: only the framework natives act.
    Play(false);
    // KillPlayer logs OnDestroy(none, none). The cut-scene, Mk, sound and respawn natives log
    // nothing for a player that is not the hero.
    const std::vector<std::string> framework = runAll();
    EXPECT_EQ(framework, (std::vector<std::string>{"OnDestroy(none, none)", "FreezeEnemies()", "UnFreezeEnemies()",
                                                   "HasKeyItem(Key)", "GiveKeyItem(Key)", "EnableWeapons(1)",
                                                   "LooseAllWeapons()"}));
    // PlayerVisible acts on any player, even though it leaves no log entry.
    EXPECT_FALSE(m_Player->IsVisible());
}

TEST_F(KovoScriptNatives, TheHeroIsPlacedAndSavedAtNamedPointsAndRespawnsThere)
{
    worldtest::WriteLevel("Points.bsp", c_PointLevel);
    Play(true, "Points.bsp");
    // The actor is hidden first so that MkShowAtSpawnPoint can be seen showing it.
    ASSERT_TRUE(m_Actor->Hide(true));

    // Case is ignored; of two points of one name the lower index wins.
    EXPECT_EQ(Call("MkShowAtSpawnPoint", CNSArgList(S("bridge"), I(3))).GetType(), NST_VOID);
    EXPECT_FALSE(m_Actor->IsHidden());
    Call("MkSetSavePoint", CNSArgList(S("CAVE"), I(9)));
    // The argument is ignored; the hero respawns at the save point set just before, origin 5 6 7
    // with angle 9.
    Call("RespawnPlayer", CNSArgList(S("ignored")));
    // Unknown names change nothing.
    Call("MkShowAtSpawnPoint", CNSArgList(S("Nowhere"), I(1)));
    Call("MkSetSavePoint", CNSArgList(S("Nowhere"), I(1)));
    EXPECT_EQ(m_Log.m_Entries, (std::vector<std::string>{"PlaceAt(100 70 30, 3)", "SetRespawnPoint(5 6 7, 9)",
                                                         "Respawn(5 6 7, 9)"}));
}

TEST_F(KovoScriptNatives, TheHerosNativesReachItsCutSceneSkillsAndSounds)
{
    Play();
    RecordingTargetList targets(m_Log);
    // DebugScript stays on so that DebugMessage's text is traced until it is switched off below.
    SetSwitch(GET_GLOBAL_SETTING_DebugScript(), true);
    Call("StartCutScene", CNSArgList(D(1.5)));
    Call("StartCutScene", CNSArgList(I(2)));             // only a Double counts
    Call("StopCutScene", CNSArgList(D(0.5), D(0.5)));    // so does a second value
    Call("CutSceneSay", CNSArgList(S("IntroLine1")));
    Call("MkHide");
    EXPECT_TRUE(m_Actor->IsHidden());
    Call("MkShow");
    EXPECT_FALSE(m_Actor->IsHidden());
    // Logged as SetHintMotion(20).
    Call("MkHintMotion", CNSArgList(I(20)));
    EXPECT_EQ(Call("MkHasAllPotions", CNSArgList(I(2))).GetInt(), 1);
    // The recording hero has all potions for skill 2 but not for skill 3.
    EXPECT_EQ(Call("MkHasAllPotions", CNSArgList(I(3))).GetInt(), 0);
    EXPECT_EQ(Call("MkEnableSkill", CNSArgList(I(7))).GetInt(), 0);
    // In the log, PlaySound(harp1.wav) comes before door.wav; it arrives with MkEnableSkill, which
    // answered 0.
    Call("PlayWavSound", CNSArgList(S("door.wav")));
    EXPECT_EQ(Call("PlayerHasKeyItem", CNSArgList(S("Red"))).GetInt(), 0);
    Call("GivePlayerKeyItem", CNSArgList(S("Red")));
    EXPECT_EQ(Call("PlayerHasKeyItem", CNSArgList(S("Red"))).GetInt(), 1);
    Call("PlayerVisible", CNSArgList(I(0)));
    EXPECT_FALSE(m_Player->IsVisible());
    EXPECT_FALSE(m_Player->IsHidden()); // the flag only: not moved
    // Any nonzero value, negative ones included, makes the player visible again.
    Call("PlayerVisible", CNSArgList(I(-4)));
    EXPECT_TRUE(m_Player->IsVisible());
    EXPECT_EQ(m_Log.m_Entries,
              (std::vector<std::string>{"CutScene.Start(1.5)", "CutScene.Start(0)", "CutScene.Stop(0)",
                                        "CutScene.Say(IntroLine1)", "SetHintMotion(20)", "HasAllPotions(2)",
                                        "HasAllPotions(3)", "EnableSkill(7)", "PlaySound(harp1.wav)",
                                        "PlaySound(door.wav)", "HasKeyItem(Red)", "GiveKeyItem(Red)",
                                        "HasKeyItem(Red)"}));

    // Messages: the enclosing marks go, of either kind; short or half-marked
    // texts stay as they are. Debug texts only under DebugScript.
    for (const char* text : {"\"Well done\"", "'Mixed\"", "\"", "'open", "plain"})
        Call("Say", CNSArgList(S(text)));
    // "'Mixed\"" loses both marks even though they differ. A lone quote is too short to strip, and
    // "'open" has no closing mark.
    EXPECT_EQ(m_ScriptGame->Messages(),
              (std::vector<std::string>{"Well done", "Mixed", "\"", "'open", "plain"}));
    // Traced while DebugScript is still on; the second call, after it is switched off, leaves no
    // trace.
    Call("DebugMessage", CNSArgList(S("seen")));
    SetSwitch(GET_GLOBAL_SETTING_DebugScript(), false);
    Call("DebugMessage", CNSArgList(S("unseen")));
    EXPECT_NE(std::find(TraceLines().begin(), TraceLines().end(), "seen"), TraceLines().end());
    EXPECT_EQ(std::find(TraceLines().begin(), TraceLines().end(), "unseen"), TraceLines().end());

    // The game type of the player's file; arguments ignored.
    EXPECT_EQ(Call("GetGameType", CNSArgList(S("x"))).GetInt(), 1);
}

TEST_F(KovoScriptNatives, MissionsAreAddedAndCompletedInTheCurrentSubLevelsList)
{
    // Play is never called: the missions natives reach m_Missions through CurrentMissions alone.
    SetSwitch(GET_GLOBAL_SETTING_DebugScript(), true);
    Call("AddMission", CNSArgList(I(2), S("FindKey"), S("Guard"), I(4)));
    Call("AddMission", CNSArgList(I(1), S("OpenGate"), S("default"), I(-1)));
    Call("CompleteMission", CNSArgList(I(2)));
    ASSERT_EQ(m_Missions.GetCount(), 2);
    // Mission 1 comes first even though it was added second, so the list is kept in mission-number
    // order. CompleteMission(2) therefore marks index 1.
    EXPECT_EQ(m_Missions.GetMission(0).GetNumber(), 1);
    EXPECT_TRUE(m_Missions.GetMission(1).GetDone());
    EXPECT_FALSE(m_Missions.GetMission(0).GetDone());
    // With DebugScript on, each missions call is traced with its arguments.
    EXPECT_NE(std::find(TraceLines().begin(), TraceLines().end(), "!!!!! AddMission( 2, FindKey, Guard, 4 )"),
              TraceLines().end());
    EXPECT_NE(std::find(TraceLines().begin(), TraceLines().end(), "!!!!! CompleteMission( 2 )"), TraceLines().end());
}

TEST_F(KovoScriptNatives, NamesFromScriptsStayInTheirFoldersAndUnknownAnimationTypesAreRefused)
{
    // Each bad argument gives one warning, and the native returns without touching the player.
    Play();
    // Refused before any communicator is asked for, so none is needed here.
    for (const char* name : {"../../etc/passwd", "/tmp/x.wav", "C:\\x.wav", "Sub/x.wav", "..", ""})
        Call("PlayWavSound", CNSArgList(S(name)));
    // Portrait names with a parent step, a leading slash, a backslash or a colon are refused.
    for (const char* name : {"../Hero", "/abs/Hero", "a\\b", "x:y"})
        Call("LoadCommPortrait", CNSArgList(S(name), I(2)));
    // Types -1, 4 and 1000 are refused, and the animation is left as it was.
    for (int32_t type : {-1, 4, 1000})
        Call("SetCommPortraitAnim", CNSArgList(S("Hero"), I(1), I(type), D(0.1)));
    // The first sound is above the last, so no sounds are loaded and a warning is given.
    Call("LoadCommSounds", CNSArgList(I(5), I(2)));
    // Zero frames loads nothing and gives no warning, which the count below relies on.
    Call("LoadCommPortrait", CNSArgList(S("Hero"), I(0)));
    EXPECT_TRUE(m_Log.m_Entries.empty()) << ::testing::PrintToString(m_Log.m_Entries);
    const std::vector<std::string>& warnings = m_Application.m_Warnings;
    // The count is 6 sound names, 4 portrait names, 3 animation types and the one sound range; the
    // zero-frame portrait adds nothing.
    ASSERT_EQ(warnings.size(), 6u + 4u + 3u + 1u) << ::testing::PrintToString(warnings);
    EXPECT_EQ(warnings[0], "Script::PlayWavSound : Sound name '../../etc/passwd' refused: it must be a plain name "
                           "inside the sound folder.");
    EXPECT_EQ(warnings[6], "Script::LoadCommPortrait : Portrait name '../Hero' refused: it must be a plain name "
                           "inside the bitmap folder.");
    // Index 11 is the second refused type, 4, which follows -1 at index 10.
    EXPECT_EQ(warnings[11], "Script::SetCommPortraitAnim : Unknown animation type 4 for portrait 'Hero'; the "
                            "animation is not changed.");
    EXPECT_EQ(warnings[13], "Script::LoadCommSounds : No sounds loaded since first argument (5) is larger then "
                            "second (2).");
}

TEST_F(KovoScriptNatives, HugeCountsFromScriptsAreCutBackBeforeAnythingIsLoaded)
{
    // Cut back with a warning first; then the preloading asks for the
    // communicator, which this process does not have.
    const std::string noCommunicator =
        "communicator != NULL | CKovoCommunicator::GetCommunicator : No communicator found.";
    // The count is cut to 9999 with a warning. Loading then asks for a communicator, and the check
    // fails because none exists in this process.
    EXPECT_EQ(FailedCheck([] { Call("LoadCommSounds", CNSArgList(I(0), I(INT32_MAX))); }), noCommunicator);
    EXPECT_EQ(FailedCheck([] { Call("LoadCommPortrait", CNSArgList(S("Hero"), I(INT32_MAX))); }), noCommunicator);
    // Sounds 0 to INT32_MAX are cut back to 0 to 9999, and INT32_MAX frames to the first 9999.
    EXPECT_EQ(m_Application.m_Warnings,
              (std::vector<std::string>{"Script::LoadCommSounds : Only sounds 0 to 9999 of 0 to 2147483647 are loaded.",
                                        "Script::LoadCommPortrait : Portrait 'Hero' has 2147483647 frames, only the "
                                        "first 9999 are loaded."}));
}

