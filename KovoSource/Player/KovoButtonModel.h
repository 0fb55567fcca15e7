// A switch of the level (push button, handle, pressure plate): a world model
// that moves forward along its path to switch on and back to switch off,
// playing its type's sound and telling the level script before and after
// each half. The player's touch, a hit, the player coming near or the
// script commands switch it, up to an optional number of times.
#pragma once

#include "KovoModel.h"

#include <cstdint>
#include <string>

class CEntityName;
struct World_Model;

// The "ButtonModel" record as the entity loader lays it out.
struct KovoButtonModelEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    World_Model* Model;
    int32_t ButtonType;   // 1..3: the switching sound
    int32_t StartOn;
    int32_t Enabled;
    int32_t SwitchOnHit;
    int32_t SwitchOnTouch;
    float SwitchDistance; // 0 or less: nearness never switches
    int32_t MaxSwitchTimes; // below 1: no limit
    int32_t Reserved1;
    int32_t Reserved2;
    int32_t Reserved3;
    int32_t Reserved4;
    int32_t Reserved5;
    int32_t Secret;
};

class CKovoButtonModel : public CKovoModel
{
public:
    enum ButtonState : int32_t
    {
        BUTTON_OFF = 1,
        BUTTON_SWITCHING_ON = 2,
        BUTTON_MOVING_ON = 3,
        BUTTON_ARRIVED_ON = 4,
        BUTTON_ON = 5,
        BUTTON_SWITCHING_OFF = 6,
        BUTTON_MOVING_OFF = 7,
        BUTTON_ARRIVED_OFF = 8
    };

    explicit CKovoButtonModel(const std::string& a_Name);
    ~CKovoButtonModel() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoButtonModelEntity* a_ButtonModel);
    bool Init(KovoButtonModelEntity* a_ButtonModel);

    // Returns whether a request was already pending.
    bool RequestSwitch();
    bool IsOn() const { return m_State == BUTTON_ON; }
    int32_t GetState() const { return m_State; }
    int32_t GetTimesSwitched() const { return m_TimesSwitched; }

    void Reset() override;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnCollide(CKovoGO* a_GO) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    void DoOnHit(float a_Amount) override;

private:
    bool IsResting() const { return m_State == BUTTON_OFF || m_State == BUTTON_ON; }
    void PlaySwitchSound();

    int32_t m_State = BUTTON_OFF;
    bool m_SwitchRequest = false;
    bool m_StartOn = false;
    bool m_SwitchOnHit = false;
    bool m_SwitchOnTouch = true;
    float m_SwitchDistance = 0.0f;
    KovoButtonModelEntity* m_ButtonEntity = nullptr;
    int32_t m_ButtonType = 0;
    int32_t m_TimesSwitched = 0;
};
