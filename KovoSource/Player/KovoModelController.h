// Drives a world model along its path by time: once to the end, looping,
// back and forth, or towards a time the level script gives ("MoveTo" runs
// there, "SetTo" jumps there). It fires the path's events as it passes
// them, can be blocked by the player and then crush the player, and tells
// the script when the player touches it.
#pragma once

#include "KovoModel.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CEntityName;
struct World_Model;

// The "ModelController" record as the entity loader lays it out.
struct KovoModelControllerEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    World_Model* Model;
    int32_t Enabled;
    int32_t PlayerCanBlock; // moves ask the player (TryMoveToTime) or ignore it
    int32_t RepeatMode;     // 0..3
    float InitialPosition;  // path time on entering a sub-level
    int32_t Debug;
    int32_t Reserved1;
    const char* OnTouchCommand; // not empty: the player's touch fires the event
    int32_t Reserved2;
    float CrushDamagePerSecond;
};

class CKovoModelController : public CKovoModel
{
public:
    enum RepeatMode : int32_t
    {
        REPEAT_ONCE = 0,
        REPEAT_LOOP = 1,
        REPEAT_PINGPONG = 2,
        REPEAT_TO_TARGET = 3,
        REPEAT_INVALID = 4
    };

    explicit CKovoModelController(const std::string& a_Name);
    ~CKovoModelController() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoModelControllerEntity* a_ModelController);
    bool Init(KovoModelControllerEntity* a_ModelController);

    int32_t GetRepeatMode() const { return m_RepeatMode; }
    bool IsBackwards() const { return m_Backwards; }
    float GetTargetTime() const { return m_TargetTime; }

    void Reset() override;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnCollide(CKovoGO* a_GO) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;

private:
    // "MoveTo" and "SetTo": false when the arguments are no single Double.
    bool TargetCommand(const char* a_Name, bool a_Jump, const CNSArgList& a_Arguments);
    // The new time of this frame's step; the event ranges passed on the way.
    float StepTime(float a_Seconds, std::vector<std::pair<float, float>>& a_Events);

    KovoModelControllerEntity* m_ControllerEntity = nullptr;
    bool m_Backwards = false;
    bool m_JumpToTarget = false;
    int32_t m_RepeatMode = REPEAT_ONCE;
    float m_TargetTime = -1.0f;
};
