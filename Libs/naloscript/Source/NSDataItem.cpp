// Data items and classes: storage, access, binding, records and printing.
#include "NSDataItem.h"

#include "NSCallable.h"
#include "NSDiagnostics.h"
#include "NSInstruction.h"
#include "NSLinkTable.h"
#include "NSLog.h"
#include "NSObjectFile.h"
#include "NSOperators.h"
#include "NSRuntimeError.h"
#include "NSValueStack.h"

namespace
{
[[noreturn]] void Unsupported(const CNSItem& a_Item, const char* a_What)
{
    // Raises NSERR_BAD_ACCESS naming the item. The base accessors below use it, so a kind that
    // does not override an access fails with a message instead of doing nothing.
    RaiseRuntimeError(NSERR_BAD_ACCESS, NSFormat("Item does not support %s", a_What), a_Item.GetName(), "");
}

// Host accessors stay null when a descriptor was added without them.
template <class F>
F Accessor(NSWord a_Word, const CNSItem& a_Item)
{
    // A zero word means the link table supplied no host function for this access; otherwise the
    // word is turned into the function type F the caller asks for.
    if (a_Word == 0)
        Unsupported(a_Item, "this host access");
    return NSWordToFunction<F>(a_Word);
}

NSHandle PopHandle(CNSExecContext& a_Context)
{
    return static_cast<NSHandle>(a_Context.GetStack().PopWord());
}

// An array element's indices, pushed before the access, checked against its bounds.
CNSIndexList PopIndices(CNSExecContext& a_Context, const CNSBounds& a_Bounds)
{
    // As many indices are popped as the bounds have dimensions, and every index is checked before
    // the element is used.
    CNSIndexList indices = a_Context.GetStack().PopIndices(static_cast<int32_t>(a_Bounds.size()));
    a_Bounds.CheckIndices(indices);
    return indices;
}
}  // namespace

void CNSDataItem::SetValue(CNSExecContext&, const CNSVnt&)
{
    Unsupported(*this, "writing");
}

void CNSDataItem::UpdateValue(CNSExecContext&, const CNSVnt&, int32_t)
{
    Unsupported(*this, "updating");
}

CNSVnt CNSDataItem::GetValue(CNSExecContext&)
{
    Unsupported(*this, "reading");
}

// Variables.

void CNSVariable::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index)
{
    // A variable's record is the common item record followed by its int32 offset; Write keeps the
    // same order.
    CNSItem::Read(a_Reader, a_Fixups, a_Parent, a_Index);
    m_Offset = a_Reader.ReadInt32();
}

void CNSVariable::Write(CNSObjectWriter& a_Writer) const
{
    WriteCommon(a_Writer);
    a_Writer.WriteInt32(m_Offset);
}

void CNSVariable::Print(std::ostream& a_Stream) const
{
    a_Stream << "Var " << m_Type.ToText() << " " << m_Name << "\n";
}

void CNSVariable::CheckUsage()
{
    // A referenced variable gets no diagnostic. Otherwise 4002 is reported if it was only
    // assigned, and 4003 if it was never touched at all.
    if (m_Referenced)
        return;
    if (m_Assigned)
        CNSDiagnostics::Instance().ReportForItem(m_Name, 4002, "variable assigned but not referenced");
    else
        CNSDiagnostics::Instance().ReportForItem(m_Name, 4003, "variable not used");
}

bool CNSVariable::IsLocal() const
{
    // Only variables owned by a callable live in a frame; all others are globals.
    return m_Parent && m_Parent->IsCallable();
}

int32_t CNSVariable::Address(const CNSExecContext& a_Context) const
{
    // A local's offset is relative to the current frame base and a global's is absolute: offset 3
    // with frame base 100 gives address 103. The sum is formed in int64 and then narrowed back to
    // int32.
    return IsLocal() ? static_cast<int32_t>(static_cast<int64_t>(m_Offset) + a_Context.GetFrameBase()) : m_Offset;
}

CNSVnt CNSVariable::GetValue(CNSExecContext& a_Context)
{
    return a_Context.GetStack().GetValue(Address(a_Context), m_Type.GetCode());
}

void CNSVariable::SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value)
{
    a_Context.GetStack().SetValue(Address(a_Context), a_Value);
}

void CNSVariable::UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code)
{
    // The current value is read, combined with a_Operand by the operator that a_Code selects, and
    // written back to the same address.
    const CNSVnt current = GetValue(a_Context);
    SetValue(a_Context, EvaluateBinary(a_Code, current, a_Operand));
}

void CNSVariable::Enter(CNSValueStack& a_Stack)
{
    // Enter pushes one default slot of the variable's type, and Leave discards it; both must be
    // paired in the same order.
    a_Stack.PushDefault(m_Type.GetCode());
}

void CNSVariable::Leave(CNSValueStack& a_Stack)
{
    a_Stack.Discard(m_Type.GetCode());
}

void CNSArrayVariable::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index)
{
    CNSVariable::Read(a_Reader, a_Fixups, a_Parent, a_Index);
    m_Bounds = a_Reader.ReadBounds();
}

void CNSArrayVariable::Write(CNSObjectWriter& a_Writer) const
{
    CNSVariable::Write(a_Writer);
    a_Writer.WriteBounds(m_Bounds);
}

void CNSArrayVariable::Print(std::ostream& a_Stream) const
{
    a_Stream << "Var " << m_Type.ToText() << " " << m_Name << m_Bounds.ToText() << "\n";
}

void CNSArrayVariable::Enter(CNSValueStack& a_Stack)
{
    // One block of ElementCount elements is pushed; when PushBlock answers false,
    // NSERR_ARRAY_MEMORY is raised instead.
    if (!a_Stack.PushBlock(m_Type.GetCode(), m_Bounds.ElementCount()))
        RaiseRuntimeError(NSERR_ARRAY_MEMORY, "out of memory on allocation of array", m_Name, "");
}

void CNSArrayVariable::Leave(CNSValueStack& a_Stack)
{
    a_Stack.PopBlock();
}

int64_t CNSArrayVariable::PopElement(CNSExecContext& a_Context)
{
    // The indices popped from the stack are turned into one flat element number within the block.
    return m_Bounds.ElementIndex(PopIndices(a_Context, m_Bounds));
}

CNSVnt CNSArrayVariable::GetValue(CNSExecContext& a_Context)
{
    // The indices are popped before the address is formed, so they must be on the stack when the
    // access runs.
    const int64_t element = PopElement(a_Context);
    return a_Context.GetStack().GetElement(Address(a_Context), element);
}

void CNSArrayVariable::SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value)
{
    const int64_t element = PopElement(a_Context);
    a_Context.GetStack().SetElement(Address(a_Context), element, a_Value);
}

void CNSArrayVariable::UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code)
{
    // The indices are popped once and used for both the read and the write; calling GetValue and
    // then SetValue would pop them twice.
    const int64_t element = PopElement(a_Context);
    CNSValueStack& stack = a_Context.GetStack();
    const int32_t address = Address(a_Context);
    const CNSVnt current = stack.GetElement(address, element);
    stack.SetElement(address, element, EvaluateBinary(a_Code, current, a_Operand));
}

// Arguments.

void CNSArgument::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index)
{
    CNSItem::Read(a_Reader, a_Fixups, a_Parent, a_Index);
    m_Offset = a_Reader.ReadInt32();
}

void CNSArgument::Write(CNSObjectWriter& a_Writer) const
{
    WriteCommon(a_Writer);
    a_Writer.WriteInt32(m_Offset);
}

void CNSArgument::Print(std::ostream& a_Stream) const
{
    a_Stream << m_Type.ToText() << " " << m_Name;
}

void CNSArgument::CheckUsage()
{
    // The self argument is never reported, even when the body does not use it.
    if (!m_Referenced && !m_Assigned && !IsSelf())
        CNSDiagnostics::Instance().ReportForItem(m_Name, 4004, "argument not used");
}

CNSVnt CNSArgument::GetValue(CNSExecContext& a_Context)
{
    // An argument's offset is always frame-relative, unlike a variable's, which is absolute for
    // globals.
    return a_Context.GetStack().GetValue(
        static_cast<int32_t>(static_cast<int64_t>(m_Offset) + a_Context.GetFrameBase()), m_Type.GetCode());
}

void CNSArgument::SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value)
{
    a_Context.GetStack().SetValue(static_cast<int32_t>(static_cast<int64_t>(m_Offset) + a_Context.GetFrameBase()),
                                  a_Value);
}

void CNSArgument::UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code)
{
    const CNSVnt current = GetValue(a_Context);
    SetValue(a_Context, EvaluateBinary(a_Code, current, a_Operand));
}

// Constant objects.

void CNSConstObject::Print(std::ostream& a_Stream) const
{
    a_Stream << "Const Obj" << m_Type.ToText() << " " << m_Name << "\n";
}

void CNSConstObject::Link(const CNSLinkTable& a_Table)
{
    // When the link table has no entry under this name, the handle keeps the value it had before
    // linking.
    NSWord word = 0;
    if (a_Table.Find(NSBK_CONST_OBJECT, m_Name, word))
        m_Handle = static_cast<NSHandle>(static_cast<uint32_t>(word));
}

CNSVnt CNSConstObject::GetValue(CNSExecContext&)
{
    return CNSVnt(m_Handle);
}

// Host variables.

CNSExternal::CNSExternal(CNSItem* a_Parent, const std::string& a_Name, const CNSType& a_Type)
    : CNSExternal(NSK_EXTERNAL, a_Parent, a_Name, a_Type)
{
}

// The kind is passed through so derived host items can share this constructor; the public
// constructor fixes it to NSK_EXTERNAL.
CNSExternal::CNSExternal(int32_t a_Kind, CNSItem* a_Parent, const std::string& a_Name, const CNSType& a_Type)
    : CNSAccessorItem(a_Kind)
{
    m_Parent = a_Parent;
    m_Name = a_Name;
    m_Type = a_Type;
}

void CNSExternal::Print(std::ostream& a_Stream) const
{
    a_Stream << "External " << m_Type.ToText() << " " << m_Name << "\n";
}

void CNSExternal::Link(const CNSLinkTable& a_Table)
{
    // Find fills the read word, the write word and whether the host functions take the item's
    // name; a word left zero makes that access raise through Accessor.
    a_Table.Find(NSBK_EXTERNAL, m_Name, m_Read, &m_Write, &m_PassName);
}

CNSVnt CNSExternal::GetValue(CNSExecContext&)
{
    // When m_PassName is set, the host read function also receives the item's name as an argument.
    if (m_PassName)
        return Accessor<NSReadAccessorNamed>(m_Read, *this)(m_Name);
    return Accessor<NSReadAccessor>(m_Read, *this)();
}

void CNSExternal::SetValue(CNSExecContext&, const CNSVnt& a_Value)
{
    if (m_PassName)
        Accessor<NSWriteAccessorNamed>(m_Write, *this)(m_Name, a_Value);
    else
        Accessor<NSWriteAccessor>(m_Write, *this)(a_Value);
}

void CNSExternal::UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code)
{
    // The host read and write functions are called one after the other; nothing in this code makes
    // the pair atomic.
    const CNSVnt current = GetValue(a_Context);
    SetValue(a_Context, EvaluateBinary(a_Code, current, a_Operand));
}

// Unlike a variable, a host array's record has no offset: the common item record is followed
// directly by the bounds.
void CNSExternalArray::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index)
{
    CNSItem::Read(a_Reader, a_Fixups, a_Parent, a_Index);
    m_Bounds = a_Reader.ReadBounds();
}

void CNSExternalArray::Write(CNSObjectWriter& a_Writer) const
{
    WriteCommon(a_Writer);
    a_Writer.WriteBounds(m_Bounds);
}

void CNSExternalArray::Print(std::ostream& a_Stream) const
{
    a_Stream << "External " << m_Type.ToText() << " " << m_Name << m_Bounds.ToText() << "\n";
}

void CNSExternalArray::Link(const CNSLinkTable& a_Table)
{
    a_Table.Find(NSBK_EXTERNAL_ARRAY, m_Name, m_Read, &m_Write, &m_PassName);
}

CNSVnt CNSExternalArray::Get(const CNSIndexList& a_Indices) const
{
    if (m_PassName)
        return Accessor<NSArrayReadAccessorNamed>(m_Read, *this)(m_Name, a_Indices);
    return Accessor<NSArrayReadAccessor>(m_Read, *this)(a_Indices);
}

void CNSExternalArray::Set(const CNSIndexList& a_Indices, const CNSVnt& a_Value) const
{
    if (m_PassName)
        Accessor<NSArrayWriteAccessorNamed>(m_Write, *this)(m_Name, a_Indices, a_Value);
    else
        Accessor<NSArrayWriteAccessor>(m_Write, *this)(a_Indices, a_Value);
}

CNSVnt CNSExternalArray::GetValue(CNSExecContext& a_Context)
{
    return Get(PopIndices(a_Context, m_Bounds));
}

void CNSExternalArray::SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value)
{
    Set(PopIndices(a_Context, m_Bounds), a_Value);
}

void CNSExternalArray::UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code)
{
    // The indices are popped once, checked against the bounds, and then used for both the host
    // read and the host write.
    const CNSIndexList indices = PopIndices(a_Context, m_Bounds);
    Set(indices, EvaluateBinary(a_Code, Get(indices), a_Operand));
}

// Class members.

std::string CNSMember::ClassName() const
{
    // A member without a parent gives an empty class name, and the link lookup then uses that
    // empty name.
    return m_Parent ? m_Parent->GetName() : std::string();
}

void CNSMember::Print(std::ostream& a_Stream) const
{
    a_Stream << "Member " << m_Type.ToText() << " " << m_Name << "\n";
}

void CNSMember::Link(const CNSLinkTable& a_Table)
{
    // Host functions are looked up by class name and member name together.
    a_Table.FindMember(NSBK_MEMBER, ClassName(), m_Name, m_Read, &m_Write, &m_PassName);
}

CNSVnt CNSMember::GetValue(CNSExecContext& a_Context)
{
    // The object handle is on top of the stack, so it is popped before anything the member access
    // pops after it.
    return GetOn(a_Context, PopHandle(a_Context));
}

void CNSMember::SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value)
{
    SetOn(a_Context, PopHandle(a_Context), a_Value);
}

void CNSMember::UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code)
{
    UpdateOn(a_Context, PopHandle(a_Context), a_Operand, a_Code);
}

CNSVnt CNSMember::GetOn(CNSExecContext&, NSHandle a_Object)
{
    if (m_PassName)
        return Accessor<NSMemberReadAccessorNamed>(m_Read, *this)(a_Object, m_Name);
    return Accessor<NSMemberReadAccessor>(m_Read, *this)(a_Object);
}

void CNSMember::SetOn(CNSExecContext&, NSHandle a_Object, const CNSVnt& a_Value)
{
    if (m_PassName)
        Accessor<NSMemberWriteAccessorNamed>(m_Write, *this)(a_Object, m_Name, a_Value);
    else
        Accessor<NSMemberWriteAccessor>(m_Write, *this)(a_Object, a_Value);
}

void CNSMember::UpdateOn(CNSExecContext& a_Context, NSHandle a_Object, const CNSVnt& a_Operand, int32_t a_Code)
{
    const CNSVnt current = GetOn(a_Context, a_Object);
    SetOn(a_Context, a_Object, EvaluateBinary(a_Code, current, a_Operand));
}

void CNSMemberArray::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index)
{
    CNSItem::Read(a_Reader, a_Fixups, a_Parent, a_Index);
    m_Bounds = a_Reader.ReadBounds();
}

void CNSMemberArray::Write(CNSObjectWriter& a_Writer) const
{
    WriteCommon(a_Writer);
    a_Writer.WriteBounds(m_Bounds);
}

void CNSMemberArray::Print(std::ostream& a_Stream) const
{
    a_Stream << "Member " << m_Type.ToText() << " " << m_Name << m_Bounds.ToText() << "\n";
}

void CNSMemberArray::Link(const CNSLinkTable& a_Table)
{
    a_Table.FindMember(NSBK_MEMBER_ARRAY, ClassName(), m_Name, m_Read, &m_Write, &m_PassName);
}

CNSVnt CNSMemberArray::Get(NSHandle a_Object, const CNSIndexList& a_Indices) const
{
    if (m_PassName)
        return Accessor<NSMemberArrayReadAccessorNamed>(m_Read, *this)(a_Object, m_Name, a_Indices);
    return Accessor<NSMemberArrayReadAccessor>(m_Read, *this)(a_Object, a_Indices);
}

void CNSMemberArray::Set(NSHandle a_Object, const CNSIndexList& a_Indices, const CNSVnt& a_Value) const
{
    if (m_PassName)
        Accessor<NSMemberArrayWriteAccessorNamed>(m_Write, *this)(a_Object, m_Name, a_Indices, a_Value);
    else
        Accessor<NSMemberArrayWriteAccessor>(m_Write, *this)(a_Object, a_Indices, a_Value);
}

CNSVnt CNSMemberArray::GetOn(CNSExecContext& a_Context, NSHandle a_Object)
{
    // The handle has already been popped by the caller, so the indices sit below it on the stack:
    // they are pushed first and the handle after them.
    return Get(a_Object, PopIndices(a_Context, m_Bounds));
}

void CNSMemberArray::SetOn(CNSExecContext& a_Context, NSHandle a_Object, const CNSVnt& a_Value)
{
    Set(a_Object, PopIndices(a_Context, m_Bounds), a_Value);
}

void CNSMemberArray::UpdateOn(CNSExecContext& a_Context, NSHandle a_Object, const CNSVnt& a_Operand,
                              int32_t a_Code)
{
    // The indices are popped once, so the read and the write reach the same element of the same
    // object.
    const CNSIndexList indices = PopIndices(a_Context, m_Bounds);
    Set(a_Object, indices, EvaluateBinary(a_Code, Get(a_Object, indices), a_Operand));
}

// Named constants.

void CNSConst::Print(std::ostream& a_Stream) const
{
    a_Stream << "Const " << m_Type.ToText() << " " << m_Name << "=";
    m_Value.PrintTo(a_Stream);
    a_Stream << "\n";
}

void CNSConst::CheckUsage()
{
    // Only a constant that was neither referenced nor used is reported, with code 4001.
    if (!m_Referenced && !m_Used)
        CNSDiagnostics::Instance().ReportForItem(m_Name, 4001, "const not used");
}

CNSVnt CNSConst::GetValue(CNSExecContext&)
{
    return m_Value;
}

// Classes.

CNSClass::CNSClass(const CNSClass& a_Other)
    : CNSItem(a_Other), m_Members(a_Other.m_Members), m_Callables(a_Other.m_Callables)
{
    // The copied lists would still name the source class as their parent, so every child is
    // pointed at this copy.
    m_Members.SetParentAll(this);
    m_Callables.SetParentAll(this);
}

void CNSClass::Link(const CNSLinkTable& a_Table)
{
    m_Members.LinkAll(a_Table);
    m_Callables.LinkAll(a_Table);
}

namespace
{
bool IsMemberKind(int32_t a_Kind)
{
    return a_Kind == NSK_MEMBER || a_Kind == NSK_MEMBER_ARRAY;
}

bool IsClassCallableKind(int32_t a_Kind)
{
    // Every kind from NSK_METHOD to NSK_OBJECT_EVENT_HANDLER counts as a class callable, so this
    // depends on the order of the item kinds.
    return a_Kind >= NSK_METHOD && a_Kind <= NSK_OBJECT_EVENT_HANDLER;
}
}  // namespace

void CNSClass::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index)
{
    CNSItem::Read(a_Reader, a_Fixups, a_Parent, a_Index);
    // The members are read before the callables, each list accepting only the kinds its filter
    // passes; Write emits them in the same order.
    m_Members.ReadAll(a_Reader, a_Fixups, this, IsMemberKind);
    m_Callables.ReadAll(a_Reader, a_Fixups, this, IsClassCallableKind);
}

void CNSClass::Write(CNSObjectWriter& a_Writer) const
{
    WriteCommon(a_Writer);
    m_Members.WriteAll(a_Writer);
    m_Callables.WriteAll(a_Writer);
}

void CNSClass::Print(std::ostream& a_Stream) const
{
    a_Stream << "Class " << m_Name << "\n";
    m_Members.PrintAll(a_Stream);
    m_Callables.PrintAll(a_Stream);
}

CNSItemList* CNSClass::ChildList(int32_t a_LevelKind)
{
    if (a_LevelKind == NSK_MEMBER || a_LevelKind == NSK_MEMBER_ARRAY)
        return &m_Members;
    // Kinds above NSK_MEMBER_ARRAY select the callables list; any lower kind other than the two
    // member kinds has no list here and gets null.
    return a_LevelKind > NSK_MEMBER_ARRAY ? &m_Callables : nullptr;
}

CNSItem* CNSClass::FindEventHandler(const std::string& a_Name) const
{
    CNSItem* item = m_Callables.Find(a_Name);
    // A name that matches something that is not an event handler callable gives null, just as a
    // name that is not found does.
    if (item && item->IsCallable() && static_cast<CNSCallable*>(item)->IsEventHandler())
        return item;
    return nullptr;
}
