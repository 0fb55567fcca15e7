// The hero's body.
#include "CharAnimActor.h"

#include "KovoActorDef.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Actor/ActorDef.h"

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
    SetActive(false);
}

CCharAnimActor::~CCharAnimActor() = default;

void CCharAnimActor::PlayMotion(const std::string& a_Name, bool a_Loop, float a_Speed)
{
    GetMotionPlayer().Play(a_Name, a_Loop, a_Speed);
}

void CCharAnimActor::PlaceAt(const Xform& a_Transform)
{
    if (IsHidden())
        return;
    m_Xform = a_Transform;
    SetTransformChanged(true);
    ApplyRootTransform();
}

int CCharAnimActor::CheckBody()
{
    if (m_BodyChecked)
        return m_BodyFaults;
    const geActorDef* def = m_ActorDef.IsNotNull() ? m_ActorDef->GetDefinition() : nullptr;
    if (def == nullptr)
        return 0;
    m_BodyChecked = true;
    if (!geActorDef_HasBone(def, HAND_BONE))
    {
        ++m_BodyFaults;
        Error(NaloFormat("Actor '%s' has no bone '%s'", GetDefinitionName().c_str(), HAND_BONE));
    }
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
    if (!TestSubLevel())
        return;
    CKovoGO* player = GetSubLevel()->GetPlayer();
    NALO_ASSERT_TEXT(player != nullptr, "player != 0", std::string());
    player->OnDamage(a_Amount, a_By, a_Position);
}

void CCharAnimActor::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoActor::DoOnSubLevelChange(a_Old, a_New);
    if (a_New.IsNotNull())
        CheckBody();
}
