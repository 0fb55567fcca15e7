/*
 * Writes the three walking enemy kinds into the data folder. For each entry of c_Kinds it writes
 * an actor figure with its actor ini into Actors, then a settings ini with Easy, Normal and Hard
 * sections into Settings. The Gun flag shapes both halves: a gun kind gets a shoot1 motion, a gun
 * bone and shooting keys, while the others get a short AttackRange and a per-difficulty Damage.
 * Work stops at the first kind whose figure or settings fail.
 */
#include "DemoWalkers.h"

#include "MkMovingEnemy.h"
#include "MkPoisonFrog.h"

#include "ActorWriter/EnemyActors.h"

#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Named so the walkers' units, and their file-scope sound names, are linked in.
volatile auto g_Walkers = &CMkMovingEnemy::CreateFromEntity;

struct Kind
{
    const char* Name;
    uint8_t Colour[3];
    uint8_t Face[3];
    bool Gun;
    // Per difficulty (Easy, Normal, Hard).
    const char* Health[3];
    const char* Speed[3];
    const char* Damage[3];
    const char* Score;
};

// Only the frog carries a gun. Health, Speed and Damage are chosen per difficulty, and Score is
// shared by all three sections.
const Kind c_Kinds[] = {
    {"zombie", {110, 150, 70}, {230, 60, 230}, false, {"2", "3", "5"}, {"40", "50", "60"}, {"5", "10", "15"}, "100"},
    {"guardian", {70, 80, 170}, {240, 230, 140}, false, {"3", "5", "7"}, {"60", "70", "90"}, {"10", "15", "20"}, "150"},
    {"frog", {40, 190, 40}, {240, 230, 140}, true, {"2", "3", "4"}, {"50", "60", "70"}, {"0", "0", "0"}, "50"},
};

bool WriteKey(const std::filesystem::path& a_File, const char* a_Section, const char* a_Key, const std::string& a_Value)
{
    // WritePrivateProfileStringA sets one key in one section, creating the file or section if
    // needed and replacing an existing value. A zero return is reported with the file's name.
    if (WritePrivateProfileStringA(a_Section, a_Key, a_Value.c_str(), a_File.string().c_str()))
        return true;
    std::fprintf(stderr, "kovo_demodata: cannot write %s\n", a_File.string().c_str());
    return false;
}

bool WriteKindSettings(const std::filesystem::path& a_Settings, const Kind& a_Kind)
{
    const char* const sections[3] = {"Easy", "Normal", "Hard"};
    const std::filesystem::path file = a_Settings / (std::string(a_Kind.Name) + ".ini");
    for (int level = 0; level < 3; ++level)
    {
        const char* section = sections[level];
        // For the frog on Normal this writes Health 3, Speed 60 and PlayerScore 50, then the fixed
        // sensing keys. A failing key ends the chain, and the keys already written stay in the
        // file.
        bool ok = WriteKey(file, section, "Health", a_Kind.Health[level]) &&
                  WriteKey(file, section, "Speed", a_Kind.Speed[level]) &&
                  WriteKey(file, section, "PlayerScore", a_Kind.Score) &&
                  WriteKey(file, section, "SenseRange", "150") && WriteKey(file, section, "VisualRange", "600") &&
                  WriteKey(file, section, "ViewAngle", "2.0") && WriteKey(file, section, "TimeToRememberVisual", "3");
        // Gun kinds shoot from 300 away, less accurately on Easy (deviation 0.1 against 0.05). The
        // others must close to 60 and deal their Damage.
        if (a_Kind.Gun)
            ok = ok && WriteKey(file, section, "AttackRange", "300") &&
                 WriteKey(file, section, "AverageShotsPerSalvo", "3") &&
                 WriteKey(file, section, "BulletDeviation", level == 0 ? "0.1" : "0.05") &&
                 WriteKey(file, section, "DrawMotionPart", "0.5") &&
                 WriteKey(file, section, "WaitTimeBetweenShots", "0.4") &&
                 WriteKey(file, section, "ChanceToMoveAfterSalvo", "0.5") &&
                 WriteKey(file, section, "WaitTimeAfterSalvo", "1.5");
        else
            ok = ok && WriteKey(file, section, "AttackRange", "60") &&
                 WriteKey(file, section, "Damage", a_Kind.Damage[level]);
        if (!ok)
            return false;
    }
    std::printf("wrote %s\n", file.string().c_str());
    return true;
}

bool WriteFigure(const std::filesystem::path& a_Actors, const Kind& a_Kind)
{
    ActorWriter::EnemyActorSpec spec;
    for (int i = 0; i < 3; ++i)
        spec.Colour[i] = a_Kind.Colour[i];
    // Modelled z up facing -y: the default initial rotation stands it upright
    // facing +z, and its heading turns it from there.
    spec.ZUpFacingMinusY = true;
    spec.Face = true;
    for (int i = 0; i < 3; ++i)
        spec.FaceColour[i] = a_Kind.Face[i];
    // "start", "idle", "walkfw", "hit", "death" (and the frog's "shoot1").
    for (ActorWriter::EnemyMotion& motion : ActorWriter::StandardEnemyMotions(0.6f))
        if (motion.Name != "walkbw" && (a_Kind.Gun || motion.Name != "shoot1"))
            spec.Motions.push_back(motion);
    if (a_Kind.Gun)
        spec.Bones.push_back({CMkPoisonFrog::GUN_BONE, 0.6f, 0.0f, 10.0f});
    const std::filesystem::path figure = a_Actors / (std::string(a_Kind.Name) + ".act");
    ActorWriter::BuildEnemyActor(spec).WriteToPath(figure.string());
    // WriteToPath gives no result here, so success is judged by the file being present afterwards.
    if (!std::filesystem::exists(figure))
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", figure.string().c_str());
        return false;
    }
    const std::filesystem::path settings = a_Actors / (std::string(a_Kind.Name) + ".ini");
    // The actor ini names the figure, lets it be shot and stands it up with -90 about x.
    std::ofstream(settings) << "[Actor]\nActorDefName=" << a_Kind.Name
                            << ".act\nActorCanBeShot=1\nActorInitialRotationX=-90\n";
    std::printf("wrote %s\n", figure.string().c_str());
    return true;
}
} // namespace

bool WriteWalkerData(const std::filesystem::path& a_Data)
{
    (void)g_Walkers;
    std::error_code error;
    // The error_code overloads stop a folder that cannot be made from throwing. That failure then
    // shows up when the first file write is reported.
    std::filesystem::create_directories(a_Data / "Settings", error);
    std::filesystem::create_directories(a_Data / "Actors", error);
    for (const Kind& kind : c_Kinds)
        if (!WriteFigure(a_Data / "Actors", kind) || !WriteKindSettings(a_Data / "Settings", kind))
            return false;
    return true;
}
