// The shared part of the game's pick-up kinds: records, effect, range gate
// and the hero's values.
#include "MkItem.h"

#include "MKPlayer.h"
#include "MkPickUpEffect.h"
#include "MkPlayerProperties.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Entities/EntitySet.h"

#include <algorithm>
#include <iterator>

namespace
{
// Field layout of a sized pick-up record: each entry ties a member of MkSizedItemEntity to its
// kind, and it differs from c_Fields only by the Size integer.
const geEntity_FieldLayout c_SizedFields[] = {
    GE_ENTITY_FIELD(MkSizedItemEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkSizedItemEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkSizedItemEntity, Text, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkSizedItemEntity, Size, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkSizedItemEntity, Secret, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkSizedItemEntity, ItemText, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkSizedItemEntity, Model, ENTITY_KIND_MODEL),
};
// Bundles the field table, its entry count and the record size, which is what the entity loader
// needs to read a sized record.
const CEntityLayout c_SizedLayout = {c_SizedFields, static_cast<int32_t>(std::size(c_SizedFields)),
                                     sizeof(MkSizedItemEntity)};

const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(MkItemEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkItemEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkItemEntity, Text, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkItemEntity, Secret, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkItemEntity, ItemText, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkItemEntity, Model, ENTITY_KIND_MODEL),
};
// The same bundle for items without a size; GetLayout hands it out.
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(MkItemEntity)};

// Gives an empty string for a null record text, so Place can pass any record field straight into
// names and strings.
const char* Text(const char* a_Text)
{
    return a_Text != nullptr ? a_Text : "";
}
} // namespace

CMkItem::CMkItem(const std::string& a_EntityClass, const std::string& a_ActorFile, bool a_Respawns,
                 const std::string& a_ItemText, const std::string& a_EffectName)
    : CKovoItem(MakeUniqueName(a_EntityClass), a_ActorFile, a_Respawns), m_ItemText(a_ItemText)
{
    // The framework's touch flag stays beside the first collision switch:
    // the player's touch test needs it, and shots select neither.
    m_BlocksPlayer = true;
    UpdateActorUserFlags();
    m_OtherUserFlags |= c_TouchedByPlayer;
    UpdateActorUserFlags();
    // The effect becomes a child held in m_PickUpEffect; it joins a sub-level only in
    // DoOnSubLevelChange, and until then the destructor deletes it.
    auto* effect = new CMkPickUpEffect(MakeUniqueName(a_EffectName));
    AddChild(effect, &m_PickUpEffect);
}

CMkItem::~CMkItem()
{
    // An effect that never joined a sub-level has no owner but its item.
    if (m_PickUpEffect != nullptr && !m_PickUpEffect->TestSubLevel())
        delete m_PickUpEffect;
}

const CEntityLayout& CMkItem::GetSizedLayout()
{
    return c_SizedLayout;
}

const CEntityLayout& CMkItem::GetLayout()
{
    return c_Layout;
}

int32_t CMkItem::ClampSize(int32_t a_EntitySize)
{
    // Widened first: the record's value is any 32-bit number.
    const int64_t size = static_cast<int64_t>(a_EntitySize) - 1;
    // Example: a record size of 0 gives -1 and is raised to Small, while a huge value is cut to
    // Large; the minimum 32-bit value would overflow when 1 is taken off, which the widening
    // avoids.
    return static_cast<int32_t>(std::clamp<int64_t>(size, Small, Large));
}

CMkPickUpEffect* CMkItem::GetPickUpEffect() const
{
    // Null when the child is not a CMkPickUpEffect, in which case StartEffect does nothing.
    return dynamic_cast<CMkPickUpEffect*>(m_PickUpEffect);
}

void CMkItem::Place(const Vec3d& a_Origin, const char* a_NaloName, const char* a_Text, World_Model* a_Model,
                    int32_t a_Secret)
{
    SetPositionXYZ(a_Origin.x, a_Origin.y, a_Origin.z);
    SetNaloName(Text(a_NaloName));
    m_Text = Text(a_Text);
    m_Model = a_Model;
    // Only a non-zero record value marks the item secret; zero leaves the current flag untouched.
    if (a_Secret != 0)
        SetIsSecret(true);
    SetActive(true);
}

CMkPlayerProperties* CMkItem::FindHeroProperties()
{
    // Also yields null when the sub-level's player is not a CMKPlayer or its properties are not
    // CMkPlayerProperties, so callers must check the result.
    if (!TestSubLevel())
        return nullptr;
    auto* hero = dynamic_cast<CMKPlayer*>(GetSubLevel()->GetPlayer());
    if (hero == nullptr)
        return nullptr;
    CKovoPlayerGameProperties* properties = hero->GetGameProperties();
    NALO_ASSERT(properties != 0);
    return dynamic_cast<CMkPlayerProperties*>(properties);
}

void CMkItem::StartEffect(int a_Value)
{
    if (CMkPickUpEffect* effect = GetPickUpEffect())
    {
        // The effect starts at the item's current position, with a_Value passed on unchanged.
        const Vec3d p = GetPosition();
        effect->Start(p.x, p.y, p.z, a_Value);
    }
}

void CMkItem::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // Inactive items and those outside the camera range skip the base frame work entirely.
    if (IsActive() && IsInCameraRange())
        CKovoItem::DoOnFrameCall(a_Now, a_Step);
}

void CMkItem::DoOnRender()
{
    if (IsActive() && GetInCameraRange())
        CKovoItem::DoOnRender();
}

void CMkItem::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoItem::DoOnSubLevelChange(a_Old, a_New);
    // The base handles the move first; an effect not yet in any sub-level is then added to the new
    // one, after which the destructor leaves it to that sub-level.
    if (a_New.IsNotNull() && m_PickUpEffect != nullptr && !m_PickUpEffect->TestSubLevel())
        a_New->AddGameObject(m_PickUpEffect);
}
