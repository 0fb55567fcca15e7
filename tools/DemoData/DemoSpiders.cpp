#include "DemoSpiders.h"
#include "DemoLevelFiles.h"
#include "DemoLevelScripts.h"

#include "MkShootSpider.h"
#include "MkSkeleton.h"

#include "ActorWriter/EnemyActors.h"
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
    float Height;
    float Width;
    const char* GunBone;
    // The skeleton steps back and rises; the spiders walk forwards only.
    bool Skeleton;
};

// The spiders low and wide, the skeleton tall and bone-white.
const Figure c_Figures[] = {
    {"spiderg", {60, 170, 50}, 22.0f, 34.0f, CMkShootSpider::GUN_BONE, false},
    {"spidery", {220, 200, 40}, 22.0f, 34.0f, CMkShootSpider::GUN_BONE, false},
    {"spiderr", {200, 40, 40}, 22.0f, 34.0f, CMkShootSpider::GUN_BONE, false},
    {"skeleton", {225, 220, 200}, 56.0f, 22.0f, CMkSkeleton::GUN_BONE, true},
};

using Keys = std::vector<std::pair<const char*, std::string>>;

bool WriteKind(const std::filesystem::path& a_Settings, const char* a_Kind, const Keys& a_Keys,
               const char* const (&a_Health)[3])
{
    const char* const sections[3] = {"Easy", "Normal", "Hard"};
    const std::filesystem::path file = a_Settings / (std::string(a_Kind) + ".ini");
    for (int level = 0; level < 3; ++level)
    {
        if (!DemoLevelFiles::WriteKey(file, sections[level], "Health", a_Health[level]))
            return false;
        for (const auto& [key, value] : a_Keys)
            if (!DemoLevelFiles::WriteKey(file, sections[level], key, value))
                return false;
    }
    std::printf("wrote %s\n", file.string().c_str());
    return true;
}

// A long hall the hero crosses from west to east: a large medikit by his
// start, the green spider hanging over his way, the yellow and the red ones
// further on to either side of it, the skeleton at the east end with room
// behind it, and the way out behind the skeleton's ground. The spiders hang
// at its ceiling, and the camera that keeps the hero's target in view looks
// up at one still up there: the hall is low (160) so that it does not look
// so steeply up that the hero, in front of it, leaves the picture.
const char* const c_Arena =
    "texture stone checker 140 140 135 115 115 110\n"
    "ambient 60 60 64\n"
    "room 0 0 0 1024 160 512 stone\n"
    "light 256 110 256 255 245 230 700\n"
    "light 512 110 256 255 245 230 700\n"
    "light 800 110 256 255 245 230 700\n"
    "start 96 40 256 3\n"
    "class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint "
    "Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model\n"
    "class MovingEnemy Origin:point NaloName:string GroupName:string StartPoint:GrobberPathPoint "
    "LeaveStartPoint:int StartHour:float Enabled:int Scale:float Type:int SubType:int\n"
    "entity GrobberPathPoint %Name%=Web1 Origin=\"300 10 256\" Name=Web1 Neighbour1=Hall1\n"
    "entity GrobberPathPoint %Name%=Web2 Origin=\"440 10 190\" Name=Web2 Neighbour1=Hall1\n"
    "entity GrobberPathPoint %Name%=Web3 Origin=\"560 10 320\" Name=Web3 Neighbour1=Hall1 Neighbour2=Hall2\n"
    "entity GrobberPathPoint %Name%=Hall1 Origin=\"440 10 256\" Name=Hall1 Neighbour1=Web1 Neighbour2=Web2 "
    "Neighbour3=Web3\n"
    "entity GrobberPathPoint %Name%=Hall2 Origin=\"680 10 256\" Name=Hall2 Neighbour1=Web3 Neighbour2=Bones\n"
    "entity GrobberPathPoint %Name%=Bones Origin=\"800 10 256\" Name=Bones Neighbour1=Hall2 Neighbour2=Back1 "
    "Neighbour3=Back2\n"
    "entity GrobberPathPoint %Name%=Back1 Origin=\"920 10 180\" Name=Back1 Neighbour1=Bones Neighbour2=Back2\n"
    "entity GrobberPathPoint %Name%=Back2 Origin=\"920 10 330\" Name=Back2 Neighbour1=Bones Neighbour2=Back1\n"
    "entity MovingEnemy NaloName=GreenSpider StartPoint=Web1 Origin=\"300 10 256\" Enabled=1 StartHour=9 Type=1 "
    "SubType=1\n"
    "entity MovingEnemy NaloName=YellowSpider StartPoint=Web2 Origin=\"440 10 190\" Enabled=1 StartHour=9 Type=1 "
    "SubType=2\n"
    "entity MovingEnemy NaloName=RedSpider StartPoint=Web3 Origin=\"560 10 320\" Enabled=1 StartHour=9 Type=1 "
    "SubType=3\n"
    "entity MovingEnemy NaloName=Skeleton StartPoint=Bones Origin=\"800 10 256\" Enabled=1 StartHour=9 Type=6 "
    "SubType=0\n"
    "class ItemHealth Origin:point NaloName:string Text:string Size:int Secret:int ItemText:string Model:model\n"
    "entity ItemHealth Origin=\"150 20 256\" NaloName=Medikit Size=3\n"
    "trigger ExitGate 960 0 192 1024 160 320 SubLevel=next MaxTriggerTimes=1 Enabled=1\n";

// The arena's script answers the events its objects raise (the medikit's
// pick-up, the enemies' ends, the gate) and does nothing more.
bool WriteArenaScript(const std::filesystem::path& a_Path)
{
    return DemoLevelScripts::WriteAnswering(a_Path, {"PickupCommand", "AfterDestroyCommand", "CommandOnEnter", "CommandOnLeave"});
}
} // namespace

namespace DemoSpiders
{
bool WriteFigures(const std::filesystem::path& a_Actors)
{
    std::error_code error;
    std::filesystem::create_directories(a_Actors, error);
    for (const Figure& figure : c_Figures)
    {
        ActorWriter::EnemyActorSpec spec;
        for (int i = 0; i < 3; ++i)
            spec.Colour[i] = figure.Colour[i];
        spec.Height = figure.Height;
        spec.Width = figure.Width;
        // +z up: the initial rotation (-90 about x, written below) stands it
        // up for its box, and the cursor body's turn stands it up on show.
        spec.ZUpFacingMinusY = true;
        for (ActorWriter::EnemyMotion& motion : ActorWriter::StandardEnemyMotions(0.6f))
        {
            const bool wanted = figure.Skeleton ? motion.Name != "walkfw" : motion.Name != "start" && motion.Name != "walkbw";
            if (wanted)
                spec.Motions.push_back(motion);
        }
        // The gun in the head of a spider, on the left hand of the skeleton.
        if (figure.Skeleton)
            spec.Bones.push_back({figure.GunBone, 0.6f, 12.0f, 8.0f});
        else
            spec.Bones.push_back({figure.GunBone, 0.8f, 0.0f, 10.0f});
        const std::filesystem::path file = a_Actors / (std::string(figure.Name) + ".act");
        ActorWriter::BuildEnemyActor(spec).WriteToPath(file.string());
        if (!std::filesystem::exists(file))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", file.string().c_str());
            return false;
        }
        // The game preloads the spiders' figures: that stays so.
        std::ofstream(a_Actors / (std::string(figure.Name) + ".ini"))
            << "[Actor]\nActorDefName=" << figure.Name
            << ".act\nActorPreload=1\nActorCanBeShot=1\nActorInitialRotationX=-90\nActorInitialRotationY=0\n"
               "ActorInitialRotationZ=0\n";
        std::printf("wrote %s\n", file.string().c_str());
    }
    return true;
}

bool WriteSettings(const std::filesystem::path& a_Settings)
{
    std::error_code error;
    std::filesystem::create_directories(a_Settings, error);
    const Keys spider = {{"Speed", "60"},           {"PlayerScore", "75"},          {"SenseRange", "60"},
                         {"VisualRange", "120"},    {"ViewAngle", "1.5"},           {"TimeToRememberVisual", "2"},
                         {"FallSpeed", "100"},       {"RotationPerSec", "3"}};
    Keys toucher = spider;
    toucher.insert(toucher.end(), {{"AttackRange", "40"}, {"Damage", "1"}});
    Keys shooter = spider;
    shooter.insert(shooter.end(), {{"AttackRange", "100"},
                                   {"AverageShotsPerSalvo", "2"},
                                   {"BulletDeviation", "0.05"},
                                   {"DrawMotionPart", "0.5"},
                                   {"WaitTimeBetweenShots", "0.4"},
                                   {"ChanceToMoveAfterSalvo", "0"},
                                   {"WaitTimeAfterSalvo", "1.5"}});
    // The skeleton wakes from afar and keeps the hero at a distance.
    const Keys skeleton = {{"Speed", "60"},
                           {"PlayerScore", "150"},
                           {"SenseRange", "250"},
                           {"VisualRange", "400"},
                           {"ViewAngle", "2.0"},
                           {"TimeToRememberVisual", "3"},
                           {"AttackRange", "300"},
                           {"MinPlayerDistance", "120"},
                           {"WalkMotionFactor", "1.5"},
                           {"AverageShotsPerSalvo", "3"},
                           {"BulletDeviation", "0.05"},
                           {"DrawMotionPart", "0.5"},
                           {"WaitTimeBetweenShots", "0.3"},
                           {"WaitTimeAfterSalvo", "1.0"}};
    // The hero's plain shot takes 50: on Normal a spider lasts through one
    // and the skeleton through two.
    const char* const weak[3] = {"30", "60", "90"};
    const char* const strong[3] = {"60", "120", "180"};
    return WriteKind(a_Settings, "spider1", toucher, weak) && WriteKind(a_Settings, "spider2", toucher, weak) &&
           WriteKind(a_Settings, "spider3", shooter, weak) && WriteKind(a_Settings, "Skeleton", skeleton, strong);
}

bool WriteArena(const std::filesystem::path& a_Data)
{
    return DemoLevelFiles::WriteLevel(a_Data, "ArenaSpiders", c_Arena) &&
           WriteArenaScript(a_Data / "Levels" / "ArenaSpiders.nso");
}
} // namespace DemoSpiders

bool WriteSpiderData(const std::filesystem::path& a_Data)
{
    return DemoSpiders::WriteFigures(a_Data / "Actors") && DemoSpiders::WriteSettings(a_Data / "Settings") &&
           DemoSpiders::WriteArena(a_Data);
}
