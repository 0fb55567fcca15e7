#include "DemoArenaStatues.h"
#include "DemoLevelFiles.h"
#include "DemoLevelScripts.h"

#include "LevelWriter.h"
#include "UnitBuilder/UnitBuilder.h"
#include "WavWriter/WavWriter.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A hall 1024 long running east. The hero starts at its west end facing
// east, a large medikit at its feet; the knight (facing west, towards the
// hero) and the gargoyle stand halfway; the zombie's ring lies beyond them,
// crossing the hero's view; the poison frog and the guardian wait at the
// east end, each on a way point of its own, before the exit gate that
// spans the end wall.
const char* const c_Arena = R"(texture stone checker 120 130 150 95 105 125
ambient 60 60 70
room 0 0 0 1024 256 640 stone
light 256 200 320 255 240 220 700
light 768 200 320 255 240 220 700
start 40 40 320 3
class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model
class StandingEnemy Origin:point NaloName:string GroupName:string StartHour:float Enabled:int Scale:float Type:int
class MovingEnemy Origin:point NaloName:string GroupName:string StartPoint:GrobberPathPoint LeaveStartPoint:int StartHour:float Enabled:int Scale:float Type:int SubType:int
class EffectMusic Origin:point NaloName:string GroupName:string ActionMusic:string AmbientMusic:string CarefulMusic:string EerieMusic:string ShockMusic:string SpecialMusic:string VictoryMusic:string Enabled:int CrossFade:int FadeInTime:float FadeOutTime:float
class ItemHealth Origin:point NaloName:string Text:string Size:int Secret:int ItemText:string Model:model
entity EffectMusic NaloName=muziek Origin="64 64 64" AmbientMusic=Tone.wav ActionMusic=Action.wav Enabled=1 CrossFade=1 FadeInTime=0.5 FadeOutTime=0.5
entity ItemHealth Origin="100 20 320" NaloName=Medikit Size=3
entity StandingEnemy Origin="560 0 320" NaloName=Knight StartHour=9 Enabled=1 Scale=1 Type=2
entity StandingEnemy Origin="600 0 160" NaloName=Gargoyle StartHour=9 Enabled=1 Scale=1 Type=3
entity GrobberPathPoint %Name%=Ring1 Origin="720 10 200" Name=Ring1 Neighbour1=Ring2 Neighbour2=Ring4
entity GrobberPathPoint %Name%=Ring2 Origin="840 10 200" Name=Ring2 Neighbour1=Ring3 Neighbour2=Ring1
entity GrobberPathPoint %Name%=Ring3 Origin="840 10 480" Name=Ring3 Neighbour1=Ring4 Neighbour2=Ring2
entity GrobberPathPoint %Name%=Ring4 Origin="720 10 480" Name=Ring4 Neighbour1=Ring1 Neighbour2=Ring3
entity MovingEnemy Origin="720 0 200" NaloName=Zombie StartPoint=Ring1 LeaveStartPoint=1 StartHour=6 Enabled=1 Scale=1 Type=4 SubType=0
entity GrobberPathPoint %Name%=FrogPad Origin="960 10 520" Name=FrogPad
entity MovingEnemy Origin="960 0 520" NaloName=Frog StartPoint=FrogPad LeaveStartPoint=0 StartHour=9 Enabled=1 Scale=1 Type=5 SubType=0
entity GrobberPathPoint %Name%=GuardPost Origin="960 10 120" Name=GuardPost
entity MovingEnemy Origin="960 0 120" NaloName=Guardian StartPoint=GuardPost LeaveStartPoint=0 StartHour=9 Enabled=1 Scale=1 Type=10 SubType=0
trigger ExitGate 992 0 0 1024 256 640 SubLevel=next MaxTriggerTimes=1 Enabled=1
)";
// The arena's script answers its objects' events (the gate, the medikit, the
// fallen enemies) and does nothing more.
bool WriteScript(const std::filesystem::path& a_Path)
{
    return DemoLevelScripts::WriteAnswering(a_Path, {"CommandOnEnter", "CommandOnLeave", "PickupCommand", "AfterDestroyCommand"});
}

bool WriteLevel(const std::filesystem::path& a_Data)
{
    return DemoLevelFiles::WriteLevel(a_Data, DemoArenaStatues::LEVEL, c_Arena) &&
           WriteScript(a_Data / "Levels" / (std::string(DemoArenaStatues::LEVEL) + ".nso"));
}

// One file in both sound sets (the low-quality set has the same names).
bool WriteSound(const std::filesystem::path& a_Data, const std::string& a_Name, double a_Hertz, double a_Seconds)
{
    const std::filesystem::path high = a_Data / "Sounds" / a_Name;
    const std::filesystem::path low = a_Data / "SoundsLow" / a_Name;
    std::error_code ec;
    std::filesystem::create_directories(high.parent_path(), ec);
    std::filesystem::create_directories(low.parent_path(), ec);
    if (!WavWriter::WriteFile(high.string(), WavWriter::Tone(1, 22050, 16, a_Hertz, a_Seconds, 0.3)) ||
        !WavWriter::WriteFile(low.string(), WavWriter::Tone(1, 11025, 8, a_Hertz, a_Seconds, 0.3)))
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", high.string().c_str());
        return false;
    }
    return true;
}

// The standing kinds' six event sounds each, low for the stone knight, high
// for the gargoyle, in between for the plant; every file its own pitch.
bool WriteKindSounds(const std::filesystem::path& a_Data)
{
    struct Kind
    {
        const char* Prefix;
        double Hertz;
    };
    for (const Kind& kind : {Kind{"Knight", 180.0}, Kind{"Gargoyl", 700.0}, Kind{"Plant", 380.0}})
        for (int i = 1; i <= 6; ++i)
            if (!WriteSound(a_Data, kind.Prefix + std::to_string(i) + ".wav", kind.Hertz * (1.0 + 0.12 * i), 0.3))
                return false;
    std::printf("wrote the knight's, gargoyle's and plant's sounds\n");
    return true;
}
} // namespace

bool DemoArenaStatues::Write(const std::filesystem::path& a_Data)
{
    return WriteLevel(a_Data) && WriteKindSounds(a_Data) && WriteSound(a_Data, ACTION_MUSIC, 294.0, 2.0);
}
