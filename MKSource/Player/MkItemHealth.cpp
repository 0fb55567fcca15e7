/*
 * Medikit pick-up in three sizes: the clamped size picks the actor, the sound and the entries of
 * the medikit score and health tables. A pick-up by the hero adds that score and that much health,
 * then starts the effect with the size itself (0, 1 or 2).
 */
#include "MkItemHealth.h"

#include "MkItemSettings.h"
#include "MkPlayerProperties.h"

#include "KovoSoundFileName.h"

#include "NaloAssert.h"

#include <algorithm>

namespace
{
const CEntityName c_EntityName("ItemHealth", &CMkItem::GetSizedLayout());
const char* const c_ActorFiles[] = {"IHealthS.act", "IHealthM.act", "IHealthL.act"};
const CKovoSoundFileName g_PickUpSounds[] = {CKovoSoundFileName("IHealthS.wav"), CKovoSoundFileName("IHealthM.wav"), CKovoSoundFileName("IHealthL.wav")};

int32_t Clamped(int32_t a_Size)
{
    // Keeps m_ItemSize in 0..2 for a caller that skips ClampSize: 5 becomes Large and -3 becomes
    // Small.
    return std::clamp<int32_t>(a_Size, CMkItem::Small, CMkItem::Large);
}
} // namespace

CMkItemHealth::CMkItemHealth(int32_t a_Size, const std::string& a_ItemText)
    : CMkItem(c_EntityName.GetName(), c_ActorFiles[Clamped(a_Size)], CMkItemSettings::Get().m_MedikitRespawn, a_ItemText,
              "HealthPickUpEffect"),
      m_ItemSize(Clamped(a_Size))
{
}

const CEntityName& CMkItemHealth::GetEntityName()
{
    return c_EntityName;
}

CMkItemHealth* CMkItemHealth::CreateFromEntity(MkSizedItemEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* item = new CMkItemHealth(ClampSize(a_Entity->Size), a_Entity->ItemText != nullptr ? a_Entity->ItemText : "");
    NALO_ASSERT(item != 0);
    item->Place(a_Entity->Origin, a_Entity->NaloName, a_Entity->Text, a_Entity->Model, a_Entity->Secret);
    return item;
}

bool CMkItemHealth::OnPickedUp(bool)
{
    CMkPlayerProperties* properties = FindHeroProperties();
    if (properties == nullptr)
        return false;
    const CMkItemSettings& settings = CMkItemSettings::Get();
    // The score is added whatever AddHealth then answers; only AddHealth's answer is returned.
    properties->AddScore(settings.m_MedikitScore[m_ItemSize]);
    // The int table entry becomes a float, so a medium kit with the default table heals 25.0f.
    const bool result =
        properties->AddHealth(static_cast<float>(settings.m_MedikitHealth[m_ItemSize]), false, true);
    StartEffect(m_ItemSize);
    return result;
}

const CKovoSoundFileName* CMkItemHealth::GetPickUpSound()
{
    return &g_PickUpSounds[m_ItemSize];
}
