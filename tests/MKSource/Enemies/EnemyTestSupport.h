// The enemy spine on the running engine (SoftDrv, a child process per
// case) in the generated rooms of the level effects: the hero made as the
// sub-level's player, a small test kind of enemy standing on a CMkActor
// body with every motion, the game's target list installed, a music
// object named "muziek" that records the commands it gets, and the level
// script counting "AfterDestroyCommand".
#pragma once

#include "EnemyTestGame.h"

#include "MKEnemy.h"
#include "MKTargetList.h"
#include "MkActor.h"
#include "MkEnemyState.h"

#include "MKPlayer.h"
#include "MkPlayerProperties.h"

#include "KovoEffectMusic.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"

#include "LevelObjectsTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace enemytest
{
// The rooms of the level effects with the game's "KovoAnyActor" class
// (the framework's fields, then targetable, texture, alpha, use texture and
// colour); the actors "coin" and "tree" (box figures, 56 high, 32 wide),
// "testbreak" (the test kind's figure with two particle types of chips)
// and the pictures "bark.bmp" with "bark_a.bmp".
const std::string& Rooms();

// The test kind's settings: a small file the test can replace.
constexpr const char* c_Kind = "testkind";
void WriteKindSettings(const std::string& a_Normal);

// The commands "muziek" received, in order.
std::vector<std::string>& MusicCommands();

class CRecordingMusic : public CKovoEffectMusic
{
public:
    CRecordingMusic();

protected:
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;

private:
    KovoEffectMusicEntity m_Record{};
};

// A standing test kind: stands by until it detects its target, fights
// until it has lost it (TimeToRememberVisual), reacts to hits and dies
// with the generic states. Every sound event is recorded (and played as
// "testkind.wav", which is never loaded: sound without its definition).
class CTestEnemy : public CMkEnemy
{
public:
    // a_Body names the body's actor settings (the kind's own by default);
    // empty makes no body (a walker brings its own).
    explicit CTestEnemy(const Vec3d& a_Position, float a_Yaw = 0.0f, const std::string& a_Body = c_Kind);

    float GetViewAngle() override { return m_Stand.GetViewAngle(); }
    float GetSenseRange() override { return m_Stand.GetSenseRange(); }
    float GetVisualRange() override { return m_Stand.GetVisualRange(); }
    void CreateMainState() override;
    void SetupCollisionBox() override { ++m_BoxSetups; }
    int GetEnemyType() override { return m_Type; }
    bool HasMotion(int a_Type) override { return ActorHasMotion(GetMotionName(a_Type)); }
    bool HasSound(int) override { return true; }
    void PlaySound(int a_Event) override;

    CMkActor* Body() const { return static_cast<CMkActor*>(GetBody()); }

    CMkStandInfo m_Stand;
    int m_Type = 13;
    int m_BoxSetups = 0;
    std::vector<int> m_Sounds;
    // Kill breaks the enemy apart instead of letting it die.
    bool m_Breaks = false;
};

class CTestMainState : public CMkEnemyMainState
{
public:
    explicit CTestMainState(CMkEnemy& a_Enemy) : CMkEnemyMainState(a_Enemy) {}
    void EnterAttack() override;
    void EnterIdle() override;
    void Kill() override;
    void EnterDefault() override;
};

// The level with the hero, the game's difficulty (Normal) and target list.
struct EnemyLevel
{
    explicit EnemyLevel(const std::string& a_Entities = std::string(), const std::string& a_Normal = std::string(),
                        bool a_WithHero = true);
    ~EnemyLevel();

    template <class T>
    T* Object(const char* a_NaloName) const
    {
        return dynamic_cast<T*>(m_Start.m_SubLevel->FindGameObjectByNaloName(a_NaloName));
    }
    CTestEnemy* AddEnemy(const Vec3d& a_Position, float a_Yaw = 0.0f, const std::string& a_Body = c_Kind);
    CRecordingMusic* AddMusic();
    CKovoGO& HeroActor() const { return m_Hero->GetActor(); }
    CMkPlayerProperties& Properties() const;
    void Run(int a_Count, int32_t a_Step = 20) { m_Start.Run(a_Count, a_Step); }
    void Step(int a_Count, int32_t a_Step = 20)
    {
        for (int i = 0; i < a_Count; ++i)
            m_Start.Step(a_Step);
    }
    // Frames until the predicate holds or a_Max frames passed.
    template <class Pred>
    bool StepUntil(Pred a_Pred, int a_Max = 1000, int32_t a_Step = 20)
    {
        return m_Start.StepUntil(a_Pred, a_Max, a_Step);
    }

    CMkTargetList m_Targets;
    IMkTargetList* m_PreviousTargets;
    effectstest::Start m_Start;
    std::vector<uint8_t> m_Script;
    std::unique_ptr<CDifficultyGame> m_Game;
    CKovoPlayerMechanismsLink m_Mechanisms;
    CMKPlayer* m_Hero = nullptr;
};
} // namespace enemytest
