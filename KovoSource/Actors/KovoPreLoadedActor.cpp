#include "KovoPreLoadedActor.h"

namespace
{
CKovoGO* Create(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef)
{
    return new CKovoPreLoadedActor(a_Name, a_ActorDef);
}
} // namespace

CKovoPreLoadedActor::CKovoPreLoadedActor(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef)
    : CKovoActor(a_Name, a_ActorDef)
{
    // Holding the definition is all it is for: no frame calls.
    SetActive(false);
}

CKovoPreLoadedActor::~CKovoPreLoadedActor() = default;

void CKovoPreLoadedActor::InstallFactory()
{
    SetKovoPreLoadedActorFactory(Create);
}
