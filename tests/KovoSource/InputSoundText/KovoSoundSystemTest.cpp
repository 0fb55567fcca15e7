// The sound system: the volume scale, playing files at the level the
// volumes give (measured in the null sink), sounds louder than the engine
// takes, pruning of effects and definitions, and starts that fail or crash.
#include "SoundTestSupport.h"

#include "KovoSoundFileName.h"

#include "NaloException.h"

using soundtest::EngineGain;
using soundtest::Mix;

// In a child like every case: the scale reads the debug switch, which a run keeps.
TEST_F(SoundTest, LinearAndLogarithmicVolumes)
{
    Run([] {
        struct Case
        {
            float Linear, Log;
        };
        for (const Case& c : {Case{1.0f, 1.0f}, Case{0.5f, 0.9f}, Case{2.0f, 1.1f}, Case{0.25f, 0.8f},
                              Case{1.0f / 1024.0f, 0.0f}})
        {
            EXPECT_NEAR(CKovoSoundSystem::LinToLog(c.Linear), c.Log, 1e-6f) << c.Linear;
            EXPECT_NEAR(CKovoSoundSystem::LogToLin(c.Log), c.Linear, 1e-6f) << c.Log;
        }
        EXPECT_EQ(CKovoSoundSystem::LinToLog(0.0f), 0.0f);
        EXPECT_EQ(CKovoSoundSystem::LinToLog(-1.0f), 0.0f);
        // Not clamped: below 2^-10 the scale goes negative.
        EXPECT_LT(CKovoSoundSystem::LinToLog(1.0f / 4096.0f), 0.0f);
    });
}

TEST_F(SoundTest, AFileLoadsOnceAndPlaysAtTheLevelOfItsVolumes)
{
    Write("DAREVED.INI", "[Engine]\r\nSoundVolume=0.5\r\n[Debug]\r\nDebugLoading=1\r\n");
    Write("Settings/Volume.ini", "[Volumes]\r\na.wav=0.5\r\n");
    WriteWav("Sounds/a.wav");
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        const CKovoSoundFileName file("a.wav");
        CNaloRCPointer<CKovoSound> first = system.PlaySoundFile(file, false, 1.0f, 1.0f, 0.0f);
        ASSERT_TRUE(first.IsNotNull());
        // SoundVolume x definition x caller = 0.25: logarithmic 0.8, 20 dB down.
        EXPECT_NEAR(first->GetLogVolume(), CKovoSoundSystem::LinToLog(0.5f * 0.5f * 1.0f), 1e-6f);
        const soundtest::Peak peak = Mix();
        const double expected = soundtest::c_Level * EngineGain(1.0, 0.8);
        EXPECT_NEAR(peak.Left, expected, expected * 0.02 + 1);
        EXPECT_NEAR(peak.Right, expected, expected * 0.02 + 1);

        // Played again while it plays: a copy on its own channel, the same definition.
        CNaloRCPointer<CKovoSound> second = system.PlaySoundFile(file, false, 1.0f, 1.0f, 0.0f);
        ASSERT_TRUE(second.IsNotNull());
        EXPECT_NE(second.Get(), first.Get());
        EXPECT_EQ(second->GetSoundDef().Get(), first->GetSoundDef().Get());
        EXPECT_EQ(system.GetSoundDefMgr().GetSoundDefCount(), 1);
        EXPECT_EQ(soundtest::CountTraces("CreateSoundDefFromFile"), 1);
        EXPECT_NEAR(Mix().Left, 2 * expected, expected * 0.04 + 2);

        // Names differing in case are two definitions (the file is found
        // either way; its Volume.ini key, like every key, ignores case).
        CNaloRCPointer<CKovoSoundDef> upper = system.GetSoundDefMgr().GetOrCreateSoundDef("A.wav");
        ASSERT_TRUE(upper.IsNotNull());
        EXPECT_NE(upper.Get(), first->GetSoundDef().Get());
        EXPECT_EQ(upper->GetVolume(), 0.5f);
        EXPECT_EQ(system.GetSoundDefMgr().GetSoundDefCount(), 2);
        upper.Release();
        first.Release();
        second.Release();
    });
    EXPECT_EQ(Read("Settings/Volume.ini"), "[Volumes]\r\na.wav=0.5\r\n");
}

TEST_F(SoundTest, DefinitionVolumesAreKeptInsideZeroToOneAndMissingOnesAreWritten)
{
    Write("Settings/Volume.ini", "[Volumes]\r\nloud.wav=1.5\r\nquiet.wav=-0.2\r\n");
    for (const char* name : {"loud.wav", "quiet.wav", "new.wav"})
        WriteWav(std::string("Sounds/") + name);
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        CKovoSoundDefMgr& mgr = system.GetSoundDefMgr();
        EXPECT_EQ(mgr.GetOrCreateSoundDef("loud.wav")->GetVolume(), 1.0f);
        EXPECT_EQ(soundtest::CountTraces("loud.wav volume setting too high ( 0 <= volume( 1.50) <= 1.0 )"), 1);
        EXPECT_EQ(mgr.GetOrCreateSoundDef("quiet.wav")->GetVolume(), 0.0f);
        EXPECT_EQ(soundtest::CountTraces("quiet.wav volume setting too low ( 0 <= volume(-0.20) <= 1.0 )"), 1);
        EXPECT_EQ(mgr.GetOrCreateSoundDef("new.wav")->GetVolume(), 1.0f);
        // Volume 0 plays silently, and is listed like any other sound.
        CNaloRCPointer<CKovoSound> quiet = system.PlayExistingSound("quiet.wav", false, 1.0f, 1.0f, 0.0f);
        ASSERT_TRUE(quiet.IsNotNull());
        EXPECT_EQ(quiet->GetLogVolume(), 0.0f);
        EXPECT_EQ(Mix().Left, 0);
        EXPECT_EQ(system.GetSoundCount(), 1);
        quiet.Release();
    });
    EXPECT_EQ(Read("Settings/Volume.ini"),
              "[Volumes]\r\nloud.wav=1.5\r\nquiet.wav=-0.2\r\nnew.wav=1.000000\r\n");
}

// Menu and communicator sounds ask for twice the volume; at the default
// settings (master 0.9, sound 0.8) the engine would refuse them outright.
TEST_F(SoundTest, SoundsLouderThanTheEngineTakesPlayAtItsLoudestLevel)
{
    Write("DAREVED.INI", "[Engine]\r\nMasterVolume=0.9\r\nSoundVolume=0.8\r\n");
    WriteWav("Sounds/Trin.wav");
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        ASSERT_TRUE(system.GetSoundDefMgr().GetOrCreateSoundDef("Trin.wav").IsNotNull());
        const double masterLog = CKovoSoundSystem::LinToLog(0.9f);
        CNaloRCPointer<CKovoSound> menu = system.PlayExistingSound("Trin.wav", false, 2.0f, 1.0f, 0.0f);
        ASSERT_TRUE(menu.IsNotNull());
        EXPECT_NEAR(menu->GetLogVolume(), 2.0 - masterLog, 1e-5);
        EXPECT_NEAR(Mix().Left, soundtest::c_Level, soundtest::c_Level * 0.02);
        menu->Stop();

        // Within the engine's range the volumes count as they stand.
        CNaloRCPointer<CKovoSound> plain = system.PlayExistingSound("Trin.wav", false, 1.0f, 1.0f, 0.0f);
        ASSERT_TRUE(plain.IsNotNull());
        const double log = CKovoSoundSystem::LinToLog(0.8f);
        EXPECT_NEAR(plain->GetLogVolume(), log, 1e-6);
        const double expected = soundtest::c_Level * EngineGain(masterLog, log);
        EXPECT_NEAR(Mix().Left, expected, expected * 0.02 + 1);

        // The volume setters apply the new level to what plays.
        system.SetSoundVolume(0.4f);
        EXPECT_NEAR(plain->GetLogVolume(), CKovoSoundSystem::LinToLog(0.4f), 1e-6);
        const double lower = soundtest::c_Level * EngineGain(masterLog, CKovoSoundSystem::LinToLog(0.4f));
        EXPECT_NEAR(Mix().Left, lower, lower * 0.02 + 1);
        system.SetMasterVolume(1.0f);
        const double full = soundtest::c_Level * EngineGain(1.0, CKovoSoundSystem::LinToLog(0.4f));
        EXPECT_NEAR(Mix().Left, full, full * 0.02 + 1);
        menu.Release();
        plain.Release();
    });
    EXPECT_NE(Read("DAREVED.INI").find("SoundVolume=0.400000"), std::string::npos);
    EXPECT_NE(Read("DAREVED.INI").find("MasterVolume=1.000000"), std::string::npos);
}

TEST_F(SoundTest, RemovingUnusedSoundsDropsUnheldEffectsAndDefinitionsNotPreloaded)
{
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        WriteWav(std::string("Sounds/") + name);
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        CKovoSoundDefMgr& mgr = system.GetSoundDefMgr();
        // a: asked for directly; b: played from its file name, so preloaded;
        // c: its sound held by a caller.
        system.PlaySoundDef(mgr.GetOrCreateSoundDef("a.wav"), true, 1.0f, 1.0f, 0.0f);
        system.PlaySoundFile(CKovoSoundFileName("b.wav"), true, 1.0f, 1.0f, 0.0f);
        CNaloRCPointer<CKovoSound> held = system.PlaySoundDef(mgr.GetOrCreateSoundDef("c.wav"), true, 1.0f, 1.0f, 0.0f);
        ASSERT_EQ(system.GetSoundCount(), 3);
        ASSERT_EQ(mgr.GetSoundDefCount(), 3);

        // Skipping playing sounds keeps the looping effects.
        system.RemoveUnusedSounds(true);
        EXPECT_EQ(system.GetSoundCount(), 3);
        EXPECT_EQ(mgr.GetSoundDefCount(), 3);

        system.RemoveUnusedSounds(false);
        EXPECT_EQ(system.GetSoundCount(), 1);
        EXPECT_TRUE(mgr.FindSoundDef("a.wav").IsNull());
        EXPECT_TRUE(mgr.FindSoundDef("b.wav").IsNotNull());
        EXPECT_TRUE(mgr.FindSoundDef("c.wav").IsNotNull());
        EXPECT_TRUE(held->IsPlaying());
        // Only the held sound is still heard.
        EXPECT_NEAR(Mix().Left, soundtest::c_Level, soundtest::c_Level * 0.02);

        held.Release();
        system.RemoveUnusedSounds(false);
        EXPECT_EQ(system.GetSoundCount(), 0);
        EXPECT_EQ(mgr.GetSoundDefCount(), 1);
        EXPECT_EQ(Mix().Left, 0);
    });
}

TEST_F(SoundTest, AnIdleDefinitionReplaysOnItsOwnElementAndLongListsArePruned)
{
    WriteWav("Sounds/a.wav");
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        CNaloRCPointer<CKovoSoundDef> def = system.GetSoundDefMgr().GetOrCreateSoundDef("a.wav");
        CKovoSound* first = system.PlaySoundDef(def, false, 1.0f, 1.0f, 0.0f).Get();
        first->Stop();
        CNaloRCPointer<CKovoSound> again = system.PlaySoundDef(def, false, 0.5f, 1.0f, -0.5f);
        EXPECT_EQ(again.Get(), first);
        EXPECT_EQ(again->GetVolume(), 0.5f);
        EXPECT_EQ(again->GetPan(), -0.5f);
        again.Release();

        // 26 overlapping copies; once they finish, the next play drops them.
        for (int i = 0; i < 25; ++i)
            system.PlaySoundDef(def, false, 1.0f, 1.0f, 0.0f);
        EXPECT_EQ(system.GetSoundCount(), 26);
        Mix(PLATFORM_SOUND_NULL_RATE + 100);
        system.PlaySoundDef(def, false, 1.0f, 1.0f, 0.0f);
        EXPECT_EQ(system.GetSoundCount(), 1);
        def.Release();
    });
}

TEST_F(SoundTest, AFailedStartLeavesTheGameRunningSilent)
{
    WriteWav("Sounds/a.wav");
    Run([] {
        PlatformSoundSimulateNoDevice(true);
        CKovoSoundSystem system;
        EXPECT_TRUE(CKovoSoundSystem::GetSoundAllowed());
        EXPECT_FALSE(system.Init(nullptr));
        EXPECT_TRUE(soundtest::HasReport("CKovoSoundSystem::Init(): geSound_CreateSoundSystem() fails (see Sound.log)"));
        // Callers that test only whether sound is allowed never reach the
        // uninitialised system.
        EXPECT_FALSE(CKovoSoundSystem::GetSoundAllowed());
        EXPECT_FALSE(system.GetIsInitialized());
        EXPECT_TRUE(system.PlaySoundFile(CKovoSoundFileName("a.wav"), false, 1.0f, 1.0f, 0.0f).IsNull());
        EXPECT_TRUE(system.PlayExistingSound3D("a.wav", Vec3d{0, 0, 0}, false, true, 1.0f, 1.0f, 0.0f).IsNull());
        system.RemoveUnusedSounds(false);
        system.UpdatePositionedSounds();
        system.SetMasterVolume(0.5f);
        EXPECT_ASSERTION(system.GetSoundDefMgr(), "m_Initialized");
    });
    // The next start tries again: sound stays allowed, without a message,
    // and the guard section records the failure.
    EXPECT_EQ(Profile("Settings/Computer.ini", "Sound", "Allowed"), "1");
    EXPECT_EQ(Profile("Settings/Computer.ini", "Sound", "Message"), "");
    EXPECT_EQ(Profile("Settings/Startup.INI", "Sound", "ResultLastRun"), "1");
    EXPECT_NE(Read("DAREVED.INI").find("MasterVolume=0.500000"), std::string::npos);
}

TEST_F(SoundTest, FakedFailuresAndCrashesAndSoundThatIsNotAllowed)
{
    WriteWav("Sounds/a.wav");
    Write("DAREVED.INI", "[Debug]\r\nDebugFakeSoundFailure=1\r\n");
    Run([] {
        CKovoSoundSystem system;
        EXPECT_FALSE(system.Init(nullptr));
        EXPECT_EQ(soundtest::CountTraces("Faking 'DebugFakeSoundFailure'"), 1);
        EXPECT_FALSE(CKovoSoundSystem::GetSoundAllowed());
    });

    // A crash inside the start leaves sound off, with its explanation.
    Write("DAREVED.INI", "[Debug]\r\nDebugFakeSoundCrash=1\r\n");
    Run([] {
        CKovoSoundSystem system;
        EXPECT_ASSERTION(system.Init(nullptr), "false");
        EXPECT_EQ(kovotest::g_LastMessage, "Faking 'DebugFakeSoundCrash'");
    });
    EXPECT_EQ(Profile("Settings/Computer.ini", "Sound", "Allowed"), "0");
    EXPECT_EQ(Profile("Settings/Computer.ini", "Sound", "Message").rfind("Vanwege technische problemen", 0), 0u);
    EXPECT_EQ(Profile("Settings/Startup.INI", "Sound", "ResultLastRun"), "0");

    // The next start: sound not allowed, so Init succeeds and nothing plays.
    Write("DAREVED.INI", "[Debug]\r\nDebugSound=1\r\n");
    Run([] {
        CKovoSoundSystem system;
        EXPECT_EQ(soundtest::CountTraces("SoundAllowed initially 0"), 1);
        EXPECT_TRUE(system.Init(nullptr));
        EXPECT_FALSE(system.GetIsInitialized());
        EXPECT_EQ(PlatformSoundCurrentDevice(), nullptr);
        EXPECT_TRUE(system.PlaySoundFile(CKovoSoundFileName("a.wav"), false, 1.0f, 1.0f, 0.0f).IsNull());
        EXPECT_ASSERTION(CKovoSoundSystem second, "! m_Created");
    });
}
