// Sound definitions: files the engine cannot read, names from level scripts
// that must stay inside the sound folders and out of Volume.ini's syntax,
// and the once-per-run choice of low-quality sound with its folder.
#include "SoundTestSupport.h"

#include "KovoSoundFileName.h"
#include "KovoSoundHooks.h"
#include "KovoLoadUpdater.h"

#include "KovoResourceFolderName.h"

#include "Runtime/PlatformMemory.h"

TEST_F(SoundTest, AFileTheEngineCannotReadIsDroppedWithAReport)
{
    Write("Sounds/bad.wav", "RIFF\x10\0\0\0WAVEjunk");
    // A file that exists but that the engine rejects, and a file with no bytes; missing.wav is
    // never written, so all three failure kinds go through the same three entry points below.
    Write("Sounds/empty.wav", "");
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        CKovoSoundDefMgr& mgr = system.GetSoundDefMgr();
        for (const char* name : {"bad.wav", "empty.wav", "missing.wav"})
        {
            // Cleared for each name so that HasReport sees only the reports from that name's three
            // calls.
            kovotest::g_Reports.clear();
            EXPECT_TRUE(mgr.GetOrCreateSoundDef(name).IsNull()) << name;
            EXPECT_TRUE(system.PlayExistingSound(name, false, 1.0f, 1.0f, 0.0f).IsNull()) << name;
            EXPECT_TRUE(system.PlaySoundFile(CKovoSoundFileName(name), false, 1.0f, 1.0f, 0.0f).IsNull()) << name;
            EXPECT_TRUE(soundtest::HasReport(std::string("Couldn't get/create sound-def ") + name)) << name;
        }
        // After the loop the reports hold only missing.wav's calls, so its specific reason is
        // checked here; bad.wav's reason needs the reports cleared and a fresh request.
        EXPECT_TRUE(soundtest::HasReport("CKovoSoundDefMgr::GetOrCreateSoundDef( missing.wav ): file not found"));
        kovotest::g_Reports.clear();
        mgr.GetOrCreateSoundDef("bad.wav");
        EXPECT_TRUE(soundtest::HasReport(
            "CKovoSoundDefMgr::GetOrCreateSoundDef( bad.wav ): not a sound file the engine can load"));
        // Every failed load leaves the manager without a definition.
        EXPECT_EQ(mgr.GetSoundDefCount(), 0);
    });
    // Only the files that exist got a volume line.
    EXPECT_EQ(Profile("Settings/Volume.ini", "Volumes", "missing.wav"), "<missing>");
}

TEST_F(SoundTest, SoundNamesNeverLeaveTheSoundFolderNorChangeVolumeIni)
{
    WriteWav("outside.wav");
    WriteWav("Sounds/ok.wav");
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        CKovoSoundDefMgr& mgr = system.GetSoundDefMgr();
        // Built from the current folder at run time, so the absolute path names the real
        // outside.wav wherever the test runs.
        const std::string absolute = std::filesystem::absolute("outside.wav").string();
        for (const std::string& name :
             {std::string("..\\outside.wav"), std::string("../outside.wav"), absolute, std::string("C:outside.wav"),
              std::string("\\outside.wav"), std::string(".."), std::string("ok.wav\r\n[Volumes]\r\nx"),
              std::string("ok.wav=0"), std::string("[Volumes]"), std::string(";ok.wav"), std::string(""),
              std::string(" ok.wav")})
        {
            kovotest::g_Reports.clear();
            EXPECT_TRUE(mgr.GetOrCreateSoundDef(name).IsNull()) << name;
            // The overload that is given the sounds folder explicitly must reject the same names,
            // so passing a folder does not skip the name check.
            EXPECT_TRUE(mgr.GetOrCreateSoundDef(GetSoundsFolder(), name).IsNull()) << name;
            EXPECT_TRUE(soundtest::HasReport("not a plain sound file name")) << name;
            EXPECT_FALSE(CKovoSoundDef::IsValidFileName(name)) << name;
        }
        EXPECT_EQ(mgr.GetSoundDefCount(), 0);
        // The plain name still loads, so the rejections above came from the name check and not
        // from a missing file.
        EXPECT_TRUE(mgr.GetOrCreateSoundDef("ok.wav").IsNotNull());
        // Underscores, digits and an inner space are accepted; only a leading space is rejected.
        EXPECT_TRUE(CKovoSoundDef::IsValidFileName("Spark_a 01.wav"));
    });
    // Volume.ini holds exactly one key, so no rejected name added a line, a key or a section to
    // it.
    EXPECT_EQ(Read("Settings/Volume.ini"), "[Volumes]\r\nok.wav=1.000000\r\n");
}

namespace
{
// What the loading screen would print at each of its updates.
std::vector<std::string> g_Steps;
void RecordStep()
{
    // Records the description that is current at each loading-screen update, in call order.
    g_Steps.push_back(CKovoLoadUpdater::GetCurrentDescription());
}

bool g_HookCalled = false;
// Marks that the decide hook ran and returns false. The last case shows that this result wins over
// the 32 MB memory that would otherwise choose low quality.
bool AlwaysHigh(bool)
{
    g_HookCalled = true;
    return false;
}
} // namespace

TEST_F(SoundTest, LowQualityIsChosenOncePerRunFromMemoryAndSettings)
{
    struct Case
    {
        unsigned MemoryMB;
        const char* Computer; // extra Computer.ini lines
        int Effects;
        bool Overrule;
        bool Low;
    };
    // By these cases, 32 MB with Effects 3 gives low quality and 40 MB does not. With 4096 MB,
    // Effects 2, UseLowQuality=1, Minimal=1 or a threshold of 8192 MB above the memory each give
    // low quality.
    const Case cases[] = {
        {32, "", 3, false, true},
        {40, "", 3, false, false},
        {4096, "", 2, false, true},
        {4096, "", 3, false, false},
        {4096, "[Sound]\r\nUseLowQuality=1\r\n", 3, false, true},
        {4096, "[Install]\r\nMinimal=1\r\n", 3, false, true},
        {4096, "[Sound]\r\nAutoSelectLowQualityMemoryTresholdMB=8192\r\n", 3, false, true},
        {32, "", 3, true, false},
    };
    for (const Case& c : cases)
    {
        // Each case writes its own settings files before its Run, so every run reads only that
        // case's settings.
        Write("Settings/Computer.ini", c.Computer);
        Write("Settings/Player1.ini", "[Display]\r\nEffects=" + std::to_string(c.Effects) + "\r\n");
        Run([&c] {
            // The override is in bytes, for example 32 << 20 = 33554432 for 32 MB.
            PlatformMemorySetTotalPhysOverride(static_cast<uint64_t>(c.MemoryMB) << 20);
            EXPECT_EQ(GetPhysicalMemoryMB(), static_cast<float>(c.MemoryMB));
            if (c.Overrule)
                SetKovoDecideUseLowQualitySoundHook(&AlwaysHigh);
            EXPECT_EQ(CKovoSoundSystem::GetUseLowQualitySound(), c.Low) << c.MemoryMB << " " << c.Computer;
            EXPECT_EQ(g_HookCalled, c.Overrule);
            // Decided once: a changed setting counts from the next run on.
            CKovoSoundSystem::SetUseLowQualitySetting(!c.Low);
            EXPECT_EQ(CKovoSoundSystem::GetUseLowQualitySetting(), !c.Low);
            // The stored setting has changed, but the answer for this run stays the first
            // decision.
            EXPECT_EQ(CKovoSoundSystem::GetUseLowQualitySound(), c.Low);
        });
    }
}

TEST_F(SoundTest, LowQualityLoadsByBareNameFromTheLowQualityFolder)
{
    Write("Settings/Computer.ini", "[Sound]\r\nUseLowQuality=1\r\n");
    std::filesystem::create_directories(m_Folder / "SoundsLow");
    std::filesystem::create_directories(m_Folder / "Voices");
    // voice.wav exists in both folders with different amplitudes, 1000 and 2000. A mix near 1000
    // proves the low-quality copy was found by its bare name.
    WriteWav("SoundsLow/voice.wav", 1000);
    WriteWav("Voices/voice.wav", 2000);
    WriteWav("SoundsLow/fx.wav", 1000);
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        EXPECT_STREQ(geSound_GetModeText(), "8bits, Mono, 11KHz");
        static const CNaloFolderName voices("Voices", 1);
        const CKovoSoundFileName voice(voices, "voice.wav");
        CNaloRCPointer<CKovoSoundDef> def = system.GetSoundDefMgr().GetOrCreateSoundDefByQuality(voice);
        ASSERT_TRUE(def.IsNotNull());
        EXPECT_TRUE(def->GetIsPreloaded());
        CNaloRCPointer<CKovoSound> sound = system.PlaySoundDef(def, false, 1.0f, 1.0f, 0.0f);
        EXPECT_NEAR(soundtest::Mix().Left, 1000, 30);
        // A definition made by a plain request goes once nothing holds it;
        // the preloaded one stays.
        EXPECT_TRUE(system.GetSoundDefMgr().GetOrCreateSoundDef("fx.wav").IsNotNull());
        sound.Release();
        def.Release();
        // Both handles are released first, so only the manager still refers to the definitions
        // when unused sounds are removed.
        system.RemoveUnusedSounds(false);
        EXPECT_TRUE(system.GetSoundDefMgr().FindSoundDef("voice.wav").IsNotNull());
        EXPECT_TRUE(system.GetSoundDefMgr().FindSoundDef("fx.wav").IsNull());
        // The definition is stored under its bare name, yet the folder-qualified name still finds
        // it.
        EXPECT_TRUE(system.GetSoundDefMgr().HasSoundDef(voice));
    });
}

TEST_F(SoundTest, FullQualityLoadsFromTheFoldersTheNamesPointTo)
{
    // The sounds folder is redirected to Snd, so a.wav can load only from there.
    Write("DAREVED.INI", "[Folders]\r\nSoundsFolder=Snd\r\n");
    std::filesystem::create_directories(m_Folder / "Snd");
    WriteWav("Snd/a.wav", 3000);
    Run([] {
        CKovoSoundSystem system;
        ASSERT_TRUE(system.Init(nullptr));
        EXPECT_STREQ(geSound_GetModeText(), "16bits, Stereo, 22KHz");
        // Installed after Init, so only steps caused by the plays below are recorded.
        SetKovoUpdateLoadingScreenHook(&RecordStep);
        CNaloRCPointer<CKovoSound> sound =
            system.PlaySoundFile(CKovoSoundFileName("a.wav"), false, 1.0f, 1.0f, 0.0f);
        ASSERT_TRUE(sound.IsNotNull());
        EXPECT_NEAR(soundtest::Mix().Left, 3000, 30);
        EXPECT_TRUE(sound->GetSoundDef()->GetIsPreloaded());
        // The load ran as one timed loading step; the second play loads nothing.
        system.PlaySoundFile(CKovoSoundFileName("a.wav"), false, 1.0f, 1.0f, 0.0f);
        // One step for the single load, then the description the updater falls back to. A second
        // load by the second play would have added more entries.
        const std::vector<std::string> steps = {"CKovoSoundDefMgr::AddSoundDefFromFile (.\\Snd\\a.wav)",
                                                "No Description"};
        EXPECT_EQ(g_Steps, steps);
        SetKovoUpdateLoadingScreenHook(nullptr);
        sound.Release();
    });
    // Reading the folder setting leaves DAREVED.INI's value as written.
    EXPECT_EQ(Profile("DAREVED.INI", "Folders", "SoundsFolder"), "Snd");
}
