// A level-placed spot that throws a burst of sparks (a spark generator)
// every 0.2 to 1.2 seconds while it is switched on. Made from
// "EffectSparkEntity" entities.
#pragma once

#include "KovoGameObject.h"
#include "KovoLifeTime.h"

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

// The "EffectSparkEntity" record as the game reads it.
struct KovoEffectSparkEntity
{
    const char* NaloName;
    const char* Text;
    Vec3d Origin;
    int32_t Enabled;
    int32_t Type;
};

class CKovoEffectSpark : public CKovoGO
{
public:
    // A type other than 1 is reported and becomes 1.
    CKovoEffectSpark(const std::string& a_Name, KovoEffectSparkEntity* a_Entity);
    ~CKovoEffectSpark() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoEffectSparkEntity* a_Entity);

    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;

    const CKovoLifeTime& GetBurstTimer() const { return m_BurstTimer; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;

private:
    KovoEffectSparkEntity* m_Entity;
    CKovoLifeTime m_BurstTimer{KOVOTIME_NONE};
};
