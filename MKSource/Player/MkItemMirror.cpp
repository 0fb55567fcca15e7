/*
 * Mirror-part pick-up: when the hero takes it, the mirror score is added, one part is granted and
 * the effect starts with 4. The return value is AddMirrorParts's answer.
 */
#include "MkItemMirror.h"

#include "MkItemSettings.h"
#include "MkPlayerProperties.h"

#include "KovoSoundFileName.h"

#include "NaloAssert.h"

namespace
{
const CEntityName c_EntityName("ItemMirror", &CMkItem::GetLayout());
const CKovoSoundFileName g_PickUpSound("IMirror.wav");
} // namespace

CMkItemMirror::CMkItemMirror(const std::string& a_ItemText)
    : CMkItem(c_EntityName.GetName(), "IMirror.act", CMkItemSettings::Get().m_MirrorRespawn, a_ItemText,
              "MirrorPickUpEffect")
{
}

const CEntityName& CMkItemMirror::GetEntityName()
{
    return c_EntityName;
}

CMkItemMirror* CMkItemMirror::CreateFromEntity(MkItemEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* item = new CMkItemMirror(a_Entity->ItemText != nullptr ? a_Entity->ItemText : "");
    NALO_ASSERT(item != 0);
    item->Place(a_Entity->Origin, a_Entity->NaloName, a_Entity->Text, a_Entity->Model, a_Entity->Secret);
    return item;
}

bool CMkItemMirror::OnPickedUp(bool)
{
    CMkPlayerProperties* properties = FindHeroProperties();
    if (properties == nullptr)
        return false;
    // The score is added before the part, so it stays even when AddMirrorParts declines.
    properties->AddScore(CMkItemSettings::Get().m_MirrorScore);
    const bool result = properties->AddMirrorParts(1);
    StartEffect(4);
    return result;
}

const CKovoSoundFileName* CMkItemMirror::GetPickUpSound()
{
    return &g_PickUpSound;
}
