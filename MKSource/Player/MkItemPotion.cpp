/*
 * Magic potion pick-up: when the hero takes it, the potion score is added, one potion is granted
 * and the effect starts with 2. AddPotions's answer is the pick-up's result.
 */
#include "MkItemPotion.h"

#include "MkItemSettings.h"
#include "MkPlayerProperties.h"

#include "KovoSoundFileName.h"

#include "NaloAssert.h"

namespace
{
const CEntityName c_EntityName("ItemPotion", &CMkItem::GetLayout());
const CKovoSoundFileName g_PickUpSound("IPotion.wav");
} // namespace

CMkItemPotion::CMkItemPotion(const std::string& a_ItemText)
    : CMkItem(c_EntityName.GetName(), "IPotion.act", CMkItemSettings::Get().m_PotionRespawn, a_ItemText,
              "PotionPickUpEffect")
{
}

const CEntityName& CMkItemPotion::GetEntityName()
{
    return c_EntityName;
}

CMkItemPotion* CMkItemPotion::CreateFromEntity(MkItemEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* item = new CMkItemPotion(a_Entity->ItemText != nullptr ? a_Entity->ItemText : "");
    NALO_ASSERT(item != 0);
    item->Place(a_Entity->Origin, a_Entity->NaloName, a_Entity->Text, a_Entity->Model, a_Entity->Secret);
    return item;
}

// The unnamed flag is ignored, so a potion found in a secret gives the same.
bool CMkItemPotion::OnPickedUp(bool)
{
    CMkPlayerProperties* properties = FindHeroProperties();
    if (properties == nullptr)
        return false;
    // The score comes first, so it is kept even if AddPotions refuses the potion.
    properties->AddScore(CMkItemSettings::Get().m_PotionScore);
    const bool result = properties->AddPotions(1);
    StartEffect(2);
    return result;
}

const CKovoSoundFileName* CMkItemPotion::GetPickUpSound()
{
    return &g_PickUpSound;
}
