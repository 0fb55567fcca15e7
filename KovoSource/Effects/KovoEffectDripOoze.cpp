// The dripping ooze: drops made at random intervals, and the bitmaps that
// come from the level entity.
#include "KovoEffectDripOoze.h"

#include "KovoOozeDrop.h"

#include "KovoBitmapMgr.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoGameResources.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"
#include "NaloPath.h"

#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// Each row ties one member of KovoDripOozeEntity to the kind of value the loader reads for it; the
// table, its row count and the record size make up the layout handed with the "EffectDripOoze"
// name below.
const geEntity_FieldLayout c_OozeFields[] = {
    GE_ENTITY_FIELD(KovoDripOozeEntity, origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoDripOozeEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDripOozeEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDripOozeEntity, DropSize, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoDripOozeEntity, DropIntervalMin, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoDripOozeEntity, DropIntervalMax, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoDripOozeEntity, DropBitmapFileName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDripOozeEntity, AlphaBitmapFileName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDripOozeEntity, Enabled, ENTITY_KIND_INT),
};
const CEntityLayout c_OozeLayout = {c_OozeFields, static_cast<int32_t>(std::size(c_OozeFields)),
                                    sizeof(KovoDripOozeEntity)};
const CEntityName c_OozeEntityName("EffectDripOoze", &c_OozeLayout);

// A null field becomes an empty string, since building a std::string from a null pointer is
// undefined.
std::string TextOf(const char* a_Text)
{
    return a_Text != nullptr ? a_Text : "";
}
} // namespace

// Both intervals are checked here, once, so every later drop draws from values of 0 or more.
CKovoEffectDripOoze::CKovoEffectDripOoze(const std::string& a_Name, KovoDripOozeEntity* a_Entity)
    : CKovoGO(a_Name),
      m_Entity(a_Entity),
      m_IntervalMin(CheckInterval(a_Entity->DropIntervalMin, "DropIntervalMin")),
      m_IntervalMax(CheckInterval(a_Entity->DropIntervalMax, "DropIntervalMax")),
      m_DripPoint(a_Entity->origin)
{
}

float CKovoEffectDripOoze::CheckInterval(float a_Seconds, const char* a_Field) const
{
    // Written so that a NaN also fails and is replaced: -2 or NaN is reported and becomes 0, 1.5
    // stays 1.5.
    if (a_Seconds >= 0.0f)
        return a_Seconds;
    Error(std::string("CKovoEffectDripOoze::CKovoEffectDripOoze() : Invalid ") + a_Field + " value");
    return 0.0f;
}

// Gives up this object's hold on the drop bitmap; drops already made were handed the same pointer
// and keep their own.
CKovoEffectDripOoze::~CKovoEffectDripOoze()
{
    m_DropBitmap.Release();
}

const CEntityName& CKovoEffectDripOoze::GetEntityName()
{
    return c_OozeEntityName;
}

// The bitmaps are loaded before the object is switched on, so the first drop already has its
// picture.
CKovoGO* CKovoEffectDripOoze::CreateFromEntity(KovoDripOozeEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* ooze = new CKovoEffectDripOoze(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectDripOoze"), a_Entity);
    ooze->LoadBitmaps();
    ooze->SetActive(a_Entity->Enabled != 0);
    ooze->SetNaloName(TextOf(a_Entity->NaloName));
    ooze->SetGroupName(TextOf(a_Entity->GroupName));
    return ooze;
}

void CKovoEffectDripOoze::LoadBitmaps()
{
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    NALO_ASSERT(bitmapMgr);
    // The names come from the level: only plain names inside the bitmaps
    // folder are taken, and a file that cannot be read leaves the drops
    // without a picture instead of failing the level.
    const std::string dropName = TextOf(m_Entity->DropBitmapFileName);
    if (!IsPlainFileName(dropName))
    {
        Error("Invalid DropBitmapFileName '" + dropName + "'");
        return;
    }
    m_DropBitmap = bitmapMgr->FindOrAddBitmap(dropName);
    const std::string alphaName = TextOf(m_Entity->AlphaBitmapFileName);
    // An alpha bitmap is only looked at when a name is given and the drop bitmap loaded, since
    // there is nothing to attach it to otherwise.
    if (alphaName.empty() || m_DropBitmap.IsNull())
        return;
    if (!IsPlainFileName(alphaName))
    {
        Error("Invalid AlphaBitmapFileName '" + alphaName + "'");
        return;
    }
    CNaloRCPointer<CKovoBitmap> alpha = bitmapMgr->FindOrAddBitmap(alphaName);
    // An alpha file that cannot be found leaves the drop bitmap as it is.
    if (alpha.IsNotNull())
        m_DropBitmap->SetAlphaBitmap(alpha);
}

bool CKovoEffectDripOoze::SetPosition(const Vec3d& a_Position)
{
    m_DripPoint = a_Position;
    return true;
}

void CKovoEffectDripOoze::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    // The base class goes first; then the drop bitmap is added to the new sub-level once, the
    // check keeping a second entry from being made when the object returns to a sub-level.
    if (a_New.IsNotNull() && m_DropBitmap.IsNotNull() && !a_New->GetBitmapHasBeenAdded(m_DropBitmap))
        a_New->AddBitmap(m_DropBitmap);
}

void CKovoEffectDripOoze::MakeDrop()
{
    // Each drop gets a unique name and starts at the drip point with the shared bitmap; a DropSize
    // of 20 gives a scale of 20 × 0.05 = 1.
    auto* drop = new CKovoOozeDrop(CKovoGO::MakeUniqueName("OozeDrop"));
    drop->SetPosition(m_DripPoint);
    drop->SetBitmap(m_DropBitmap);
    drop->SetActive(true);
    drop->m_Scale = m_Entity->DropSize * 0.05f;
    // The sound is only played when the engine's sound system is the game's own kind; the drop is
    // made either way.
    if (auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem()))
        system->PlayExistingSound3DByName(g_SoundOozeDripping, m_DripPoint, false, true, 1.0f, 0.0f, 0.0f);
    GetSubLevel()->AddGameObject(drop);
}

void CKovoEffectDripOoze::DoOnFrameCall(int32_t a_Now, int32_t)
{
    // On the first frame the timer still holds KOVOTIME_NONE, so a drop falls at once; after that
    // the frame does nothing while the timer's Update returns true.
    if (m_DripTimer.GetLifeTime() != KOVOTIME_NONE && m_DripTimer.Update(a_Now))
        return;
    MakeDrop();
    // A new pause is drawn after each drop: with 0.5 and 2 s it may be 1.2 s, which the clock
    // turns into its own units.
    const float seconds = RandomFloat(m_IntervalMin, m_IntervalMax);
    m_DripTimer = CKovoLifeTime(CKovoClock::FromSeconds(seconds));
}
