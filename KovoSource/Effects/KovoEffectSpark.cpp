/*
 * Places a spot that throws sparks from an "EffectSparkEntity" record. While the object is active,
 * each frame checks its burst timer; when the timer is unset or has run out, it adds a new spark
 * generator with a random short life at the origin to the current sub-level and sets a random
 * pause before the next burst. "enable" and "disable" go through the shared switch helper, and
 * other commands go to the base object.
 */
#include "KovoEffectSpark.h"

#include "KovoEffectSwitch.h"
#include "KovoSparkGenerator.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Entities/EntitySet.h"
#include "Runtime/PlatformRandom.h"

#include <iterator>

namespace
{
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(KovoEffectSparkEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectSparkEntity, Text, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectSparkEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectSparkEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectSparkEntity, Type, ENTITY_KIND_INT),
};
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(KovoEffectSparkEntity)};
const CEntityName c_EntityName("EffectSparkEntity", &c_Layout);
} // namespace

CKovoEffectSpark::CKovoEffectSpark(const std::string& a_Name, KovoEffectSparkEntity* a_Entity)
    : CKovoGO(a_Name), m_Entity(a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    // Type 1 is the only type the code accepts; any other value is reported and corrected in the
    // record.
    if (a_Entity->Type != 1)
    {
        Error("CKovoEffectSpark::CKovoEffectSpark() : Invalid Type value");
        a_Entity->Type = 1;
    }
}

CKovoEffectSpark::~CKovoEffectSpark() = default;

const CEntityName& CKovoEffectSpark::GetEntityName()
{
    return c_EntityName;
}

CKovoGO* CKovoEffectSpark::CreateFromEntity(KovoEffectSparkEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* result = new CKovoEffectSpark(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectSpark"), a_Entity);
    result->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    result->SetExtraName(a_Entity->Text != nullptr ? a_Entity->Text : "");
    result->SetActive(a_Entity->Enabled != 0);
    return result;
}

Vec3d CKovoEffectSpark::GetPosition()
{
    return m_Entity->Origin;
}

bool CKovoEffectSpark::SetPosition(const Vec3d&)
{
    return true;
}

bool CKovoEffectSpark::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    return KovoSwitchEffectByCommand(*this, a_Command) || CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoEffectSpark::DoOnFrameCall(int32_t a_Now, int32_t)
{
    // The timer starts unset, so the first active frame throws a burst at once.
    if (m_BurstTimer.GetLifeTime() != KOVOTIME_NONE && m_BurstTimer.Update(a_Now))
        return;
    auto* generator = new CKovoSparkGenerator(CKovoGO::MakeObjectName(m_Entity->NaloName, "EffectSpark"));
    generator->SetActive(true);
    generator->SetPosition(m_Entity->Origin);
    generator->SetFlashFade(true);
    // With r in 0..9999 the life is (r * 0.00002 + 0.4) seconds in ms, 400 to just under 600; r =
    // 5000 gives 500 ms.
    generator->SetLifeTime(static_cast<int32_t>(((PlatformRand() % 10000) * 0.00002f + 0.4f) * 1000.0f));
    GetSubLevel()->AddGameObject(generator);
    // The next burst comes after (r * 0.0001 + 0.2) seconds in ms, 200 to just under 1200; r =
    // 3000 gives 500 ms.
    m_BurstTimer = CKovoLifeTime(static_cast<int32_t>(((PlatformRand() % 10000) * 0.0001f + 0.2f) * 1000.0f));
}
