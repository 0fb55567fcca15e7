// The player's movement: the state machine that turns a frame's wanted
// velocity into a new eye position (walking, climbing steps, jumping and
// falling, debug flight), over sweeps of the player's box that slide along
// up to three planes, and the touch tests against actors and world models.
#include "KovoPlayer.h"

#include "IKovoModel.h"
#include "KovoPlayerDebug.h"

#include "IKovoCollisionActor.h"
#include "KovoActor.h"
#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

#include "World/Trace.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// The sweep looks this far beyond the move; a hit only there is no hit.
constexpr float c_LookAhead = 0.2f;
// Normals steeper than this are floors (y above) or ceilings (y below minus).
constexpr float c_PlaneThreshold = 0.7f;
// Upper bound on a_MaxPlanes for ClipMoveByHitPlanes; its normals array has this many slots.
constexpr int c_MaxHitPlanes = 3;

bool IsZero(const Vec3d& a_V)
{
    return a_V.x == 0.0f && a_V.y == 0.0f && a_V.z == 0.0f;
}

Vec3d Scaled(const Vec3d& a_V, float a_Factor)
{
    return Vec3d{a_V.x * a_Factor, a_V.y * a_Factor, a_V.z * a_Factor};
}

float Dot(const Vec3d& a_A, const Vec3d& a_B)
{
    return a_A.x * a_B.x + a_A.y * a_B.y + a_A.z * a_B.z;
}

Vec3d Unit(Vec3d a_V)
{
    Vec3d_Normalize(&a_V);
    return a_V;
}


void TracePosition(const char* a_Text)
{
    if (DebugPlayerPosition())
        NaloTrace("%s", a_Text);
}

// Refuses the engine objects found already, so each repeated contents test
// reports a new one.
template <class T>
struct FoundList
{
    // Linear search; each list holds only the objects touched at one position.
    std::vector<T*> m_Found;
    bool Has(T* a_Item) const { return std::find(m_Found.begin(), m_Found.end(), a_Item) != m_Found.end(); }
};

// Collision filter: it returns 0 to refuse an actor already in the list passed as a_Context, and 1
// to accept anything else, a null actor included.
int RefuseFoundActors(World_Model*, geActor* a_Actor, void* a_Context)
{
    return a_Actor != nullptr && static_cast<FoundList<geActor>*>(a_Context)->Has(a_Actor) ? 0 : 1;
}

int RefuseFoundModels(World_Model* a_Model, geActor*, void* a_Context)
{
    return a_Model != nullptr && static_cast<FoundList<World_Model>*>(a_Context)->Has(a_Model) ? 0 : 1;
}
} // namespace

// Scales with the world: a world scale of 100 gives an epsilon of 1, so the step nudge in
// MoveWalking is 2 long.
float CKovoPlayer::GetStepEpsilon() const
{
    return m_WorldScale * 0.01f;
}

// ---------------------------------------------------------------- sweeps

bool CKovoPlayer::TryMove(Vec3d& a_Pos, Vec3d& a_Move, Vec3d& a_Normal)
{
    // Returns true when the whole move was made, and false on a blocking hit. On false, a_Pos is
    // the impact, a_Move is the part left over and a_Normal is the hit plane's normal; on true,
    // a_Normal is untouched. A zero move counts as done.
    if (IsZero(a_Move))
        return true;
    Vec3d newPos;
    Vec3d_Add(&a_Pos, &a_Move, &newPos);
    const bool trace = DebugPlayerCollision();
    if (trace)
    {
        TraceVector(a_Pos, "a_Pos");
        TraceVector(a_Move, "a_Dir");
        TraceVector(newPos, "newPos");
    }
    Vec3d end;
    const Vec3d ahead = Unit(a_Move);
    // Example: a move of length 1 sweeps to 1.2. An impact at 1.1 lies 0.1 from the end, within
    // the look-ahead, so the full move is taken.
    Vec3d_AddScaled(&newPos, c_LookAhead, &ahead, &end);
    geCollisionInfo collision{};
    if (!m_BoundingBox.TestMove(a_Pos, end, 1, &collision) ||
        Vec3d_Distance(&collision.Impact, &end) < c_LookAhead)
    {
        a_Pos = newPos;
        a_Move = Vec3d{0.0f, 0.0f, 0.0f};
        return true;
    }
    a_Normal = collision.Plane.Normal;
    a_Pos = collision.Impact;
    Vec3d_Subtract(&newPos, &collision.Impact, &a_Move);
    if (trace)
    {
        NaloTrace("vvv");
        TraceVector(collision.Impact, "impact");
        NaloTrace("distance to plane is %f", collision.Plane.Dist);
        TraceVector(a_Normal, "normal");
        TraceVector(a_Move, "remDir");
        NaloTrace("^^^");
    }
    // Only models with a game object behind them are told of the hit; every hit actor is told.
    if (collision.Model != nullptr && IKovoModel::FromEngineModel(collision.Model) != nullptr)
        IKovoModel::GameObjectOf(collision.Model)->OnCollide(this);
    if (collision.Actor != nullptr)
    {
        CKovoGO* actor = KovoGameObjectFromEngineActor(collision.Actor);
        if (trace)
            NaloTrace("%s collides with actor %s", GetName().c_str(), actor->GetName().c_str());
        actor->OnCollide(this);
    }
    return false;
}

KovoPlayerHitResult CKovoPlayer::ClipMoveByHitPlanes(int a_MaxPlanes, Vec3d& a_Pos, const Vec3d& a_Move)
{
    NALO_ASSERT_TEXT(a_MaxPlanes <= c_MaxHitPlanes, "maxHitPlanesNr <= 3",
                     "Can not deal with more than three collisions");
    const bool trace = DebugPlayerCollision();
    KovoPlayerHitResult result;
    Vec3d pos = a_Pos;
    Vec3d dir = a_Move;
    Vec3d normals[c_MaxHitPlanes];
    // Each pass moves what remains of dir until it fits or until a_MaxPlanes hits are spent. After
    // each hit, dir is projected off every plane hit so far, so the next pass slides along all of
    // them.
    while (result.PlanesHit < a_MaxPlanes)
    {
        Vec3d normal{0.0f, 0.0f, 0.0f};
        if (TryMove(pos, dir, normal))
            break;
        // Normals with |y| up to 0.7 are neither floor nor ceiling. Only an exactly horizontal
        // normal (y == 0) counts as a wall, so a slope with y = 0.3 sets none of the three flags.
        if (normal.y > c_PlaneThreshold)
            result.CanStand = true;
        else if (normal.y < -c_PlaneThreshold)
            result.HitCeiling = true;
        else if (normal.y == 0.0f)
            result.HitWall = true;
        if (trace && Dot(normal, dir) >= 0.0f)
            NaloTrace("Warning: Player hit the backside of a plane");
        // Makes the new normal orthogonal to the earlier ones, so that projecting dir off each
        // normal in turn removes each plane's part only once.
        for (int i = 0; i < result.PlanesHit; ++i)
        {
            const Vec3d along = Scaled(normals[i], Dot(normal, normals[i]));
            Vec3d_Subtract(&normal, &along, &normal);
            Vec3d_Normalize(&normal);
        }
        normals[result.PlanesHit] = normal;
        for (int i = 0; i <= result.PlanesHit; ++i)
        {
            // Example: a leftover of (0.5, 0, 0.5) against a wall with normal (-1, 0, 0) has a dot
            // of -0.5, so (0.5, 0, 0) is removed and (0, 0, 0.5) slides along the wall.
            const Vec3d along = Scaled(normals[i], Dot(dir, normals[i]));
            Vec3d_Subtract(&dir, &along, &dir);
        }
        ++result.PlanesHit;
    }
    Vec3d moved;
    Vec3d_Subtract(&pos, &a_Pos, &moved);
    // A net move that does not go forward along a_Move is thrown away and a_Pos stays where it
    // was; the hit flags are still reported.
    if (Dot(moved, a_Move) > 0.0f)
        a_Pos = pos;
    else if (trace)
        NaloTrace("ignored player move due to collisions");
    if (trace)
        NaloTrace("Number of hit planes is %i", result.PlanesHit);
    return result;
}

// Repeats the contents test at one position, each time refusing the actors already told, so every
// overlapping actor gets OnCollide once. Returns false when any of them is a CKovoActor with bit 0
// of its user flags set.
bool CKovoPlayer::CollideWithActors(const Vec3d& a_Position)
{
    bool blocked = false;
    FoundList<geActor> found;
    geContents contents{};
    while (m_BoundingBox.TestAtPositionWithCallback(a_Position, GE_COLLIDE_ACTORS, 0xFFFFFFFFu, &contents,
                                                    RefuseFoundActors, &found))
    {
        // A query that offers nothing new ends the search.
        if (contents.Actor == nullptr || found.Has(contents.Actor))
            break;
        found.m_Found.push_back(contents.Actor);
        CKovoGO* actor = KovoGameObjectFromEngineActor(contents.Actor);
        if (DebugPlayerCollision())
            NaloTrace("%s collides with actor %s", GetName().c_str(), actor->GetName().c_str());
        actor->OnCollide(this);
        if (const auto* kovoActor = dynamic_cast<const CKovoActor*>(actor))
            if ((kovoActor->GetUserFlags() & 1u) != 0)
                blocked = true;
    }
    return !blocked;
}

// Works like CollideWithActors, but for world models. On every call the found list, models without
// a game object included, replaces m_TouchedModels. Returns false when any reported contents have
// bit 0 set.
bool CKovoPlayer::CollideWithModels(const Vec3d& a_Position)
{
    bool stuck = false;
    FoundList<World_Model> found;
    geContents contents{};
    const bool trace = DebugPlayerCollision();
    while (m_BoundingBox.TestAtPositionWithCallback(a_Position, GE_COLLIDE_MODELS, 0xFFFFFFFFu, &contents,
                                                    RefuseFoundModels, &found))
    {
        // The engine's model walk does not ask the filter, so a model it
        // reports again (the world's own solid, say) ends the search, which
        // would otherwise never end.
        if (contents.Model == nullptr || found.Has(contents.Model))
            break;
        found.m_Found.push_back(contents.Model);
        if (IKovoModel::FromEngineModel(contents.Model) != nullptr)
        {
            CKovoGO* model = IKovoModel::GameObjectOf(contents.Model);
            if (trace)
            {
                NaloTrace("%s collides with model %s", GetName().c_str(), model->GetName().c_str());
                if (!model->GetNaloName().empty())
                    NaloTrace("Player is inside model with name %s", model->GetNaloName().c_str());
                else
                    NaloTrace("Player is inside model without name");
            }
            model->OnCollide(this);
        }
        else if (trace)
            NaloTrace("Player is inside something that has no model");
        if ((contents.Contents & 1u) != 0)
        {
            stuck = true;
            if (trace)
                NaloTrace("Player is stuck in a solid model");
        }
    }
    m_TouchedModels = std::move(found.m_Found);
    return !stuck;
}

// ---------------------------------------------------------------- the state machine

void CKovoPlayer::TraceMoveState(const char* a_Title, const Vec3d& a_Pos, const Vec3d& a_Dir) const
{
    NaloTrace("%s", a_Title);
    TraceVector(a_Pos, "userPos");
    TraceVector(a_Dir, "userDir");
    NaloTrace("%s", PlayerMoveStateText(m_PlayerMoveState));
}

Vec3d CKovoPlayer::Move(const Vec3d& a_Position, const Vec3d& a_Velocity, float a_Seconds)
{
    // Returns the new eye position and stores it in m_PreviousPosition. Before the state is
    // dispatched, disabled engine collision forces debug flight, and an upward push forces a jump
    // whose velocity is the push times m_WorldScale.
    if (CKovoEngine::Exists() && !CKovoEngine::Instance().GetCollisionEnabled())
        m_PlayerMoveState = PMS_DEBUG;
    if (m_PushVector.y > 0.0f)
    {
        m_PlayerMoveState = PMS_JUMPING;
        m_Velocity = Scaled(m_PushVector, m_WorldScale);
    }
    const Vec3d d0 = Scaled(a_Velocity, a_Seconds);
    const bool trace = DebugPlayerPosition();
    if (trace)
    {
        NaloTrace("%s", "");
        TraceMoveState("Player state before is:", a_Position, d0);
    }

    Vec3d p = a_Position;
    switch (m_PlayerMoveState)
    {
    case PMS_WALKING:
        p = MoveWalking(a_Position, a_Velocity, a_Seconds);
        break;
    case PMS_STEPPING_UP:
        p = MoveSteppingUp(a_Position, a_Seconds);
        break;
    case PMS_JUMPING:
        p = MoveJumping(a_Position, a_Velocity, a_Seconds);
        break;
    case PMS_DEBUG:
        // Debug flight adds velocity times seconds with no sweep. Once collision is back, the
        // state becomes jumping with zero velocity, so the player falls onto whatever is below.
        Vec3d_Add(&a_Position, &d0, &p);
        if (!CKovoEngine::Exists() || CKovoEngine::Instance().GetCollisionEnabled())
        {
            TracePosition("player starts colliding again");
            m_PlayerMoveState = PMS_JUMPING;
            m_Velocity = Vec3d{0.0f, 0.0f, 0.0f};
        }
        else
            TracePosition("player still ignores collisions");
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "invalid PlayerMoveState");
        // An unknown state returns the start unchanged and skips both the touch tests and
        // m_PreviousPosition.
        return a_Position;
    }

    if (trace)
        TraceMoveState("Player state after is:", p, d0);
    // The touch tests run at the final position after every valid state; their results only feed
    // traces.
    if (!CollideWithActors(p) && DebugPlayerCollision())
        NaloTrace("Player was inside an actor that should have stopped him");
    if (!CollideWithModels(p) && DebugPlayerCollision())
        NaloTrace("Player was inside a model that should have stopped him");
    m_PreviousPosition = p;
    return p;
}

// The velocity becomes a_Velocity plus a_Fall, plus the velocity of m_ModelBelow when there is
// one, so a player leaving a moving model keeps its motion.
void CKovoPlayer::StartFalling(const Vec3d& a_Velocity, const Vec3d& a_Fall)
{
    m_PlayerMoveState = PMS_JUMPING;
    Vec3d_Add(&a_Velocity, &a_Fall, &m_Velocity);
    if (m_ModelBelow != nullptr)
    {
        const Vec3d carried = m_ModelBelow->GetVelocity();
        Vec3d_Add(&m_Velocity, &carried, &m_Velocity);
    }
}

// Keeps the horizontal part of a_Velocity and replaces the vertical part with m_JumpSpeed.
// MoveWalking calls it after StartFalling, so a pressed jump overrides the fall velocity of the
// same frame.
void CKovoPlayer::JumpCheck(const Vec3d& a_Velocity)
{
    if (!GetPlayerInput()->IsJumpPressed())
        return;
    TracePosition("player wants to jump");
    m_Velocity = Vec3d{a_Velocity.x, m_JumpSpeed, a_Velocity.z};
    if (m_ModelBelow != nullptr)
    {
        const Vec3d carried = m_ModelBelow->GetVelocity();
        Vec3d_Add(&m_Velocity, &carried, &m_Velocity);
    }
    m_PlayerMoveState = PMS_JUMPING;
}

Vec3d CKovoPlayer::MoveWalking(Vec3d a_P, const Vec3d& a_Velocity, float a_Seconds)
{
    const Vec3d p0 = a_P;
    Vec3d d = Scaled(a_Velocity, a_Seconds);
    // Input never moves a walking player up; height changes come only from steps and jumps.
    if (d.y > 0.0f)
        d.y = 0.0f;
    const Vec3d g{0.0f, -m_WalkOtherSpeed, 0.0f};
    const Vec3d zero{0.0f, 0.0f, 0.0f};

    // Without input, a single-plane probe down by the gravity move either snaps a_P onto a floor
    // or finds none and starts the fall.
    if (IsZero(d))
    {
        TracePosition("player does not want to move");
        const KovoPlayerHitResult r = ClipMoveByHitPlanes(1, a_P, Scaled(g, a_Seconds));
        if (!r.CanStand)
        {
            TracePosition("player can not stand on any plane");
            StartFalling(zero, g);
        }
        JumpCheck(a_Velocity);
        return a_P;
    }

    TracePosition("player wants some movement");
    TracePosition("player is checking for a step...");
    KovoPlayerHitResult r = ClipMoveByHitPlanes(3, a_P, d);
    // Step test on a wall hit: from the slid position s, rise by m_StepUpVector, then nudge 2e
    // forward and drop by m_StepDownVector with the box's top lowered by m_StepHeight. The box top
    // is restored before any other sweep.
    if (r.HitWall)
    {
        const float e = GetStepEpsilon();
        m_StepNudge = Scaled(Unit(Vec3d{d.x, 0.0f, d.z}), 2.0f * e);
        const Vec3d s = a_P;
        ClipMoveByHitPlanes(1, a_P, m_StepUpVector);
        m_BoundingBox.AddToMaxY(-m_StepHeight);
        ClipMoveByHitPlanes(3, a_P, m_StepNudge);
        const KovoPlayerHitResult r2 = ClipMoveByHitPlanes(1, a_P, m_StepDownVector);
        const Vec3d q = a_P;
        m_BoundingBox.AddToMaxY(m_StepHeight);
        // Only a floor found above s is a step. Its top plus e must then be reachable from s on a
        // clear vertical path, and a second nudge and drop must land higher than s, before the
        // state changes.
        if (r2.CanStand && q.y > s.y)
        {
            m_StepTopHeight = q.y + e;
            a_P = s;
            const KovoPlayerHitResult r3 = ClipMoveByHitPlanes(1, a_P, Vec3d{0.0f, m_StepTopHeight - s.y, 0.0f});
            if (r3.PlanesHit > 0)
                TracePosition("player does not take step because the path is not collision free");
            else
            {
                ClipMoveByHitPlanes(3, a_P, m_StepNudge);
                const KovoPlayerHitResult r4 = ClipMoveByHitPlanes(1, a_P, m_StepDownVector);
                if (r4.CanStand && a_P.y > s.y)
                {
                    TracePosition("player found a step");
                    m_PlayerMoveState = PMS_STEPPING_UP;
                    // Returns s, not the step top; MoveSteppingUp raises the player over the next
                    // frames.
                    return s;
                }
            }
        }
    }

    TracePosition("player found no step");
    // No step: the whole walk is redone from p0. Only when it ends on no floor does a gravity
    // probe decide on falling, keeping a_Velocity as the start velocity.
    a_P = p0;
    r = ClipMoveByHitPlanes(3, a_P, d);
    if (!r.CanStand)
    {
        r = ClipMoveByHitPlanes(1, a_P, Scaled(g, a_Seconds));
        if (!r.CanStand)
        {
            TracePosition("player can not stand on a plane");
            StartFalling(a_Velocity, g);
        }
    }
    JumpCheck(a_Velocity);
    return a_P;
}

Vec3d CKovoPlayer::MoveSteppingUp(Vec3d a_P, float a_Seconds)
{
    // Rises by m_ForwardSpeed * a_Seconds each frame (for example 200 * 0.05 = 10 units) until
    // above m_StepTopHeight. It then clamps to that height, nudges forward, drops onto the step
    // and walks again.
    ClipMoveByHitPlanes(1, a_P, Vec3d{0.0f, m_ForwardSpeed * a_Seconds, 0.0f});
    if (a_P.y > m_StepTopHeight)
    {
        TracePosition("player is on top of the step");
        a_P.y = m_StepTopHeight;
        ClipMoveByHitPlanes(3, a_P, m_StepNudge);
        ClipMoveByHitPlanes(1, a_P, m_StepDownVector);
        m_PlayerMoveState = PMS_WALKING;
    }
    else
        TracePosition("player is still stepping up");
    return a_P;
}

Vec3d CKovoPlayer::MoveJumping(const Vec3d& a_P0, const Vec3d& a_Velocity, float a_Seconds)
{
    // The move uses the velocity of the middle of the frame.
    m_Velocity.y -= m_Gravitation * a_Seconds * 0.5f;
    // Example: with m_Gravitation 980, a_Seconds 0.1 and m_Velocity.y 100, the first half makes
    // 51, the move uses 51 plus a_Velocity.y, and the second half leaves 2 for the next frame.
    Vec3d g;
    Vec3d_Add(&a_Velocity, &m_Velocity, &g);
    m_Velocity.y -= m_Gravitation * a_Seconds * 0.5f;
    const Vec3d d0 = Scaled(g, a_Seconds);
    if (DebugPlayerPosition())
        TraceVector(d0, "player dir after adding gravity");
    const float e = GetStepEpsilon();
    Vec3d s{0.0f, d0.y, 0.0f};
    const Vec3d h{d0.x, 0.0f, d0.z};
    Vec3d p = a_P0;
    // The vertical part moves alone first; the step tests below start from there.
    ClipMoveByHitPlanes(3, p, s);
    KovoPlayerHitResult r;

    // No step: the whole move again from the start; a blocked move lands
    // with the steepness of the way it went.
    const auto moveWithoutStep = [&]() {
        TracePosition("player found no step");
        p = a_P0;
        r = ClipMoveByHitPlanes(3, p, d0);
        m_LandingFactor = 1.0f;
        if (r.PlanesHit > 0)
        {
            Vec3d moved;
            Vec3d_Subtract(&p, &a_P0, &moved);
            // Example: a blocked move that went (0, -3, 4) has a unit y of -0.6, so
            // m_LandingFactor is 0.6; an unblocked move leaves 1.
            m_LandingFactor = std::fabs(Unit(moved).y);
        }
    };

    if (d0.y >= 0.0f)
    {
        TracePosition("player is jumping up");
        TracePosition("player checks for a step");
        // Going up, the box's top is lowered by the climb s.y for the horizontal move and the
        // drop, then restored. A floor above a_P0 means a step was jumped onto, and the move is
        // rebuilt from a_P0, rising to that floor plus e.
        m_BoundingBox.AddToMaxY(-s.y);
        ClipMoveByHitPlanes(3, p, h);
        r = ClipMoveByHitPlanes(1, p, m_StepDownVector);
        const Vec3d q = p;
        m_BoundingBox.AddToMaxY(s.y);
        if (r.CanStand && q.y > a_P0.y)
        {
            TracePosition("player jumped on a step");
            p = a_P0;
            ClipMoveByHitPlanes(3, p, Vec3d{0.0f, q.y - a_P0.y + e, 0.0f});
            ClipMoveByHitPlanes(3, p, h);
            r = ClipMoveByHitPlanes(1, p, m_StepDownVector);
        }
        else
        {
            moveWithoutStep();
            // Hitting a ceiling ends any upward speed, so the next frame starts falling.
            if (r.HitCeiling)
            {
                TracePosition("player hit a ceiling");
                if (m_Velocity.y > 0.0f)
                    m_Velocity.y = 0.0f;
            }
        }
    }
    else
    {
        TracePosition("player is falling down");
        TracePosition("player checks for a step");
        // Falling, the box's lower bound is raised by the fall distance for the probes. Example:
        // with a_P0.y 100, a floor found at 90, e 1 and d0.y -15, the player first drops 11 to 89,
        // then moves h, then drops the remaining 4.
        m_BoundingBox.AddToMinY(-s.y);
        ClipMoveByHitPlanes(3, p, h);
        r = ClipMoveByHitPlanes(1, p, m_StepUpVector);
        const Vec3d q = p;
        m_BoundingBox.AddToMinY(s.y);
        if (r.CanStand && q.y < a_P0.y)
        {
            TracePosition("player falls on a step");
            p = a_P0;
            s.y = (q.y - a_P0.y) - e;
            ClipMoveByHitPlanes(3, p, s);
            s.y = d0.y - s.y;
            ClipMoveByHitPlanes(3, p, h);
            r = ClipMoveByHitPlanes(3, p, s);
        }
        else
            moveWithoutStep();
    }
    // Any landing with a floor under the player returns to walking; otherwise the jump goes on
    // next frame with the updated m_Velocity.
    if (r.CanStand)
    {
        TracePosition("player can stand on a plane again");
        m_PlayerMoveState = PMS_WALKING;
    }
    return p;
}

// Values outside the four states get the unknown text.
const char* PlayerMoveStateText(PlayerMoveState a_State)
{
    switch (a_State)
    {
    case PMS_WALKING:
        return "player is WALKING";
    case PMS_STEPPING_UP:
        return "player is STEPPING UP";
    case PMS_JUMPING:
        return "player is JUMPING";
    case PMS_DEBUG:
        return "player is in DEBUG mode";
    }
    return "player is in unknown move state";
}
