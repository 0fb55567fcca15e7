// The hero's body.
#include "CharAnimActor.h"

#include "MkShadowEffect.h"

#include "KovoActorDef.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Actor/ActorDef.h"

// Built once, on the first call. CheckBody looks for each of these names and reports them in this
// order.
const std::array<const char*, 12>& CCharAnimActor::GetMotionNames()
{
    static const std::array<const char*, 12> s_Names = {"idle",    "hit",     "walkfw", "walkbw",
                                                         "jump1",   "jump2",   "strafel", "strafer",
                                                         "death",   "shoot1",  "re-spawn", "fall1"};
    return s_Names;
}

CCharAnimActor::CCharAnimActor(const std::string& a_Name, const std::string& a_ActorFile)
    : CKovoActor(a_Name, a_ActorFile)
{
    // Inactive, so that CMKPlayer::DoOnFrameCall, which calls m_Actor->OnFrameCall, runs the
    // body's frame.
    SetActive(false);
    NALO_ASSERT_TEXT(m_Shadow == nullptr, "m_Shadow==0", std::string());
    auto* shadow = new CMkShadowEffect(CKovoGO::MakeUniqueName("MkActorShadow"));
    shadow->SetActive(false);
    // AddChild gets the address of m_Shadow, which GetShadow and the destructor read.
    AddChild(shadow, &m_Shadow);
}

CCharAnimActor::~CCharAnimActor()
{
    // The shadow leaves its sub-level's lists before it goes, so that no
    // list keeps it after the body.
    if (CKovoGO* shadow = m_Shadow)
    {
        // A shadow still listed in a sub-level is removed before being deleted.
        if (shadow->TestSubLevel())
            shadow->GetSubLevel()->RemoveGameObject(shadow);
        delete shadow;
    }
}

CMkShadowEffect* CCharAnimActor::GetShadow() const
{
    // The constructor is where m_Shadow is given a CMkShadowEffect, so the static_cast matches it.
    return static_cast<CMkShadowEffect*>(m_Shadow);
}

void CCharAnimActor::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    CKovoActor::DoOnFrameCall(a_Now, a_Step);
    if (m_Shadow != nullptr)
        m_Shadow->OnFrameCall(a_Now, a_Step);
}

void CCharAnimActor::PlayMotion(const std::string& a_Name, bool a_Loop, float a_Speed)
{
    GetMotionPlayer().Play(a_Name, a_Loop, a_Speed);
}

void CCharAnimActor::PlaceAt(const Xform& a_Transform)
{
    // While hidden, the transform is not stored either. The next call after unhiding starts from
    // its own transform.
    if (IsHidden())
        return;
    m_Xform = a_Transform;
    SetTransformChanged(true);
    ApplyRootTransform();
}

int CCharAnimActor::CheckBody()
{
    // A second call answers the stored count without reporting again.
    if (m_BodyChecked)
        return m_BodyFaults;
    const geActorDef* def = m_ActorDef.IsNotNull() ? m_ActorDef->GetDefinition() : nullptr;
    // With no definition yet, 0 is answered and m_BodyChecked stays false, so a later sub-level
    // change checks again.
    if (def == nullptr)
        return 0;
    // Set before the checks, so each fault is reported only on this first full check.
    m_BodyChecked = true;
    if (!geActorDef_HasBone(def, HAND_BONE))
    {
        ++m_BodyFaults;
        Error(NaloFormat("Actor '%s' has no bone '%s'", GetDefinitionName().c_str(), HAND_BONE));
    }
    // A body with the hand bone but without "re-spawn" and "fall1" answers 2.
    for (const char* motion : GetMotionNames())
        if (geActorDef_GetMotionByName(def, motion) == nullptr)
        {
            ++m_BodyFaults;
            Error(NaloFormat("Actor '%s' has no motion '%s'", GetDefinitionName().c_str(), motion));
        }
    return m_BodyFaults;
}

void CCharAnimActor::DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position)
{
    // Damage to a body outside every sub-level is dropped.
    if (!TestSubLevel())
        return;
    CKovoGO* player = GetSubLevel()->GetPlayer();
    NALO_ASSERT_TEXT(player != nullptr, "player != 0", std::string());
    player->OnDamage(a_Amount, a_By, a_Position);
}

void CCharAnimActor::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The shadow goes where the body goes and lies under it there; a body
    // that leaves every sub-level takes it out of the old one.
    if (CMkShadowEffect* shadow = GetShadow())
    {
        // The shadow leaves a sub-level that is not the new one. If it is already in the new one
        // it stays, and is not added twice below.
        if (shadow->TestSubLevel() && shadow->GetSubLevel().Get() != a_New.Get())
            shadow->GetSubLevel()->RemoveGameObject(shadow);
        if (a_New.IsNotNull())
        {
            NALO_ASSERT_TEXT(GetSubLevel().IsNotNull(), "m_Pointer", std::string());
            if (!shadow->TestSubLevel())
                GetSubLevel()->AddGameObject(shadow);
            // Attached after it is placed in the body's sub-level.
            shadow->AttachTo(this);
        }
    }
    // The body is checked only on entering a sub-level. Leaving every sub-level checks nothing.
    CKovoActor::DoOnSubLevelChange(a_Old, a_New);
    if (a_New.IsNotNull())
        CheckBody();
}
