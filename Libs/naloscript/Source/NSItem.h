// Symbol items of a loaded unit: the item base, its type, the owning item
// lists, item references with the fix-up pass, and the item factory.
#pragma once

#include "NSVnt.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class CNSObjectReader;
class CNSObjectWriter;
class CNSLinkTable;
class CNSItem;
class CNSItemList;
class CNSFixupList;

// Item kind codes; one byte in the object file.
enum : int32_t
{
    NSK_MEMBER = 50,
    NSK_MEMBER_ARRAY = 51,
    NSK_CONST = 52,
    NSK_ARGUMENT = 53,
    NSK_CONST_OBJECT = 54,
    NSK_VARIABLE = 55,
    NSK_ARRAY_VARIABLE = 56,
    NSK_EXTERNAL = 57,
    NSK_EXTERNAL_ARRAY = 58,
    NSK_FUNCTION = 59,
    NSK_METHOD = 60,
    NSK_EVENT_HANDLER = 61,
    NSK_OBJECT_EVENT_HANDLER = 62,
    NSK_BUILTIN_FUNCTION = 63,
    NSK_NATIVE_FUNCTION = 65,
    NSK_CLASS = 66,
    NSK_UNIT = 67,
};

class CNSType
{
public:
    CNSType() = default;
    explicit CNSType(int32_t a_Code, CNSItem* a_Class = nullptr) : m_Class(a_Class), m_Code(a_Code) {}

    int32_t GetCode() const { return m_Code; }
    CNSItem* GetClass() const { return m_Class; }
    void SetCode(int32_t a_Code) { m_Code = a_Code; }
    void SetClass(CNSItem* a_Class) { m_Class = a_Class; }

    bool operator==(const CNSType& a_Other) const { return m_Class == a_Other.m_Class && m_Code == a_Other.m_Code; }
    bool operator!=(const CNSType& a_Other) const { return !(*this == a_Other); }
    bool IsCompatible(const CNSType& a_Other) const;

    // The type code byte and the class reference, as in every item record.
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups);
    void Write(CNSObjectWriter& a_Writer) const;

    // A code below 4 prints its name, code 4 its class's name ("Class"
    // when it has none), any other code "String".
    std::string ToText() const;

private:
    CNSItem* m_Class = nullptr;  // a CNSClass item, not owned
    int32_t m_Code = NST_VOID;
};

// 0 for Void, 8 for Double, 4 for every other code.
int32_t NSValueSize(int32_t a_Code);

class CNSItem
{
public:
    explicit CNSItem(int32_t a_Kind);
    virtual ~CNSItem();
    CNSItem& operator=(const CNSItem&) = delete;

    // A deep copy: owned lists and code are copied, references to other
    // items (type classes, operands) still name the same items.
    virtual std::unique_ptr<CNSItem> Clone() const;

    virtual void Layout() {}
    virtual bool IsClass() const { return false; }
    virtual bool IsDataItem() const { return false; }
    virtual bool IsCallable() const { return false; }
    virtual bool IsUnit() const { return false; }
    virtual void CheckUsage() {}
    virtual void Link(const CNSLinkTable& a_Table);
    virtual void Write(CNSObjectWriter& a_Writer) const;
    virtual void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index);
    virtual void Print(std::ostream& a_Stream) const;

    // The list of this container that a reference level of the given kind
    // selects; null when the item holds no such list.
    virtual CNSItemList* ChildList(int32_t a_LevelKind);

    int32_t GetKind() const { return m_Kind; }
    CNSItem* GetParent() const { return m_Parent; }
    void SetParent(CNSItem* a_Parent) { m_Parent = a_Parent; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& a_Name) { m_Name = a_Name; }
    const CNSType& GetType() const { return m_Type; }
    CNSType& GetType() { return m_Type; }
    void SetType(const CNSType& a_Type) { m_Type = a_Type; }
    int16_t GetIndex() const { return m_Index; }
    void SetIndex(int16_t a_Index) { m_Index = a_Index; }

protected:
    // Copies the common part: kind, parent, name, type and index.
    CNSItem(const CNSItem& a_Other) = default;
    void WriteCommon(CNSObjectWriter& a_Writer) const;

    int32_t m_Kind;
    CNSItem* m_Parent;
    std::string m_Name;
    CNSType m_Type;
    int16_t m_Index;
};

// The message prefix of an item: "class C: " and "function F: " or
// "procedure P: " of its containers, outermost first.
std::string NSItemContextText(const CNSItem* a_Item);

using NSKindFilter = bool (*)(int32_t a_Kind);

class CNSItemList
{
public:
    CNSItemList();
    // Clones every item into the new list (new indices as they are added).
    CNSItemList(const CNSItemList& a_Other);
    CNSItemList& operator=(const CNSItemList&) = delete;

    // Appends and sets the item's index to its position (truncated to 16 bits).
    CNSItem* Add(std::unique_ptr<CNSItem> a_Item);
    CNSItem* Find(const std::string& a_Name) const;
    bool Contains(const std::string& a_Name) const { return Find(a_Name) != nullptr; }
    // Takes the item out without deleting it; indices stay as they are.
    std::unique_ptr<CNSItem> Remove(CNSItem* a_Item);
    void TakeAll(CNSItemList& a_Other);
    void SetParentAll(CNSItem* a_Parent);

    // Reads an int32 count and that many item records whose kinds the
    // filter accepts (others are a load error).
    void ReadAll(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, NSKindFilter a_Filter);
    void WriteAll(CNSObjectWriter& a_Writer) const;
    void PrintAll(std::ostream& a_Stream) const;
    void LinkAll(const CNSLinkTable& a_Table);
    void LayoutAll();
    void CheckUsageAll();

    int32_t Count() const { return static_cast<int32_t>(m_Items.size()); }
    CNSItem* At(int32_t a_Index) const { return m_Items.at(static_cast<size_t>(a_Index)).get(); }

private:
    std::vector<std::unique_ptr<CNSItem>> m_Items;
};

// How one item names another: up to 5 levels of (kind, index) from the
// item up to the last container below the unit.
class CNSItemRef
{
public:
    static constexpr int32_t MAX_LEVELS = 5;
    static constexpr int32_t NONE = 255;

    CNSItemRef() = default;
    // Walks parents up to the unit; more than 5 levels is std::length_error.
    explicit CNSItemRef(const CNSItem* a_Item);

    void Read(CNSObjectReader& a_Reader);
    void Write(CNSObjectWriter& a_Writer) const;
    // None for count 255, the unit for 0; a level that selects no list or an
    // index outside its list raises the load error.
    CNSItem* Resolve(CNSItem* a_Unit) const;

    int32_t GetCount() const { return m_Count; }

private:
    int16_t m_Count = NONE;
    int32_t m_Kinds[MAX_LEVELS] = {};
    int16_t m_Indices[MAX_LEVELS] = {};
};

// What a fix-up may resolve to; the load fails on anything else.
enum class NSFixupTarget
{
    CLASS_OR_NONE,
    DATA_ITEM,
    CALLABLE,
    CONST_OBJECT,
};

struct CNSFixup
{
    CNSItemRef m_Ref;
    CNSItem** m_Destination;
    NSFixupTarget m_Target;
};

class CNSFixupList
{
public:
    void Add(const CNSItemRef& a_Ref, CNSItem** a_Destination, NSFixupTarget a_Target);
    void ApplyAll(CNSItem* a_Unit);
    int32_t Count() const { return static_cast<int32_t>(m_Fixups.size()); }

private:
    std::vector<CNSFixup> m_Fixups;
};

// Peeks the kind byte and reads the record of that kind's class.
std::unique_ptr<CNSItem> CNSItemFactory(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent,
                                        int32_t a_Index);
