// Per-actor settings files: made and completed on first read, one cached
// object per base name, values clamped and checked, names that try to leave
// the actors folder kept inside it, and the colour animation.
#include "GameTestSupport.h"

#include "KovoActorPreloadSettings.h"
#include "KovoActorSettings.h"
#include "KovoSoundFileName.h"

#include "NaloReportError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// What the settings layer reports about single values.
std::vector<std::string> g_ValueReports;

// Fixture for the actor settings tests. It routes value reports into g_ValueReports for the length
// of each test. On teardown it drops every cached settings object, so the next test's
// GetActorSettings reads the files again instead of reusing an object from an earlier test.
class ActorSettings : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Cleared before the hook is installed, so HasValueReport sees only what the current test
        // caused.
        g_ValueReports.clear();
        // The hook keeps only the message text; the file and line arguments are dropped because
        // the tests match on text alone.
        SetNaloReportErrorAtHook([](const char*, int, const std::string& a_Text) { g_ValueReports.push_back(a_Text); });
    }
    void TearDown() override
    {
        // The hook is removed first, so nothing reported while the cached objects are deleted
        // lands in g_ValueReports.
        SetNaloReportErrorAtHook(nullptr);
        CKovoActorSettings::DeleteAll();
        GameTest::TearDown();
    }
    // Writes actors/<base>.ini, making the folder if it does not exist.
    static void Write(const std::string& a_Base, const std::string& a_Text)
    {
        std::filesystem::create_directories("actors");
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is therefore complete before the test asks for the settings.
        std::ofstream("actors/" + a_Base + ".ini") << a_Text;
    }
    // Returns the whole file as one string; a file that does not exist yields an empty string.
    static std::string Read(const std::string& a_Base)
    {
        std::ifstream file("actors/" + a_Base + ".ini");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Matches a substring against the application's error list, so the tests may check just the
    // message without its full wording.
    bool HasError(const std::string& a_Text) const
    {
        for (const std::string& error : m_Application.m_Errors)
            if (error.find(a_Text) != std::string::npos)
                return true;
        return false;
    }
    // Unlike HasError, this needs an exact match of one whole value report.
    static bool HasValueReport(const std::string& a_Text)
    {
        return std::find(g_ValueReports.begin(), g_ValueReports.end(), a_Text) != g_ValueReports.end();
    }
};

// Counts lines holding '='. Section headers have none, so only keys count. For the default file
// this gives 18 Actor + 16 ActorLighting + 9 ActorLightAnimation + 10 Explosion + 14 Particle =
// 67.
int CountKeys(const std::string& a_Text)
{
    int count = 0;
    std::istringstream lines(a_Text);
    for (std::string line; std::getline(lines, line);)
        if (line.find('=') != std::string::npos)
            ++count;
    return count;
}
} // namespace

TEST_F(ActorSettings, ANewDefinitionGetsAFileWithEveryKeyAndItsDefaults)
{
    // The ".act" extension is dropped from the name, so the file is actors/crate.ini.
    CKovoActorSettings* settings = CKovoActorSettings::GetActorSettings("crate.act");
    const std::string text = Read("crate");
    EXPECT_EQ(CountKeys(text), 67);
    for (const char* line : {"ActorDefName=crate.act", "ActorDescription=Enter a meaningful description here",
                             "ActorScale=1", "ActorInitialRotationX=-90", "AnimateColorString=adhkruxurkhd",
                             "ActorLightingMaxNrDynLights=2", "ParticleAirFriction=1"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    for (const char* section : {"[Actor]", "[ActorLighting]", "[ActorLightAnimation]", "[Explosion]", "[Particle]"})
        EXPECT_NE(text.find(section), std::string::npos) << section;
    const CKovoActorSettingsValues& v = settings->GetValues();
    // GetName returns the base name, without folder or extension.
    EXPECT_EQ(settings->GetName(), "crate");
    EXPECT_TRUE(v.m_ActorBlocksPlayer);
    EXPECT_TRUE(v.m_ActorCanBeShot);
    EXPECT_FALSE(v.m_ActorBlocksLOS);
    EXPECT_FLOAT_EQ(v.m_ActorMinDamage, 100.0f);
    EXPECT_FLOAT_EQ(v.m_ParticleGravity, 9.8f);
    // The default file declares ActorNrParticleTypes=0, so no particle type sections exist.
    EXPECT_EQ(settings->GetNrParticleTypes(), 0);
}

TEST_F(ActorSettings, ANewDefinitionsFileHoldsEveryDefaultInItsPlace)
{
    // The layout the game's own files have: sections and keys in this order,
    // each with its default as the settings write it.
    CKovoActorSettings::GetActorSettings("crate");
    // Carriage returns are removed, so the comparison holds whether the file ends its lines with
    // CRLF or LF.
    std::string text = Read("crate");
    std::erase(text, '\r');
    EXPECT_EQ(text, R"([Actor]
ActorDefName=crate.act
ActorDescription=Enter a meaningful description here
ActorBlocksPlayer=1
ActorCanBeShot=1
ActorBlocksLOS=0
ActorScale=1.000000
ActorDestroyable=1
ActorMinDamage=100.000000
ActorMaxDamage=100.000000
ActorPreload=0
ActorPreloadParticles=0
ActorNrParticleTypes=0
ActorInitialRotationX=-90.000000
ActorInitialRotationY=0.000000
ActorInitialRotationZ=0.000000
ActorRotationSpeedX=0.000000
ActorRotationSpeedY=0.000000
ActorRotationSpeedZ=0.000000
[ActorLighting]
ActorLightingUseSun=1
ActorLightingUseAmbient=1
ActorLightingOverrideAmbient=0
ActorLightingOverrideAmbientRed=155.000000
ActorLightingOverrideAmbientGreen=155.000000
ActorLightingOverrideAmbientBlue=155.000000
ActorLightingSunIntensityFactor=1.000000
ActorLightingUseDefaultSun=0
ActorLightingUseDefaultSunOnly=0
ActorLightingDefaultSunRed=155.000000
ActorLightingDefaultSunGreen=155.000000
ActorLightingDefaultSunBlue=155.000000
ActorLightingDefaultSunNormalX=0.000000
ActorLightingDefaultSunNormalY=1.000000
ActorLightingDefaultSunNormalZ=0.000000
ActorLightingMaxNrDynLights=2
[ActorLightAnimation]
AnimateColorEndRed=255.000000
AnimateColorEndGreen=90.000000
AnimateColorEndBlue=90.000000
AnimateColorStartRed=90.000000
AnimateColorStartGreen=90.000000
AnimateColorStartBlue=255.000000
AnimateColorString=adhkruxurkhd
AnimateColorTimeSeconds=2.000000
AnimateColorEnabled=0
[Explosion]
ExplodeDamagePercentage=25.000000
ExplodeSizePercentage=25.000000
ExplodeNrExplosions=1.000000
ExplodeElectric=0
ExplodeSmokeOnly=0
ExplodeGreen=0
ExplodeParticleFallSoundType=0
ExplodeParticleFallSoundDelaySeconds=0.500000
ExplodeExtraSoundType=0
ExplodeExtraSoundDelaySeconds=0.500000
[Particle]
ParticleGravity=9.800000
ParticleMustFade=1
ParticleTestCollision=1
ParticleMustRotate=1
ParticleRotationSpeed=100.000000
ParticleSizeX=15.000000
ParticleSizeY=15.000000
ParticleSizeZ=15.000000
ParticleFloorOffset=5.000000
ParticleMinLifeTimeSeconds=3.000000
ParticleMaxLifeTimeSeconds=4.000000
ParticleElasticity=1.600000
ParticleFriction=0.800000
ParticleAirFriction=1.000000
)");
}

// A file that holds some keys gets the others where one write a key would
// put them: into the sections it has, new sections at its end, values out
// of range or no number replaced in their lines.
TEST_F(ActorSettings, APartFileIsCompletedInPlace)
{
    // ActorScale=20 is above its maximum of 10, and "lots" is no number. Both lines are rewritten
    // with the clamped value and the default. ParticleGravity=3 is in range and keeps its text as
    // written.
    Write("part", "[Particle]\nParticleGravity=3\n[Actor]\nActorScale=20\nActorNrParticleTypes=1\n"
                  "ActorMinDamage=lots\n[ParticleType1]\nMinNr=2\n");
    CKovoActorSettings::GetActorSettings("part");
    std::string text = Read("part");
    std::erase(text, '\r');
    // The written sections keep their order and are completed where they stand, ParticleType1
    // included. The three absent sections follow at the end, in the default order.
    EXPECT_EQ(text, R"([Particle]
ParticleGravity=3
ParticleMustFade=1
ParticleTestCollision=1
ParticleMustRotate=1
ParticleRotationSpeed=100.000000
ParticleSizeX=15.000000
ParticleSizeY=15.000000
ParticleSizeZ=15.000000
ParticleFloorOffset=5.000000
ParticleMinLifeTimeSeconds=3.000000
ParticleMaxLifeTimeSeconds=4.000000
ParticleElasticity=1.600000
ParticleFriction=0.800000
ParticleAirFriction=1.000000
[Actor]
ActorScale=10.000000
ActorNrParticleTypes=1
ActorMinDamage=100.000000
ActorDefName=part.act
ActorDescription=Enter a meaningful description here
ActorBlocksPlayer=1
ActorCanBeShot=1
ActorBlocksLOS=0
ActorDestroyable=1
ActorMaxDamage=100.000000
ActorPreload=0
ActorPreloadParticles=0
ActorInitialRotationX=-90.000000
ActorInitialRotationY=0.000000
ActorInitialRotationZ=0.000000
ActorRotationSpeedX=0.000000
ActorRotationSpeedY=0.000000
ActorRotationSpeedZ=0.000000
[ParticleType1]
MinNr=2
ActorDefName=particle.act
MaxNr=10
MinVelocity=120.000000
MaxVelocity=150.000000
[ActorLighting]
ActorLightingUseSun=1
ActorLightingUseAmbient=1
ActorLightingOverrideAmbient=0
ActorLightingOverrideAmbientRed=155.000000
ActorLightingOverrideAmbientGreen=155.000000
ActorLightingOverrideAmbientBlue=155.000000
ActorLightingSunIntensityFactor=1.000000
ActorLightingUseDefaultSun=0
ActorLightingUseDefaultSunOnly=0
ActorLightingDefaultSunRed=155.000000
ActorLightingDefaultSunGreen=155.000000
ActorLightingDefaultSunBlue=155.000000
ActorLightingDefaultSunNormalX=0.000000
ActorLightingDefaultSunNormalY=1.000000
ActorLightingDefaultSunNormalZ=0.000000
ActorLightingMaxNrDynLights=2
[ActorLightAnimation]
AnimateColorEndRed=255.000000
AnimateColorEndGreen=90.000000
AnimateColorEndBlue=90.000000
AnimateColorStartRed=90.000000
AnimateColorStartGreen=90.000000
AnimateColorStartBlue=255.000000
AnimateColorString=adhkruxurkhd
AnimateColorTimeSeconds=2.000000
AnimateColorEnabled=0
[Explosion]
ExplodeDamagePercentage=25.000000
ExplodeSizePercentage=25.000000
ExplodeNrExplosions=1.000000
ExplodeElectric=0
ExplodeSmokeOnly=0
ExplodeGreen=0
ExplodeParticleFallSoundType=0
ExplodeParticleFallSoundDelaySeconds=0.500000
ExplodeExtraSoundType=0
ExplodeExtraSoundDelaySeconds=0.500000
)");
}

TEST_F(ActorSettings, NamesWithFolderAndExtensionShareOneObject)
{
    // The cache key is the base name. Folder and extension are stripped and case is lowered, so
    // "Actors\\TREE.act" becomes "tree".
    CKovoActorSettings* tree = CKovoActorSettings::GetActorSettings("tree");
    EXPECT_EQ(CKovoActorSettings::GetActorSettings("tree.act"), tree);
    EXPECT_EQ(CKovoActorSettings::GetActorSettings("Actors\\TREE.act"), tree);
    // The path is built with backslashes under ".\\actors", whatever form the name took.
    EXPECT_EQ(tree->GetFilePath(), ".\\actors\\tree.ini");
}

TEST_F(ActorSettings, ValuesAreClampedCheckedAndCompleted)
{
    // Each value here goes down a different path: a folder in ActorDefName, clamping, a minimum
    // above the maximum, out-of-range sound types, a particle type with a path, no number, a
    // negative time, an integer too big for 32 bits, and an overlong string.
    Write("tree", "[Actor]\nActorDefName=models\\Tree.ACT\nActorScale=20\nActorNrParticleTypes=2\n"
                  "ActorMinDamage=50\nActorMaxDamage=10\nActorRotationSpeedY=180\n"
                  "[Explosion]\nExplodeExtraSoundType=7\nExplodeParticleFallSoundType=3\n"
                  "[ParticleType2]\nActorDefName=..\\..\\chip.act\nMinNr=1\n[Particle]\nParticleGravity=heavy\n"
                  "ParticleMinLifeTimeSeconds=-2\n[ActorLighting]\nActorLightingMaxNrDynLights=-99999999999\n"
                  "[ActorLightAnimation]\nAnimateColorString=" + std::string(600, 'a') + "z\n");
    CKovoActorSettings* settings = CKovoActorSettings::GetActorSettings("tree");
    const CKovoActorSettingsValues& v = settings->GetValues();
    // The folder is dropped and the extension lowered, while the base keeps its case:
    // "models\\Tree.ACT" becomes "Tree.act".
    EXPECT_EQ(v.m_ActorDefName, "Tree.act");
    EXPECT_FLOAT_EQ(v.m_ActorScale, 10.0f);
    // 180 read from the file is held as about 3.14159, the same angle in radians.
    EXPECT_NEAR(v.m_ActorRotationSpeedY, 3.14159f, 1e-4f);
    EXPECT_EQ(v.m_ExplodeExtraSoundType, 0);
    EXPECT_EQ(v.m_ExplodeParticleFallSoundType, 3);
    // Fall sound type 3 is in range and selects the sound named crate4.wav.
    EXPECT_EQ(settings->GetParticleFallSound().GetName(), "crate4.wav");
    EXPECT_TRUE(HasError("ExplodeExtraSoundType out of range (0..3)in INI file .\\actors\\tree.ini"));
    // MinDamage 50 above MaxDamage 10 is reported for the file. The test does not check either
    // value.
    EXPECT_TRUE(HasError("ActorMinDamage should be <= ActorMaxDamage in INI file .\\actors\\tree.ini"));
    EXPECT_TRUE(HasValueReport("Value out of range ( min: 0.000000 <= value: [20] <= max: 10.000000 ) for setting "
                               "ActorScale, in section Actor, in file .\\actors\\tree.ini"));
    EXPECT_TRUE(HasValueReport("Invalid floating point number for setting ParticleGravity, in section Particle, "
                               "in file .\\actors\\tree.ini"));
    // The invalid "heavy" falls back to the default 9.8. The lifetime of -2 below is raised to its
    // minimum of 0.
    EXPECT_FLOAT_EQ(v.m_ParticleGravity, 9.8f);
    EXPECT_FLOAT_EQ(v.m_ParticleMinLifeTimeSeconds, 0.0f);
    // -99999999999 is below the 32-bit range and ends as INT32_MIN.
    EXPECT_EQ(v.m_ActorLightingMaxNrDynLights, INT32_MIN);
    // The 601-character string is cut to its first 512 characters, which drops the trailing 'z'.
    EXPECT_EQ(v.m_AnimateColorString, std::string(512, 'a'));
    // ActorNrParticleTypes=2 yields two types, even though only ParticleType2 is in the file.
    // ParticleType1 is filled from defaults.
    ASSERT_EQ(settings->GetNrParticleTypes(), 2);
    EXPECT_EQ(settings->GetParticleType(0)->m_ActorDefName, "particle.act");
    // As with ActorDefName, the "..\\..\\" path is dropped, leaving "chip.act". MaxNr takes its
    // default of 10.
    EXPECT_EQ(settings->GetParticleType(1)->m_ActorDefName, "chip.act");
    EXPECT_EQ(settings->GetParticleType(1)->m_MinNr, 1);
    EXPECT_EQ(settings->GetParticleType(1)->m_MaxNr, 10);
    const std::string text = Read("tree");
    EXPECT_NE(text.find("ActorScale=10.000000"), std::string::npos);
    EXPECT_NE(text.find("ParticleGravity=9.800000"), std::string::npos);
    EXPECT_NE(text.find("[ParticleType1]"), std::string::npos);
    // Each particle type section adds 5 keys, so two types add 10 to the 67 base keys.
    EXPECT_EQ(CountKeys(text), 67 + 10);
}

TEST_F(ActorSettings, ANameFromOutsideNeverWritesOutsideTheActorsFolder)
{
    const struct
    {
        const char* m_Name;
        const char* m_Base;
    } cases[] = {
        {"C:\\Windows\\system.act", "system"}, {"..\\..\\escape.act", "escape"}, {"/tmp/abs.act", "abs"},
        {"../up/", ""},                         {"..", ""},                       {"D:..", ""},
    };
    // Drive letters, absolute paths and ".." folders are stripped. Names that leave nothing usable
    // after that give an empty base.
    for (const auto& c : cases)
        EXPECT_EQ(CKovoActorSettings::BaseName(c.m_Name), c.m_Base) << c.m_Name;

    // Both names must end up inside actors: "escape" gets its own file, and ".." falls back to
    // invalid.ini with an error.
    CKovoActorSettings::GetActorSettings("..\\..\\escape.act");
    CKovoActorSettings::GetActorSettings("..");
    EXPECT_TRUE(std::filesystem::exists("actors/escape.ini"));
    EXPECT_TRUE(std::filesystem::exists("actors/invalid.ini"));
    EXPECT_TRUE(HasError("Invalid actor name '..'"));
    size_t files = 0;
    // Every .ini below the working folder is counted, to prove no file was written elsewhere.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        files += entry.is_regular_file() && entry.path().extension() == ".ini" ? 1 : 0;
    EXPECT_EQ(files, 2u + (std::filesystem::exists("DAREVED.INI") ? 1u : 0u));
}

// A name too long for a file name (or for the setting holding its actor file)
// is reported by name and read from the file of invalid names; the longest
// usable name still gets its own file.
TEST_F(ActorSettings, AnOverlongNameIsReportedByName)
{
    // 595 x's plus "Giant" make 600 characters. The ".act" added on the next line is not counted
    // in the reported length.
    const std::string longest(CKovoActorSettings::MAX_NAME_LENGTH, 'n');
    const std::string overlong = "Giant" + std::string(595, 'x');
    CKovoActorSettings* settings = CKovoActorSettings::GetActorSettings(overlong + ".act");
    EXPECT_EQ(settings->GetName(), "invalid");
    // The report quotes the first 60 characters (5 + 55), then "...", then the full length.
    EXPECT_TRUE(HasError("Actor name 'Giant" + std::string(55, 'x') + "...' is too long (600 characters, at most 240)"));
    // A name of exactly MAX_NAME_LENGTH characters is still accepted and keeps its own file.
    EXPECT_EQ(CKovoActorSettings::GetActorSettings(longest)->GetName(), longest);
    EXPECT_TRUE(std::filesystem::exists("actors/" + longest + ".ini"));
}

TEST_F(ActorSettings, TheColourAnimationSwingsOncePerFrameAndSurvivesAZeroTime)
{
    Write("lamp", "[ActorLightAnimation]\nAnimateColorEnabled=1\nAnimateColorString=Az\nAnimateColorTimeSeconds=2\n");
    CKovoActorSettings* lamp = CKovoActorSettings::GetActorSettings("lamp");
    const CKovoActorSettingsValues& v = lamp->GetValues();
    // The first call leaves red at its start value of 90.
    lamp->AnimateColor(100, 0);
    EXPECT_FLOAT_EQ(v.m_ActorLightingOverrideAmbientRed, 90.0f);
    lamp->AnimateColor(200, 1000);
    lamp->AnimateColor(200, 1000); // the same frame again: no second step
    // After the step at 200, the call at 300 brings red to its end of 255. Blue moves the other
    // way, from 255 to 90.
    lamp->AnimateColor(300, 0);
    EXPECT_FLOAT_EQ(v.m_ActorLightingOverrideAmbientRed, 255.0f);
    EXPECT_FLOAT_EQ(v.m_ActorLightingOverrideAmbientBlue, 90.0f);

    // With a time of zero, 49 frames must still leave red between its start of 90 and its end of
    // 255.
    Write("still", "[ActorLightAnimation]\nAnimateColorEnabled=1\nAnimateColorString=abcdefgh\nAnimateColorTimeSeconds=0\n");
    CKovoActorSettings* still = CKovoActorSettings::GetActorSettings("still");
    for (int now = 1; now < 50; ++now)
        still->AnimateColor(now, 1);
    EXPECT_GE(still->GetValues().m_ActorLightingOverrideAmbientRed, 90.0f);
    EXPECT_LE(still->GetValues().m_ActorLightingOverrideAmbientRed, 255.0f);

    Write("plain", "[ActorLightAnimation]\nAnimateColorEnabled=1\nAnimateColorString=12 !\n");
    CKovoActorSettings* plain = CKovoActorSettings::GetActorSettings("plain");
    plain->AnimateColor(5, 0);
    // The expected value is 60 % of the way from start red 90 to end red 255 (255 − 90 = 165),
    // which is 189.
    EXPECT_FLOAT_EQ(plain->GetValues().m_ActorLightingOverrideAmbientRed, 90.0f + 0.6f * 165.0f);
}

TEST_F(ActorSettings, AHugeParticleTypeCountIsCut)
{
    // The count of two billion is cut to the limit of 64 and reported; the value is not taken as
    // written.
    Write("greedy", "[Actor]\nActorNrParticleTypes=2000000000\n");
    CKovoActorSettings* settings = CKovoActorSettings::GetActorSettings("greedy");
    EXPECT_EQ(settings->GetNrParticleTypes(), 64);
    EXPECT_TRUE(HasError("ActorNrParticleTypes out of range (0..64)in INI file .\\actors\\greedy.ini"));
}

TEST_F(ActorSettings, TheSubLevelsPreloadingReadsTheFiles)
{
    // Reading through KovoGetActorPreloadSettings needs this hook installed first. It is removed
    // at the end of the test, since TearDown does not clear it.
    CKovoActorSettings::InstallPreloadHook();
    Write("walker", "[Actor]\nActorPreload=1\nActorDefName=Walker.ACT\nActorNrParticleTypes=2\n"
                    "[ParticleType1]\nActorDefName=bolt\n");
    CKovoActorPreloadSettings preload;
    // The name's case does not matter: "walker.ACT" reads walker.ini.
    EXPECT_TRUE(KovoGetActorPreloadSettings("walker.ACT", preload));
    EXPECT_TRUE(preload.m_Preload);
    EXPECT_EQ(preload.m_ActorDefName, "Walker.act");
    // Type 1's "bolt" gains ".act", and the undeclared type 2 takes the default "particle.act".
    EXPECT_EQ(preload.m_ParticleTypeActorDefNames, (std::vector<std::string>{"bolt.act", "particle.act"}));
    // A name without a file still succeeds, with preload off as its default.
    EXPECT_TRUE(KovoGetActorPreloadSettings("box.ACT", preload));
    EXPECT_FALSE(preload.m_Preload);
    // An invalid name is the only case here where the lookup fails.
    EXPECT_FALSE(KovoGetActorPreloadSettings("..", preload));
    SetKovoActorPreloadSettingsHook(nullptr);
}
