// The item base, item lists, item references, the fix-up pass and the factory.
#include "NSItem.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSLinkTable.h"
#include "NSLog.h"
#include "NSObjectFile.h"
#include "NSRuntimeError.h"

#include <stdexcept>

bool CNSType::IsCompatible(const CNSType& a_Other) const
{
    switch (m_Code)
    {
    case NST_DOUBLE: return a_Other.m_Code == NST_DOUBLE;
    // An Int slot accepts Int or Double, while a Double slot accepts only Double. So
    // Int.IsCompatible(Double) is true, but Double.IsCompatible(Int) is false.
    case NST_INT: return a_Other.m_Code == NST_INT || a_Other.m_Code == NST_DOUBLE;
    case NST_STRING: return a_Other.m_Code == NST_STRING;
    // A class type without a class accepts any other type, whatever its code. A type with a class
    // accepts only a class type holding that same class pointer.
    case NST_CLASS: return !m_Class || (a_Other.m_Code == NST_CLASS && a_Other.m_Class == m_Class);
    default: return false;
    }
}

// Reads the type code byte, then the class reference. The reference cannot be resolved yet, so
// m_Class is cleared and its address is queued for the fix-up pass. This type must stay at the
// same address until CNSFixupList::ApplyAll runs. Items are held by unique_ptr, so growing a list
// does not move them.
void CNSType::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    m_Code = a_Reader.ReadByte();
    CNSItemRef ref;
    ref.Read(a_Reader);
    m_Class = nullptr;
    a_Fixups.Add(ref, &m_Class, NSFixupTarget::CLASS_OR_NONE);
}

void CNSType::Write(CNSObjectWriter& a_Writer) const
{
    // A missing class is written as a none reference, count byte 255. A present class is written
    // as the chain of (kind, index) levels from the class up to the unit.
    a_Writer.WriteByte(m_Code);
    (m_Class ? CNSItemRef(m_Class) : CNSItemRef()).Write(a_Writer);
}

std::string CNSType::ToText() const
{
    if (m_Code == NST_CLASS)
        return m_Class ? m_Class->GetName() : std::string("Class");
    return NSTypeName(m_Code);
}

// For example, Double gives 8, Void gives 0, and Int, String and class handles give 4.
int32_t NSValueSize(int32_t a_Code)
{
    if (a_Code == NST_VOID)
        return 0;
    return a_Code == NST_DOUBLE ? 8 : 4;
}

// The name stays "@none" and the index stays -1 until Read or CNSItemList::Add replaces them.
CNSItem::CNSItem(int32_t a_Kind) : m_Kind(a_Kind), m_Parent(nullptr), m_Name("@none"), m_Index(-1) {}

CNSItem::~CNSItem() = default;

void CNSItem::Link(const CNSLinkTable&) {}

std::unique_ptr<CNSItem> CNSItem::Clone() const
{
    // The base item is not copyable. Any kind that CNSItemList's copy constructor must handle has
    // to override Clone.
    throw std::logic_error("Nalo-Script: this item cannot be copied");
}

CNSItemList* CNSItem::ChildList(int32_t)
{
    // A leaf item has no child lists, so a reference level that passes through it fails in
    // CNSItemRef::Resolve.
    return nullptr;
}

void CNSItem::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index)
{
    // The parent is set before anything else is read. a_Index is used only for the log line,
    // because the list's Add assigns the real index.
    m_Parent = a_Parent;
    m_Kind = a_Reader.ReadByte();
    m_Name = a_Reader.ReadString();
    m_Type.Read(a_Reader, a_Fixups);
    NSLog("Basic item info has been read: name %s type %s idx %d\n", m_Name.c_str(), NSTypeName(m_Type.GetCode()),
          a_Index);
}

void CNSItem::WriteCommon(CNSObjectWriter& a_Writer) const
{
    // The field order kind, name, type must match CNSItem::Read, which reads the kind byte again
    // after the factory peeked it.
    a_Writer.WriteByte(m_Kind);
    a_Writer.WriteString(m_Name);
    m_Type.Write(a_Writer);
}

void CNSItem::Write(CNSObjectWriter& a_Writer) const
{
    WriteCommon(a_Writer);
}

void CNSItem::Print(std::ostream& a_Stream) const
{
    a_Stream << m_Name;
}

std::string NSItemContextText(const CNSItem* a_Item)
{
    // Only callable parents recurse, and a class parent ends the chain. For a variable in function
    // F inside class C, the result is "class C: function F: ". A callable of type Void is named
    // "procedure ".
    const CNSItem* parent = a_Item ? a_Item->GetParent() : nullptr;
    if (!parent)
        return std::string();
    if (parent->IsCallable())
        return NSItemContextText(parent) +
               (parent->GetType().GetCode() == NST_VOID ? "procedure " : "function ") + parent->GetName() + ": ";
    if (parent->IsClass())
        return "class " + parent->GetName() + ": ";
    return std::string();
}

CNSItemList::CNSItemList()
{
    m_Items.reserve(5);
}

CNSItemList::CNSItemList(const CNSItemList& a_Other)
{
    // The copy reserves at least 5 slots, like the default constructor. Each clone is renumbered
    // by Add in copy order.
    m_Items.reserve(a_Other.m_Items.size() < 5 ? 5 : a_Other.m_Items.size());
    for (const auto& item : a_Other.m_Items)
        Add(item->Clone());
}

CNSItem* CNSItemList::Add(std::unique_ptr<CNSItem> a_Item)
{
    // The index is the position before the push, narrowed to 16 bits. ReadAll caps a list at 32768
    // items, so the last index, 32767, still fits.
    a_Item->SetIndex(static_cast<int16_t>(m_Items.size()));
    m_Items.push_back(std::move(a_Item));
    return m_Items.back().get();
}

CNSItem* CNSItemList::Find(const std::string& a_Name) const
{
    for (const auto& item : m_Items)
    {
        // The search is linear and ignores case. With duplicate names, the earliest item wins.
        if (NSEqualNoCase(item->GetName(), a_Name))
            return item.get();
    }
    return nullptr;
}

std::unique_ptr<CNSItem> CNSItemList::Remove(CNSItem* a_Item)
{
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it)
    {
        if (it->get() == a_Item)
        {
            std::unique_ptr<CNSItem> item = std::move(*it);
            // Later items are not renumbered, so their stored index no longer matches their
            // position. Remove returns null when the item is not in this list.
            m_Items.erase(it);
            return item;
        }
    }
    return nullptr;
}

void CNSItemList::TakeAll(CNSItemList& a_Other)
{
    // Moved items are renumbered from this list's current count. Their parents are left unchanged,
    // and the source list ends empty.
    for (auto& item : a_Other.m_Items)
        Add(std::move(item));
    a_Other.m_Items.clear();
}

void CNSItemList::SetParentAll(CNSItem* a_Parent)
{
    for (auto& item : m_Items)
        item->SetParent(a_Parent);
}

void CNSItemList::ReadAll(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent,
                          NSKindFilter a_Filter)
{
    a_Reader.EnterList();
    const int32_t count = a_Reader.ReadInt32();
    // The smallest record: kind, empty name, type code, no class reference.
    a_Reader.CheckCount(count, 5, "item list");
    // 32768 items give indices 0 to 32767, the full range of the int16 index written into item
    // references.
    if (count > INT16_MAX + 1)
        a_Reader.Fail(NSFormat("item list of %d items", count));
    m_Items.reserve(m_Items.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        // The kind is peeked rather than read, so the filter can reject it while the factory still
        // lets the item's Read consume the byte.
        const int32_t kind = a_Reader.PeekByte();
        if (!a_Filter(kind))
            a_Reader.Fail(NSFormat("item kind %d not allowed here", kind));
        // i counts within this read, so if the list already held items, it differs from the index
        // Add assigns.
        Add(CNSItemFactory(a_Reader, a_Fixups, a_Parent, i));
    }
    a_Reader.LeaveList();
}

void CNSItemList::WriteAll(CNSObjectWriter& a_Writer) const
{
    a_Writer.WriteInt32(static_cast<int32_t>(m_Items.size()));
    for (const auto& item : m_Items)
        item->Write(a_Writer);
}

void CNSItemList::PrintAll(std::ostream& a_Stream) const
{
    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        if (i > 0)
            a_Stream << ", ";
        m_Items[i]->Print(a_Stream);
    }
}

void CNSItemList::LinkAll(const CNSLinkTable& a_Table)
{
    for (auto& item : m_Items)
        item->Link(a_Table);
}

void CNSItemList::LayoutAll()
{
    for (auto& item : m_Items)
        item->Layout();
}

void CNSItemList::CheckUsageAll()
{
    for (auto& item : m_Items)
        item->CheckUsage();
}

CNSItemRef::CNSItemRef(const CNSItem* a_Item) : m_Count(0)
{
    // Levels are stored innermost first, so level 0 is the item itself. A unit, a null item, or an
    // item without a unit ancestor yields count 0, which Resolve treats as the unit itself.
    for (const CNSItem* item = a_Item; item && !item->IsUnit(); item = item->GetParent())
    {
        // Only the sixth level throws, so chains of up to 5 containers are allowed.
        if (m_Count >= MAX_LEVELS)
            throw std::length_error("Nalo-Script item reference deeper than 5 levels");
        m_Kinds[m_Count] = item->GetKind();
        m_Indices[m_Count] = item->GetIndex();
        ++m_Count;
    }
}

void CNSItemRef::Read(CNSObjectReader& a_Reader)
{
    const int32_t count = a_Reader.ReadByte();
    // Byte 255 means no item. Otherwise each level is a kind byte followed by an int16 index.
    if (count == NONE)
    {
        m_Count = NONE;
        return;
    }
    if (count > MAX_LEVELS)
        a_Reader.Fail(NSFormat("item reference of %d levels", count));
    m_Count = static_cast<int16_t>(count);
    for (int32_t level = 0; level < count; ++level)
    {
        m_Kinds[level] = a_Reader.ReadByte();
        m_Indices[level] = a_Reader.ReadInt16();
    }
}

void CNSItemRef::Write(CNSObjectWriter& a_Writer) const
{
    // The count goes out as one byte, so NONE is written as 255.
    a_Writer.WriteByte(m_Count);
    if (m_Count == NONE)
        return;
    for (int32_t level = 0; level < m_Count; ++level)
    {
        a_Writer.WriteByte(m_Kinds[level]);
        a_Writer.WriteInt16(m_Indices[level]);
    }
}

CNSItem* CNSItemRef::Resolve(CNSItem* a_Unit) const
{
    if (m_Count == NONE)
        return nullptr;
    CNSItem* container = a_Unit;
    // The walk runs from the outermost level down to level 0. For a member reference of [0] =
    // (member, 3), [1] = (class, 2), it takes class 2 of the unit, then member 3 of that class.
    for (int32_t level = m_Count - 1; level >= 0; --level)
    {
        // The level's kind selects which child list of the current container to search.
        CNSItemList* list = container->ChildList(m_Kinds[level]);
        const int32_t index = m_Indices[level];
        if (!list || index < 0 || index >= list->Count())
            RaiseRuntimeError(NSERR_LOAD_FORMAT, "Malformed objectfile",
                              NSFormat("item reference level %d (kind %d, index %d) names no item", level,
                                       m_Kinds[level], index),
                              container->GetName());
        container = list->At(index);
    }
    return container;
}

void CNSFixupList::Add(const CNSItemRef& a_Ref, CNSItem** a_Destination, NSFixupTarget a_Target)
{
    // The destination pointer is stored, not the value, so it must remain valid until ApplyAll.
    m_Fixups.push_back(CNSFixup{a_Ref, a_Destination, a_Target});
}

void CNSFixupList::ApplyAll(CNSItem* a_Unit)
{
    // ApplyAll runs after the whole unit is read, so references may name items that appear later
    // in the file. Fix-ups resolve in the order they were added, and the list is not cleared
    // afterwards.
    for (const CNSFixup& fixup : m_Fixups)
    {
        CNSItem* item = fixup.m_Ref.Resolve(a_Unit);
        bool fits = false;
        switch (fixup.m_Target)
        {
        // Only a class slot may stay empty. Every other target requires an item of the right sort.
        case NSFixupTarget::CLASS_OR_NONE: fits = !item || item->IsClass(); break;
        case NSFixupTarget::DATA_ITEM: fits = item && item->IsDataItem(); break;
        case NSFixupTarget::CALLABLE: fits = item && item->IsCallable(); break;
        case NSFixupTarget::CONST_OBJECT: fits = item && item->GetKind() == NSK_CONST_OBJECT; break;
        }
        if (!fits)
            RaiseRuntimeError(NSERR_LOAD_FORMAT, "Malformed objectfile", "item reference names an item of the wrong kind",
                              item ? item->GetName() : std::string("(none)"));
        *fixup.m_Destination = item;
    }
}

std::unique_ptr<CNSItem> CNSItemFactory(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent,
                                        int32_t a_Index)
{
    // The kind is peeked so that the item's own Read takes the kind byte with the rest of its
    // record.
    const int32_t kind = a_Reader.PeekByte();
    std::unique_ptr<CNSItem> item;
    switch (kind)
    {
    case NSK_MEMBER: item = std::make_unique<CNSMember>(); break;
    case NSK_MEMBER_ARRAY: item = std::make_unique<CNSMemberArray>(); break;
    case NSK_ARGUMENT: item = std::make_unique<CNSArgument>(); break;
    case NSK_CONST_OBJECT: item = std::make_unique<CNSConstObject>(); break;
    case NSK_VARIABLE: item = std::make_unique<CNSVariable>(); break;
    case NSK_ARRAY_VARIABLE: item = std::make_unique<CNSArrayVariable>(); break;
    case NSK_EXTERNAL: item = std::make_unique<CNSExternal>(); break;
    case NSK_EXTERNAL_ARRAY: item = std::make_unique<CNSExternalArray>(); break;
    case NSK_FUNCTION: item = std::make_unique<CNSFunction>(); break;
    case NSK_METHOD: item = std::make_unique<CNSMethod>(); break;
    case NSK_EVENT_HANDLER: item = std::make_unique<CNSEventHandler>(); break;
    case NSK_OBJECT_EVENT_HANDLER: item = std::make_unique<CNSObjectEventHandler>(); break;
    case NSK_BUILTIN_FUNCTION: item = std::make_unique<CNSBuiltinFunction>(); break;
    case NSK_NATIVE_FUNCTION: item = std::make_unique<CNSNativeFunction>(); break;
    // Constants have no record, and no class has kind 64.
    case NSK_CONST:
    case 64: a_Reader.Fail(NSFormat("item kind %d has no record", kind));
    // Every code not listed above, including NSK_CLASS, NSK_UNIT and unknown values, is read as a
    // CNSClass.
    default: item = std::make_unique<CNSClass>(); break;
    }
    item->Read(a_Reader, a_Fixups, a_Parent, a_Index);
    return item;
}
