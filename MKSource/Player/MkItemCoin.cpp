/*
 * Money bag pick-up: the size, clamped to 0..2, picks the actor, the sound, the score entry and
 * the effect value. A pick-up by the hero adds one bag and that size's score from the shared item
 * settings. Without a hero nothing is given and the item stays.
 */
#include "MkItemCoin.h"

#include "MkItemSettings.h"
#include "MkPlayerProperties.h"

#include "KovoSoundFileName.h"

#include "NaloAssert.h"

#include <algorithm>

namespace
{
const CEntityName c_EntityName("ItemCoin", &CMkItem::GetSizedLayout());
const char* const c_ActorFiles[] = {"IMoneyS.act", "IMoneyM.act", "IMoneyL.act"};
const CKovoSoundFileName g_PickUpSounds[] = {CKovoSoundFileName("ICoinS.wav"), CKovoSoundFileName("ICoinM.wav"), CKovoSoundFileName("ICoinL.wav")};

int32_t Clamped(int32_t a_Size)
{
    // Any size is mapped into Small..Large, so a direct caller's 7 gives 2 and -1 gives 0; the
    // arrays above and the score table are indexed by the result.
    return std::clamp<int32_t>(a_Size, CMkItem::Small, CMkItem::Large);
}
} // namespace

CMkItemCoin::CMkItemCoin(int32_t a_Size, const std::string& a_ItemText)
    : CMkItem(c_EntityName.GetName(), c_ActorFiles[Clamped(a_Size)], CMkItemSettings::Get().m_CoinRespawn, a_ItemText,
              "CoinPickUpEffect"),
      m_ItemSize(Clamped(a_Size))
{
}

const CEntityName& CMkItemCoin::GetEntityName()
{
    return c_EntityName;
}

CMkItemCoin* CMkItemCoin::CreateFromEntity(MkSizedItemEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* item = new CMkItemCoin(ClampSize(a_Entity->Size), a_Entity->ItemText != nullptr ? a_Entity->ItemText : "");
    NALO_ASSERT(item != 0);
    item->Place(a_Entity->Origin, a_Entity->NaloName, a_Entity->Text, a_Entity->Model, a_Entity->Secret);
    return item;
}

bool CMkItemCoin::OnPickedUp(bool)
{
    CMkPlayerProperties* properties = FindHeroProperties();
    if (properties == nullptr)
        return false;
    const CMkItemSettings& settings = CMkItemSettings::Get();
    properties->AddMoneyBags(1);
    const bool result = properties->AddScore(settings.m_CoinScore[m_ItemSize]);
    // A small coin starts the effect with 0, a medium one with 2, a large one with 3.
    const int values[] = {0, 2, 3};
    StartEffect(values[m_ItemSize]);
    return result;
}

const CKovoSoundFileName* CMkItemCoin::GetPickUpSound()
{
    return &g_PickUpSounds[m_ItemSize];
}
