// The spiders' behaviour, shared by the touching and the shooting spider: a
// spider hangs at the ceiling above its start way point, seeing all round,
// until it notices the hero; it then lets itself down on a thread to the
// floor, fights as its kind's walkers do, walks back to its start way point
// and climbs its thread again. The thread is drawn only while it moves up
// or down.
//
// Here: the measurements and tests both kinds make (fall speed, ceiling and
// floor, box, motions, view angle, horizontal ranges), the default state,
// the attack and the vertical move (templates over the kind, made for both)
// and the kinds' main states.
#pragma once

#include "MkMoveState.h"
#include "MkShooterState.h"
#include "MkToucherState.h"

#include "Engine/Vec3d.h"

#include <memory>
#include <string>

class CMkMovingEnemy;
class CMkShootSpider;
class CMkTouchSpider;

namespace MkSpider
{
// Drop and climb speed when the settings give none that is of use.
constexpr float DEFAULT_FALL_SPEED = 50.0f;
// The thread's colour, a dark grey at both ends.
constexpr int THREAD_GREY = 10;
// The full circle a hanging spider sees.
constexpr float FULL_VIEW_ANGLE = 6.2831855f;

// "FallSpeed" of the kind's settings, world units a second: a number that
// is not finite or below 0 is reported and 50 is used. 0 is kept: such a
// spider stays on its thread until something else ends the move.
float ReadFallSpeed(const std::string& a_KindName);
// The ceiling and floor heights straight above and below the spider, then
// the spider moved up to the ceiling. A ceiling or floor not found is
// reported by the search and the spider's own height is used.
void MeasureAndHang(CMkMovingEnemy& a_Spider, float& a_CeilingHeight, float& a_FloorHeight);
// A box 30 wide and deep and 20 high (scaled), its bottom kept.
void SetupCollisionBox(CMkMovingEnemy& a_Spider);
// No "start" and no "walkbw".
bool HasMotion(int a_Type);
// All round while hanging in the default state; else the settings' angle.
float GetViewAngle(CMkMovingEnemy& a_Spider, float a_WalkerViewAngle);
// Across only: from the point to the spider's upright line at its height.
float HorizontalDistance(const Vec3d& a_Position, const Vec3d& a_Point);
} // namespace MkSpider

// The fight of each kind: the touching walkers' or the shooting walkers'.
std::unique_ptr<CMkEnemyState> MakeSpiderFight(CMkTouchSpider& a_Spider);
std::unique_ptr<CMkEnemyState> MakeSpiderFight(CMkShootSpider& a_Spider);

// Hanging: nothing to do until the main state's rule sees the target.
class CMkSpiderDefault : public CMkEnemyState
{
public:
    explicit CMkSpiderDefault(CMkMovingEnemy& a_Spider);

protected:
    void DoOnFrameCall(int32_t, int32_t) override {}
    void Start(int32_t) override {}
};

// To the start way point, then straight down to the floor or up to the
// ceiling at the fall speed, the thread drawn each frame of it.
template <class Spider>
class CMkSpiderMoveToStart : public CMkMoveState
{
public:
    enum Phase
    {
        PHASE_WALKING = 0,
        PHASE_VERTICAL = 1
    };

    CMkSpiderMoveToStart(Spider& a_Spider, bool a_Down);

    bool IsDown() const { return m_Down; }
    const Vec3d& GetThreadTop() const { return m_ThreadTop; }

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

private:
    void BeginVertical();

    Spider& m_Enemy;
    Vec3d m_ThreadTop{0.0f, 0.0f, 0.0f};
    bool m_Down;
};

// Drop (when strictly nearer the ceiling than the floor), fight, climb.
template <class Spider>
class CMkSpiderAttack : public CMkEnemyAttack
{
public:
    enum Phase
    {
        PHASE_DROPPING = 0,
        PHASE_FIGHTING = 1,
        PHASE_CLIMBING = 2
    };

    explicit CMkSpiderAttack(Spider& a_Spider);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

private:
    Spider& m_Enemy;
};

class CMkTouchSpiderMainState : public CMkToucherMainState
{
public:
    explicit CMkTouchSpiderMainState(CMkTouchSpider& a_Spider);

    void EnterAttack() override;
    void EnterDefault() override;

protected:
    // The generic start, then the default state: a spider starts hanging.
    void Start(int32_t a_Now) override;

private:
    CMkTouchSpider& m_Enemy;
};

class CMkShootSpiderMainState : public CMkShooterMainState
{
public:
    explicit CMkShootSpiderMainState(CMkShootSpider& a_Spider);

    void EnterAttack() override;
    void EnterDefault() override;

protected:
    void Start(int32_t a_Now) override;

private:
    CMkShootSpider& m_Enemy;
};
