// The script handle of one game object with a NaloName. It does not keep the
// object alive: the sub-level clears the link when the object leaves.
#pragma once

#include "KovoNSObject.h"

#include <string>

class CKovoGO;

class CKovoNSGameObject : public CKovoNSObject
{
public:
    // Makes the handle and gives it to the object (CKovoGO::SetNSGameObject).
    // Asserts "a_GO != 0" and "result->m_NaloName.length() != 0".
    static CKovoNSGameObject* Create(CNaloRCPointer<CKovoSubLevel> a_SubLevel, CKovoGO* a_GO);

    // The object, or null once it left its sub-level.
    CKovoGO* GetGameObject() const { return m_GameObject; }
    // The sub-level calls this when the object leaves.
    void ClearGameObject() { m_GameObject = nullptr; }

    const std::string& GetNaloName() const { return m_NaloName; }
    // "%s '%s'": class name and NaloName.
    std::string GetDescription() const override;

    // The method becomes the command of that name to the object, without a
    // sender. A handle whose object has left sends nothing. The result is Void.
    void Call(CNSVnt& a_Result, const CNSArgList& a_Arguments, const std::string& a_ClassName,
              const std::string& a_MethodName) override;

private:
    explicit CKovoNSGameObject(CNaloRCPointer<CKovoSubLevel> a_SubLevel) : CKovoNSObject(a_SubLevel) {}

    std::string m_NaloName;
    CKovoGO* m_GameObject = nullptr;
};
