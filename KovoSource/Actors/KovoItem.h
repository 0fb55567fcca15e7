// The framework's pick-up: an actor that hovers above the floor, bobs
// through a motion of its own and is taken by the player on contact. It then
// leaves the world, tells the level script ("PickupCommand"), plays a sound
// and, when it respawns, comes back after a fixed time with a springing
// grow-in. Game items fill in what a pick-up does (OnPickedUp) and its sound.
#pragma once

#include "KovoActor.h"
#include "KovoActorMotion.h"
#include "KovoSound.h"

#include "Engine/Vec3d.h"
#include "NaloRCPointer.h"

#include <cstdint>
#include <string>

class CKovoSoundFileName;

class CKovoItem : public CKovoActor
{
public:
    // The item's only user flag: none of the framework's queries selects it
    // but the player's touch test, which takes every flag. With no flag at
    // all the engine's queries would pass the item by, and nothing could
    // pick it up.
    static constexpr uint32_t c_TouchedByPlayer = 32;

    enum State : int32_t
    {
        PickedUp = 0,
        Present = 1,
        Gone = 2,
        Appearing = 3,
    };

    CKovoItem(const std::string& a_Name, const std::string& a_DefinitionName, bool a_Respawns);
    ~CKovoItem() override;

    // Consecutive items start a quarter bounce cycle apart.
    void ResetFloatPhase();
    // Restarts the staggering (tests).
    static void ResetFloatCounter();
    // The pick-up decision; fires "PickupCommand" when taken.
    bool TryPickUp();

    // (was a newly found secret) → whether the item is taken.
    virtual bool OnPickedUp(bool a_FoundSecret);
    // Played once on pick-up; null for none.
    virtual const CKovoSoundFileName* GetPickUpSound();
    // Looped while the item is present; null for none.
    virtual const CKovoSoundFileName* GetLoopSound();
    virtual bool CanBePickedUp();

    State GetState() const { return m_State; }
    float GetFloatPhase() const { return m_FloatPhase; }
    bool GetFloats() const { return m_Floats; }
    bool IsInitialised() const { return m_Initialised; }
    int GetAppearTime() const { return m_AppearTime; }
    const Vec3d& GetBasePosition() const { return m_BasePosition; }
    const Vec3d& GetBaseScale() const { return m_BaseScale; }
    const CNaloRCPointer<CKovoSound>& GetLoopSoundHandle() const { return m_LoopSound; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnCollide(CKovoGO* a_GO) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    void AdvanceMotion(int a_Now, int a_Elapsed) override;

private:
    void Initialise();
    void StopLoopSound();
    void Appear(int32_t a_Step);
    Vec3d Raised(float a_Fraction) const;

    bool m_Respawns;
    int m_RespawnDelay;
    int m_PickedUpTime = KOVOTIME_NONE;
    State m_State = Appearing;
    float m_FloatPhase = 0.0f;
    bool m_Floats;
    Vec3d m_BasePosition = {0.0f, 0.0f, 0.0f};
    Vec3d m_BaseScale = {1.0f, 1.0f, 1.0f};
    int m_AppearTime = 0;
    bool m_Initialised = false;
    CNaloRCPointer<CKovoSound> m_LoopSound;
    CKovoActorMotion m_FloatMotion;
};
