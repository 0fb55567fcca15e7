// The demo's pick-up item.
#include "KovoDemoItem.h"

#include "KovoDemoPlayer.h"

#include "KovoApplicationLink.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloPath.h"

#include "Entities/EntitySet.h"

#include <iterator>
#include <string>

namespace
{
// Each entry names a member of KovoDemoItemEntity and the kind of value the entity loader stores
// in it.
const geEntity_FieldLayout c_ItemFields[] = {
    GE_ENTITY_FIELD(KovoDemoItemEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoDemoItemEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDemoItemEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDemoItemEntity, ActorName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDemoItemEntity, Respawns, ENTITY_KIND_INT),
};
// The field count is taken from the array itself, so an entry added above needs no change here;
// the record size is that of the whole struct.
const CEntityLayout c_ItemLayout = {c_ItemFields, static_cast<int32_t>(std::size(c_ItemFields)),
                                    sizeof(KovoDemoItemEntity)};
// Binds the entity class name "KovoDemoItem" to this layout; GetEntityName hands out this one
// object.
const CEntityName c_ItemEntityName("KovoDemoItem", &c_ItemLayout);

// Entity string fields may be null; null becomes an empty string, so std::string and the setters
// below never receive null.
const char* Text(const char* a_Text)
{
    return a_Text != nullptr ? a_Text : "";
}
} // namespace

CKovoDemoItem::CKovoDemoItem(const std::string& a_Name, const std::string& a_DefinitionName, bool a_Respawns)
    : CKovoItem(a_Name, a_DefinitionName, a_Respawns)
{
}

CKovoDemoItem::~CKovoDemoItem() = default;

const CEntityName& CKovoDemoItem::GetEntityName()
{
    return c_ItemEntityName;
}

CKovoGO* CKovoDemoItem::CreateFromEntity(KovoDemoItemEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    const Vec3d& origin = a_Entity->Origin;
    // A null ActorName reads as empty and so takes the "no actor name" branch below.
    const std::string definition = Text(a_Entity->ActorName);
    // The name selects an actor file and its settings: level data may only
    // name one inside the actors folder.
    if (definition.empty() || !IsPlainFileName(definition))
    {
        // The position is truncated toward zero for the message: an origin of (12.7, 0, -3.2)
        // prints as (12,0,-3).
        CKovoApplicationLink::Get().ReportError(NaloFormat(
            "Item at position (%i,%i,%i) has %s actor name", static_cast<int>(origin.x), static_cast<int>(origin.y),
            static_cast<int>(origin.z), definition.empty() ? "no" : "an invalid"));
        return nullptr;
    }
    // Respawns is an int32 flag, and any non-zero value makes the item come back.
    auto* item = new CKovoDemoItem(CKovoGO::MakeObjectName(a_Entity->NaloName, "KovoDemoItem"), definition,
                                   a_Entity->Respawns != 0);
    item->SetNaloName(Text(a_Entity->NaloName));
    item->SetGroupName(Text(a_Entity->GroupName));
    item->SetPosition(origin);
    item->SetActive(true);
    return item;
}

// The count is made only when the item belongs to a sub-level whose player is a CKovoDemoPlayer;
// the answer is true whether or not a count was made.
bool CKovoDemoItem::OnPickedUp(bool)
{
    const CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    if (auto* player = subLevel.IsNotNull() ? dynamic_cast<CKovoDemoPlayer*>(subLevel->GetPlayer()) : nullptr)
        player->CountItemTaken();
    return true;
}
