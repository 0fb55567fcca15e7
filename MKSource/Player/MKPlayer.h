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
struct World_Model;

class CMKPlayer : public CKovoPlayer, public IMKPlayer, public IMkDopHero, public IMkCutSceneHero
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
    CMkDop* GetFollowCamera() const;
    CKovo3DSpriteX* GetGlowSprite() const;
    CKovoLight* GetWeaponGlowLight() const;
    CKovoLight* GetHeroLight() const;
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
    // While the controls are off or held, this frame asks for nothing.
    void HandleInput(int32_t a_Now, int32_t a_Step, CKovoPlayerInput& a_Previous, CKovoPlayerInput& a_Input) override;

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
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void CreateWeaponGlow(bool a_LowEnd);
    void CreateHeroLight();
    void PlaceActor();

    // Children; each member is cleared when its object dies.
    CKovoGO* m_FollowCamera = nullptr;
    CKovoGO* m_Actor = nullptr;
    CKovoGO* m_GlowSprite = nullptr;
    CKovoGO* m_WeaponGlowLight = nullptr;
    CKovoGO* m_HeroLight = nullptr;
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
};
