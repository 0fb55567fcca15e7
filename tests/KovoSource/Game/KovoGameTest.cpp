// The game class on the software driver: Init's order, fonts, language and
// volumes; the factory registry; state changes with their modal fades and
// exactly one frame after the change; the intro and results runs; the
// refused pause; and what the game's links hand to the game.
#include "GameClassTestSupport.h"

#include "KovoGameForMenu.h"
#include "KovoGameState_GS_RESTART.h"
#include "KovoGameLink.h"
#include "KovoMenuGameLink.h"
#include "KovoStatesGameLink.h"
#include "KovoTextHooks.h"

#include "KovoBitMapResource.h"
#include "KovoDebugSwitches.h"
#include "KovoSoundSystem.h"

#include "AssertTestSupport.h"
#include "EngineTestSupport.h"

#include "NaloApplicationHooks.h"

using namespace gameclasstest;
using statetest::Stage;

namespace
{
// Factory that never builds anything. The tests only need its entity name to show how the registry
// sorts, looks up and refuses names.
class CFactory : public CKovoGOFactory
{
public:
    // Passes the name to the base factory, which reports it through GetEntityName.
    explicit CFactory(const CEntityName& a_Name) : CKovoGOFactory(a_Name) {}
    // Returns null for every entity, because nothing in these tests asks a factory to build an
    // object.
    CKovoGO* CreateFromEntity(CKovoWayPointSystem*, void*) override { return nullptr; }
};
// Lamp is registered before Door, so the sorted registry shows its order: Door at index 0 and Lamp
// at index 1.
const CEntityName c_Lamp("Lamp");
const CEntityName c_Door("Door");

// The restart question answered at its first frame.
class CAnsweringRestart : public CKovoGameState_GS_RESTART
{
public:
    // Keeps the answer to give and hands the link, state id and name on to the real restart state.
    CAnsweringRestart(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name, int a_Answer)
        : CKovoGameState_GS_RESTART(a_Game, a_State, a_Name), m_Answer(a_Answer)
    {
    }
    // Ignores the flag and answers on the first handled frame. The stored answer becomes the modal
    // code, and IsFinished reports true from then on.
    void DoHandle(bool) override
    {
        m_ModalCode = m_Answer;
        m_Answered = true;
    }
    bool IsFinished() override { return m_Answered; }
    // The modal code that Restart acts on. The tests use 1 to restart, 0 to end the run with one
    // quit, and 7, which trips an assertion.
    int m_Answer;
    bool m_Answered = false;
};

// Sum of the values passed to the quit hook during one OnRestart body. It is reset before each
// body, so 1 means one quit of value 1.
int g_Quits = 0;

class KovoGame : public GameClassTest
{
protected:
    // Runs the body in play with the restart question answered a_Answer.
    void OnRestart(int a_Answer, const std::function<void(CTestGame&)>& a_Body)
    {
        // The body calls Init itself here, because m_MakeState must be in place before Init
        // creates the states.
        OnGame(
            [&](Stage&, CTestGame& a_Game) {
                // Only GS_RESTART is replaced. For every other id the hook gives null.
                a_Game.m_MakeState = [a_Answer](CKovoStatesGameLink& a_Link, int a_State,
                                                const std::string& a_Name) -> std::unique_ptr<CKovoGameState> {
                    if (a_State != GS_RESTART)
                        return nullptr;
                    return std::make_unique<CAnsweringRestart>(a_Link, a_State, a_Name, a_Answer);
                };
                // Init is where the states are created: the first test's log opens with eight
                // creates. So the replacement only takes effect if m_MakeState is set before this
                // call.
                a_Game.Init();
                // Restart is refused outside play, so the body starts in GS_GAME with a restart
                // already requested.
                a_Game.SetCurrentState(GS_GAME);
                a_Game.SetRestartRequested(true);
                g_Quits = 0;
                // The counter is cleared first, so each body counts only its own quits.
                SetNaloQuitHook([](int a_Quit) { g_Quits += a_Quit; });
                a_Body(a_Game);
                // The hook is removed again so later tests do not add to g_Quits.
                SetNaloQuitHook(nullptr);
            },
            false);
    }
};

// Keeps only the state-change and fade lines from the engine traces, so their order can be
// compared without other traces. rfind(x, 0) == 0 tests for x as a prefix.
std::vector<std::string> StateTraces()
{
    std::vector<std::string> result;
    for (const std::string& line : enginetest::g_Traces)
        if (line.rfind("SetCurrentState", 0) == 0 || line.rfind("HandleCurrentState", 0) == 0 ||
            line.rfind("Fade", 0) == 0)
            result.push_back(line);
    return result;
}
} // namespace

TEST_F(KovoGame, InitMakesTheStatesFontsLanguageAndVolumesInOrder)
{
    // The language code nl, plus two font families: Font1 is Large and Font2 is Small.
    Write("Settings/GAME.INI", "[General]\r\nLanguage=nl\r\nFont1=Large\r\nFont2=Small\r\n");
    // Volumes are percentages: 50 and 20 come out as 0.5 and 0.2 below.
    Write("Settings/Player1.ini", "[Sound]\r\nMusicVolume=50\r\nSoundVolume=20\r\n");
    OnGame([](Stage& a_Stage, CTestGame& a_Game) {
        // All eight states are created, one per id from GS_NONE to GS_MENU, before initialize,
        // preload and the factory registration run.
        EXPECT_EQ(a_Game.m_Log,
                  (std::vector<std::string>{"create GS_NONE", "create GS_GAME", "create GS_LOADING", "create GS_INTRO",
                                            "create GS_RESULTS", "create GS_PAUSE", "create GS_RESTART",
                                            "create GS_MENU", "initialize", "preload", "factories"}));
        // Every state's name is the one GetGameStateName gives for its id.
        for (int state = 0; state < GS_NR_STATES; ++state)
            EXPECT_EQ(a_Game.GetGameState(state)->GetName(), GetGameStateName(state));
        EXPECT_EQ(a_Game.GetPreloadActorFiles(), std::vector<std::string>{"spiderg.act"});

        // 480 pixels high and 640 wide: the message font at its base size.
        EXPECT_EQ(a_Stage.m_Texts.m_Families, (std::vector<std::string>{"Small", "Small", "Small", "Large"}));
        // Only the first three sizes are checked: 12 for the first Small font and 24 for the next
        // two.
        ASSERT_EQ(a_Stage.m_Texts.m_Sizes.size(), 4u);
        EXPECT_EQ(a_Stage.m_Texts.m_Sizes[0], 12);
        EXPECT_EQ(a_Stage.m_Texts.m_Sizes[1], 24);
        EXPECT_EQ(a_Stage.m_Texts.m_Sizes[2], 24);
        EXPECT_TRUE(a_Game.GetBlackBitmap().IsNotNull());

        // nl is language 1 in both the engine's and the game's language getters.
        EXPECT_EQ(GetCurrentLanguage(), 1);
        EXPECT_EQ(KovoGetCurrentLanguage(), 1);
        auto* sound = dynamic_cast<CKovoSoundSystem*>(a_Stage.Engine().GetSoundSystem());
        ASSERT_NE(sound, nullptr);
        // The master volume is 0.9 even though neither settings file sets one.
        EXPECT_FLOAT_EQ(sound->GetMasterVolume(), 0.9f);
        EXPECT_FLOAT_EQ(sound->GetMusicVolume(), 0.5f);
        EXPECT_FLOAT_EQ(sound->GetSoundVolume(), 0.2f);
        // The eye height is 1.69, though no file above sets it.
        EXPECT_FLOAT_EQ(a_Game.GetGameSetting(CKovoGame::GAME_EYE_HEIGHT), 1.69f);
    });
}

TEST_F(KovoGame, AnUnknownLanguageIsGermanAndFontsCanBeSkipped)
{
    // GE is not a recognised code, so the language falls back to 2.
    Write("Settings/GAME.INI", "[General]\r\nLanguage=GE\r\n");
    // DebugSkipFonts makes Init create no font at all, so the message font stays null.
    Write("DAREVED.INI", "[Debug]\r\nDebugSkipFonts=1\r\n");
    OnGame([](Stage& a_Stage, CTestGame& a_Game) {
        EXPECT_EQ(GetCurrentLanguage(), 2);
        EXPECT_TRUE(a_Stage.m_Texts.m_Families.empty());
        EXPECT_TRUE(a_Game.GetMessageFont().IsNull());
    });
}

TEST_F(KovoGame, FactoriesRegisterOnlyInsideTheRegistrationSortedAndOnce)
{
    OnGame(
        [](Stage&, CTestGame& a_Game) {
            // Lamp goes in before Door; m_Factories[0] stays the Lamp factory, which the lookups
            // below compare against.
            a_Game.m_Factories = {new CFactory(c_Lamp), new CFactory(c_Door)};
            a_Game.Init();
            ASSERT_EQ(a_Game.GetNrGOFactories(), 2);
            // Registration sorts the factories by name, so Door is at index 0.
            EXPECT_EQ(a_Game.GetGOFactory(0)->GetEntityName().GetName(), "Door");
            EXPECT_EQ(a_Game.FindGOFactory("Lamp").Get(), a_Game.m_Factories[0].Get());
            // Lookup is case-sensitive: "lamp" finds nothing.
            EXPECT_TRUE(a_Game.FindGOFactory("lamp").IsNull());
            // Once Init has registered the factories, the registry is locked and any further
            // AddGOFactory asserts.
            EXPECT_ASSERTION(a_Game.AddGOFactory(new CFactory(c_Lamp)), "!m_GOFactories.GetIsLocked()");

            // The objects' link hands out the same registry.
            EXPECT_EQ(CKovoGameLink::Get().GetFactoryCount(), 2);
            // The link's index 1 is Lamp, the same sorted order the game uses.
            EXPECT_EQ(CKovoGameLink::Get().GetFactory(1), a_Game.m_Factories[0].Get());
            a_Game.m_Factories.clear();
        },
        false);
    OnGame(
        [](Stage&, CTestGame& a_Game) {
            // Two factories with the same name: registering the second fails the "! exist"
            // assertion inside Init.
            a_Game.m_Factories = {new CFactory(c_Lamp), new CFactory(c_Lamp)};
            EXPECT_ASSERTION(a_Game.Init(), "! exist");
            // The registry is locked again after the failed registration.
            a_Game.m_Factories.clear();
            // Door is a new name, so the assertion proves only that the lock is back, not a name
            // clash.
            EXPECT_ASSERTION(a_Game.AddGOFactory(new CFactory(c_Door)), "!m_GOFactories.GetIsLocked()");
        },
        false);
}

TEST_F(KovoGame, AChangeTracesInOrderFadesModallyAndRunsOneFrameAfter)
{
    // DebugGameState turns on the SetCurrentState, HandleCurrentState and Fade traces that
    // StateTraces picks out.
    Write("DAREVED.INI", "[Debug]\r\nDebugGameState=1\r\n");
    OnGame([](Stage& a_Stage, CTestGame& a_Game) {
        enginetest::g_Traces.clear();
        a_Game.m_Log.clear();
        // The message count is read just before the change, so only the change's own processing is
        // counted.
        const int processed = a_Stage.m_Application.m_ProcessMessages;
        a_Game.SetCurrentState(GS_GAME);

        // Trace order: the request, then the change being handled, then fading out the old state
        // and fading in the new one.
        EXPECT_EQ(StateTraces(), (std::vector<std::string>{
                                     "SetCurrentState() : must change from GS_NONE to GS_GAME",
                                     "HandleCurrentState() : about to change from GS_NONE to GS_GAME",
                                     "FadeOutCurrentState() : must fade out GS_NONE",
                                     "FadeInCurrentState() : must fade in GS_GAME",
                                 }));
        // Two fading frames each way, each followed by the message
        // processing, then exactly one frame of the shown state.
        EXPECT_EQ(a_Game.m_Log, (std::vector<std::string>{"frame GS_NONE fading", "frame GS_NONE fading",
                                                          "enter GS_GAME", "frame GS_GAME fading",
                                                          "frame GS_GAME fading", "frame GS_GAME"}));
        // 4 is one for each fading frame, two out and two in. The frame after the change does not
        // add to the count.
        EXPECT_EQ(a_Stage.m_Application.m_ProcessMessages - processed, 4);
        EXPECT_EQ(a_Game.GetCurrentState(), GS_GAME);
        EXPECT_EQ(a_Game.GetPreviousState(), GS_NONE);
        // A fade-in ends with the state FS_SHOWN.
        EXPECT_EQ(a_Game.GetGameState(GS_GAME)->GetFadeState(), CKovoGameState::FS_SHOWN);

        // The state already current: nothing but the request trace.
        a_Game.m_Log.clear();
        a_Game.SetCurrentState(GS_GAME);
        // Asking for the current state logs no leave, enter or frame.
        EXPECT_TRUE(a_Game.m_Log.empty());

        // States without fades change without extra frames; the run loop's
        // frame is one more.
        a_Game.State(GS_GAME).m_UsesFade = false;
        a_Game.State(GS_MENU).m_UsesFade = false;
        // Without fades the change logs leave, enter and its one frame. HandleCurrentState then
        // adds the second GS_MENU frame.
        a_Game.SetCurrentState(GS_MENU);
        a_Game.HandleCurrentState();
        EXPECT_EQ(a_Game.m_Log,
                  (std::vector<std::string>{"leave GS_GAME", "enter GS_MENU", "frame GS_MENU", "frame GS_MENU"}));

        // A change asked for while the old state is left is refused.
        a_Game.State(GS_MENU).m_OnLeave = [&] {
            // Runs while GS_MENU is being left. m_NextState is already GS_INTRO, so a second
            // request fails this check.
            EXPECT_ASSERTION(a_Game.SetCurrentState(GS_GAME), "m_NextState == m_CurrentState");
        };
        a_Game.SetCurrentState(GS_INTRO);
        // The refused request does not stop the change that was under way.
        EXPECT_EQ(a_Game.GetCurrentState(), GS_INTRO);
        // A bad id fails before anything changes.
        a_Game.m_Log.clear();
        // GS_NR_STATES is one past the last id. The range check fires before anything is logged,
        // and the pending next state is untouched.
        EXPECT_ASSERTION(a_Game.SetCurrentState(GS_NR_STATES), "a_State >= 0 && a_State < GS_NR_STATES");
        EXPECT_TRUE(a_Game.m_Log.empty());
        EXPECT_EQ(a_Game.GetNextState(), GS_INTRO);
    });
}

TEST_F(KovoGame, IntroAndResultsRunUntilFinishedAndResultsFadeOut)
{
    OnGame([](Stage&, CTestGame& a_Game) {
        // GS_INTRO reports finished after five frames. The two fade-in frames count towards those
        // five.
        a_Game.State(GS_INTRO).m_FinishFrames = 5;
        a_Game.RunIntro();
        EXPECT_EQ(a_Game.GetCurrentState(), GS_INTRO);
        EXPECT_EQ(a_Game.State(GS_INTRO).m_Frames, 5); // two fading in, then three
        // Unlike the results run below, the intro ends shown, not faded out.
        EXPECT_EQ(a_Game.GetGameState(GS_INTRO)->GetFadeState(), CKovoGameState::FS_SHOWN);

        // Finished at once: the one frame after the change, then the fade-out.
        a_Game.m_Log.clear();
        // Zero frames: the results state is finished as soon as it is asked.
        a_Game.State(GS_RESULTS).m_FinishFrames = 0;
        a_Game.RunResults();
        // Only the GS_RESULTS frames, in order: two fading in, the single frame after the change,
        // then two fading out.
        EXPECT_EQ(Entries(a_Game.m_Log, {"frame GS_RESULTS"}),
                  (std::vector<std::string>{"frame GS_RESULTS fading", "frame GS_RESULTS fading", "frame GS_RESULTS",
                                            "frame GS_RESULTS fading", "frame GS_RESULTS fading"}));
        // RunResults leaves its state faded out.
        EXPECT_EQ(a_Game.GetGameState(GS_RESULTS)->GetFadeState(), CKovoGameState::FS_FADED_OUT);
    });
}

TEST_F(KovoGame, PauseAndRestartAreRefusedOutsidePlay)
{
    OnGame([](Stage&, CTestGame& a_Game) {
        // The request is set, so Restart's refusal below cannot come from a missing request.
        a_Game.SetRestartRequested(true);
        a_Game.m_Log.clear();
        a_Game.Pause();
        a_Game.Restart();
        // Neither call entered any state; the request survives and the game stays in GS_NONE.
        EXPECT_TRUE(Entries(a_Game.m_Log, {"enter"}).empty());
        EXPECT_TRUE(a_Game.GetRestartRequested());
        EXPECT_EQ(a_Game.GetCurrentState(), GS_NONE);

        // In play, a pause state of another class is a broken game.
        a_Game.SetCurrentState(GS_GAME);
        EXPECT_ASSERTION(a_Game.Pause(), "pState!=0");
    });
}

TEST_F(KovoGame, TheRestartQuestionRestartsOrEndsTheRun)
{
    // Answer 1: a "restart" sub-level change is pending, the request is cleared, GS_GAME stays
    // shown, and nothing quits.
    OnRestart(1, [](CTestGame& a_Game) {
        a_Game.Restart();
        EXPECT_EQ(a_Game.GetPendingSubLevelChange(), "restart");
        EXPECT_FALSE(a_Game.GetRestartRequested());
        EXPECT_EQ(a_Game.GetCurrentState(), GS_GAME);
        EXPECT_EQ(a_Game.GetGameState(GS_GAME)->GetFadeState(), CKovoGameState::FS_SHOWN);
        EXPECT_EQ(g_Quits, 0);
    });
    // Answer 0: no sub-level change, GS_GAME fades out, and the quit hook adds 1.
    OnRestart(0, [](CTestGame& a_Game) {
        a_Game.Restart();
        EXPECT_EQ(a_Game.GetPendingSubLevelChange(), "");
        EXPECT_EQ(a_Game.GetGameState(GS_GAME)->GetFadeState(), CKovoGameState::FS_FADED_OUT);
        EXPECT_EQ(g_Quits, 1);
    });
    // Any answer other than 0 or 1 fails the assertion "false".
    OnRestart(7, [](CTestGame& a_Game) { EXPECT_ASSERTION(a_Game.Restart(), "false"); });
}

TEST_F(KovoGame, TheLinksReachTheGame)
{
    OnGame([](Stage&, CTestGame& a_Game) {
        // While the game exists, Find returns this very object.
        EXPECT_EQ(CKovoGame::Find(), &a_Game);
        CKovoStatesGameLink* states = CKovoStatesGameLink::Find();
        ASSERT_NE(states, nullptr);
        // The states' link hands out the game's own states, bitmap and empty sub-level, not
        // copies.
        EXPECT_EQ(states->GetGameState(GS_MENU), a_Game.GetGameState(GS_MENU));
        EXPECT_EQ(states->GetBlackBitmap().Get(), a_Game.GetBlackBitmap().Get());
        EXPECT_EQ(states->GetEmptySubLevel().Get(), a_Game.GetEmptySubLevel().Get());

        CKovoGameLink& objects = CKovoGameLink::Get();
        // A state change asked for through the objects' link changes the game's own state.
        objects.SetCurrentState(GS_GAME);
        EXPECT_EQ(a_Game.GetCurrentState(), GS_GAME);
        // Declaring bindings through the link creates the game's script environment, and the link
        // returns that same one.
        objects.DeclareScriptBindings();
        EXPECT_TRUE(a_Game.HasScriptEnv());
        EXPECT_EQ(&objects.GetScriptEnv(), &a_Game.GetScriptEnv());

        CKovoMenuGameLink& menu = CKovoMenuGameLink::Get();
        // The menu's link is the game itself, seen as CKovoGameForMenu.
        EXPECT_NE(dynamic_cast<CKovoGameForMenu*>(&menu), nullptr);
        a_Game.SetCheatsEnabled(true);
        EXPECT_TRUE(menu.GetCheatsEnabled());
        // A change set through the menu's link is read back from the game.
        menu.SetPendingSubLevelChange("restart");
        EXPECT_EQ(a_Game.GetPendingSubLevelChange(), "restart");

        // The bitmap resources and the menu's level list see the current sub-level.
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
        CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("SubLevel1_1", "Level1_1.bsp"));
        level->AddSubLevel(subLevel);
        // The level is added and made current through the objects' link, never through the game
        // directly.
        objects.AddLevel(level);
        objects.SetCurrentLevel(level);
        objects.SetCurrentSubLevel(subLevel);
        EXPECT_EQ(CKovoBitMapResource::GetCurrentSubLevel().Get(), subLevel.Get());
        const std::vector<KovoMenuSubLevel> subLevels = menu.GetAllSubLevels();
        ASSERT_EQ(subLevels.size(), 1u);
        EXPECT_EQ(subLevels[0].m_Name, "SubLevel1_1");
        // m_Current marks the sub-level that was just made current.
        EXPECT_TRUE(subLevels[0].m_Current);
    });
    // Once the game is gone, so are its links.
    OnStage([](Stage&) {
        { CTestGame game; }
        // The game was made and destroyed in the inner scope. After that, Find gives null and the
        // objects' link reports that none exists.
        EXPECT_EQ(CKovoGame::Find(), nullptr);
        EXPECT_FALSE(CKovoGameLink::Exists());
    });
}
