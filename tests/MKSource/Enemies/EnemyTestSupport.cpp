/*
 * Builds the level the enemy tests run in and the enemy they fight. EnemyFactories writes actor,
 * texture and ini files into the working directory and registers two factories. EnemyLevel's
 * constructor installs its target list, starts the level, and clears the music state and recorded
 * commands; only when the level is ready does it write the kind's settings, load the event script,
 * make a difficulty game, aim the camera and possibly place the hero. The destructor exits and
 * releases the sub-level before restoring the game link and the target list. CRecordingMusic
 * appends each command to one list shared by every instance.
 */
#include "EnemyTestSupport.h"

#include "HeroPlacement.h"
#include "KovoBitMapResource.h"

#include "MkAnyActor.h"
#include "MkButtonModel.h"

#include "NaloIniFileSystem.h"

#include <filesystem>

#include "ActorWriter/DemoActors.h"
#include "ActorWriter/EnemyActors.h"

#include <gtest/gtest.h>

namespace enemytest
{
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
// One hero game link shared by every level; PlaceHero gets its address. Its CreatePlayer makes a
// new CMKPlayer, while restart and sub-level requests are ignored.
CHeroGame g_HeroGame;

void EnemyFactories(gametest::CRecordingGame& a_Game)
{
    objectstest::WriteActors();
    ActorWriter::BuildBoxActor().WriteToPath("Actors/tree.act");
    objectstest::WriteText("Actors/tree.ini", "[Actor]\nActorDefName=tree.act\nActorInitialRotationX=0\n");
    enginetest::WriteBitmap(std::filesystem::current_path(), "bark.bmp", 16, 16, 0x30C030);
    enginetest::WriteBitmap(std::filesystem::current_path(), "bark_a.bmp", 16, 16, 0xFFFFFF);
    // Sorted by entity class name, as the game keeps them.
    a_Game.m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CMkButtonModel, KovoButtonModelEntity>(CMkButtonModel::GetEntityName()));
    a_Game.m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CMkAnyActor, MkAnyActorEntity>(CMkAnyActor::GetEntityName()));
    ActorWriter::EnemyActorSpec spec;
    spec.Colour[0] = 40;
    spec.Colour[1] = 200;
    spec.Colour[2] = 60;
    spec.Motions = ActorWriter::StandardEnemyMotions(0.5f);
    ActorWriter::BuildEnemyActor(spec).WriteToPath(std::string("Actors/") + c_Kind + ".act");
    objectstest::WriteText(std::string("Actors/") + c_Kind + ".ini",
                           std::string("[Actor]\nActorDefName=") + c_Kind + ".act\nActorInitialRotationX=0\n");
    // testbreak uses the same enemy body, and its ini asks for two particle types: exactly 3 of
    // chip.act and 2 of piece.act.
    ActorWriter::BuildEnemyActor(spec).WriteToPath("Actors/testbreak.act");
    objectstest::WriteText("Actors/testbreak.ini",
                           "[Actor]\nActorDefName=testbreak.act\nActorInitialRotationX=0\nActorNrParticleTypes=2\n"
                           "[ParticleType1]\nActorDefName=chip.act\nMinNr=3\nMaxNr=3\n"
                           "[ParticleType2]\nActorDefName=piece.act\nMinNr=2\nMaxNr=2\n");
    ActorWriter::BuildHeroActor().WriteToPath("Actors/Mirkel.act");
}
} // namespace

const std::string& Rooms()
{
    // Built once, on the first call, by appending the KovoAnyActor class line to the rooms text.
    static const std::string rooms =
        std::string(effectstest::c_Rooms) +
        "class KovoAnyActor Origin:point NaloName:string GroupName:string ActorName:string MotionName:string "
        "MotionSpeed:float Scale:float RotateX:float RotateY:float RotateZ:float Unused1:float Unused2:float "
        "Unused3:float Unused4:float Unused5:float Unused6:float AutoPlace:int Model:model Targetable:int "
        "TextureName:string AlphaName:string UseTexture:int Red:float Green:float Blue:float\n";
    return rooms;
}

void WriteKindSettings(const std::string& a_Normal)
{
    // Only the [Normal] section is written, so a_Normal must hold that section's key lines.
    objectstest::WriteText(std::string("Settings/") + c_Kind + ".ini", "[Normal]\n" + a_Normal);
    CNaloIniFileSystem::DeleteInstance();
}

std::vector<std::string>& MusicCommands()
{
    // One list for all CRecordingMusic objects, cleared by each EnemyLevel constructor.
    static std::vector<std::string> s_Commands;
    return s_Commands;
}

CRecordingMusic::CRecordingMusic() : CKovoEffectMusic("muziek#test", &m_Record)
{
    // The name is set both in the record whose address the base was given and on the object
    // itself.
    m_Record.NaloName = "muziek";
    SetNaloName("muziek");
}

bool CRecordingMusic::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // The command is recorded before forwarding, so it appears in the list even when the base does
    // not handle it.
    MusicCommands().push_back(a_Command);
    return CKovoEffectMusic::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

CTestEnemy::CTestEnemy(const Vec3d& a_Position, float a_Yaw, const std::string& a_Body)
    : CMkEnemy(MakeUniqueName("TestEnemy"), std::string(c_Kind) + ".act", c_Kind), m_Stand(c_Kind)
{
    // Walkers of the test kind bring a body of their own.
    if (!a_Body.empty())
    {
        // The body is placed at a_Position and turned by a_Yaw; with an empty a_Body, neither
        // value is used.
        auto* body = new CMkActor(MakeUniqueName("TestEnemyBody"), a_Body, this);
        body->SetPosition(a_Position);
        body->RotateY(a_Yaw);
        body->SetActive(true);
        SetBody(body);
    }
    // Level enemies have names: the script's events reach named objects.
    SetNaloName(GetName());
    SetActive(true);
}

void CTestEnemy::CreateMainState()
{
    SetMainState(std::make_unique<CTestMainState>(*this));
}

void CTestEnemy::PlaySound(int a_Event)
{
    // The event number is kept in m_Sounds, and every event plays the same c_Kind.wav.
    m_Sounds.push_back(a_Event);
    PlaySoundFile(CKovoSoundFileName(std::string(c_Kind) + ".wav"), false, 1.0f);
}

namespace
{
class CTestDefault : public CMkEnemyState
{
public:
    explicit CTestDefault(CMkEnemy& a_Enemy) : CMkEnemyState(a_Enemy) {}

protected:
    // Leaves the enemy in place: no start work and no frame work.
    void DoOnFrameCall(int32_t, int32_t) override {}
    void Start(int32_t) override {}
};

// Fights while it knows of its target.
class CTestAttack : public CMkEnemyAttack
{
public:
    explicit CTestAttack(CMkEnemy& a_Enemy) : CMkEnemyAttack(a_Enemy) {}

protected:
    void DoOnFrameCall(int32_t, int32_t a_Now) override
    {
        // Finishes on the first frame in which the enemy no longer detects its target at a_Now.
        if (!m_Enemy.IsTargetDetected(a_Now))
            SetFinished();
    }
};
} // namespace

void CTestMainState::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CTestAttack>(m_Enemy));
}

void CTestMainState::EnterIdle()
{
    SetSubState(MS_IDLE, std::make_unique<CMkEnemyIdle>(m_Enemy));
}

void CTestMainState::Kill()
{
    // m_Breaks chooses between breaking apart and the ordinary death state for MS_DIE.
    if (static_cast<CTestEnemy&>(m_Enemy).m_Breaks)
        SetSubState(MS_DIE, std::make_unique<CMkEnemyBreak>(m_Enemy));
    else
        SetSubState(MS_DIE, std::make_unique<CMkEnemyDie>(m_Enemy));
}

void CTestMainState::EnterDefault()
{
    SetSubState(MS_DEFAULT, std::make_unique<CTestDefault>(m_Enemy));
}

EnemyLevel::EnemyLevel(const std::string& a_Entities, const std::string& a_Normal, bool a_WithHero)
    : m_PreviousTargets(IMkTargetList::Install(&m_Targets)),
      m_Start(a_Entities, Rooms(), EnemyFactories)
{
    CMkEnemy::ResetMusicState();
    MusicCommands().clear();
    // When the level failed to start, the constructor returns with no settings written, no game
    // made and no hero.
    if (!m_Start.m_Ready)
        return;
    WriteKindSettings(a_Normal);
    objectstest::LoadEventScript(m_Start, m_Script);
    // The enemies read their section by the game's difficulty; the level
    // keeps the recording game's link, which loaded it.
    m_Game = std::make_unique<CDifficultyGame>();
    m_Game->SetDifficultyLevel(1);
    CKovoGameLink::Install(&m_Start.m_Game);
    m_Start.Look(128.0f, 60.0f, 240.0f, 0.0f);
    if (!a_WithHero)
        return;
    // When the hero cannot be placed, m_Hero is not assigned.
    CKovoGO* player = playertest::PlaceHero(m_Start.m_SubLevel, &g_HeroGame, &m_Mechanisms);
    if (player == nullptr)
        return;
    m_Hero = dynamic_cast<CMKPlayer*>(player);
}

EnemyLevel::~EnemyLevel()
{
    // The sub-level is exited only if one exists, then released before the hero links are removed.
    if (m_Start.m_SubLevel.IsNotNull())
        m_Start.m_SubLevel->Exit();
    m_Start.m_SubLevel.Release();
    playertest::RemoveHeroLinks();
    // The recording game's link is installed both before and after m_Game is destroyed.
    CKovoGameLink::Install(&m_Start.m_Game);
    m_Game.reset();
    CKovoGameLink::Install(&m_Start.m_Game);
    // The target list that was installed before this level is put back last.
    IMkTargetList::Install(m_PreviousTargets);
}

CTestEnemy* EnemyLevel::AddEnemy(const Vec3d& a_Position, float a_Yaw, const std::string& a_Body)
{
    auto* enemy = new CTestEnemy(a_Position, a_Yaw, a_Body);
    m_Start.m_SubLevel->AddGameObject(enemy);
    return enemy;
}

CRecordingMusic* EnemyLevel::AddMusic()
{
    auto* music = new CRecordingMusic();
    m_Start.m_SubLevel->AddGameObject(music);
    return music;
}

CMkPlayerProperties& EnemyLevel::Properties() const
{
    // Requires a level made with a hero that was placed, since m_Hero is used directly.
    return *dynamic_cast<CMkPlayerProperties*>(m_Hero->GetGameProperties());
}
} // namespace enemytest
