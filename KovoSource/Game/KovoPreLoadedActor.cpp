#include "KovoPreLoadedActor.h"

CKovoPreLoadedActor::CKovoPreLoadedActor(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef)
    : CKovoGO(a_Name), m_ActorDef(a_ActorDef)
{
    // Holding the definition is all it is for: no frame calls.
    SetActive(false);
}

CKovoPreLoadedActor::~CKovoPreLoadedActor() = default;

bool CKovoPreLoadedActor::SetPosition(const Vec3d& a_Position)
{
    m_Position = a_Position;
    return true;
}
