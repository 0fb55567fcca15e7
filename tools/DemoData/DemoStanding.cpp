/*
 * Writes the standing enemies' figures and settings into the data folder. WriteFigure builds each
 * figure's actor file from a Figure record. ActorIni and Sections then compose the text of the
 * actor and kind ini files, with CRLF line ends, which WriteText writes. Making the folders and
 * writing the figures happen inside one try, so an exception there is reported and returns false
 * before any ini is written. After that the ini writes run in a chain that stops at the first
 * failure.
 */
#include "DemoStanding.h"
#include "DemoLevelFiles.h"

#include "ActorWriter/ActorFile.h"
#include "ActorWriter/EnemyActors.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <string>

namespace
{
using DemoLevelFiles::WriteText;

// One figure's look and parts. A null Bone gives a figure with no bone and no face, and every name
// in Motions becomes a motion of the same MotionLength.
struct Figure
{
    const char* Name;
    uint8_t Colour[3];
    float Height;
    float Width;
    // The kind's gun or weapon bone, this far ahead along the enemy's facing.
    const char* Bone;
    float BoneHeight;
    float BoneAhead;
    std::initializer_list<const char*> Motions;
    float MotionLength;
};

void WriteFigure(const std::filesystem::path& a_Actors, const Figure& a_Figure)
{
    ActorWriter::EnemyActorSpec spec;
    for (int i = 0; i < 3; ++i)
        spec.Colour[i] = a_Figure.Colour[i];
    spec.Height = a_Figure.Height;
    spec.Width = a_Figure.Width;
    // Modelled z up facing -y, as the walkers: the initial rotation stands it
    // upright facing +z, which its start hour then turns.
    spec.ZUpFacingMinusY = true;
    // Only figures that carry a bone get a face.
    spec.Face = a_Figure.Bone != nullptr;
    if (a_Figure.Bone != nullptr)
        spec.Bones.push_back({a_Figure.Bone, a_Figure.BoneHeight, 0.0f, a_Figure.BoneAhead});
    for (const char* motion : a_Figure.Motions)
        spec.Motions.push_back({motion, a_Figure.MotionLength, "", 0.4f});
    const std::filesystem::path file = a_Actors / (std::string(a_Figure.Name) + ".act");
    ActorWriter::BuildEnemyActor(spec).WriteToPath(file.string());
    std::printf("wrote %s\n", file.string().c_str());
}

// Builds the actor section with a rotation of -90 about x. a_Extra is appended unchanged after
// that line, so it can add keys to [Actor] and whole further sections, as the gargoyle's particle
// type does.
std::string ActorIni(const char* a_Name, const std::string& a_Extra = std::string())
{
    return std::string("[Actor]\r\nActorDefName=") + a_Name + ".act\r\nActorInitialRotationX=-90\r\n" + a_Extra;
}

// One section per difficulty, the same numbers in each.
std::string Sections(const std::string& a_Keys)
{
    // With a_Keys "Health=3\r\n" this gives
    // "[Easy]\r\nHealth=3\r\n[Normal]\r\nHealth=3\r\n[Hard]\r\nHealth=3\r\n". a_Keys must end in a
    // line break, or the next header joins its last line.
    std::string text;
    for (const char* section : {"Easy", "Normal", "Hard"})
        text += std::string("[") + section + "]\r\n" + a_Keys;
    return text;
}
} // namespace

bool WriteStandingEnemyData(const std::filesystem::path& a_Data)
{
    const std::filesystem::path actors = a_Data / "Actors";
    const std::filesystem::path settings = a_Data / "Settings";
    try
    {
        std::filesystem::create_directories(actors);
        std::filesystem::create_directories(settings);
        WriteFigure(actors, {"plant", {60, 160, 40}, 40.0f, 20.0f, "FEP BIP01 PONYTAIL22", 0.9f, 6.0f,
                             {"idle0", "idle1", "idle2", "idle3", "hit", "death", "shoot1"}, 0.6f});
        // The blade sweeps the hero's height in the middle of the swing.
        WriteFigure(actors, {"knight", {150, 150, 165}, 64.0f, 28.0f, "BONE01", 0.5f, 45.0f,
                             {"start", "idle", "hit", "shoot1"}, 0.8f});
        WriteFigure(actors, {"gargoyle", {110, 110, 120}, 40.0f, 24.0f, "BIP01 HEAD", 0.9f, 8.0f,
                             {"idle0", "idle1", "static", "hit", "shoot1"}, 0.8f});
        // The stone chip has no bone, no face and no motions. It is the particle the gargoyle's
        // ini below breaks it into, six to nine chips at a time.
        WriteFigure(actors, {"stonechip", {110, 110, 120}, 6.0f, 6.0f, nullptr, 0.0f, 0.0f, {}, 0.5f});
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kovo_demodata: %s\n", e.what());
        return false;
    }
    // Each ini is written only if every write before it succeeded. A failure leaves the files
    // after it unwritten.
    return WriteText(actors / "plant.ini", ActorIni("plant")) && WriteText(actors / "knight.ini", ActorIni("knight")) &&
           WriteText(actors / "gargoyle.ini",
                     ActorIni("gargoyle", "ActorNrParticleTypes=1\r\n[ParticleType1]\r\nActorDefName=stonechip.act\r\n"
                                          "MinNr=6\r\nMaxNr=9\r\n")) &&
           WriteText(actors / "stonechip.ini", ActorIni("stonechip")) &&
           WriteText(settings / "plant.ini",
                     Sections("Health=3\r\nPlayerScore=150\r\nAttackRange=300\r\nSenseRange=120\r\nVisualRange=400\r\n"
                              "ViewAngle=2.0\r\nTimeToRememberVisual=3\r\nRotationPerSec=2\r\nDrawMotionPart=0.6\r\n"
                              "BulletDeviation=0.05\r\nAverageShotsPerSalvo=3\r\nWaitTimeAfterSalvo=2\r\n")) &&
           WriteText(settings / "knight.ini",
                     Sections("Health=6\r\nPlayerScore=300\r\nAttackRange=70\r\nSenseRange=100\r\nVisualRange=350\r\n"
                              "ViewAngle=1.5\r\nTimeToRememberVisual=3\r\nRotationPerSec=2.5\r\nDamage=1\r\n"
                              "ShootMotionCollisionStart=0.4\r\nShootMotionCollisionEnd=0.6\r\n")) &&
           WriteText(settings / "gargoyle.ini",
                     Sections("Health=4\r\nPlayerScore=250\r\nAttackRange=350\r\nSenseRange=100\r\nVisualRange=450\r\n"
                              "ViewAngle=1.5\r\nTimeToRememberVisual=3\r\nRotationPerSec=2\r\nDrawMotionPart=0.5\r\n"
                              "BulletDeviation=0.03\r\nAverageShotsPerSalvo=2\r\nWaitTimeAfterSalvo=2.5\r\n"));
}
