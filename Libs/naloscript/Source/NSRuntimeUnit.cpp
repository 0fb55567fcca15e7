// The runtime unit: reading and checking an object file, the link pass,
// globals on the value stack, function execution, layout, dump and writer.
#include "NSRuntimeUnit.h"

#include "NSBuiltins.h"
#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSLinkError.h"
#include "NSLinkTable.h"
#include "NSLog.h"
#include "NSObjectFile.h"
#include "NSRuntimeError.h"
#include "NSValueStack.h"

#include <ctime>

namespace
{
// Kind predicates handed to ReadAll, one per section of the object file. Globals and externals
// each accept both a plain and an array kind.
bool IsClassKind(int32_t a_Kind)
{
    return a_Kind == NSK_CLASS;
}

bool IsGlobalKind(int32_t a_Kind)
{
    return a_Kind == NSK_VARIABLE || a_Kind == NSK_ARRAY_VARIABLE;
}

bool IsExternalKind(int32_t a_Kind)
{
    return a_Kind == NSK_EXTERNAL || a_Kind == NSK_EXTERNAL_ARRAY;
}

bool IsConstObjectKind(int32_t a_Kind)
{
    return a_Kind == NSK_CONST_OBJECT;
}

bool IsGlobalFunctionKind(int32_t a_Kind)
{
    return a_Kind == NSK_FUNCTION || a_Kind == NSK_BUILTIN_FUNCTION || a_Kind == NSK_NATIVE_FUNCTION;
}

// Every code block of the callables in a list, overrides included.
void ValidateCallables(CNSItemList& a_List)
{
    // Skips items that are not callables or carry no code, so only real code blocks are validated,
    // each under its function's full name.
    for (int32_t i = 0; i < a_List.Count(); ++i)
    {
        CNSItem* item = a_List.At(i);
        if (!item->IsCallable() || !static_cast<CNSCallable*>(item)->HasCode())
            continue;
        auto* function = static_cast<CNSFunction*>(item);
        function->GetCode().Validate(function->GetFullName());
        // An event handler keeps its own list of overrides, each of which may carry code, so the
        // check recurses into that list.
        if (function->IsEventHandler())
            ValidateCallables(static_cast<CNSEventHandler*>(function)->GetOverrides());
    }
}
}  // namespace

CNSRuntimeUnit::CNSRuntimeUnit()
    : CNSItem(NSK_UNIT), m_Version(NS_OBJECTFILE_VERSION),
      m_CompilationTime(static_cast<int32_t>(std::time(nullptr))), m_GlobalsPlaced(0)
{
}

// Removes only the globals actually placed, in the reverse of the order they were entered, so a
// unit whose construction failed part way can still be destroyed. A default-constructed unit has
// no stack and skips this. Exceptions are swallowed because a destructor must not throw.
CNSRuntimeUnit::~CNSRuntimeUnit()
{
    if (m_Stack)
    {
        try
        {
            for (int32_t i = m_GlobalsPlaced - 1; i >= 0; --i)
                static_cast<CNSVariable*>(m_Globals.At(i))->Leave(*m_Stack);
        }
        catch (...)
        {
            // A unit whose code upset the stack: the stack goes away with its texts anyway.
        }
    }
}

// The order matters. The file is read before linking, and the stack exists before globals enter
// it. Globals are entered only after linking succeeds, so a link error leaves nothing on the
// stack.
void CNSRuntimeUnit::ConstructRuntimeUnit(CNSObjectReader& a_Reader, const CNSLinkTable& a_Table)
{
    ReadUnit(a_Reader);
    m_Stack = std::make_unique<CNSValueStack>();
    NSLog("Construct RT Unit");
    LinkRuntimeUnit(a_Table);
    for (int32_t i = 0; i < m_Globals.Count(); ++i)
    {
        static_cast<CNSVariable*>(m_Globals.At(i))->Enter(*m_Stack);
        // Counted after each successful Enter, so if one throws, the destructor leaves only those
        // already entered.
        ++m_GlobalsPlaced;
    }
    NSLog("Globals have been put on stack\n");
}

void CNSRuntimeUnit::ReadUnit(CNSObjectReader& a_Reader)
{
    // Version and time are logged before the version check, so a mismatched file still reports
    // what it was built with.
    m_Version = a_Reader.ReadInt32();
    NSLog("Compiler version: %d\n", m_Version);
    m_CompilationTime = a_Reader.ReadInt32();
    NSLog("Compilation time: %s\n", NSCalendarText(m_CompilationTime).c_str());
    if (m_Version != NS_OBJECTFILE_VERSION)
        RaiseRuntimeError(NSERR_VERSION,
                          NSFormat("runtimelib version (%d) differs from objectfile version(%d)",
                                   NS_OBJECTFILE_VERSION, m_Version),
                          "", "");
    // Fixups are gathered across all five sections and applied only once every item exists, so an
    // item can refer to one read in a later section.
    CNSFixupList fixups;
    // Section order must match Write: classes, globals, externals, const objects, then functions.
    m_Classes.ReadAll(a_Reader, fixups, this, IsClassKind);
    m_Globals.ReadAll(a_Reader, fixups, this, IsGlobalKind);
    m_Externals.ReadAll(a_Reader, fixups, this, IsExternalKind);
    m_ConstObjects.ReadAll(a_Reader, fixups, this, IsConstObjectKind);
    m_Functions.ReadAll(a_Reader, fixups, this, IsGlobalFunctionKind);
    // Leftover bytes mean the file does not follow this layout, and reading fails instead of
    // ignoring them.
    if (a_Reader.GetRemaining() != 0)
        a_Reader.Fail("bytes after the last section");
    fixups.ApplyAll(this);
    Validate();
}

void CNSRuntimeUnit::Validate()
{
    // Checks the code of global functions and of each class's callables. Globals, externals, const
    // objects and constants are not checked here.
    ValidateCallables(m_Functions);
    for (int32_t i = 0; i < m_Classes.Count(); ++i)
        ValidateCallables(static_cast<CNSClass*>(m_Classes.At(i))->GetCallables());
}

void CNSRuntimeUnit::LinkRuntimeUnit(const CNSLinkTable& a_Table)
{
    // Links against a local copy of the table after the builtins are registered. Link errors are
    // cleared first and raised by NSThrowLinkErrors only once all four lists are linked. Globals
    // are not linked.
    CNSLinkTable copy;
    copy.CopyFrom(a_Table);
    RegisterBuiltinFunctions();
    NSSetRuntimeNil(copy.GetNil());
    NSLog("LinkCpp, linktable contains %d items\n", copy.Count());
    NSLinkErrors().Clear();
    m_Functions.LinkAll(copy);
    m_Externals.LinkAll(copy);
    m_Classes.LinkAll(copy);
    m_ConstObjects.LinkAll(copy);
    NSThrowLinkErrors();
}

void CNSRuntimeUnit::ExecuteFunction(const std::string& a_Name)
{
    CNSItem* item = FindFunction(a_Name);
    // A missing name, a non-callable item or a unit without a stack (one made by the default
    // constructor) makes the call a logged no-op rather than an error.
    if (!item || !item->IsCallable() || !m_Stack)
    {
        NSLog("Execute skipped: function %s not defined\n", a_Name.c_str());
        return;
    }
    const int32_t depth = m_Stack->GetTop();
    try
    {
        static_cast<CNSCallable*>(item)->Invoke(*m_Stack);
    }
    catch (...)
    {
        // Any exception, whether a runtime error or not, cuts the stack back to its depth before
        // the call and is then rethrown unchanged, so globals below that depth stay in place.
        m_Stack->Unwind(depth);
        throw;
    }
}

CNSItem* CNSRuntimeUnit::FindFunction(const std::string& a_Name) const
{
    // The unit's own functions shadow additional functions of the same name.
    if (CNSItem* item = m_Functions.Find(a_Name))
        return item;
    return m_AdditionalFunctions.Find(a_Name);
}

CNSItem* CNSRuntimeUnit::FindVariable(const std::string& a_Name) const
{
    // Lookup order is globals, then const objects, then externals: the first list holding the name
    // wins.
    if (CNSItem* item = m_Globals.Find(a_Name))
        return item;
    if (CNSItem* item = m_ConstObjects.Find(a_Name))
        return item;
    return m_Externals.Find(a_Name);
}

bool CNSRuntimeUnit::IsNameUsedNoFunctions(const std::string& a_Name) const
{
    // Covers the plain constants too, which FindVariable does not search.
    return m_Classes.Contains(a_Name) || m_Globals.Contains(a_Name) || m_Externals.Contains(a_Name) ||
           m_ConstObjects.Contains(a_Name) || m_Constants.Contains(a_Name);
}

bool CNSRuntimeUnit::IsNameUsed(const std::string& a_Name) const
{
    return IsNameUsedNoFunctions(a_Name) || m_Functions.Contains(a_Name) || m_AdditionalFunctions.Contains(a_Name);
}

void CNSRuntimeUnit::Layout()
{
    // A global whose value size is 8 takes 8 bytes and any other takes 4. Globals of sizes 4, 8
    // and 2 get offsets 0, 4 and 12.
    int32_t offset = 0;
    for (int32_t i = 0; i < m_Globals.Count(); ++i)
    {
        auto* global = static_cast<CNSVariable*>(m_Globals.At(i));
        global->SetOffset(offset);
        offset += NSValueSize(global->GetType().GetCode()) == 8 ? 8 : 4;
    }
    m_Functions.LayoutAll();
    m_Classes.LayoutAll();
}

void CNSRuntimeUnit::Print(std::ostream& a_Stream) const
{
    a_Stream << "\nCompilationtime " << NSCalendarText(m_CompilationTime) << "\n";
    // Prints only the last three decimal digits, separated by dots: 123 shows as 1.2.3 and 1234 as
    // 2.3.4.
    a_Stream << "Compiler version " << (m_Version / 100) % 10 << "." << (m_Version / 10) % 10 << "."
             << m_Version % 10 << "\n";
    a_Stream << "\nClasses:\n";
    m_Classes.PrintAll(a_Stream);
    a_Stream << "\n\nGlobal funcs:\n";
    m_Functions.PrintAll(a_Stream);
    a_Stream << "\n\nGlobals:\n";
    m_Globals.PrintAll(a_Stream);
    a_Stream << "\n\nExt vars:\n";
    m_Externals.PrintAll(a_Stream);
    a_Stream << "\n\nConst objs:\n";
    m_ConstObjects.PrintAll(a_Stream);
    a_Stream << "\n\nConsts:\n";
    m_Constants.PrintAll(a_Stream);
    a_Stream << "\n";
    a_Stream.flush();
}

void CNSRuntimeUnit::Write(CNSObjectWriter& a_Writer) const
{
    // Same section order as ReadUnit, so WriteObjectFile output can be read back by
    // ConstructRuntimeUnit. Constants and additional functions are not written.
    a_Writer.WriteInt32(m_Version);
    a_Writer.WriteInt32(m_CompilationTime);
    m_Classes.WriteAll(a_Writer);
    m_Globals.WriteAll(a_Writer);
    m_Externals.WriteAll(a_Writer);
    m_ConstObjects.WriteAll(a_Writer);
    m_Functions.WriteAll(a_Writer);
}

std::vector<uint8_t> CNSRuntimeUnit::WriteObjectFile() const
{
    CNSObjectWriter writer;
    Write(writer);
    return writer.GetBytes();
}

CNSItemList* CNSRuntimeUnit::ChildList(int32_t a_LevelKind)
{
    // Maps an item kind to the list that holds it. Constants and additional functions are not
    // reachable this way, and any other kind gives nullptr.
    switch (a_LevelKind)
    {
    case NSK_CONST_OBJECT: return &m_ConstObjects;
    case NSK_VARIABLE:
    case NSK_ARRAY_VARIABLE: return &m_Globals;
    case NSK_EXTERNAL:
    case NSK_EXTERNAL_ARRAY: return &m_Externals;
    case NSK_FUNCTION:
    case NSK_BUILTIN_FUNCTION:
    case NSK_NATIVE_FUNCTION: return &m_Functions;
    case NSK_CLASS: return &m_Classes;
    default: return nullptr;
    }
}
