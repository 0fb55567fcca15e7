// The fog effect: its settings, the player distance and the hand-over to the
// engine wrapper's fog.
#include "KovoEffectFog.h"

#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"

#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// Each row ties one member of KovoEffectFogEntity to the kind of value the loader reads for it;
// with the count and record size it forms the layout handed with the "EffectFogEntity" name.
const geEntity_FieldLayout c_FogFields[] = {
    GE_ENTITY_FIELD(KovoEffectFogEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectFogEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectFogEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectFogEntity, Color, ENTITY_KIND_COLOR),
    GE_ENTITY_FIELD(KovoEffectFogEntity, MinDistanceTexels, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectFogEntity, MaxDistanceTexels, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectFogEntity, GrowWithPlayerDistance, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectFogEntity, FogOn, ENTITY_KIND_INT),
};
const CEntityLayout c_FogLayout = {c_FogFields, static_cast<int32_t>(std::size(c_FogFields)),
                                   sizeof(KovoEffectFogEntity)};
const CEntityName c_FogEntityName("EffectFogEntity", &c_FogLayout);
} // namespace

CKovoEffectFog::CKovoEffectFog(const std::string& a_Name) : CKovoGO(a_Name)
{
}

CKovoEffectFog::~CKovoEffectFog() = default;

const CEntityName& CKovoEffectFog::GetEntityName()
{
    return c_FogEntityName;
}

// Each setter ends in ApplyFog, which does nothing before the object is in a sub-level, so here
// the calls only store the values; the engine fog is written when the sub-level change arrives.
CKovoGO* CKovoEffectFog::CreateFromEntity(KovoEffectFogEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* fog = new CKovoEffectFog(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectFog"));
    fog->SetColor(a_Entity->Color);
    fog->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    fog->SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    fog->SetPosition(a_Entity->Origin);
    // The checks of the setters would stop the level; a bad distance is
    // reported and the default kept instead.
    if (a_Entity->MinDistanceTexels >= 0.0f)
        fog->SetMinDistanceTexels(a_Entity->MinDistanceTexels);
    else
        fog->Error("CKovoEffectFog::CreateFromEntity() : Invalid MinDistanceTexels value");
    if (a_Entity->MaxDistanceTexels >= 0.0f)
        fog->SetMaxDistanceTexels(a_Entity->MaxDistanceTexels);
    else
        fog->Error("CKovoEffectFog::CreateFromEntity() : Invalid MaxDistanceTexels value");
    // The flag itself is taken as given; "enable" and "disable" change it later.
    fog->SetFogOn(a_Entity->FogOn != 0);
    fog->SetGrowWithPlayerDistance(a_Entity->GrowWithPlayerDistance != 0);
    fog->SetActive(true);
    return fog;
}

void CKovoEffectFog::SetMinDistanceTexels(float a_MinDistanceTexels)
{
    // The assert is why CreateFromEntity checks the entity's values itself first.
    NALO_ASSERT(a_MinDistanceTexels >= 0);
    m_MinDistanceTexels = a_MinDistanceTexels;
    ApplyFog();
}

void CKovoEffectFog::SetMaxDistanceTexels(float a_MaxDistanceTexels)
{
    NALO_ASSERT(a_MaxDistanceTexels >= 0);
    m_MaxDistanceTexels = a_MaxDistanceTexels;
    ApplyFog();
}

void CKovoEffectFog::SetFogOn(bool a_FogOn)
{
    m_FogOn = a_FogOn;
    ApplyFog();
}

void CKovoEffectFog::SetColor(const geRGBA& a_Color)
{
    m_Color = a_Color;
    ApplyFog();
}

// The distance is recomputed before the fog is written, so switching growth off at once drops the
// extra end distance to 0.
void CKovoEffectFog::SetGrowWithPlayerDistance(bool a_Grow)
{
    m_GrowWithPlayerDistance = a_Grow;
    UpdatePlayerDistance();
    ApplyFog();
}

bool CKovoEffectFog::SetPosition(const Vec3d& a_Position)
{
    m_Position = a_Position;
    return true;
}

// The distance stays 0 outside a sub-level, with growth off or without a player; the exact
// comparison makes any movement count as a change.
bool CKovoEffectFog::UpdatePlayerDistance()
{
    float distance = 0.0f;
    if (TestSubLevel() && m_GrowWithPlayerDistance)
    {
        CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
        if (subLevel->HasPlayer())
        {
            const Vec3d player = subLevel->GetPlayerPosition();
            distance = Vec3d_Distance(&m_Position, &player);
        }
    }
    if (distance == m_PlayerDistance)
        return false;
    m_PlayerDistance = distance;
    return true;
}

// Nothing is written while outside a sub-level; the object's values are kept and written on entry.
void CKovoEffectFog::ApplyFog()
{
    if (!TestSubLevel())
        return;
    CDistanceFogSettings& fog = CKovoEngine::Instance().GetDistanceFog();
    if (fog.m_Enabled != m_FogOn)
        fog.m_Enabled = m_FogOn;
    fog.m_Red = m_Color.r;
    fog.m_Green = m_Color.g;
    fog.m_Blue = m_Color.b;
    fog.m_Alpha = m_Color.a;
    if (fog.m_Start != m_MinDistanceTexels)
        fog.m_Start = m_MinDistanceTexels;
    // The end distance gains twice the player's distance: with 1600 and a player 100 units away
    // the fog ends at 1800.
    const float end = m_MaxDistanceTexels + 2.0f * m_PlayerDistance;
    if (fog.m_End != end)
        fog.m_End = end;
    // The flag is set on every call, so the wrapper passes the settings on at its next frame even
    // when no value differed.
    fog.m_Changed = true;
}

// While the fog is off the distance is not followed; after "enable" the next frame notices the
// moved player and writes the fog again.
void CKovoEffectFog::DoOnFrameCall(int32_t, int32_t)
{
    if (m_FogOn && UpdatePlayerDistance())
        ApplyFog();
}

bool CKovoEffectFog::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // Both words are compared without regard to case; other commands go to the base class, whose
    // result is returned.
    if (NaloSameNoCase(a_Command, "enable"))
        SetFogOn(true);
    else if (NaloSameNoCase(a_Command, "disable"))
        SetFogOn(false);
    else
        return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
    return true;
}

void CKovoEffectFog::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // Leaving a sub-level turns the engine fog off and clears the flag, so after a move to another
    // sub-level the fog stays off until "enable" is sent; the first entry, with no old sub-level,
    // keeps the entity's setting.
    if (a_Old.IsNotNull())
    {
        m_FogOn = false;
        CDistanceFogSettings& fog = CKovoEngine::Instance().GetDistanceFog();
        if (fog.m_Enabled)
        {
            fog.m_Enabled = false;
            fog.m_Changed = true;
        }
    }
    if (a_New.IsNotNull())
    {
        UpdatePlayerDistance();
        ApplyFog();
    }
}
