/*
 * Builds a generated level of walking enemies for the tests and tears it down again. Walker and
 * the two string constants make the entity and class text. WalkerLevel's constructor first stores
 * the kinds' settings in g_Settings, then builds m_Start with WalkerFactories. That callback
 * writes the actors and settings files, makes g_Game and installs the links. While
 * g_Mechanisms.m_Loading is true no hero is made; once the level is loaded, the constructor
 * installs the hero's links and makes the hero itself. The destructor removes these links and
 * globals, ending with the previous target list.
 */
#include "WalkerTestSupport.h"

#include "MkProjectileSettings.h"

#include "KovoBitMapResource.h"
#include "KovoGOFactoryTemplate.h"
#include "KovoWayPointSystemBuilder.h"
#include "IKovoNavigationSubLevel.h"

#include "NaloIniFileSystem.h"

#include "ActorWriter/DemoActors.h"
#include "ActorWriter/EnemyActors.h"

#include <gtest/gtest.h>

namespace walkertest
{
// Each point names one neighbour, so the points form directed rings: W0 to W1 to W2 to W3 to H and
// back to W0, and E0 to E3 and back to E0.
const char* const c_WayPoints =
    "entity GrobberPathPoint %Name%=W0 Origin=\"150 10 40\" Name=W0 Neighbour1=W1\n"
    "entity GrobberPathPoint %Name%=W1 Origin=\"220 10 100\" Name=W1 Neighbour1=W2\n"
    "entity GrobberPathPoint %Name%=W2 Origin=\"220 10 200\" Name=W2 Neighbour1=W3\n"
    "entity GrobberPathPoint %Name%=W3 Origin=\"150 10 225\" Name=W3 Neighbour1=H\n"
    "entity GrobberPathPoint %Name%=H Origin=\"94 10 128\" Name=H Neighbour1=W0\n"
    "entity GrobberPathPoint %Name%=E0 Origin=\"450 10 60\" Name=E0 Neighbour1=E1\n"
    "entity GrobberPathPoint %Name%=E1 Origin=\"580 10 60\" Name=E1 Neighbour1=E2\n"
    "entity GrobberPathPoint %Name%=E2 Origin=\"580 10 200\" Name=E2 Neighbour1=E3\n"
    "entity GrobberPathPoint %Name%=E3 Origin=\"450 10 200\" Name=E3 Neighbour1=E0\n";

const char* const c_Classes =
    "class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint "
    "Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model\n"
    "class MovingEnemy Origin:point NaloName:string GroupName:string StartPoint:GrobberPathPoint "
    "LeaveStartPoint:int StartHour:float Enabled:int Scale:float Type:int SubType:int\n";

// For example, Walker("Z", 1, 0, "W0") gives the line with NaloName=Z Type=1 SubType=0 Enabled=1
// StartPoint=W0 and a newline. An empty start point or extra text adds nothing.
std::string Walker(const std::string& a_NaloName, int a_Type, int a_SubType, const std::string& a_StartPoint,
                   const std::string& a_Extra)
{
    std::string line = "entity MovingEnemy Origin=\"0 0 0\" NaloName=" + a_NaloName + " Type=" +
                       std::to_string(a_Type) + " SubType=" + std::to_string(a_SubType) + " Enabled=1";
    if (!a_StartPoint.empty())
        line += " StartPoint=" + a_StartPoint;
    if (!a_Extra.empty())
        line += " " + a_Extra;
    return line + "\n";
}

namespace
{
// The framework's game link makes the game's player in the program; here
// there is no application, so this one makes the hero directly.
class CHeroGame : public CKovoPlayerGameLink
{
public:
    CKovoPlayer* CreatePlayer() override { return new CMKPlayer(); }
    void RequestSubLevel(const std::string&) override {}
    void RequestRestart() override {}
};
CHeroGame g_HeroGame;

// The framework's mechanisms with the standard graph builder; the hero is
// made after the level loaded (its texts need the sub-level's pictures).
class CWalkerMechanisms : public CKovoPlayerMechanismsLink
{
public:
    // Returns nullptr while the level loads, so loading makes no hero. WalkerLevel's constructor
    // clears m_Loading and calls this itself.
    CKovoGO* CreatePlayer(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override
    {
        return m_Loading ? nullptr : CKovoPlayerMechanismsLink::CreatePlayer(a_SubLevel);
    }
    bool m_Loading = true;
};
CWalkerMechanisms g_Mechanisms;

// Made by WalkerFactories on each load and reset by WalkerLevel's destructor.
std::unique_ptr<enemytest::CDifficultyGame> g_Game;
CNaloRCPointer<IKovoEngineSubLevel> g_SubLevel;
// Set by WalkerLevel's constructor before m_Start is built, so WalkerFactories reads the current
// test's settings.
KindSettings g_Settings;

// Writes the .act model and the .ini that points at it. A gun bone is added only when a_Gun is
// true, and it defaults to the frog's bone.
void WriteWalkerActor(const char* a_Name, uint8_t a_Red, uint8_t a_Green, uint8_t a_Blue, bool a_Gun,
                      const char* a_GunBone = CMkPoisonFrog::GUN_BONE)
{
    ActorWriter::EnemyActorSpec spec;
    spec.Colour[0] = a_Red;
    spec.Colour[1] = a_Green;
    spec.Colour[2] = a_Blue;
    spec.ZUp = true;
    spec.Motions = ActorWriter::StandardEnemyMotions(0.5f);
    // The bone brute's own motion.
    spec.Motions.push_back({"charge", 0.5f, "", 0.4f});
    if (a_Gun)
        spec.Bones.push_back({a_GunBone, 0.6f, 0.0f, 10.0f});
    ActorWriter::BuildEnemyActor(spec).WriteToPath(std::string("Actors/") + a_Name + ".act");
    objectstest::WriteText(std::string("Actors/") + a_Name + ".ini",
                           std::string("[Actor]\nActorDefName=") + a_Name + ".act\nActorCanBeShot=1\nActorInitialRotationX=90\n");
}

void WalkerFactories(gametest::CRecordingGame& a_Game)
{
    objectstest::AddFactories(a_Game);
    a_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplateWP<CMkMovingEnemy, MkMovingEnemyEntity>(
        CMkMovingEnemy::GetEntityName()));
    WriteWalkerActor("zombie", 90, 140, 60, false);
    WriteWalkerActor("guardian", 60, 60, 160, false);
    WriteWalkerActor("frog", 40, 200, 40, true);
    WriteWalkerActor("brutusb", 200, 200, 180, true, CMkBoneBrutus::GUN_BONE);
    WriteWalkerActor("brutusm", 160, 90, 60, true, CMkMushroomBrutus::GUN_BONE);
    WriteWalkerActor("witch", 120, 40, 140, true, CMkWitch::GUN_BONE);
    ActorWriter::BuildHeroActor().WriteToPath("Actors/Mirkel.act");
    // Each kind gets a file with a "[Normal]" header. A kind missing from g_Settings gets only
    // that header.
    for (const char* kind : {"zombie", "guardian", "frog", "BoneBrutus", "MushroomBrutus", "witch"})
    {
        const auto found = g_Settings.find(kind);
        objectstest::WriteText(std::string("Settings/") + kind + ".ini",
                               "[Normal]\n" + (found != g_Settings.end() ? found->second : std::string()));
    }
    // Poison that flies straight, so its flight shows its aim.
    objectstest::WriteText("Settings/ProjectileNormal.ini", "[MkPoison]\nGravity=0\n[MkShot]\nGravity=0\nInitialSpeed=400\nDamage=1\n");
    CNaloIniFileSystem::DeleteInstance();
    // The kinds read their section by the game's difficulty while the
    // level loads; the level keeps the recording game's link.
    g_Game = std::make_unique<enemytest::CDifficultyGame>();
    g_Game->SetDifficultyLevel(1);
    CKovoGameLink::Install(&a_Game);
    g_Mechanisms.SetWayPointBuilder(&CKovoWayPointSystemBuilder::Instance());
    // Set back to true on every load, because a previous WalkerLevel's constructor left it false.
    g_Mechanisms.m_Loading = true;
    CKovoWorldMechanismsLink::Install(&g_Mechanisms);
}
} // namespace

WalkerLevel::WalkerLevel(const std::string& a_Entities, const KindSettings& a_Settings, const std::string& a_Classes)
    : m_PreviousTargets(IMkTargetList::Install(&m_Targets)),
      m_Start((g_Settings = a_Settings, a_Entities), objectstest::Rooms() + a_Classes, WalkerFactories)
{
    CMkEnemy::ResetMusicState();
    enemytest::MusicCommands().clear();
    // If the load failed, the hero's links stay uninstalled and m_Hero stays null. The destructor
    // still runs.
    if (!m_Start.m_Ready)
        return;
    objectstest::LoadEventScript(m_Start, m_Script);
    CKovoGameLink::Install(&m_Start.m_Game);
    g_SubLevel = CNaloRCPointer<IKovoEngineSubLevel>(m_Start.m_SubLevel.Get());
    // The lambda reads the file-scope g_Subevel set just above.
    CKovoBitMapResource::SetCurrentSubLevelFunc([] { return g_SubLevel; });
    CKovoPlayerGameLink::Install(&g_HeroGame);
    // The way points ask the current sub-level where the hero is.
    IKovoNavigationSubLevel::SetCurrent(m_Start.m_SubLevel.Get());
    g_Mechanisms.m_Loading = false;
    CKovoPlayerMechanismsLink::Install(&g_Mechanisms);
    // Called only after m_Loading is false, so the base link makes the hero.
    CKovoGO* player = g_Mechanisms.CreatePlayer(m_Start.m_SubLevel);
    if (player == nullptr)
        return;
    m_Start.m_SubLevel->AddGameObject(player);
    m_Start.m_SubLevel->SetPlayer(player);
    // This is null if the player is not a CMKPlayer. HeroActor and Properties dereference it
    // without a check.
    m_Hero = dynamic_cast<CMKPlayer*>(player);
    // The camera over the west room: everything there is in range.
    m_Start.Look(128.0f, 60.0f, 300.0f, 0.0f);
}

// Removes the links in roughly the reverse order of the constructor. The sub-level exits before
// its pointer is released.
WalkerLevel::~WalkerLevel()
{
    if (m_Start.m_SubLevel.IsNotNull())
        m_Start.m_SubLevel->Exit();
    m_Start.m_SubLevel.Release();
    IKovoNavigationSubLevel::SetCurrent(nullptr);
    CKovoPlayerMechanismsLink::Uninstall();
    CKovoPlayerGameLink::Install(nullptr);
    CKovoBitMapResource::SetCurrentSubLevelFunc(nullptr);
    g_SubLevel.Release();
    CKovoGameLink::Install(&m_Start.m_Game);
    g_Game.reset();
    CKovoGameLink::Install(&m_Start.m_Game);
    // Restores the target list that was current before m_Targets was installed.
    IMkTargetList::Install(m_PreviousTargets);
}

CMkPlayerProperties& WalkerLevel::Properties() const
{
    // Requires a made hero whose properties are CMkPlayerProperties. The result of the cast is
    // dereferenced unchecked.
    return *dynamic_cast<CMkPlayerProperties*>(m_Hero->GetGameProperties());
}

enemytest::CRecordingMusic* WalkerLevel::AddMusic()
{
    // The returned pointer lets the test read the commands the object records.
    auto* music = new enemytest::CRecordingMusic();
    m_Start.m_SubLevel->AddGameObject(music);
    return music;
}
} // namespace walkertest
