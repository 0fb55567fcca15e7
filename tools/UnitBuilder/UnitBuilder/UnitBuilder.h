// Builds a compiled script unit in code: classes with host methods and
// members, globals, host variables, named objects, functions and event
// handlers whose bodies are statement trees; finishes and optimises the code
// and writes the object file that CNSUnit loads.
#pragma once

#include "UnitBuilder/Trees.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CNSArgument;
class CNSArrayVariable;
class CNSClass;
class CNSConst;
class CNSConstObject;
class CNSEventHandler;
class CNSExternal;
class CNSFunction;
class CNSMember;
class CNSMethod;
class CNSNativeFunction;
class CNSObjectEventHandler;
class CNSRuntimeUnit;
class CNSVariable;

namespace UnitBuilder
{
// A declared argument: name, type code and, for a Class argument, its class.
struct Param
{
    std::string m_Name;
    int32_t m_Type;
    CNSClass* m_Class = nullptr;
};

// Array bounds, one (lower, upper) pair per dimension.
using Bounds = std::vector<std::pair<int32_t, int32_t>>;

class CUnitBuilder
{
public:
    CUnitBuilder();
    ~CUnitBuilder();
    CUnitBuilder(const CUnitBuilder&) = delete;
    CUnitBuilder& operator=(const CUnitBuilder&) = delete;

    // Script classes (the host's classes: "CKovoScriptGameObject").
    CNSClass* AddClass(const std::string& a_Name);
    CNSMethod* AddMethod(CNSClass* a_Class, const std::string& a_Name, int32_t a_Type,
                         const std::vector<Param>& a_Params = {});
    CNSMember* AddMember(CNSClass* a_Class, const std::string& a_Name, int32_t a_Type);

    // Globals; an initial value is assigned by "@init" before "OnLoad" runs.
    CNSVariable* AddGlobal(const std::string& a_Name, int32_t a_Type, Expr a_Initial = nullptr,
                           CNSClass* a_Class = nullptr);
    CNSArrayVariable* AddGlobalArray(const std::string& a_Name, int32_t a_Type, const Bounds& a_Bounds);
    // Host variables and named host objects, bound by the link table.
    CNSExternal* AddExternal(const std::string& a_Name, int32_t a_Type);
    CNSConstObject* AddConstObject(const std::string& a_Name, CNSClass* a_Class);
    // A named constant: folded into the code, never written to the file.
    CNSConst* AddConstant(const std::string& a_Name, const CNSVnt& a_Value);

    // Callables.
    CNSNativeFunction* AddNativeFunction(const std::string& a_Name, int32_t a_Type,
                                         const std::vector<Param>& a_Params = {});
    CNSFunction* AddFunction(const std::string& a_Name, int32_t a_Type, const std::vector<Param>& a_Params = {});
    // The handler's arguments are the parameters followed by "@self" of the class.
    CNSEventHandler* AddEventHandler(CNSClass* a_Class, const std::string& a_Name, int32_t a_Type,
                                     const std::vector<Param>& a_Params = {});
    // A handler's code for one named object, with the handler's arguments.
    CNSObjectEventHandler* AddOverride(CNSEventHandler* a_Handler, CNSConstObject* a_Object);
    CNSVariable* AddLocal(CNSFunction* a_Function, const std::string& a_Name, int32_t a_Type,
                          Expr a_Initial = nullptr, CNSClass* a_Class = nullptr);
    CNSArrayVariable* AddLocalArray(CNSFunction* a_Function, const std::string& a_Name, int32_t a_Type,
                                    const Bounds& a_Bounds);
    // The argument of that name (names without regard to case), or none.
    static CNSArgument* Arg(CNSFunction* a_Function, const std::string& a_Name);
    static CNSArgument* Self(CNSFunction* a_Handler) { return Arg(a_Handler, "@self"); }

    // A select statement; its selector lives in a new local of the function.
    Stmt Select(CNSFunction* a_Function, Expr a_Selector, std::vector<Case> a_Cases);

    // The body of a function, handler or override, finished by Finish.
    void SetBody(CNSFunction* a_Function, Block a_Body);

    // Lays the unit out and finishes every body (the globals' initial values
    // first go into "@init"). False when a diagnostic error was reported
    // (CNSDiagnostics holds it) or a body could not be finished.
    bool Finish();

    // The object file of the finished unit.
    std::vector<uint8_t> ObjectFile() const;
    // Writes it; false with a reason when the file cannot be written.
    bool WriteFile(const std::string& a_Path, std::string& a_Error) const;

    void SetCompilationTime(int32_t a_Time);
    CNSRuntimeUnit& Unit() { return *m_Unit; }

private:
    std::unique_ptr<CNSRuntimeUnit> m_Unit;
    std::vector<std::pair<CNSFunction*, Block>> m_Bodies;
    std::vector<std::pair<CNSVariable*, Expr>> m_GlobalInitials;
    int32_t m_SelectCount = 0;
};
}  // namespace UnitBuilder
