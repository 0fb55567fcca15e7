// What every trigger made from a level record shares, whatever else its
// record holds: the record's origin, model, push, sub-level, counts and
// damage feed the shared machine, a reset starts over from the record, and
// creation makes it active as the record says once its model is usable.
// Entity names its push vector, secret flag and debug flag itself
// (GetRecordPush, GetRecordSecret, GetRecordDebug).
#pragma once

#include "KovoTriggerModelBase.h"

#include "NaloAssert.h"

#include <cstdint>
#include <string>

template <class Entity>
class CKovoRecordTriggerModel : public CKovoTriggerModelBase
{
public:
    explicit CKovoRecordTriggerModel(const std::string& a_Name) : CKovoTriggerModelBase(a_Name) {}

    bool Init(Entity* a_Trigger)
    {
        NALO_ASSERT_TEXT(a_Trigger != nullptr, "a_Trigger != NULL", "CKovoTriggerModel::Init, a_Trigger== NULL");
        const bool result = InitModel(a_Trigger->Model, &a_Trigger->Origin);
        m_TriggerEntity = a_Trigger;
        if (GetRecordSecret(*a_Trigger) != 0)
            SetIsSecret(true);
        return result;
    }

    const Entity* GetTriggerEntity() const
    {
        NALO_ASSERT(m_TriggerEntity != 0);
        return m_TriggerEntity;
    }

    Vec3d GetPosition() override { return GetTriggerEntity()->Origin; }
    bool SetPosition(const Vec3d&) override { return true; }
    void Reset() override
    {
        ResetTrigger();
        Init(m_TriggerEntity);
    }

protected:
    Vec3d GetPushVector() const override { return GetRecordPush(*GetTriggerEntity()); }
    const char* GetSubLevelName() const override { return GetTriggerEntity()->SubLevel; }
    int32_t GetMaxTriggerTimes() const override { return GetTriggerEntity()->MaxTriggerTimes; }
    int32_t GetMinTriggerTimes() const override { return GetTriggerEntity()->MinTriggerTimes; }
    float GetDamagePerSecond() const override { return GetTriggerEntity()->DamagePerSecond; }

    // The end of a creation from a_Trigger: its script name and debug flag,
    // then active as the record says, or inactive with "Init() failed".
    void StartFromRecord(Entity* a_Trigger)
    {
        SetNaloName(a_Trigger->NaloName != nullptr ? a_Trigger->NaloName : "");
        SetDebugFlag(GetRecordDebug(*a_Trigger) != 0);
        if (Init(a_Trigger))
            SetActive(a_Trigger->Enabled != 0);
        else
        {
            SetActive(false);
            Error("Init() failed");
        }
    }

    virtual Vec3d GetRecordPush(const Entity& a_Trigger) const = 0;
    virtual int32_t GetRecordSecret(const Entity& a_Trigger) const = 0;
    virtual int32_t GetRecordDebug(const Entity& a_Trigger) const = 0;

private:
    Entity* m_TriggerEntity = nullptr;
};
