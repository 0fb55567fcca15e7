// The game's decoration actor: targetable, textured, tree box, range gate.
#include "MkAnyActor.h"

#include "MKTargetList.h"

#include "MkEffectObject.h"

#include "KovoApplicationLink.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloPath.h"

#include "Actor/Actor.h"
#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// The framework's fields sit in the record's first member.
#define MK_BASE_FIELD(Member, Kind) \
    geEntity_FieldLayout { #Member, offsetof(MkAnyActorEntity, Base) + offsetof(KovoAnyActorEntity, Member), (Kind) }

// Each framework field's offset is Base's offset plus the field's offset inside
// KovoAnyActorEntity. Base sits at 0, as the header asserts, so these equal the framework's own
// offsets. The game's fields follow at their offsets in MkAnyActorEntity.
const geEntity_FieldLayout c_Fields[] = {
    MK_BASE_FIELD(Origin, ENTITY_KIND_POINT),
    MK_BASE_FIELD(NaloName, ENTITY_KIND_STRING),
    MK_BASE_FIELD(GroupName, ENTITY_KIND_STRING),
    MK_BASE_FIELD(ActorName, ENTITY_KIND_STRING),
    MK_BASE_FIELD(MotionName, ENTITY_KIND_STRING),
    MK_BASE_FIELD(MotionSpeed, ENTITY_KIND_FLOAT),
    MK_BASE_FIELD(Scale, ENTITY_KIND_FLOAT),
    MK_BASE_FIELD(RotateX, ENTITY_KIND_FLOAT),
    MK_BASE_FIELD(RotateY, ENTITY_KIND_FLOAT),
    MK_BASE_FIELD(RotateZ, ENTITY_KIND_FLOAT),
    MK_BASE_FIELD(AutoPlace, ENTITY_KIND_INT),
    MK_BASE_FIELD(Model, ENTITY_KIND_MODEL),
    GE_ENTITY_FIELD(MkAnyActorEntity, Targetable, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkAnyActorEntity, TextureName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkAnyActorEntity, AlphaName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkAnyActorEntity, UseTexture, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkAnyActorEntity, Red, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkAnyActorEntity, Green, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkAnyActorEntity, Blue, ENTITY_KIND_FLOAT),
};
#undef MK_BASE_FIELD
// The field count is taken from the table, so adding a field keeps the count in step; the size is
// that of the whole game record.
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(MkAnyActorEntity)};
// Pairs the framework's entity name with the game's layout.
const CEntityName c_EntityName("KovoAnyActor", &c_Layout);

const char* Text(const char* a_Text)
{
    // A null level string becomes an empty one, because building a std::string from a null pointer
    // is undefined.
    return a_Text != nullptr ? a_Text : "";
}

float Colour(float a_Value)
{
    // Material colours are 0..255; anything else (NaN too) is taken as full.
    return a_Value >= 0.0f && a_Value <= 255.0f ? a_Value : 255.0f;
}
} // namespace

CMkAnyActor::CMkAnyActor(const std::string& a_Name, const std::string& a_DefinitionName, MkAnyActorEntity* a_Entity)
    : CKovoAnyActor(a_Name, a_DefinitionName, &a_Entity->Base), m_Targetable(a_Entity->Targetable != 0)
{
}

CMkAnyActor::~CMkAnyActor()
{
    // Leaving on destruction keeps dead actors out of the target list; RemoveActor also removes
    // any duplicate entries.
    if (CMkTargetList* targets = CMkTargetList::Instance())
        targets->RemoveActor(this);
}

const CEntityName& CMkAnyActor::GetEntityName()
{
    return c_EntityName;
}

const CEntityLayout& CMkAnyActor::GetLayout()
{
    return c_Layout;
}

CKovoAnyActor* CMkAnyActor::Create(const std::string& a_Name, const std::string& a_DefinitionName,
                                   KovoAnyActorEntity* a_Entity)
{
    // The framework hands back the record's first member: the game's record.
    return new CMkAnyActor(a_Name, a_DefinitionName, reinterpret_cast<MkAnyActorEntity*>(a_Entity));
}

bool CMkAnyActor::IsPlainBitmapName(const char* a_Name)
{
    return a_Name != nullptr && IsPlainFileName(a_Name);
}

CKovoGO* CMkAnyActor::CreateFromEntity(MkAnyActorEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    // The framework builds the actor through Create; the texture is then loaded from the game's
    // own fields.
    CKovoAnyActor* made = CKovoAnyActor::CreateFromEntity(&a_Entity->Base, &CMkAnyActor::Create);
    // This static_cast holds because Create, the factory passed on the line above, always makes a
    // CMkAnyActor.
    auto* actor = static_cast<CMkAnyActor*>(made);
    // A null result (the entity names no actor) skips the texture step.
    if (actor != nullptr)
        actor->LoadTexture(*a_Entity);
    return actor;
}

void CMkAnyActor::LoadTexture(const MkAnyActorEntity& a_Entity)
{
    // The colours are clamped even when no texture is used, so m_TextureColour always holds values
    // in 0..255.
    m_TextureColour[0] = Colour(a_Entity.Red);
    m_TextureColour[1] = Colour(a_Entity.Green);
    m_TextureColour[2] = Colour(a_Entity.Blue);
    const std::string texture = Text(a_Entity.TextureName);
    const std::string alpha = Text(a_Entity.AlphaName);
    // Nothing loads when the flag is off or either name is empty; the actor then keeps its skin
    // and m_HasTexture stays false.
    if (a_Entity.UseTexture == 0 || texture.empty() || alpha.empty())
        return;
    // The names come from the level: they may name files of the bitmap folder only.
    if (!IsPlainFileName(texture) || !IsPlainFileName(alpha))
    {
        Error(NaloFormat("texture '%s' with alpha '%s' is not a plain file name of the bitmap folder; the actor "
                         "keeps its own skin",
                         texture.c_str(), alpha.c_str()));
        return;
    }
    m_Texture = CMkEffectObject::LoadBitmapPair(texture, alpha);
    // m_HasTexture follows whether the pair actually loaded, so a failed load leaves the skin
    // untouched in DoOnSubLevelChange.
    m_HasTexture = m_Texture.IsNotNull();
}

void CMkAnyActor::UpdateBoundingBox()
{
    // The framework's box is computed first. Only the tree actor then has its x and z spread, and
    // its y extent is kept. Example: with scale.x 2, x runs from -60 to 60.
    CKovoAnyActor::UpdateBoundingBox();
    const CNaloRCPointer<CKovoActorDef> definition = GetActorDef();
    if (definition.IsNull() || !NaloSameNoCase(definition->GetName(), TREE_ACTOR))
        return;
    // A tree's crown reaches far beyond its trunk's bones.
    const Vec3d& scale = GetScale();
    m_BoundingBox.Min.x = -TREE_HALF_WIDTH * scale.x;
    m_BoundingBox.Max.x = TREE_HALF_WIDTH * scale.x;
    m_BoundingBox.Min.z = -TREE_HALF_WIDTH * scale.z;
    m_BoundingBox.Max.z = TREE_HALF_WIDTH * scale.z;
}

void CMkAnyActor::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // Outside camera range no frame work runs at all.
    if (IsInCameraRange())
        CKovoAnyActor::DoOnFrameCall(a_Now, a_Step);
}

void CMkAnyActor::DoOnRender()
{
    // The actor renders only when it is both active and in camera range.
    if (IsActive() && GetInCameraRange())
        CKovoAnyActor::DoOnRender();
}

void CMkAnyActor::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The base handles the move first; after that, target-list membership follows the new
    // sub-level.
    CKovoAnyActor::DoOnSubLevelChange(a_Old, a_New);
    CMkTargetList* targets = CMkTargetList::Instance();
    // A null new sub-level means the actor is leaving. It is removed whether or not it was
    // targetable, and no texture work is done.
    if (a_New.IsNull())
    {
        if (targets != nullptr)
            targets->RemoveActor(this);
        return;
    }
    // Each entry into a sub-level appends the actor; AddActor has no duplicate check.
    if (m_Targetable && targets != nullptr)
        targets->AddActor(this);
    if (!m_HasTexture || m_Texture.IsNull())
        return;
    // The bitmap is added to each new sub-level once, before material 0 is set from it.
    if (!a_New->GetBitmapHasBeenAdded(m_Texture))
        a_New->AddBitmap(m_Texture);
    geActor* actor = GetEngineActor();
    // Only material 0 is repainted, and only when the engine actor exists and has at least one
    // material.
    if (actor != nullptr && geActor_GetMaterialCount(actor) > 0)
        geActor_SetMaterial(actor, 0, m_Texture->GetEngineBitmap(), m_TextureColour[0], m_TextureColour[1],
                            m_TextureColour[2]);
}
