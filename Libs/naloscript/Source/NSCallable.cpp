// Callables: frames, invocation of each kind, event-call checks, binding,
// records and printing.
#include "NSCallable.h"

#include "NSDataItem.h"
#include "NSInstruction.h"
#include "NSLinkTable.h"
#include "NSLog.h"
#include "NSObjectFile.h"
#include "NSRuntimeError.h"
#include "NSValueStack.h"

namespace
{
// Counts a nested script call for the time of one call.
class CCallDepth
{
public:
    // EnterCall raises before it increments when the limit is reached. The constructor then throws
    // and no destructor runs, so the counter stays balanced. Once the constructor completes, the
    // destructor decrements even when the call body throws.
    explicit CCallDepth(const CNSFunction& a_Function) { a_Function.EnterCall(); }
    ~CCallDepth() { CNSFunction::LeaveCall(); }
    CCallDepth(const CCallDepth&) = delete;
    CCallDepth& operator=(const CCallDepth&) = delete;
};

bool IsArgumentKind(int32_t a_Kind)
{
    return a_Kind == NSK_ARGUMENT;
}

bool IsLocalKind(int32_t a_Kind)
{
    return a_Kind == NSK_VARIABLE || a_Kind == NSK_ARRAY_VARIABLE;
}

bool IsOverrideKind(int32_t a_Kind)
{
    return a_Kind == NSK_OBJECT_EVENT_HANDLER;
}

// Returns the parent item's name, or an empty string when there is no parent. It serves as the
// class part of full names and error reports.
std::string ContainerName(const CNSItem& a_Item)
{
    return a_Item.GetParent() ? a_Item.GetParent()->GetName() : std::string();
}

// Checks that Link filled in the native pointer. An unbound callable raises NSERR_BAD_ACCESS at
// call time instead of calling through null.
template <class F>
F Bound(F a_Function, const CNSItem& a_Item)
{
    if (!a_Function)
        RaiseRuntimeError(NSERR_BAD_ACCESS, "Callable is not bound", a_Item.GetName(), "");
    return a_Function;
}
}  // namespace

// CNSCallable.

void CNSCallable::Layout()
{
    // Arguments are walked from last to first and get negative offsets, so the last argument lies
    // nearest the frame base. For two arguments of 4 and then 8 bytes, the second gets -8 and the
    // first -12. Any size other than 8 takes 4 bytes.
    int32_t total = 0;
    for (int32_t i = m_Arguments.Count() - 1; i >= 0; --i)
    {
        auto* argument = static_cast<CNSArgument*>(m_Arguments.At(i));
        total += NSValueSize(argument->GetType().GetCode()) == 8 ? 8 : 4;
        argument->SetOffset(-total);
    }
}

void CNSCallable::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index)
{
    CNSItem::Read(a_Reader, a_Fixups, a_Parent, a_Index);
    m_Arguments.ReadAll(a_Reader, a_Fixups, this, IsArgumentKind);
}

void CNSCallable::Write(CNSObjectWriter& a_Writer) const
{
    WriteCommon(a_Writer);
    m_Arguments.WriteAll(a_Writer);
}

void CNSCallable::Print(std::ostream& a_Stream) const
{
    a_Stream << GetFullName() << "(";
    m_Arguments.PrintAll(a_Stream);
    a_Stream << ")\n";
}

CNSItemList* CNSCallable::ChildList(int32_t a_LevelKind)
{
    return a_LevelKind == NSK_ARGUMENT ? &m_Arguments : nullptr;
}

// The callable's own list is used unless an outer call of the same callable still holds it, in
// which case this call uses the local m_Own.
CNSCallable::CArgs::CArgs(const CNSCallable& a_Callable, CNSValueStack& a_Stack)
    : m_Callable(a_Callable), m_List(a_Callable.m_ArgListBusy ? &m_Own : &a_Callable.m_ArgList)
{
    if (m_List != &m_Own)
        a_Callable.m_ArgListBusy = true;
    const CNSItemList& formal = a_Callable.m_Arguments;
    try
    {
        m_List->resize(static_cast<size_t>(formal.Count()));
        // Pops run from the last formal to the first because the last argument is on top of the
        // stack. Each pop uses that formal's declared type code.
        for (int32_t i = formal.Count() - 1; i >= 0; --i)
            (*m_List)[static_cast<size_t>(i)] = a_Stack.PopValue(formal.At(i)->GetType().GetCode());
    }
    catch (...)
    {
        // No destructor runs for a list that was not finished.
        Release();
        throw;
    }
}

// The busy flag is cleared only when this call took the shared list. A nested call using m_Own
// therefore leaves the outer call's claim intact.
void CNSCallable::CArgs::Release()
{
    // The texts go now; the list keeps its room for the next call.
    m_List->clear();
    if (m_List != &m_Own)
        m_Callable.m_ArgListBusy = false;
}

CNSCallable::CArgs::~CArgs()
{
    Release();
}

// Discards run from last to first, so each value leaves the stack with its own type, as happens
// when no code runs.
void CNSCallable::DiscardArguments(CNSValueStack& a_Stack) const
{
    for (int32_t i = m_Arguments.Count() - 1; i >= 0; --i)
        a_Stack.Discard(m_Arguments.At(i)->GetType().GetCode());
}

// CNSFunction.

void CNSFunction::Layout()
{
    CNSCallable::Layout();
    // Locals get offsets from 0 upward in declaration order, with 8 bytes for 8-byte values and 4
    // for any other. Arguments lie below 0, as set by CNSCallable::Layout.
    int32_t offset = 0;
    for (int32_t i = 0; i < m_Locals.Count(); ++i)
    {
        auto* local = static_cast<CNSVariable*>(m_Locals.At(i));
        local->SetOffset(offset);
        offset += NSValueSize(local->GetType().GetCode()) == 8 ? 8 : 4;
    }
}

void CNSFunction::CheckUsage()
{
    // A function without code is skipped entirely, so the arguments of a declaration alone are not
    // checked.
    if (!HasCode())
        return;
    m_Arguments.CheckUsageAll();
    m_Locals.CheckUsageAll();
    m_Constants.CheckUsageAll();
}

void CNSFunction::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index)
{
    CNSCallable::Read(a_Reader, a_Fixups, a_Parent, a_Index);
    m_Locals.ReadAll(a_Reader, a_Fixups, this, IsLocalKind);
    m_Code.Read(a_Reader, a_Fixups);
}

void CNSFunction::Write(CNSObjectWriter& a_Writer) const
{
    CNSCallable::Write(a_Writer);
    m_Locals.WriteAll(a_Writer);
    m_Code.Write(a_Writer);
}

void CNSFunction::PrintBody(std::ostream& a_Stream) const
{
    a_Stream << GetFullName() << "(";
    m_Arguments.PrintAll(a_Stream);
    a_Stream << ")\n";
    m_Locals.PrintAll(a_Stream);
    m_Constants.PrintAll(a_Stream);
    m_Code.Print(a_Stream);
}

void CNSFunction::Print(std::ostream& a_Stream) const
{
    PrintBody(a_Stream);
}

CNSItemList* CNSFunction::ChildList(int32_t a_LevelKind)
{
    if (a_LevelKind == NSK_ARGUMENT)
        return &m_Arguments;
    // NSK_ARGUMENT maps to the arguments list. Any other kind up to NSK_ARRAY_VARIABLE maps to the
    // locals, and higher kinds have no list here.
    return a_LevelKind > NSK_ARRAY_VARIABLE ? nullptr : &m_Locals;
}

// The search order is locals, then constants, then arguments, so a local with the same name hides
// an argument.
CNSItem* CNSFunction::FindDataItem(const std::string& a_Name) const
{
    if (CNSItem* item = m_Locals.Find(a_Name))
        return item;
    if (CNSItem* item = m_Constants.Find(a_Name))
        return item;
    return m_Arguments.Find(a_Name);
}

bool CNSFunction::IsNameUsed(const std::string& a_Name) const
{
    return m_Arguments.Contains(a_Name) || m_Locals.Contains(a_Name) || m_Constants.Contains(a_Name);
}

// A single counter is shared by all functions, so nesting counts across every script frame.
int32_t CNSFunction::s_CallDepth = 0;

void CNSFunction::TooDeep() const
{
    RaiseRuntimeError(NSERR_STACK_OVERFLOW, "Stack overflow", m_Name, "call depth");
}

void CNSFunction::EnterLocals(CNSValueStack& a_Stack)
{
    const int32_t locals = m_Locals.Count();
    for (int32_t i = 0; i < locals; ++i)
        static_cast<CNSVariable*>(m_Locals.At(i))->Enter(a_Stack);
}

void CNSFunction::LeaveLocalsAndArguments(CNSValueStack& a_Stack)
{
    // Locals leave in the reverse of their entry order, as the stack needs.
    for (int32_t i = m_Locals.Count() - 1; i >= 0; --i)
        static_cast<CNSVariable*>(m_Locals.At(i))->Leave(a_Stack);
    // Arguments without a text are dropped at once when all of them are there.
    const int32_t count = m_Arguments.Count();
    // The byte total is cached per argument count and recomputed only when the count differs. A
    // String argument sets it to -1 and stops the loop. With argument sizes 4, 4 and 8 the cache
    // holds 16, and a single drop to top-16 removes all three.
    if (m_WordArguments.count != count)
    {
        m_WordArguments.count = count;
        m_WordArguments.bytes = 0;
        for (int32_t i = 0; i < count && m_WordArguments.bytes >= 0; ++i)
        {
            const int32_t type = m_Arguments.At(i)->GetType().GetCode();
            m_WordArguments.bytes = type == NST_STRING ? -1 : m_WordArguments.bytes + NSSizeOfType(type);
        }
    }
    // The fast drop needs a valid total and a stack at least that deep. Otherwise each argument is
    // discarded by its type.
    if (m_WordArguments.bytes >= 0 && a_Stack.GetTop() >= m_WordArguments.bytes)
        a_Stack.DropTo(a_Stack.GetTop() - m_WordArguments.bytes);
    else
        DiscardArguments(a_Stack);
}

CNSVnt CNSFunction::RunFrame(CNSValueStack& a_Stack)
{
    // The depth is counted before the stack changes, so a call that is too deep raises with the
    // stack untouched.
    CCallDepth depth(*this);
    // The context records the top before the locals are pushed. That position is the frame base,
    // with arguments at negative offsets and locals from 0 upward.
    CNSExecContext context(a_Stack, a_Stack.GetTop());
    EnterFrame(a_Stack);
    context.Run(m_Code);
    // This line is skipped when the code throws; CCallDepth still undoes the depth count in that
    // case.
    LeaveFrame(a_Stack);
    return std::move(context.m_R0);
}

CNSVnt CNSFunction::Invoke(CNSValueStack& a_Stack)
{
    return RunFrame(a_Stack);
}

// CNSEventHandler.

void CNSEventHandler::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index)
{
    CNSFunction::Read(a_Reader, a_Fixups, a_Parent, a_Index);
    m_Overrides.ReadAll(a_Reader, a_Fixups, this, IsOverrideKind);
}

void CNSEventHandler::Write(CNSObjectWriter& a_Writer) const
{
    CNSFunction::Write(a_Writer);
    m_Overrides.WriteAll(a_Writer);
}

CNSItemList* CNSEventHandler::ChildList(int32_t a_LevelKind)
{
    // Kinds above NSK_ARRAY_VARIABLE go to the overrides here, where CNSFunction returns none.
    // Every other kind goes to the function's own lists.
    return a_LevelKind > NSK_ARRAY_VARIABLE ? &m_Overrides : CNSFunction::ChildList(a_LevelKind);
}

std::string CNSEventHandler::GetFullName() const
{
    return ContainerName(*this) + "." + m_Name;
}

CNSVnt CNSEventHandler::Invoke(CNSValueStack& a_Stack)
{
    // The top word is read without popping, so the chosen override or body still finds every
    // argument, including the handle.
    const NSHandle object = static_cast<NSHandle>(a_Stack.GetWord(a_Stack.GetTop() - 4));
    if (object == NSGetRuntimeNil())
        RaiseRuntimeError(NSERR_NIL_OBJECT, "Cannot fire event for NIL object", m_Name, ContainerName(*this));
    for (int32_t i = 0; i < m_Overrides.Count(); ++i)
    {
        auto* handler = static_cast<CNSObjectEventHandler*>(m_Overrides.At(i));
        // Overrides match on the runtime handle of their constant object. The first match runs,
        // and its Int 1 is returned.
        if (static_cast<CNSConstObject*>(handler->GetObject())->GetHandle() == object)
            return handler->Invoke(a_Stack);
    }
    // Reached only when no override matches, so the class's own code runs.
    return RunBody(a_Stack);
}

CNSVnt CNSEventHandler::RunBody(CNSValueStack& a_Stack)
{
    if (!HasCode())
    {
        // Even without code, the arguments leave the stack so that the caller's stack stays
        // balanced.
        DiscardArguments(a_Stack);
        return CNSVnt(static_cast<int32_t>(0));
    }
    // R0 from the frame is dropped; the Int 1 only reports that code ran.
    RunFrame(a_Stack);
    return CNSVnt(static_cast<int32_t>(1));
}

void CNSEventHandler::CheckEventCall(const CNSArgList& a_Args) const
{
    const int32_t passed = static_cast<int32_t>(a_Args.size());
    const int32_t formal = m_Arguments.Count();
    // The formal list must be one longer than the host's list, so a host passing 2 values needs a
    // handler with 3 formals. On a mismatch, both lists are logged before the error is raised.
    if (formal != passed + 1)
    {
        NSLog("Args size: %d\n", passed);
        NSLog("Formal args size: %d\n", formal);
        for (int32_t i = 0; i < passed; ++i)
            NSLog("Arg %d: %s\n", i, NSTypeName(a_Args[static_cast<size_t>(i)].GetType()));
        for (int32_t i = 0; i < formal; ++i)
            NSLog("Formal arg %d: %s\n", i, NSTypeName(m_Arguments.At(i)->GetType().GetCode()));
        NSLogText("Nalo-script: incorrect number of arguments to eventhandler " + m_Name);
        RaiseRuntimeError(NSERR_EVENT_ARG_COUNT, "Incorrect number of arguments to eventhandler ", m_Name,
                          ContainerName(*this));
    }
    // Only the first passed formals are compared; the last formal is never checked against the
    // host list.
    for (int32_t i = 0; i < passed; ++i)
    {
        const int32_t type = a_Args[static_cast<size_t>(i)].GetType();
        const int32_t expected = m_Arguments.At(i)->GetType().GetCode();
        if (type != expected)
            RaiseRuntimeError(NSERR_EVENT_ARG_TYPE,
                              NSFormat("Bad call to eventhandler arg %d: type: %s, expected was type %s", i + 1,
                                       NSTypeName(type), NSTypeName(expected)),
                              m_Name, ContainerName(*this));
    }
}

void CNSEventHandler::CheckObjectEventCall() const
{
    // An object event handler must declare exactly one formal.
    if (m_Arguments.Count() != 1)
        RaiseRuntimeError(NSERR_EVENT_ARG_COUNT, "incorrect number of arguments to eventhandler", m_Name,
                          ContainerName(*this));
}

CNSItem* CNSEventHandler::FindOverride(const CNSItem* a_ConstObject) const
{
    for (int32_t i = 0; i < m_Overrides.Count(); ++i)
    {
        auto* handler = static_cast<CNSObjectEventHandler*>(m_Overrides.At(i));
        // Matches on the item pointer, whereas Invoke matches on the runtime handle.
        if (handler->GetObject() == a_ConstObject)
            return handler;
    }
    return nullptr;
}

// CNSObjectEventHandler.

void CNSObjectEventHandler::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent,
                                 int32_t a_Index)
{
    CNSEventHandler::Read(a_Reader, a_Fixups, a_Parent, a_Index);
    // The const-object reference is read after the base data. It is registered as a fixup, so
    // m_Object is filled in later from the referenced item.
    CNSItemRef ref;
    ref.Read(a_Reader);
    a_Fixups.Add(ref, &m_Object, NSFixupTarget::CONST_OBJECT);
}

void CNSObjectEventHandler::Write(CNSObjectWriter& a_Writer) const
{
    CNSEventHandler::Write(a_Writer);
    (m_Object ? CNSItemRef(m_Object) : CNSItemRef()).Write(a_Writer);
}

// An override with no object yields just "." followed by its own name.
std::string CNSObjectEventHandler::GetFullName() const
{
    return (m_Object ? m_Object->GetName() : std::string()) + "." + m_Name;
}

CNSVnt CNSObjectEventHandler::Invoke(CNSValueStack& a_Stack)
{
    // The result is always Int 1; the frame's R0 is dropped.
    RunFrame(a_Stack);
    return CNSVnt(static_cast<int32_t>(1));
}

// Host callables.

void CNSMethod::Print(std::ostream& a_Stream) const
{
    a_Stream << "Method ";
    CNSCallable::Print(a_Stream);
}

void CNSMethod::Link(const CNSLinkTable& a_Table)
{
    NSWord word = 0;
    // The lookup uses the class name and the method name. When nothing is found, m_Native keeps
    // its current value, which is null before the first successful link, and Bound then raises at
    // call time.
    if (a_Table.FindMember(NSBK_METHOD, ContainerName(*this), m_Name, word))
        m_Native = NSWordToFunction<NSNativeMethod>(word);
}

std::string CNSMethod::GetFullName() const
{
    return ContainerName(*this) + "." + m_Name;
}

CNSVnt CNSMethod::Invoke(CNSValueStack& a_Stack)
{
    // The handle is popped first because it was pushed last. The NIL check runs before any
    // argument is popped.
    const NSHandle object = static_cast<NSHandle>(a_Stack.PopWord());
    if (object == NSGetRuntimeNil())
        RaiseRuntimeError(NSERR_NIL_OBJECT, "Cannot invoke method for NIL object", m_Name, ContainerName(*this));
    // args keeps the popped list alive while the host method runs and releases it when the method
    // returns.
    const CArgs args(*this, a_Stack);
    return Bound(m_Native, *this)(object, args.Get());
}

void CNSNativeFunction::Link(const CNSLinkTable& a_Table)
{
    NSWord word = 0;
    if (a_Table.Find(NSBK_FUNCTION, m_Name, word))
        m_Native = NSWordToFunction<NSNativeFunction>(word);
}

CNSVnt CNSNativeFunction::Invoke(CNSValueStack& a_Stack)
{
    const CArgs args(*this, a_Stack);
    return Bound(m_Native, *this)(args.Get());
}

void CNSBuiltinFunction::Link(const CNSLinkTable&)
{
    NSWord word = 0;
    // The table passed in is ignored; the lookup always uses the library's built-in table, filled
    // by RegisterBuiltinFunctions.
    if (NSBuiltinTable().Find(NSBK_FUNCTION, m_Name, word))
        m_Native = NSWordToFunction<NSNativeFunction>(word);
}

CNSVnt CNSBuiltinFunction::Invoke(CNSValueStack& a_Stack)
{
    const CArgs args(*this, a_Stack);
    return Bound(m_Native, *this)(args.Get());
}
