#include "DemoDungeon.h"
#include "DemoLevelFiles.h"
#include "DemoLevelScripts.h"

#include "ActorWriter/ActorFile.h"
#include "ActorWriter/EnemyActors.h"
#include "LevelWriter.h"
#include "UnitBuilder/UnitBuilder.h"
#include "WavWriter/WavWriter.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// A hall with the dungeon boss's machine at its east end and the jester
// beside it; the jester's three teleport points lie in the hall's east
// half, all within the hero's sight from where he fights. A large medikit
// lies just ahead of the hero, so the fight starts at full health whatever
// he brings; the exit is the hall's west wall behind him.
const char* const c_Arena = "texture flags checker 110 95 80 85 70 60\n"
                            "ambient 120 110 100\n"
                            "room 0 0 0 768 256 768 flags\n"
                            "light 384 220 384 255 235 210 700\n"
                            "light 520 160 380 255 220 190 500\n"
                            "start 96 40 384 3\n"
                            "class StandingEnemy Origin:point NaloName:string GroupName:string StartHour:float "
                            "Enabled:int Scale:float Type:int\n"
                            "class JesterMaxPoint Origin:point\n"
                            "entity StandingEnemy Origin=\"560 0 240\" NaloName=DungeonMax StartHour=9 Enabled=1 "
                            "Scale=1 Type=5\n"
                            "entity StandingEnemy Origin=\"520 0 540\" NaloName=JesterMax StartHour=9 Enabled=1 "
                            "Scale=1 Type=4\n"
                            "entity JesterMaxPoint Origin=\"440 0 520\"\n"
                            "entity JesterMaxPoint Origin=\"440 0 230\"\n"
                            "entity JesterMaxPoint Origin=\"620 0 400\"\n"
                            "class ItemHealth Origin:point NaloName:string Text:string Size:int Secret:int "
                            "ItemText:string Model:model\n"
                            "entity ItemHealth Origin=\"150 20 384\" NaloName=DungeonMedikit Size=3\n"
                            "trigger ExitGate 0 0 0 40 200 768 SubLevel=next MaxTriggerTimes=1 Enabled=1\n";

using DemoLevelFiles::WriteText;

struct Figure
{
    const char* Name;
    uint8_t Colour[3];
    float Height;
    float Width;
    std::initializer_list<const char*> Bones;
    std::initializer_list<const char*> Motions;
    float MotionLength;
};

// Upright (+y up, ActorInitialRotationX=0) boxes; the gun bones stand ahead
// of the figure along the enemy's facing, the figure's +z (its ActorWriter
// front is -z), as the other standing enemies' figures have them.
void WriteFigure(const std::filesystem::path& a_Actors, const Figure& a_Figure)
{
    ActorWriter::EnemyActorSpec spec;
    for (int i = 0; i < 3; ++i)
        spec.Colour[i] = a_Figure.Colour[i];
    spec.Height = a_Figure.Height;
    spec.Width = a_Figure.Width;
    float side = a_Figure.Width * 0.4f;
    for (const char* bone : a_Figure.Bones)
    {
        spec.Bones.push_back({bone, 0.8f, side, -a_Figure.Width * 0.6f});
        side = -side;
    }
    for (const char* motion : a_Figure.Motions)
        spec.Motions.push_back({motion, a_Figure.MotionLength, "", 0.4f});
    const std::filesystem::path file = a_Actors / (std::string(a_Figure.Name) + ".act");
    ActorWriter::BuildEnemyActor(spec).WriteToPath(file.string());
    std::printf("wrote %s\n", file.string().c_str());
}

std::string ActorIni(const char* a_Name, const char* a_Extra = "")
{
    return std::string("[Actor]\r\nActorDefName=") + a_Name + ".act\r\nActorInitialRotationX=0\r\n" + a_Extra;
}

std::string Sections(const std::string& a_Keys)
{
    std::string text;
    for (const char* section : {"Easy", "Normal", "Hard"})
        text += std::string("[") + section + "]\r\n" + a_Keys;
    return text;
}

// The arena's script answers its objects' events and does nothing more.
bool WriteScript(const std::filesystem::path& a_Path)
{
    return DemoLevelScripts::WriteAnswering(a_Path, {"CommandOnEnter", "CommandOnLeave", "AfterDestroyCommand", "PickupCommand"});
}

bool WriteArena(const std::filesystem::path& a_Data)
{
    return DemoLevelFiles::WriteLevel(a_Data, "ArenaDungeon", c_Arena) &&
           WriteScript(a_Data / "Levels" / "ArenaDungeon.nso");
}

// The bosses' voices: a tone each, lower for the dungeon boss.
bool WriteVoices(const std::filesystem::path& a_Voices)
{
    const std::pair<const char*, double> voices[] = {
        {"Mxin0002.wav", 660.0}, {"Mxin0003.wav", 330.0}, {"Mxin0004.wav", 220.0}, {"Mxin0011.wav", 180.0}};
    for (const auto& [name, hertz] : voices)
    {
        const std::filesystem::path path = a_Voices / name;
        if (!WavWriter::WriteFile(path.string(), WavWriter::Tone(1, 22050, 16, hertz, 0.3, 0.25)))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", path.string().c_str());
            return false;
        }
        std::printf("wrote %s\n", path.string().c_str());
    }
    return true;
}
} // namespace

bool WriteDemoDungeon(const std::filesystem::path& a_Data)
{
    const std::filesystem::path actors = a_Data / "Actors";
    const std::filesystem::path settings = a_Data / "Settings";
    const std::filesystem::path voices = a_Data / "VoiceNL";
    try
    {
        for (const std::filesystem::path& folder : {actors, settings, voices, a_Data / "Levels"})
            std::filesystem::create_directories(folder);
        // The boss, deep red; its machine in iron greys, the pipe darker.
        WriteFigure(actors, {"maxd", {200, 40, 40}, 56.0f, 24.0f, {}, {"idle", "hit", "death", "teleport"}, 0.8f});
        WriteFigure(actors, {"Turtop", {120, 120, 135}, 30.0f, 56.0f, {"BONE07", "BONE13"},
                             {"shoot1", "litopen", "litclose"}, 0.6f});
        WriteFigure(actors, {"Turbot", {90, 90, 100}, 24.0f, 64.0f, {}, {}, 1.0f});
        WriteFigure(actors, {"Brcrate", {60, 60, 70}, 20.0f, 20.0f, {}, {}, 1.0f});
        // The jester, in bright yellow.
        WriteFigure(actors, {"maxj", {230, 210, 40}, 48.0f, 22.0f, {"MAX BIP01 R FINGER01"},
                             {"idle", "hit", "death", "shoot1", "teleport"}, 0.6f});
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kovo_demodata: %s\n", e.what());
        return false;
    }
    // The machine's parts cannot be shot; the bosses can: the dungeon boss
    // takes four of the hero's plain shots (50 each), the jester three.
    const char* const notShot = "ActorCanBeShot=0\r\n";
    return WriteText(actors / "maxd.ini", ActorIni("maxd", "ActorCanBeShot=1\r\n")) &&
           WriteText(actors / "maxj.ini", ActorIni("maxj", "ActorCanBeShot=1\r\n")) &&
           WriteText(actors / "Turtop.ini", ActorIni("Turtop", notShot)) &&
           WriteText(actors / "Turbot.ini", ActorIni("Turbot", notShot)) &&
           WriteText(actors / "Brcrate.ini", ActorIni("Brcrate", notShot)) &&
           WriteText(settings / "DungeonMax.ini",
                     Sections("Health=200\r\nPlayerScore=2000\r\nAttackRange=600\r\nSenseRange=300\r\n"
                              "VisualRange=700\r\nViewAngle=2.5\r\nTimeToRememberVisual=4\r\nRotationPerSec=1.5\r\n"
                              "DrawMotionPart=0.5\r\nBulletDeviation=0.04\r\nAverageShotsPerSalvo=3\r\n"
                              "MachineScale=1\r\nMinHeight=0\r\nMaxHeight=40\r\nRiseTime=1\r\nLookTime=1.5\r\n")) &&
           WriteText(settings / "JesterMax.ini",
                     Sections("Health=150\r\nPlayerScore=2000\r\nAttackRange=600\r\nSenseRange=300\r\n"
                              "VisualRange=700\r\nViewAngle=6.28\r\nTimeToRememberVisual=4\r\nRotationPerSec=3\r\n"
                              "DrawMotionPart=0.5\r\nBulletDeviation=0.05\r\nAverageShotsPerSalvo=3\r\n"
                              "MinPlayerDistance=150\r\nInvisibleTime=1\r\n")) &&
           WriteVoices(voices) && WriteArena(a_Data);
}
