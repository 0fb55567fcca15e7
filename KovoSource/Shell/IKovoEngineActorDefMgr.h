// The actor-definition manager as the engine wrapper sees it (CKovoActorDefMgr
// implements it): made, owned and deleted by the wrapper, nothing more.
#pragma once

#include "NaloObject.h"

class IKovoEngineActorDefMgr : public CNaloObject
{
};
