/*
 * Extra-life pick-up with no size. When the hero takes it, the life score is added, one life is
 * granted and the effect starts with 4.
 */
#include "MkItemLife.h"

#include "MkItemSettings.h"
#include "MkPlayerProperties.h"

#include "KovoSoundFileName.h"

#include "NaloAssert.h"

namespace
{
// Uses the plain layout, whose record has Secret where the sized one has Size.
const CEntityName c_EntityName("ItemLife", &CMkItem::GetLayout());
const CKovoSoundFileName g_PickUpSound("ILife.wav");
} // namespace

CMkItemLife::CMkItemLife(const std::string& a_ItemText)
    : CMkItem(c_EntityName.GetName(), "ILife.act", CMkItemSettings::Get().m_LifeRespawn, a_ItemText,
              "LifePickUpEffect")
{
}

const CEntityName& CMkItemLife::GetEntityName()
{
    return c_EntityName;
}

CMkItemLife* CMkItemLife::CreateFromEntity(MkItemEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* item = new CMkItemLife(a_Entity->ItemText != nullptr ? a_Entity->ItemText : "");
    NALO_ASSERT(item != 0);
    item->Place(a_Entity->Origin, a_Entity->NaloName, a_Entity->Text, a_Entity->Model, a_Entity->Secret);
    return item;
}

bool CMkItemLife::OnPickedUp(bool)
{
    CMkPlayerProperties* properties = FindHeroProperties();
    if (properties == nullptr)
        return false;
    properties->AddScore(CMkItemSettings::Get().m_LifeScore);
    // At the lives limit the life is still taken.
    properties->AddLives(1);
    StartEffect(4);
    // Once a hero was found the pick-up always reports success, unlike the kinds that return their
    // grant's answer.
    return true;
}

const CKovoSoundFileName* CMkItemLife::GetPickUpSound()
{
    return &g_PickUpSound;
}
