// CNSUnit: the host's entry to loading, calling and unloading a script unit.
#include "NSUnit.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSLog.h"
#include "NSObjectFile.h"
#include "NSRuntimeError.h"
#include "NSRuntimeUnit.h"
#include "NSValueStack.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// Object files are small; anything larger is not one.
constexpr std::streamoff MAX_OBJECTFILE_SIZE = 64 * 1024 * 1024;
}  // namespace

// Leaves no unit loaded. In this state, FindEventHandler returns null and Call raises "No unit
// loaded".
CNSUnit::CNSUnit() = default;

// Any error that OpenObjectFile raises propagates out of the constructor, so no object is made and
// the destructor does not run.
CNSUnit::CNSUnit(const std::string& a_FileName, const CNSLinkTable& a_Table)
{
    OpenObjectFile(a_FileName, a_Table);
}

CNSUnit::~CNSUnit()
{
    // An exception must not leave a destructor, which is noexcept by default. Close already
    // absorbs OnUnLoad errors, and any other error is swallowed here.
    try
    {
        Close();
    }
    catch (...)
    {
    }
}

void CNSUnit::OpenObjectFile(const std::string& a_FileName, const CNSLinkTable& a_Table)
{
    // The old unit is unloaded before the new file is even checked, so a failed open leaves the
    // handle empty, not holding the previous unit.
    Close();
    // Only a regular file can be one: a folder would read as endless, and a
    // pipe would wait for a writer forever.
    std::error_code error;
    if (!std::filesystem::is_regular_file(a_FileName, error))
        RaiseRuntimeError(NSERR_OPEN_OBJECTFILE, "Cannot open objectfile", a_FileName, "");
    std::ifstream file(a_FileName, std::ios::binary);
    if (!file)
        RaiseRuntimeError(NSERR_OPEN_OBJECTFILE, "Cannot open objectfile", a_FileName, "");
    file.seekg(0, std::ios::end);
    // tellg returns -1 when seeking failed, which the check below rejects.
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0)
        RaiseRuntimeError(NSERR_OPEN_OBJECTFILE, "Cannot open objectfile", a_FileName, "");
    if (size > MAX_OBJECTFILE_SIZE)
        RaiseRuntimeError(NSERR_LOAD_FORMAT, "Malformed objectfile", "file too large", a_FileName);
    // An empty file gives an empty vector. The read is skipped, and OpenObjectData receives size
    // 0.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size))
        RaiseRuntimeError(NSERR_OPEN_OBJECTFILE, "Cannot open objectfile", a_FileName, "");
    OpenObjectData(bytes.data(), bytes.size(), a_Table);
}

void CNSUnit::OpenObjectData(const uint8_t* a_Data, size_t a_Size, const CNSLinkTable& a_Table)
{
    // A handle holds one unit: an earlier one is unloaded properly first.
    Close();
    // The unit is built in a local and moved into m_Unit only after ConstructRuntimeUnit returns.
    // A malformed object therefore throws with m_Unit still empty rather than half built.
    auto unit = std::make_unique<CNSRuntimeUnit>();
    CNSObjectReader reader(a_Data, a_Size);
    unit->ConstructRuntimeUnit(reader, a_Table);
    m_Unit = std::move(unit);
    if (std::ostream* log = NSGetLogStream())
        m_Unit->Print(*log);
    // @init runs before OnLoad. m_Unit is already set, so if either call throws the unit stays
    // loaded and a later Close still runs OnUnLoad.
    m_Unit->ExecuteFunction("@init");
    m_Unit->ExecuteFunction("OnLoad");
}

void CNSUnit::Close()
{
    if (!m_Unit)
        return;
    // Moving the unit out first empties m_Unit before OnUnLoad runs, so a repeated Close does
    // nothing. The local destroys the unit when the function returns, even after the catch.
    std::unique_ptr<CNSRuntimeUnit> unit = std::move(m_Unit);
    try
    {
        unit->ExecuteFunction("OnUnLoad");
    }
    catch (...)
    {
        // Logged where it was raised; the unit goes away regardless.
    }
}

CNSEventHandler* CNSUnit::FindEventHandler(const std::string& a_ClassName, const std::string& a_HandlerName) const
{
    if (!m_Unit)
        return nullptr;
    // Returns null for an unknown name, and also for a name that resolves to something other than
    // a class.
    CNSItem* item = m_Unit->FindClass(a_ClassName);
    if (!item || !item->IsClass())
        return nullptr;
    return static_cast<CNSEventHandler*>(static_cast<CNSClass*>(item)->FindEventHandler(a_HandlerName));
}

bool CNSUnit::Call(NSHandle a_Object, CNSEventHandler* a_Handler, const CNSArgList* a_Args)
{
    // All checks come before anything is pushed, so an error raised here leaves the stack
    // untouched.
    if (!a_Handler)
        RaiseRuntimeError(NSERR_NULL_EVENT_HANDLER, "Call to NULL event handler", "", "");
    if (!m_Unit)
        RaiseRuntimeError(NSERR_BAD_ACCESS, "No unit loaded", a_Handler->GetName(), "");
    if (a_Args)
        a_Handler->CheckEventCall(*a_Args);
    else
        a_Handler->CheckObjectEventCall();
    CNSValueStack& stack = *m_Unit->GetValueStack();
    // The top before the call. Every exit unwinds back to it, freeing any texts and blocks that
    // the arguments or the handler left behind.
    const int32_t depth = stack.GetTop();
    CNSVnt result;
    try
    {
        if (a_Args)
            stack.PushArgs(*a_Args);
        // The object handle is pushed last, so it sits on top of the arguments as one 32-bit word.
        stack.PushWord(static_cast<uint32_t>(a_Object));
        result = a_Handler->Invoke(stack);
    }
    catch (...)
    {
        // Nothing else pops what this call pushed.
        stack.Unwind(depth);
        throw;
    }
    stack.Unwind(depth);
    // Any non-zero result word counts as true.
    return result.GetWord() != 0;
}

bool CNSUnit::CallEventHandler(NSHandle a_Object, CNSEventHandler* a_Handler, const CNSArgList& a_Args)
{
    return Call(a_Object, a_Handler, &a_Args);
}

bool CNSUnit::CallEventHandlerNoArgs(NSHandle a_Object, CNSEventHandler* a_Handler)
{
    return Call(a_Object, a_Handler, nullptr);
}

bool CNSUnit::CallEventHandlerByName(NSHandle a_Object, const std::string& a_ClassName,
                                     const std::string& a_HandlerName)
{
    CNSEventHandler* handler = FindEventHandler(a_ClassName, a_HandlerName);
    // An unknown class or handler gives false here, whereas Call raises an error for a null
    // handler.
    return handler ? CallEventHandlerNoArgs(a_Object, handler) : false;
}

bool CNSUnit::CallEventHandlerByName(NSHandle a_Object, const std::string& a_ClassName,
                                     const std::string& a_HandlerName, const CNSArgList& a_Args)
{
    CNSEventHandler* handler = FindEventHandler(a_ClassName, a_HandlerName);
    return handler ? CallEventHandler(a_Object, handler, a_Args) : false;
}

void CNSUnit::SetConstObject(const std::string& a_Name, NSHandle a_Object)
{
    CNSItem* item = m_Unit ? m_Unit->FindConstObject(a_Name) : nullptr;
    if (!item)
        RaiseRuntimeError(NSERR_UNKNOWN_CONST_OBJECT, "Unknown const classobject", a_Name, "");
    // The cast relies on FindConstObject returning only const objects.
    static_cast<CNSConstObject*>(item)->SetHandle(a_Object);
}
