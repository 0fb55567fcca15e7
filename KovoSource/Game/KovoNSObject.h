// Base of the script handles: the objects a level script holds for a game
// object or a group. Each handle has a number that script values carry
// (NSHandle); the script environment binds names to these numbers.
#pragma once

#include "KovoSubLevel.h"

#include "NaloRC.h"
#include "NaloRCPointer.h"

#include <Nalo-Script>

class CKovoNSObject : public CNaloRC
{
public:
    explicit CKovoNSObject(CNaloRCPointer<CKovoSubLevel> a_SubLevel);
    ~CKovoNSObject() override;

    CNaloRCPointer<CKovoSubLevel> GetSubLevel() const { return m_SubLevel; }

    // The number under which scripts know this handle; never the NIL 0.
    NSHandle GetScriptHandle() const { return m_ScriptHandle; }
    // The handle behind a number, or null for NIL and for handles gone.
    static CKovoNSObject* FromScriptHandle(NSHandle a_Handle);

private:
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    NSHandle m_ScriptHandle;
};
