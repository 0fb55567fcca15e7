#include "DemoBrutes.h"
#include "DemoLevelFiles.h"
#include "DemoLevelScripts.h"

#include "MkBoneBrutus.h"
#include "MkMovingEnemy.h"
#include "MkMushroomBrutus.h"
#include "MkWitch.h"

#include "LevelWriter.h"
#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

#include "ActorWriter/EnemyActors.h"
#include "WavWriter/WavWriter.h"

#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Named so the bosses' units, and their file-scope voice names, are linked in.
volatile auto g_Walkers = &CMkMovingEnemy::CreateFromEntity;

struct Boss
{
    const char* Kind;
    const char* Figure;
    uint8_t Colour[3];
    const char* GunBone;
    float Height;
    float Width;
    // Motions beyond "idle", "walkfw", "hit", "death" and "shoot1".
    std::vector<ActorWriter::EnemyMotion> Extra;
    // Per difficulty (Easy, Normal, Hard).
    const char* Health[3];
    const char* Score;
    // The salvo: average shots, the wait after it in seconds, and the chance
    // to walk on after it rather than wait.
    const char* Shots;
    const char* SalvoWait;
    const char* MoveAfterSalvo;
};

const Boss c_Bosses[] = {
    {"BoneBrutus", "brutusb", {225, 220, 190}, CMkBoneBrutus::GUN_BONE, 72.0f, 40.0f,
     {{"charge", 1.2f, "Head", 0.9f}}, {"50", "100", "150"}, "1000", "2", "3", "0.3"},
    {"MushroomBrutus", "brutusm", {170, 80, 50}, CMkMushroomBrutus::GUN_BONE, 72.0f, 40.0f,
     {{"walkbw", 0.8f, "", 0.3f}}, {"100", "150", "200"}, "1000", "2", "3", "0.3"},
    // The witch's health floor is 2: a hit that takes her down to it ends her.
    // Her balls home on the hero, so she throws one at a time, seldom, and
    // keeps her pace.
    {"witch", "witch", {120, 40, 150}, CMkWitch::GUN_BONE, 44.0f, 24.0f, {{"start", 0.8f, "", 0.5f}},
     {"102", "152", "202"}, "1500", "1", "5", "0"},
};

bool WriteBossSettings(const std::filesystem::path& a_Settings, const Boss& a_Boss)
{
    const char* const sections[3] = {"Easy", "Normal", "Hard"};
    const char* const c_Deviation[3] = {"0.4", "0.3", "0.2"};
    const std::filesystem::path file = a_Settings / (std::string(a_Boss.Kind) + ".ini");
    for (int level = 0; level < 3; ++level)
    {
        const char* section = sections[level];
        // They notice the hero across the arena, fire short salvos with a
        // wide scatter (a boss fight the hero can live through) and walk
        // up now and then; each takes several of the hero's plain shots
        // (the bone brute feels one hit in three).
        const std::pair<const char*, std::string> keys[] = {
            {"Health", a_Boss.Health[level]},  {"Speed", "60"},
            {"PlayerScore", a_Boss.Score},      {"SenseRange", "200"},
            {"VisualRange", "700"},            {"ViewAngle", "2.5"},
            {"TimeToRememberVisual", "4"},     {"AttackRange", "450"},
            {"AverageShotsPerSalvo", a_Boss.Shots}, {"BulletDeviation", c_Deviation[level]},
            {"DrawMotionPart", "0.5"},          {"WaitTimeBetweenShots", "0.5"},
            {"ChanceToMoveAfterSalvo", a_Boss.MoveAfterSalvo},  {"WaitTimeAfterSalvo", a_Boss.SalvoWait},
            {"RotationPerSec", "3"},
        };
        for (const auto& [key, value] : keys)
            if (!DemoLevelFiles::WriteKey(file, section, key, value))
                return false;
    }
    std::printf("wrote %s\n", file.string().c_str());
    return true;
}

bool WriteBossFigure(const std::filesystem::path& a_Actors, const Boss& a_Boss)
{
    ActorWriter::EnemyActorSpec spec;
    for (int i = 0; i < 3; ++i)
        spec.Colour[i] = a_Boss.Colour[i];
    spec.Height = a_Boss.Height;
    spec.Width = a_Boss.Width;
    // Built +z up and -y forward: the cursor actor places its figure by its
    // heading alone (a fixed turn of the model's axes, no initial turn of the
    // actor settings), and these are the axes that turn stands upright and
    // facing the heading. The settings' initial turn is written as none.
    spec.ZUpFacingMinusY = true;
    for (ActorWriter::EnemyMotion& motion : ActorWriter::StandardEnemyMotions(0.8f))
        if (motion.Name != "start" && motion.Name != "walkbw")
            spec.Motions.push_back(motion);
    for (const ActorWriter::EnemyMotion& motion : a_Boss.Extra)
        spec.Motions.push_back(motion);
    // The gun hand ahead of the body on its right, at shoulder height.
    spec.Bones.push_back({a_Boss.GunBone, 0.7f, -a_Boss.Width * 0.6f, a_Boss.Width * 0.8f});
    const std::filesystem::path figure = a_Actors / (std::string(a_Boss.Figure) + ".act");
    ActorWriter::BuildEnemyActor(spec).WriteToPath(figure.string());
    if (!std::filesystem::exists(figure))
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", figure.string().c_str());
        return false;
    }
    const std::filesystem::path settings = a_Actors / (std::string(a_Boss.Figure) + ".ini");
    std::ofstream(settings) << "[Actor]\nActorDefName=" << a_Boss.Figure
                            << ".act\nActorCanBeShot=1\nActorInitialRotationX=-90\n";
    std::printf("wrote %s\n", figure.string().c_str());
    return true;
}

// The voices: low growls for the brutes, higher cackles for the witch;
// the special music a slow low tone.
bool WriteVoices(const std::filesystem::path& a_Data)
{
    struct Voice
    {
        const char* Folder;
        const char* Name;
        double Hertz;
        double Seconds;
    };
    const Voice voices[] = {
        {"VoiceNL", "Brin0011.wav", 110.0, 0.4}, {"VoiceNL", "Brin0003.wav", 140.0, 0.3},
        {"VoiceNL", "Brin0004.wav", 90.0, 1.0},  {"VoiceNL", "Grizatt1.wav", 520.0, 0.4},
        {"VoiceNL", "Grizatt2.wav", 560.0, 0.4}, {"VoiceNL", "Grizhit1.wav", 620.0, 0.3},
        {"VoiceNL", "Grizhit2.wav", 660.0, 0.3}, {"Sounds", "BossTune.wav", 98.0, 3.0},
    };
    for (const Voice& voice : voices)
    {
        const std::filesystem::path path = a_Data / voice.Folder / voice.Name;
        if (!WavWriter::WriteFile(path.string(), WavWriter::Tone(1, 22050, 16, voice.Hertz, voice.Seconds, 0.4)))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", path.string().c_str());
            return false;
        }
        std::printf("wrote %s\n", path.string().c_str());
    }
    return true;
}

// The arena: one lit hall, the hero at its west end facing east, the three
// bosses at its east end facing west on a ring of way points with a way up
// the middle, and the music object whose special piece plays while a boss
// fights. A large medikit on the hero's way in brings it to full health
// whatever it carries from earlier sub-levels; three more lie by the stand
// it fights from, for the hits the witch's homing balls land. Behind the
// bosses' ring the exit gate asks for the next sub-level.
const char* const c_Arena =
    "texture sand checker 170 150 110 150 130 95\n"
    "texture wall checker 110 100 90 95 85 75\n"
    "ambient 60 55 50\n"
    "room 0 0 0 1024 256 512 sand\n"
    "light 256 200 256 255 240 220 600\n"
    "light 768 200 256 255 220 200 600\n"
    "start 96 40 256 3\n"
    "class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint "
    "Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model\n"
    "class MovingEnemy Origin:point NaloName:string GroupName:string StartPoint:GrobberPathPoint "
    "LeaveStartPoint:int StartHour:float Enabled:int Scale:float Type:int SubType:int\n"
    "class EffectMusic Origin:point NaloName:string GroupName:string ActionMusic:string AmbientMusic:string "
    "CarefulMusic:string EerieMusic:string ShockMusic:string SpecialMusic:string VictoryMusic:string Enabled:int "
    "CrossFade:int FadeInTime:float FadeOutTime:float\n"
    "entity EffectMusic NaloName=muziek Origin=\"64 64 64\" AmbientMusic=Tone.wav SpecialMusic=BossTune.wav "
    "Enabled=1 CrossFade=1 FadeInTime=0.5 FadeOutTime=0.5\n"
    "entity GrobberPathPoint %Name%=North Origin=\"760 10 190\" Name=North Neighbour1=East Neighbour2=Middle\n"
    "entity GrobberPathPoint %Name%=East Origin=\"900 10 256\" Name=East Neighbour1=South Neighbour2=North\n"
    "entity GrobberPathPoint %Name%=South Origin=\"760 10 322\" Name=South Neighbour1=Middle Neighbour2=East\n"
    "entity GrobberPathPoint %Name%=Middle Origin=\"620 10 256\" Name=Middle Neighbour1=North Neighbour2=South "
    "Neighbour3=West\n"
    "entity GrobberPathPoint %Name%=West Origin=\"420 10 256\" Name=West Neighbour1=Middle\n"
    "entity MovingEnemy Origin=\"760 0 190\" NaloName=BoneBrute StartPoint=North StartHour=9 Enabled=1 Scale=1 "
    "Type=8 SubType=0\n"
    "entity MovingEnemy Origin=\"760 0 322\" NaloName=MushroomBrute StartPoint=South StartHour=9 Enabled=1 "
    "Scale=1 Type=7 SubType=0\n"
    "entity MovingEnemy Origin=\"900 0 256\" NaloName=Witch StartPoint=East StartHour=9 Enabled=1 Scale=1.2 "
    "Type=9 SubType=0\n"
    "class ItemHealth Origin:point NaloName:string Text:string Size:int Secret:int ItemText:string Model:model\n"
    "entity ItemHealth Origin=\"150 20 256\" NaloName=Medikit Size=3\n"
    "entity ItemHealth Origin=\"385 20 380\" NaloName=MedikitSouth Size=3\n"
    "entity ItemHealth Origin=\"350 20 430\" NaloName=MedikitBack Size=3\n"
    "entity ItemHealth Origin=\"468 20 452\" NaloName=MedikitEast Size=3\n"
    "trigger ExitGate 984 0 192 1024 256 320 SubLevel=next MaxTriggerTimes=1 Enabled=1\n";

// The arena's script answers its objects' events (items taken, bosses gone,
// the gate entered and left) and does nothing more.
bool WriteArenaScript(const std::filesystem::path& a_Path)
{
    return DemoLevelScripts::WriteAnswering(a_Path, {"CommandOnEnter", "CommandOnLeave", "AfterDestroyCommand", "PickupCommand"});
}

bool WriteArena(const std::filesystem::path& a_Data)
{
    return DemoLevelFiles::WriteLevel(a_Data, "ArenaBrutes", c_Arena) &&
           WriteArenaScript(a_Data / "Levels" / "ArenaBrutes.nso");
}
} // namespace

bool WriteDemoBrutes(const std::filesystem::path& a_Data)
{
    (void)g_Walkers;
    std::error_code error;
    for (const char* folder : {"Settings", "Actors", "VoiceNL", "Sounds", "Levels"})
        std::filesystem::create_directories(a_Data / folder, error);
    for (const Boss& boss : c_Bosses)
        if (!WriteBossFigure(a_Data / "Actors", boss) || !WriteBossSettings(a_Data / "Settings", boss))
            return false;
    return WriteVoices(a_Data) && WriteArena(a_Data);
}
