#include "DemoGhosts.h"
#include "DemoLevelFiles.h"
#include "DemoLevelScripts.h"

#include "MkShootBat.h"
#include "MkShootGhost.h"
#include "MkTouchGhost.h"

#include "ActorWriter/EnemyActors.h"
#include "BmpWriter/BmpWriter.h"
#include "LevelWriter.h"
#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct Figure
{
    const char* Name;
    uint8_t Colour[3];
    // The gun bone of the shooting kinds, else null.
    const char* Gun;
    const char* Idle;
};

// Ghosts pale (their skin tints the trunk), bats dark.
const Figure c_Figures[] = {
    {"ghostg", {210, 250, 210}, nullptr, "idle"},
    {"ghosty", {250, 250, 210}, CMkShootGhost::GUN_BONE, "idle"},
    {"ghostr", {250, 210, 210}, CMkShootGhost::GUN_BONE, "idle"},
    {"batg", {50, 110, 50}, CMkShootBat::GUN_BONE, "idle2"},
    {"baty", {120, 110, 30}, CMkShootBat::GUN_BONE, "idle2"},
    {"batr", {120, 30, 30}, CMkShootBat::GUN_BONE, "idle2"},
};

struct Kind
{
    const char* Name;
    bool Shoots;
    const char* Health[3];
    const char* Score;
};

const Kind c_Kinds[] = {
    {"ghost1", false, {"2", "3", "4"}, "100"}, {"ghost2", true, {"2", "3", "4"}, "150"},
    {"ghost3", true, {"3", "4", "5"}, "200"},  {"bat1", false, {"1", "2", "3"}, "50"},
    {"bat2", true, {"1", "2", "3"}, "75"},     {"bat3", true, {"2", "3", "4"}, "100"},
};

// A hall with the hero at its west end facing east, a large medikit in
// its first steps; two lanes of way points lead from the hall's east half to
// points before the hero (the way points right by the hero are taken by the
// hero). Along each lane a touching green kind waits nearest, then a
// yellow and a red shooting one: the ghosts in the north, the bats in the
// south. The gate at the east end leads on to the next sub-level.
const char* const c_Arena =
    "texture stone checker 120 120 130 90 90 100\n"
    "ambient 60 60 70\n"
    "room 0 0 0 1024 256 768 stone\n"
    "light 384 200 384 255 245 230 900\n"
    "light 800 200 384 255 245 230 900\n"
    "start 100 40 384 3\n"
    "class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint "
    "Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model\n"
    "class MovingEnemy Origin:point NaloName:string GroupName:string StartPoint:GrobberPathPoint "
    "LeaveStartPoint:int StartHour:float Enabled:int Scale:float Type:int SubType:int\n"
    "class ItemHealth Origin:point NaloName:string Text:string Size:int Secret:int ItemText:string Model:model\n"
    "entity ItemHealth Origin=\"180 20 384\" NaloName=Medikit Size=3\n"
    "entity GrobberPathPoint %Name%=North0 Origin=\"230 10 330\" Name=North0 Neighbour1=North1 Neighbour2=South0\n"
    "entity GrobberPathPoint %Name%=North1 Origin=\"480 10 300\" Name=North1 Neighbour1=North0 Neighbour2=North2\n"
    "entity GrobberPathPoint %Name%=North2 Origin=\"620 10 250\" Name=North2 Neighbour1=North1 Neighbour2=North3\n"
    "entity GrobberPathPoint %Name%=North3 Origin=\"760 10 200\" Name=North3 Neighbour1=North2\n"
    "entity GrobberPathPoint %Name%=South0 Origin=\"230 10 440\" Name=South0 Neighbour1=South1 Neighbour2=North0\n"
    "entity GrobberPathPoint %Name%=South1 Origin=\"480 10 470\" Name=South1 Neighbour1=South0 Neighbour2=South2\n"
    "entity GrobberPathPoint %Name%=South2 Origin=\"620 10 520\" Name=South2 Neighbour1=South1 Neighbour2=South3\n"
    "entity GrobberPathPoint %Name%=South3 Origin=\"760 10 570\" Name=South3 Neighbour1=South2\n"
    "entity MovingEnemy Origin=\"480 0 300\" NaloName=GreenGhost StartPoint=North1 StartHour=9 Enabled=1 Scale=1 "
    "Type=3 SubType=1\n"
    "entity MovingEnemy Origin=\"620 0 250\" NaloName=YellowGhost StartPoint=North2 StartHour=9 Enabled=1 Scale=1 "
    "Type=3 SubType=2\n"
    "entity MovingEnemy Origin=\"760 0 200\" NaloName=RedGhost StartPoint=North3 StartHour=9 Enabled=1 Scale=1 "
    "Type=3 SubType=3\n"
    "entity MovingEnemy Origin=\"480 0 470\" NaloName=GreenBat StartPoint=South1 StartHour=9 Enabled=1 Scale=1 "
    "Type=2 SubType=1\n"
    "entity MovingEnemy Origin=\"620 0 520\" NaloName=YellowBat StartPoint=South2 StartHour=9 Enabled=1 Scale=1 "
    "Type=2 SubType=2\n"
    "entity MovingEnemy Origin=\"760 0 570\" NaloName=RedBat StartPoint=South3 StartHour=9 Enabled=1 Scale=1 "
    "Type=2 SubType=3\n"
    "trigger ExitGate 960 0 0 1024 160 768 SubLevel=next MaxTriggerTimes=1 Enabled=1\n";

bool WriteFigure(const std::filesystem::path& a_Actors, const Figure& a_Figure)
{
    ActorWriter::EnemyActorSpec spec;
    for (int i = 0; i < 3; ++i)
        spec.Colour[i] = a_Figure.Colour[i];
    // The walking body's fixed turn stands this one upright facing its
    // heading; the actor settings add no turn of their own.
    spec.ZUpFacingMinusY = true;
    for (ActorWriter::EnemyMotion& motion : ActorWriter::StandardEnemyMotions(0.6f))
        if (motion.Name != "walkbw" && motion.Name != "idle" && (a_Figure.Gun != nullptr || motion.Name != "shoot1"))
            spec.Motions.push_back(motion);
    spec.Motions.push_back({a_Figure.Idle, 0.6f, "", 0.4f});
    if (a_Figure.Gun != nullptr)
        spec.Bones.push_back({a_Figure.Gun, 0.6f, 12.0f, 8.0f});
    const std::filesystem::path figure = a_Actors / (std::string(a_Figure.Name) + ".act");
    ActorWriter::BuildEnemyActor(spec).WriteToPath(figure.string());
    if (!std::filesystem::exists(figure))
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", figure.string().c_str());
        return false;
    }
    // Keys, not a new file: the game's preload flag stays.
    const std::filesystem::path settings = a_Actors / (std::string(a_Figure.Name) + ".ini");
    if (!DemoLevelFiles::WriteKey(settings, "Actor", "ActorDefName", std::string(a_Figure.Name) + ".act") ||
        !DemoLevelFiles::WriteKey(settings, "Actor", "ActorCanBeShot", "1") || !DemoLevelFiles::WriteKey(settings, "Actor", "ActorInitialRotationX", "-90"))
        return false;
    std::printf("wrote %s\n", figure.string().c_str());
    return true;
}

bool WriteKindSettings(const std::filesystem::path& a_Settings, const Kind& a_Kind)
{
    const char* const sections[3] = {"Easy", "Normal", "Hard"};
    const std::filesystem::path file = a_Settings / (std::string(a_Kind.Name) + ".ini");
    for (int level = 0; level < 3; ++level)
    {
        const char* section = sections[level];
        bool ok = DemoLevelFiles::WriteKey(file, section, "Health", a_Kind.Health[level]) && DemoLevelFiles::WriteKey(file, section, "Speed", "70") &&
                  DemoLevelFiles::WriteKey(file, section, "PlayerScore", a_Kind.Score) &&
                  DemoLevelFiles::WriteKey(file, section, "SenseRange", "300") && DemoLevelFiles::WriteKey(file, section, "VisualRange", "700") &&
                  DemoLevelFiles::WriteKey(file, section, "ViewAngle", "6.2") && DemoLevelFiles::WriteKey(file, section, "TimeToRememberVisual", "3");
        // The shooters close in before they fire: their shots fall to the
        // floor some 150 units out.
        if (a_Kind.Shoots)
            ok = ok && DemoLevelFiles::WriteKey(file, section, "AttackRange", "200") &&
                 DemoLevelFiles::WriteKey(file, section, "AverageShotsPerSalvo", "1") &&
                 DemoLevelFiles::WriteKey(file, section, "BulletDeviation", "0.02") && DemoLevelFiles::WriteKey(file, section, "DrawMotionPart", "0.5") &&
                 DemoLevelFiles::WriteKey(file, section, "WaitTimeBetweenShots", "0.5") &&
                 DemoLevelFiles::WriteKey(file, section, "ChanceToMoveAfterSalvo", "0") &&
                 DemoLevelFiles::WriteKey(file, section, "WaitTimeAfterSalvo", "3");
        else
            ok = ok && DemoLevelFiles::WriteKey(file, section, "AttackRange", "60") && DemoLevelFiles::WriteKey(file, section, "Damage", "1");
        if (!ok)
            return false;
    }
    std::printf("wrote %s\n", file.string().c_str());
    return true;
}

// The arena's script answers its objects' events and does nothing more.
bool WriteArenaScript(const std::filesystem::path& a_Path)
{
    return DemoLevelScripts::WriteAnswering(a_Path, {"CommandOnEnter", "CommandOnLeave", "PickupCommand", "AfterDestroyCommand"});
}

bool WriteArena(const std::filesystem::path& a_Data)
{
    return DemoLevelFiles::WriteLevel(a_Data, "ArenaGhosts", c_Arena) &&
           WriteArenaScript(a_Data / "Levels" / "ArenaGhosts.nso");
}
} // namespace

bool WriteDemoGhosts(const std::filesystem::path& a_Data)
{
    std::error_code ec;
    for (const char* folder : {"Settings", "Actors", "Bitmaps", "Levels"})
        std::filesystem::create_directories(a_Data / folder, ec);
    for (const Figure& figure : c_Figures)
        if (!WriteFigure(a_Data / "Actors", figure))
            return false;
    for (const Kind& kind : c_Kinds)
        if (!WriteKindSettings(a_Data / "Settings", kind))
            return false;
    // White, so the tint is the ghost's colour; half clear, so the room shows through.
    return DemoLevelFiles::WriteBytes(a_Data / "Bitmaps" / CMkTouchGhost::SKIN_BITMAP, BmpWriter::Solid24(32, 32, 0xFFFFFF)) &&
           DemoLevelFiles::WriteBytes(a_Data / "Bitmaps" / CMkTouchGhost::SKIN_ALPHA, BmpWriter::Solid24(32, 32, 0x808080)) &&
           WriteArena(a_Data);
}
