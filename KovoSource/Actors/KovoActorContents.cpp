/*
 * Looks up the particle type's definition through the engine's definition manager on first call
 * and caches it; a failed lookup is remembered, so later calls return null without asking again.
 */
#include "KovoActorContents.h"

#include "KovoActorDefMgr.h"
#include "KovoEngine.h"

#include "NaloAssert.h"

CNaloRCPointer<CKovoActorDef> CKovoActorContents::GetActorDef()
{
    if (m_ActorDef.IsNull() && !m_LookupFailed)
    {
        auto* manager = dynamic_cast<CKovoActorDefMgr*>(CKovoEngine::Instance().GetActorDefMgr());
        NALO_ASSERT_TEXT(manager != nullptr, "m_ActorDefMgr", std::string());
        m_ActorDef = manager->FindActorDef(m_ActorDefName);
        if (m_ActorDef.IsNull())
            m_LookupFailed = true;
    }
    return m_ActorDef;
}
