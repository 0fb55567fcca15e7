// The unit builder: items through the item API, bodies through the code
// finisher, the file through the unit's writer.
#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSCodeFinish.h"
#include "NSDataItem.h"
#include "NSRuntimeUnit.h"

#include <fstream>
#include <stdexcept>

namespace UnitBuilder
{
namespace
{
// Creates the item, then names it, sets its parent and gives it a type. The list takes ownership,
// so the returned pointer lives as long as that list. It is whatever Add returns, cast to T.
template <class T>
T* AddItem(CNSItemList& a_List, CNSItem* a_Parent, const std::string& a_Name, int32_t a_Type,
           CNSItem* a_Class = nullptr)
{
    auto item = std::make_unique<T>();
    item->SetName(a_Name);
    item->SetParent(a_Parent);
    item->SetType(CNSType(a_Type, a_Class));
    return static_cast<T*>(a_List.Add(std::move(item)));
}

// Arguments are appended in a_Params order, each one parented to the callable.
void AddParams(CNSCallable* a_Callable, const std::vector<Param>& a_Params)
{
    for (const Param& param : a_Params)
        AddItem<CNSArgument>(a_Callable->GetArguments(), a_Callable, param.m_Name, param.m_Type, param.m_Class);
}

// Appends to the target's bounds without clearing them first.
void SetBounds(CNSBounds& a_Target, const Bounds& a_Bounds)
{
    for (const auto& bound : a_Bounds)
        a_Target.emplace_back(bound.first, bound.second);
}
}  // namespace

// The unit exists from construction, so any Add method can be called at once.
CUnitBuilder::CUnitBuilder() : m_Unit(std::make_unique<CNSRuntimeUnit>()) {}

CUnitBuilder::~CUnitBuilder() = default;

CNSClass* CUnitBuilder::AddClass(const std::string& a_Name)
{
    return AddItem<CNSClass>(m_Unit->GetClasses(), m_Unit.get(), a_Name, NST_VOID);
}

CNSMethod* CUnitBuilder::AddMethod(CNSClass* a_Class, const std::string& a_Name, int32_t a_Type,
                                   const std::vector<Param>& a_Params)
{
    CNSMethod* method = AddItem<CNSMethod>(a_Class->GetCallables(), a_Class, a_Name, a_Type);
    AddParams(method, a_Params);
    return method;
}

CNSMember* CUnitBuilder::AddMember(CNSClass* a_Class, const std::string& a_Name, int32_t a_Type)
{
    return AddItem<CNSMember>(a_Class->GetMembers(), a_Class, a_Name, a_Type);
}

// The initial value is not attached to the global. It waits in m_GlobalInitials until Finish turns
// it into an assignment in "@init", unlike AddLocal, which sets it at once.
CNSVariable* CUnitBuilder::AddGlobal(const std::string& a_Name, int32_t a_Type, Expr a_Initial, CNSClass* a_Class)
{
    CNSVariable* global = AddItem<CNSVariable>(m_Unit->GetGlobals(), m_Unit.get(), a_Name, a_Type, a_Class);
    if (a_Initial)
        m_GlobalInitials.emplace_back(global, std::move(a_Initial));
    return global;
}

CNSArrayVariable* CUnitBuilder::AddGlobalArray(const std::string& a_Name, int32_t a_Type, const Bounds& a_Bounds)
{
    CNSArrayVariable* array = AddItem<CNSArrayVariable>(m_Unit->GetGlobals(), m_Unit.get(), a_Name, a_Type);
    SetBounds(array->GetBounds(), a_Bounds);
    return array;
}

CNSExternal* CUnitBuilder::AddExternal(const std::string& a_Name, int32_t a_Type)
{
    return static_cast<CNSExternal*>(
        m_Unit->GetExternals().Add(std::make_unique<CNSExternal>(m_Unit.get(), a_Name, CNSType(a_Type))));
}

CNSConstObject* CUnitBuilder::AddConstObject(const std::string& a_Name, CNSClass* a_Class)
{
    return AddItem<CNSConstObject>(m_Unit->GetConstObjects(), m_Unit.get(), a_Name, NST_CLASS, a_Class);
}

// The constant's type is taken from the value, so an Int variant gives an Int constant.
CNSConst* CUnitBuilder::AddConstant(const std::string& a_Name, const CNSVnt& a_Value)
{
    CNSConst* constant = AddItem<CNSConst>(m_Unit->GetConstants(), m_Unit.get(), a_Name, a_Value.GetType());
    constant->m_Value = a_Value;
    return constant;
}

CNSNativeFunction* CUnitBuilder::AddNativeFunction(const std::string& a_Name, int32_t a_Type,
                                                   const std::vector<Param>& a_Params)
{
    CNSNativeFunction* function = AddItem<CNSNativeFunction>(m_Unit->GetFunctions(), m_Unit.get(), a_Name, a_Type);
    AddParams(function, a_Params);
    return function;
}

CNSFunction* CUnitBuilder::AddFunction(const std::string& a_Name, int32_t a_Type, const std::vector<Param>& a_Params)
{
    CNSFunction* function = AddItem<CNSFunction>(m_Unit->GetFunctions(), m_Unit.get(), a_Name, a_Type);
    AddParams(function, a_Params);
    return function;
}

CNSEventHandler* CUnitBuilder::AddEventHandler(CNSClass* a_Class, const std::string& a_Name, int32_t a_Type,
                                               const std::vector<Param>& a_Params)
{
    CNSEventHandler* handler = AddItem<CNSEventHandler>(a_Class->GetCallables(), a_Class, a_Name, a_Type);
    AddParams(handler, a_Params);
    // "@self" is added after the parameters, so it is always the last argument, and CallMethod's
    // object lines up with it.
    AddItem<CNSArgument>(handler->GetArguments(), handler, "@self", NST_CLASS, a_Class);
    return handler;
}

// The override copies the handler's name and type and is kept in the handler's own override list.
// Its arguments are copied in order, "@self" included.
CNSObjectEventHandler* CUnitBuilder::AddOverride(CNSEventHandler* a_Handler, CNSConstObject* a_Object)
{
    CNSObjectEventHandler* handler = AddItem<CNSObjectEventHandler>(
        a_Handler->GetOverrides(), a_Handler, a_Handler->GetName(), a_Handler->GetType().GetCode(),
        a_Handler->GetType().GetClass());
    handler->SetObject(a_Object);
    const CNSItemList& arguments = a_Handler->GetArguments();
    for (int32_t i = 0; i < arguments.Count(); ++i)
    {
        const CNSItem* argument = arguments.At(i);
        AddItem<CNSArgument>(handler->GetArguments(), handler, argument->GetName(), argument->GetType().GetCode(),
                             argument->GetType().GetClass());
    }
    return handler;
}

CNSVariable* CUnitBuilder::AddLocal(CNSFunction* a_Function, const std::string& a_Name, int32_t a_Type,
                                    Expr a_Initial, CNSClass* a_Class)
{
    CNSVariable* local = AddItem<CNSVariable>(a_Function->GetLocals(), a_Function, a_Name, a_Type, a_Class);
    // The initial value is converted to the local's type before it becomes the initialiser.
    if (a_Initial)
        SetInitialiser(*local, ConvertTo(std::move(a_Initial), local->GetType()));
    return local;
}

CNSArrayVariable* CUnitBuilder::AddLocalArray(CNSFunction* a_Function, const std::string& a_Name, int32_t a_Type,
                                              const Bounds& a_Bounds)
{
    CNSArrayVariable* array = AddItem<CNSArrayVariable>(a_Function->GetLocals(), a_Function, a_Name, a_Type);
    SetBounds(array->GetBounds(), a_Bounds);
    return array;
}

CNSArgument* CUnitBuilder::Arg(CNSFunction* a_Function, const std::string& a_Name)
{
    return static_cast<CNSArgument*>(a_Function->GetArguments().Find(a_Name));
}

// The counter goes up before use, so a builder's first select gets "@select1" and its second
// "@select2", even in different functions. a_Function must be the function whose body will hold
// the statement.
Stmt CUnitBuilder::Select(CNSFunction* a_Function, Expr a_Selector, std::vector<Case> a_Cases)
{
    const CNSType type = a_Selector->GetType();
    CNSVariable* selector = AddItem<CNSVariable>(a_Function->GetLocals(), a_Function,
                                                 "@select" + std::to_string(++m_SelectCount), type.GetCode(),
                                                 type.GetClass());
    auto clauses = std::make_unique<CNSCaseClauseList>();
    for (Case& clause : a_Cases)
        clauses->Add(std::move(clause));
    return std::make_unique<CNSSelectStatement>(selector, std::move(a_Selector), std::move(clauses));
}

// Setting a body twice replaces the first one in place. A new function is appended, so the
// first-set order is the order Finish works in.
void CUnitBuilder::SetBody(CNSFunction* a_Function, Block a_Body)
{
    for (auto& body : m_Bodies)
    {
        if (body.first == a_Function)
        {
            body.second = std::move(a_Body);
            return;
        }
    }
    m_Bodies.emplace_back(a_Function, std::move(a_Body));
}

bool CUnitBuilder::Finish()
{
    // Only errors reported during this call are counted, since the diagnostics instance is shared.
    const int32_t errors = CNSDiagnostics::Instance().GetErrorCount();
    if (!m_GlobalInitials.empty())
    {
        // A function named "@init" that already exists is reused; otherwise one is added.
        auto* init = static_cast<CNSFunction*>(m_Unit->GetFunctions().Find("@init"));
        if (!init)
            init = AddFunction("@init", NST_VOID);
        Block body = std::make_unique<CNSBlock>();
        // One assignment per global, in the order they were added, each converted to the global's
        // type.
        for (auto& initial : m_GlobalInitials)
            body->Add(Assign(Var(initial.first), std::move(initial.second)));
        // Cleared so that a second Finish does not assign the initial values again.
        m_GlobalInitials.clear();
        for (auto& existing : m_Bodies)
        {
            // A body of its own runs after the initial values.
            if (existing.first == init && existing.second)
            {
                for (int32_t i = 0; i < existing.second->Count(); ++i)
                    body->Add(CopyStatement(existing.second->At(i)));
                // Clearing the function makes the loop below skip this entry. SetBody then appends
                // the combined body as a new entry.
                existing.first = nullptr;
            }
        }
        SetBody(init, std::move(body));
    }
    bool finished = true;
    // Every body is finished even after one fails, so all of their diagnostics get reported.
    // FinishCode takes each body.
    for (auto& body : m_Bodies)
    {
        if (body.first && !FinishCode(*body.first, std::move(body.second)))
            finished = false;
    }
    // Cleared so that no body is finished twice.
    m_Bodies.clear();
    m_Unit->Layout();
    // With 0 errors before, all bodies finished and one diagnostic raised, the count is 1 and the
    // result is false.
    return finished && CNSDiagnostics::Instance().GetErrorCount() == errors;
}

std::vector<uint8_t> CUnitBuilder::ObjectFile() const
{
    return m_Unit->WriteObjectFile();
}

bool CUnitBuilder::WriteFile(const std::string& a_Path, std::string& a_Error) const
{
    const std::vector<uint8_t> bytes = ObjectFile();
    // Truncates any existing file. Failure to open and failure to write both leave out false and
    // give the same message.
    std::ofstream out(a_Path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
    {
        a_Error = "cannot write " + a_Path;
        return false;
    }
    return true;
}

void CUnitBuilder::SetCompilationTime(int32_t a_Time)
{
    m_Unit->SetCompilationTime(a_Time);
}
}  // namespace UnitBuilder
