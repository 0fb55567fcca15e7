// The script handle of a named group: every object of the sub-level whose
// group name matches, at the time of the call, gets the script's method
// calls as commands.
#pragma once

#include "KovoNSObject.h"

#include <string>

class CKovoGO;

class CKovoNSGroupObject : public CKovoNSObject
{
public:
    // Asserts "a_GroupName.length()!=0".
    CKovoNSGroupObject(CNaloRCPointer<CKovoSubLevel> a_SubLevel, const std::string& a_GroupName);

    const std::string& GetGroupName() const { return m_GroupName; }
    // "%s '%s'": class name and group name.
    std::string GetDescription() const override;

    // "GetOne" answers the script handle of one member whose group name
    // equals the group's exactly and that has a handle (a NaloName), picked
    // with rand modulo their number; every other method goes
    // to each member (case ignored) as a command, newest member first. The
    // result is Void but for GetOne.
    void Call(CNSVnt& a_Result, const CNSArgList& a_Arguments, const std::string& a_ClassName,
              const std::string& a_MethodName) override;

private:
    std::string m_GroupName;
};
