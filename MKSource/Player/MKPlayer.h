// The hero: the framework player with the game's own companions. It owns
// its body (CCharAnimActor), the follow camera (CMkDop), the weapon glow and
// the hero's light, and the sound wrapper of the script voices; it moves its
// children into the sub-level it enters, places its body every frame and
// calls the camera after itself. The level script reaches it as IMKPlayer,
// the camera as IMkDopHero.
#pragma once

#include "IMKPlayer.h"
#include "IMkCutSceneHero.h"
#include "IMkDopHero.h"
#include "IMkFollowCameraOwner.h"
#include "KovoObjectReference.h"
#include "KovoPlayer.h"
#include "MkCutScene.h"
#include "MkSoundWrapper.h"

#include <cstdint>
#include <memory>

class CCharAnimActor;
class CKovo3DSpriteX;
class CKovoLight;
class CMkDop;
class CMkHUD;
class CMkInput;
class CMkPlayerInput;
class CMkPlayerProperties;
class CMkTargetEffect;

struct World_Model;

class CMKPlayer : public CKovoPlayer, public IMKPlayer, public IMkDopHero, public IMkFollowCameraOwner,
                  public IMkCutSceneHero
{
public:
    // The body's actor file and object name.
    static constexpr const char* ACTOR_FILE = "Mirkel.act";
    static constexpr const char* ACTOR_NAME = "Mirkel";

    // Reads ControlMode of section Player of the game settings file; makes
    // the glow sprite, and unless the PC is a low-end one the weapon glow
    // light and the hero's light.
    CMKPlayer();
    ~CMKPlayer() override;

    // ----- IMKPlayer (the script natives)
    CKovoGO& GetActor() override;
    IMkCutScene* GetCutScene() override { return &m_CutScene; }
    IMkSoundWrapper& GetSoundWrapper() override { return m_SoundWrapper; }
    void EnableSkill(int a_Skill) override { EnableSkillBit(a_Skill); }
    bool HasAllPotions(int a_Skill) override;
    void SetHintMotion(int a_Number) override;

    // Skill indexes 0 to 4 add the bits 1, 2, 4, 8 and 16; false for others.
    bool EnableSkillBit(int a_Skill);
    int GetHintMotion() const { return m_HintMotion; }

    // The cut scene and the respawn take the controls away and give them
    // back; the camera's hold (modes 7, 8, 10 and 11) comes on top.
    void EnableInput() { m_InputEnabled = true; }
    void DisableInput() { m_InputEnabled = false; }
    bool IsInputEnabled() const { return m_InputEnabled; }
    bool IsCameraHoldingInput() const { return m_CameraHoldsInput; }
    // Whether the hero is inside that world model this frame.
    bool IsInsideModel(const World_Model* a_Model) const { return IsTouchingModel(a_Model); }

    CCharAnimActor* GetCharActor() const;
    // The camera triggers steer it through IMkFollowCameraOwner.
    CMkDop* GetFollowCamera() const override;
    CKovo3DSpriteX* GetGlowSprite() const;
    CKovoLight* GetWeaponGlowLight() const;
    CKovoLight* GetHeroLight() const;
    // The cross-hair on the chosen target; null once it died.
    CMkTargetEffect* GetTargetCursor() const;
    int32_t GetAnimState() const { return m_AnimState; }
    int32_t GetControlMode() const { return m_ControlMode; }
    // A weapon key of the game input (Weapon1..Weapon5) chooses the camera's
    // view preset; the camera takes 0 to 2.
    void ApplyWeaponChoice(CMkInput& a_Input);
    CMkPlayerProperties& GetMkProperties() const;
    // The framework's HUD as the game's, from the first sub-level on.
    CMkHUD* GetGameHUD() const;
    CMkPlayerInput& GetMkInput() const;

    // ----- The framework player's slots
    std::unique_ptr<CKovoPlayerInput> CreatePlayerInput() override;
    std::unique_ptr<CKovoPlayerGameProperties> CreatePlayerProperties() override;
    std::unique_ptr<IKovoHUD> CreateHUD(CKovoPlayer* a_Player) override;
    // The follow camera and the body, both children.
    bool CreateActor() override;
    // Turns the hero towards the wanted direction by the shortest arc and
    // rewrites the movement wish into the hero's own frame.
    void HandleInput(int32_t a_Now, int32_t a_Step, CKovoPlayerInput& a_Previous, CKovoPlayerInput& a_Input) override;
    // Walking, stepping up, jumping with the super jump, debug flight.
    Vec3d Move(const Vec3d& a_Position, const Vec3d& a_Velocity, float a_Seconds) override;
    // The framework's restart after death: a life less and a respawn, or
    // with none left the game's restart request.
    void RestartAfterDeath() override { LoseLife(); }
    void LoseLife();
    // Ignored while a respawn motion plays; the controls return at its end.
    void Respawn(const Vec3d& a_Position, float a_Heading) override;

    // The wanted world direction, relative to the level camera; rewrites
    // the input's movement vector.
    Vec3d GetMoveDirection(CMkPlayerInput& a_Input);
    // Whether this jump-key test follows the previous one within the window.
    bool IsSuperJumpTap();
    // The animation step of one frame.
    void UpdateAnimation(int32_t a_Now);
    // Whether the height above the floor grew by more than 80 since the
    // previous test.
    bool HasStartedFalling();

    // ----- Shooting and targeting
    // The projectile types of the three shots.
    static constexpr int SHOT_SUPER = 11;
    static constexpr int SHOT_POWER = 8;
    static constexpr int SHOT_PLAIN = 9;
    static constexpr const char* HAND_BONE = "MKQX_BIP01 R HAND";

    // The target in front of the hero from the installed target list, put
    // under the cursor; without one the cursor, the display's enemy, the
    // camera's tracking and the lock are let go. True when a mark was set.
    bool ChooseTarget();
    // The super shot with skill 4, else the power shot with skill 2, else
    // the plain shot.
    int GetShotType() const;
    // The right hand's bone in the world; (0, 0, 0) without such a bone.
    Vec3d GetHandPosition() const;
    // One frame of the shot under way: the aim, the charge and the launch.
    void Shoot(int32_t a_Now);
    // Percent of the super shot's charge measured by this test.
    float GetSuperShotCharge(int32_t a_Now);
    // While Fire is held and for 3700 ms after the shot started.
    bool IsShotWindowOpen(int32_t a_Now);
    void ResetWeaponGlow();
    // Light radius 85 to 190, sprite scale 0.7 to 2.2, for 0 to 1.
    void SetWeaponGlowCharge(float a_Charge);
    void SetWeaponGlowColour(int a_Type);
    // The sound of the shot type, unless one is held already.
    void StartShotSound();
    void StopShotSound();
    // The Fire action of the application's input.
    bool IsFireHeld() const;
    bool HasTarget() const { return m_HasTarget; }
    // The target actor and button; null once they died.
    CKovoGO* GetTargetActor() const;
    CKovoGO* GetTargetObject() const;
    bool IsShotUnderWay() const { return m_ShotUnderWay; }
    bool IsShotLaunched() const { return m_ShotLaunched != 0; }
    float GetShotCharge() const { return m_ShotCharge; }
    bool IsCameraTrackingTarget() const { return m_CameraTracking; }
    const CNaloRCPointer<CKovoSound>& GetShotSound() const { return m_ShotSound; }

    bool IsRespawning() const { return m_Respawning; }
    bool IsSuperJumping() const { return m_SuperJumping; }
    bool IsTargetLocked() const { return m_TargetLocked; }
    void SetTargetLocked(bool a_Locked) { m_TargetLocked = a_Locked; }
    void SetControlMode(int32_t a_Mode) { m_ControlMode = a_Mode; }
    float GetSJumpMinTapTime() const { return m_SJumpMinTapTime; }
    float GetSJumpMaxTapTime() const { return m_SJumpMaxTapTime; }
    float GetSJumpHeightFactor() const { return m_SJumpHeightFactor; }
    void SetSuperJump(float a_MinTapTime, float a_MaxTapTime, float a_HeightFactor)
    {
        m_SJumpMinTapTime = a_MinTapTime;
        m_SJumpMaxTapTime = a_MaxTapTime;
        m_SJumpHeightFactor = a_HeightFactor;
    }

    // ----- The cut scene: the in-game state draws it, the hero runs it.
    CMkCutScene& GetMkCutScene() { return m_CutScene; }
    CMkHUD* GetCutSceneHUD() override;
    void SetCutSceneControls(bool a_Enabled) override { m_InputEnabled = a_Enabled; }

    // ----- IMkDopHero (the follow camera)
    Vec3d GetDopHeroPosition() override { return GetPosition(); }
    void GetDopHeroBox(Vec3d& a_Min, Vec3d& a_Max) override;
    float GetDopHeroHeading() override { return GetHeading(); }
    Vec3d GetDopActorPosition() override;
    CKovoGO* GetDopActor() override { return m_Actor; }
    bool IsDopKeyHeld() override;
    Vec3d GetDopMovement() override;
    bool IsDopInputEnabled() override { return m_InputEnabled; }
    bool IsDopInputHeldByCamera() override { return m_CameraHoldsInput; }
    int32_t GetDopAnimState() override { return m_AnimState; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    // Draws the target cursor after the framework player's own drawing.
    void DoOnRender() override;
    // View shake, the hit's direction on the display, health, the hurt and
    // death sounds and the death timers. A negative or non-finite amount is
    // reported and ignored.
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void CreateWeaponGlow(bool a_LowEnd);
    void CreateHeroLight();
    void PlaceActor();
    Vec3d MoveWalking(const Vec3d& a_Start, const Vec3d& a_Velocity, float a_Seconds);
    Vec3d MoveSteppingUp(const Vec3d& a_Start, float a_Seconds);
    Vec3d MoveJumping(const Vec3d& a_Start, const Vec3d& a_Velocity, float a_Seconds);
    void StartJump(const Vec3d& a_Velocity);
    void PlayStateMotion(int32_t a_State);
    void StartShot(int32_t a_Now);
    void LetTargetGo();
    void StopTrackingTarget();
    void LaunchShot(int a_Type, const Vec3d& a_Hand, const Vec3d& a_Direction);
    void UpdateTargetCursor(int32_t a_Now, int32_t a_Step);

    // Children; each member is cleared when its object dies.
    CKovoGO* m_FollowCamera = nullptr;
    CKovoGO* m_Actor = nullptr;
    CKovoGO* m_GlowSprite = nullptr;
    CKovoGO* m_WeaponGlowLight = nullptr;
    CKovoGO* m_HeroLight = nullptr;
    CKovoGO* m_TargetCursor = nullptr;
    CMkHUD* m_GameHUD = nullptr;
    CMkSoundWrapper m_SoundWrapper;
    CMkCutScene m_CutScene;
    int32_t m_ControlMode = 0;
    int32_t m_AnimState = 1;
    int32_t m_HintMotion = 0;
    bool m_InputEnabled = true;
    bool m_CameraHoldsInput = false;
    float m_DetectionRange = 0.0f;
    float m_SJumpMinTapTime = 0.0f;
    float m_SJumpMaxTapTime = 0.0f;
    float m_SJumpHeightFactor = 0.0f;

    // Movement: the target height of a step being climbed and the sideways
    // nudge onto it; the time of the previous super-jump tap test.
    bool m_SuperJumping = false;
    bool m_TargetLocked = false;
    bool m_HasTarget = false;
    float m_StepTarget = 0.0f;
    Vec3d m_StepAhead{0.0f, 0.0f, 0.0f};
    int32_t m_PreviousTapTime = 0;

    // Damage, death and respawn. Each hero keeps its own, so that a second
    // hero or a second run starts afresh.
    bool m_Respawning = false;
    bool m_DeathSoundPlayed = false;
    CNaloRCPointer<CKovoSound> m_HurtSound;
    CKovoLifeTime m_HurtPause{0};

    // The animation step's memory.
    bool m_PreviousHealthSet = false;
    float m_PreviousHealth = 0.0f;
    int32_t m_LastState = 0;
    bool m_JumpMotion = false;
    bool m_ShotUnderWay = false;
    bool m_FloorHeightSet = false;
    float m_PreviousFloorHeight = 0.0f;
    int32_t m_ShotLaunched = 0;
    int32_t m_ShotStartTime = 0;

    // Shooting. The targets live on across frames and may die in between:
    // held weakly.
    CNaloRCPointer<CKovoObjectReference> m_TargetActor;
    CNaloRCPointer<CKovoObjectReference> m_TargetObject;
    CNaloRCPointer<CKovoSound> m_ShotSound;
    bool m_CameraTracking = false;
    bool m_ShotReady = false;
    float m_ShotCharge = 100.0f;
    bool m_Charging = false;
    int32_t m_ChargeStart = 0;
    float m_ChargePercent = 0.0f;
};
