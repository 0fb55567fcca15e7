// One particle type an actor breaks into: the actor file of the pieces, how
// many are thrown and how fast. Its definition is looked up on first use;
// a file that cannot be opened is asked for only once.
#pragma once

#include "KovoActorDef.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <string>

class CKovoActorContents : public CNaloObject
{
public:
    CKovoActorContents() = default;
    ~CKovoActorContents() override = default;

    // The type's definition, loaded on demand; null when its file cannot be
    // opened (then at every call, without asking again).
    CNaloRCPointer<CKovoActorDef> GetActorDef();

    std::string m_ActorDefName;
    int m_MinNr = 0;
    int m_MaxNr = 0;
    float m_MinVelocity = 0.0f;
    float m_MaxVelocity = 0.0f;
    bool m_LookupFailed = false;
    // Actor particles warn once about a type that was not preloaded.
    bool m_WarnNotPreloaded = true;

private:
    CNaloRCPointer<CKovoActorDef> m_ActorDef;
};
