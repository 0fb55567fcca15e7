#include "DemoPathYard.h"
#include "DemoLevelFiles.h"
#include "DemoLevelScripts.h"

#include "LevelWriter.h"
#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace DemoPathYard
{
namespace
{
// The chain P1 (by the hero) .. P5 (the zombie's start) zigzags across the
// room, so the walk to the hero goes from way point to way point rather
// than straight at it. The gate behind the hero's back is out of the walk.
const char* const c_Level =
    "texture stone checker 140 140 135 115 115 110\n"
    "ambient 60 60 64\n"
    "room 0 0 0 900 256 512 stone\n"
    "light 250 200 256 255 235 210 700\n"
    "light 650 200 256 255 235 210 700\n"
    "start 128 40 256 3\n"
    "class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint "
    "Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model\n"
    "class MovingEnemy Origin:point NaloName:string GroupName:string StartPoint:GrobberPathPoint "
    "LeaveStartPoint:int StartHour:float Enabled:int Scale:float Type:int SubType:int\n"
    "entity GrobberPathPoint %Name%=P1 Origin=\"220 10 256\" Name=P1\n"
    "entity GrobberPathPoint %Name%=P2 Origin=\"300 10 150\" Name=P2 Neighbour1=P1\n"
    "entity GrobberPathPoint %Name%=P3 Origin=\"380 10 360\" Name=P3 Neighbour1=P2\n"
    "entity GrobberPathPoint %Name%=P4 Origin=\"460 10 150\" Name=P4 Neighbour1=P3\n"
    "entity GrobberPathPoint %Name%=P5 Origin=\"540 10 300\" Name=P5 Neighbour1=P4\n"
    "entity MovingEnemy Origin=\"540 0 300\" NaloName=Walker StartPoint=P5 LeaveStartPoint=0 StartHour=9 Enabled=1 "
    "Scale=1 Type=4 SubType=0\n"
    "trigger NextGate 0 0 160 40 256 352 SubLevel=next MaxTriggerTimes=1 Enabled=1\n";

// The yard's script answers its objects' events and does nothing more.
bool WriteScript(const std::filesystem::path& a_Path)
{
    return DemoLevelScripts::WriteAnswering(a_Path, {"CommandOnEnter", "CommandOnLeave", "AfterDestroyCommand"});
}
} // namespace

bool Write(const std::filesystem::path& a_Data)
{
    const std::filesystem::path level = a_Data / "Levels" / FILE_NAME;
    return DemoLevelFiles::WriteLevel(a_Data, level.stem().string(), c_Level) &&
           WriteScript(std::filesystem::path(level).replace_extension(".nso"));
}
} // namespace DemoPathYard
