// The framework's player: the game object that stands for the person
// playing. It holds the eye position and a collision box, moves through the
// world by its movement state machine (KovoPlayer_Movement.cpp), places the
// player camera every frame, takes damage, dies and restarts or respawns,
// plays its footstep, breath, jump, landing and pain sounds
// (KovoPlayer_Sounds.cpp), and claims the way point nearest to it so that
// cursor actors route around it. Its input, game properties, heads-up
// display and communicator are companions the game layer supplies; the
// game layer's hero derives from this class.
#pragma once

#include "IKovoHUD.h"
#include "IKovoPlayer.h"
#include "IKovoTextCommunicator.h"
#include "KovoPlayerGameProperties.h"
#include "KovoPlayerInput.h"
#include "KovoPlayerStartEntity.h"
#include "KovoWayPointId.h"

#include "KovoBoundingBox.h"
#include "KovoCamera.h"
#include "KovoGameObject.h"
#include "KovoLifeTime.h"
#include "KovoSound.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKovoSoundFileName;
class IKovoModel;
struct World_Model;

enum PlayerMoveState : int32_t
{
    PMS_WALKING = 0,     // on the ground
    PMS_STEPPING_UP = 1, // rising onto a step
    PMS_JUMPING = 2,     // in the air, rising or falling
    PMS_DEBUG = 4        // moving freely without collisions
};

// The move state as the movement trace names it, for every player kind.
const char* PlayerMoveStateText(PlayerMoveState a_State);


// What ClipMoveByHitPlanes met: each plane sets the first flag that applies.
struct KovoPlayerHitResult
{
    int32_t PlanesHit = 0;
    bool CanStand = false;   // a normal with y > 0.7
    bool HitCeiling = false; // a normal with y < -0.7
    bool HitWall = false;    // a normal with y exactly 0
};

class CKovoPlayer : public CKovoGO, public IKovoPlayer
{
public:
    // Reloads the key bindings and computes the movement figures from the
    // game's player settings and the world scale.
    CKovoPlayer();
    ~CKovoPlayer() override;

    // The sub-level's player, made from its first "PlayerStart" entity
    // (else the first "DeathMatchStart", else the origin); null when no
    // game is there to make it.
    static CKovoPlayer* CreateFromSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);

    // Makes the companions, places the player and calls CreateActor.
    void DoInit(const Vec3d& a_EyePosition, float a_Heading);
    void PlaceAt(const Vec3d& a_EyePosition, float a_Heading) override;
    Vec3d AddEyeHeight(const Vec3d& a_Position) const override;
    // The view's yaw + pi/2 in [-pi, pi).
    float GetHeading();

    CKovoPlayerInput* GetPlayerInput() const;
    CKovoPlayerGameProperties* GetGameProperties() const override;
    IKovoHUD* GetHUD() const;
    IKovoTextCommunicator* GetCommunicator() const override;
    bool IsDead();
    bool IsJumping() const { return m_PlayerMoveState == PMS_JUMPING; }
    PlayerMoveState GetMoveState() const { return m_PlayerMoveState; }
    const std::string& GetPlayerName() const { return m_PlayerName; }

    const CKovoBoundingBox& GetBoundingBox() const { return m_BoundingBox; }
    CNaloRCPointer<CKovoCamera> GetCamera() const { return m_Camera; }
    void SetCamera(const CNaloRCPointer<CKovoCamera>& a_Camera);

    // The floor below: the height of the eye above it (1000 when none within
    // 1000) and the world model it belongs to.
    void UpdateHeightAboveFloor();
    float GetHeightAboveFloor() const { return m_HeightAboveFloor; }
    bool IsStandingOn(const IKovoModel* a_Model) const { return a_Model != nullptr && a_Model == m_ModelBelow; }
    IKovoModel* GetModelBelow() const { return m_ModelBelow; }

    // One sweep of the box along the vector; true when it went all the way.
    // World models carry and push the player with it.
    bool MoveBy(const Vec3d& a_Vector);
    void AddHeading(float a_Angle);
    bool IsTouchingModel(const World_Model* a_Model) const;
    void AddPushVector(const Vec3d& a_Vector);
    void SubtractPushVector(const Vec3d& a_Vector);
    const Vec3d& GetPushVector() const { return m_PushVector; }
    void AddViewShake(const Vec3d& a_Angles);
    const Vec3d& GetViewShake() const { return m_ViewShake; }

    const Vec3d& GetCurrentSpeed() const { return m_CurrentSpeed; }
    const Vec3d& GetVelocity() const { return m_Velocity; }
    const Vec3d& GetPreviousPosition() const { return m_PreviousPosition; }
    void SetPreviousPosition(const Vec3d& a_Position) { m_PreviousPosition = a_Position; }
    bool IsInWater() const { return (m_Contents & 0x10000u) != 0; }
    bool IsInOoze() const { return (m_Contents & 0x20000u) != 0; }
    uint32_t GetContents() const { return m_Contents; }
    CKovoWayPointId GetOccupiedWayPointId() const { return m_OccupiedWayPointId; }
    float GetLandingFactor() const { return m_LandingFactor; }
    float GetJumpSpeed() const { return m_JumpSpeed; }
    float GetEyeHeight() const { return m_EyeHeight; }
    float GetStepEpsilon() const;

    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override;

    // ----- Slots the game layer overrides or supplies
    // The movement state machine: the new eye position.
    virtual Vec3d Move(const Vec3d& a_Position, const Vec3d& a_Velocity, float a_Seconds);
    // Asked once both death timers ran out, until a key leads to a script
    // respawn or a restart of the sub-level.
    virtual void RestartAfterDeath();
    virtual bool CreateActor() { return true; }
    virtual void HandleInput(int32_t /*a_Now*/, int32_t /*a_Step*/, CKovoPlayerInput& /*a_Previous*/,
                             CKovoPlayerInput& /*a_Input*/)
    {
    }
    virtual std::unique_ptr<CKovoPlayerInput> CreatePlayerInput() = 0;
    virtual std::unique_ptr<CKovoPlayerGameProperties> CreatePlayerProperties() = 0;
    virtual std::unique_ptr<IKovoHUD> CreateHUD(CKovoPlayer* a_Player) = 0;
    // a_Position is a floor position; the eye goes above it.
    void Respawn(const Vec3d& a_Position, float a_Heading) override;

    // Step and breath sounds play only while on; off in the framework.
    void SetStepSoundsOn(bool a_On) { m_StepSoundsOn = a_On; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnCollide(CKovoGO* a_GO) override;
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnDestroy(CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

    // The communicator of the player; a new CKovoCommunicator.
    virtual std::unique_ptr<IKovoTextCommunicator> CreateCommunicator();
    // Plays a sound file through the engine wrapper's sound system (asserts
    // "m_SoundSystem"); null when nothing plays.
    virtual CNaloRCPointer<CKovoSound> PlaySound(const CKovoSoundFileName& a_File, bool a_Loop, float a_Volume);

    // ----- Collision (used by the game layer's own Move too)
    // One sweep of the box from a_Pos along a_Move with a look-ahead of 0.2;
    // on a hit a_Pos is the impact, a_Move the rest and a_Normal the plane's.
    bool TryMove(Vec3d& a_Pos, Vec3d& a_Move, Vec3d& a_Normal);
    // Slides along at most a_MaxPlanes (<= 3) planes.
    KovoPlayerHitResult ClipMoveByHitPlanes(int a_MaxPlanes, Vec3d& a_Pos, const Vec3d& a_Move);
    // False when an actor that blocks the player overlaps the box.
    bool CollideWithActors(const Vec3d& a_Position);
    // False when the box is inside a solid world model; refreshes the touched models.
    bool CollideWithModels(const Vec3d& a_Position);

    // ----- The movement figures and death timers, for a game layer's own
    // movement and damage
    const Vec3d& GetStepUpVector() const { return m_StepUpVector; }
    const Vec3d& GetStepDownVector() const { return m_StepDownVector; }
    float GetGravitation() const { return m_Gravitation; }
    // How far below the feet a walk looks for the floor, per second.
    float GetFloorProbeDepth() const { return m_WalkOtherSpeed; }
    float GetStepUpSpeed() const { return m_ForwardSpeed; }
    float GetWorldScale() const { return m_WorldScale; }
    // The protection after a respawn.
    bool IsRespawnProtected() const { return m_RespawnGrace; }
    // Both death timers, without the framework's death sound.
    void StartDeathTimers(int32_t a_LifeTime)
    {
        m_DyingTime = CKovoLifeTime(a_LifeTime);
        m_DeadTime = CKovoLifeTime(a_LifeTime);
    }

    void UpdateOccupiedWayPoint(const Vec3d& a_Position);
    void UpdateMoveSounds(PlayerMoveState a_Before, PlayerMoveState a_Now, uint32_t a_ContentsBefore,
                          uint32_t a_ContentsNow);
    void UpdateStepSounds(int32_t a_Step, int32_t a_Now);
    void UpdateBreathSounds(int32_t a_Step, int32_t a_Now);
    Vec3d GetViewWobble(int32_t a_Step, int32_t a_Now);

    PlayerMoveState m_PlayerMoveState = PMS_WALKING;
    Vec3d m_Velocity{0.0f, 0.0f, 0.0f};
    Vec3d m_CurrentSpeed{0.0f, 0.0f, 0.0f};
    float m_ForwardSpeed = 0.0f;
    float m_OtherSpeed = 0.0f;
    Vec3d m_Position{0.0f, 0.0f, 0.0f};
    Vec3d m_PreviousPosition{0.0f, 0.0f, 0.0f};
    Vec3d m_PushVector{0.0f, 0.0f, 0.0f};
    CKovoBoundingBox m_BoundingBox;

private:
    Vec3d MoveWalking(Vec3d a_P, const Vec3d& a_Velocity, float a_Seconds);
    Vec3d MoveSteppingUp(Vec3d a_P, float a_Seconds);
    Vec3d MoveJumping(const Vec3d& a_P0, const Vec3d& a_Velocity, float a_Seconds);
    void StartFalling(const Vec3d& a_Velocity, const Vec3d& a_Fall);
    void JumpCheck(const Vec3d& a_Velocity);
    void TraceMoveState(const char* a_Title, const Vec3d& a_Pos, const Vec3d& a_Dir) const;
    void UpdateCamera(int32_t a_Now, int32_t a_Step);
    void HandleDeath(int32_t a_Now, int32_t a_Step);
    void StartDying();
    void ReleaseOccupiedWayPoint(CKovoSubLevel* a_SubLevel);
    CKovoSubLevel* FindSubLevel() const;

    std::unique_ptr<CKovoPlayerInput> m_PlayerInput;
    bool m_Initialized = false;
    bool m_StepSoundsOn = false;
    uint32_t m_Contents = 0;
    CNaloRCPointer<CKovoCamera> m_Camera;
    CKovoLifeTime m_DyingTime{KOVOTIME_NONE};
    CKovoLifeTime m_DeadTime{KOVOTIME_NONE};
    bool m_FootToggle = true;
    float m_StepLoopPos = 0.0f;
    float m_StepLoopPrev = 0.0f;
    bool m_BreathToggle = true;
    float m_BreathLoopPos = 0.0f;
    float m_BreathLoopPrev = 0.0f;
    float m_WobblePhase = 0.0f;
    Vec3d m_ViewShake{0.0f, 0.0f, 0.0f};
    int32_t m_ViewShakeHalfLife = 200;
    Vec3d m_StepUpVector{0.0f, 0.0f, 0.0f};
    Vec3d m_StepDownVector{0.0f, 0.0f, 0.0f};
    float m_JumpSpeed = 0.0f;
    std::vector<World_Model*> m_TouchedModels;
    float m_StepTopHeight = 0.0f;
    Vec3d m_StepNudge{0.0f, 0.0f, 0.0f};
    std::unique_ptr<CKovoPlayerGameProperties> m_GameProperties;
    std::unique_ptr<IKovoHUD> m_HUD;
    std::unique_ptr<IKovoTextCommunicator> m_Communicator;
    std::string m_PlayerName;
    CNaloRCPointer<CKovoSound> m_LoopSound;
    const CKovoSoundFileName* m_LoopSoundName = nullptr;
    CNaloRCPointer<CKovoSound> m_PainSound;
    CKovoLifeTime m_PainPause{0};
    CKovoWayPointId m_OccupiedWayPointId;
    IKovoModel* m_ModelBelow = nullptr;
    float m_HeightAboveFloor = 1000.0f;
    bool m_RespawnRequested = false;
    int32_t m_RespawnGraceTime = 0;
    bool m_RespawnGrace = false;
    float m_LandingFactor = 1.0f;

    // The movement figures, scaled by the world scale.
    float m_WorldScale = 32.0f;
    float m_EyeHeight = 0.0f;
    float m_WalkForwardSpeed = 0.0f;
    float m_WalkOtherSpeed = 0.0f;
    float m_RunForwardSpeed = 0.0f;
    float m_RunOtherSpeed = 0.0f;
    float m_AirForwardSpeed = 0.0f;
    float m_AirOtherSpeed = 0.0f;
    float m_StepHeight = 0.0f;
    float m_Gravitation = 0.0f;
};
