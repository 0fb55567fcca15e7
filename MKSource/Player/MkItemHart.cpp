/*
 * Heart container pick-up, read through the plain layout. When the hero takes it, the maximum
 * health rises by two points and the effect starts with 4; no score is added.
 */
#include "MkItemHart.h"

#include "MkItemSettings.h"
#include "MkPlayerProperties.h"

#include "KovoSoundFileName.h"

#include "NaloAssert.h"

namespace
{
const CEntityName c_EntityName("ItemHart", &CMkItem::GetLayout());
const CKovoSoundFileName g_PickUpSound("IHart.wav");
} // namespace

CMkItemHart::CMkItemHart(const std::string& a_ItemText)
    : CMkItem(c_EntityName.GetName(), "hartcontainer.act", CMkItemSettings::Get().m_HartRespawn, a_ItemText,
              "HartPickUpEffect")
{
}

const CEntityName& CMkItemHart::GetEntityName()
{
    return c_EntityName;
}

CMkItemHart* CMkItemHart::CreateFromEntity(MkItemEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    // A record without item text gets an empty string, since a null pointer cannot build a
    // std::string.
    auto* item = new CMkItemHart(a_Entity->ItemText != nullptr ? a_Entity->ItemText : "");
    NALO_ASSERT(item != 0);
    item->Place(a_Entity->Origin, a_Entity->NaloName, a_Entity->Text, a_Entity->Model, a_Entity->Secret);
    return item;
}

bool CMkItemHart::OnPickedUp(bool)
{
    CMkPlayerProperties* properties = FindHeroProperties();
    if (properties == nullptr)
        return false;
    // The hero's answer here is what the pick-up returns.
    const bool result = properties->AddMaxHealth(2.0f);
    StartEffect(4);
    return result;
}

const CKovoSoundFileName* CMkItemHart::GetPickUpSound()
{
    return &g_PickUpSound;
}
