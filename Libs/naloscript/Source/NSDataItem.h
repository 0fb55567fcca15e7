// Data items (script variables and arrays, arguments, named host objects,
// host variables and class members, named constants) and classes.
#pragma once

#include "NSBinding.h"
#include "NSBounds.h"
#include "NSItem.h"

class CNSExecContext;
class CNSExpression;
class CNSValueStack;

// A variable's initialiser expression for the compiler back end, owned and
// copied deeply; loaded units have none.
class CNSInitialiser
{
public:
    // Starts empty, so Get returns null until Reset hands over an expression.
    CNSInitialiser() = default;
    CNSInitialiser(const CNSInitialiser& a_Other);
    // Deleting assignment also deletes the implicit copy assignment of every class that holds an
    // initialiser, such as CNSVariable, so those classes can be copied only by construction, which
    // is what their Clone methods use.
    CNSInitialiser& operator=(const CNSInitialiser&) = delete;
    ~CNSInitialiser();

    // A borrowed pointer: the initialiser keeps ownership, and the pointer dangles once Reset
    // replaces the expression or the initialiser is destroyed.
    CNSExpression* Get() const { return m_Expression; }
    // Takes ownership; destroys the one held before.
    void Reset(CNSExpression* a_Expression);

private:
    CNSExpression* m_Expression = nullptr;
};

// Base of the items that hold or reach a value. The three access methods default to the runtime
// error, and the Is queries other than IsDataItem default to false, so a subclass turns on only
// the accesses and traits it supports; the kind number passes unchanged to CNSItem.
class CNSDataItem : public CNSItem
{
public:
    explicit CNSDataItem(int32_t a_Kind) : CNSItem(a_Kind) {}

    bool IsDataItem() const override { return true; }

    // Items that do not support an access raise runtime error 3017.
    virtual void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value);
    virtual void UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code);
    virtual CNSVnt GetValue(CNSExecContext& a_Context);
    virtual bool IsSelf() const { return false; }
    // Zero for scalars; the array kinds override it to return the number of entries in their
    // bounds.
    virtual int32_t GetDimensionCount() const { return 0; }
    virtual bool IsLocal() const { return false; }
    virtual bool IsMember() const { return false; }
    virtual bool IsArgument() const { return false; }
    virtual bool IsConstant() const { return false; }
    virtual bool IsExternal() const { return false; }
    // Whether an instruction may write it.
    virtual bool IsAssignable() const { return false; }

    // Public flags, false on construction and carried into every clone, since each Clone in this
    // header copy-constructs.
    bool m_Referenced = false;
    bool m_Assigned = false;
};

// A script variable placed at m_Offset. The default constructor gives kind NSK_VARIABLE, and the
// other lets a subclass such as CNSArrayVariable choose its own kind while keeping the offset and
// initialiser.
class CNSVariable : public CNSDataItem
{
public:
    // The copy constructor runs CNSInitialiser's copy constructor, so the clone and the original
    // never share an initialiser tree.
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSVariable(*this)); }
    CNSVariable() : CNSDataItem(NSK_VARIABLE) {}
    explicit CNSVariable(int32_t a_Kind) : CNSDataItem(a_Kind) {}

    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index) override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Print(std::ostream& a_Stream) const override;
    void CheckUsage() override;

    void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value) override;
    void UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code) override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    bool IsLocal() const override;
    bool IsAssignable() const override { return true; }

    // Virtual so that CNSArrayVariable, which overrides both, can handle the value stack its own
    // way on entry and exit.
    virtual void Enter(CNSValueStack& a_Stack);
    virtual void Leave(CNSValueStack& a_Stack);

    int32_t GetOffset() const { return m_Offset; }
    // A change is seen at once through any pointer from GetOffsetAddress, because that pointer
    // addresses this very field.
    void SetOffset(int32_t a_Offset) { m_Offset = a_Offset; }
    // For the execute loop, which reads the offset in place.
    const int32_t* GetOffsetAddress() const { return &m_Offset; }

    CNSInitialiser m_Initialiser;

protected:
    int32_t Address(const CNSExecContext& a_Context) const;

    // Zero until SetOffset is called.
    int32_t m_Offset = 0;
};

// A variable with bounds: it keeps CNSVariable's offset and initialiser but replaces the value
// accesses and Enter and Leave, and its dimension count is the number of bounds, so three bounds
// give 3.
class CNSArrayVariable : public CNSVariable
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSArrayVariable(*this)); }
    CNSArrayVariable() : CNSVariable(NSK_ARRAY_VARIABLE) {}

    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index) override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Print(std::ostream& a_Stream) const override;

    void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value) override;
    void UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code) override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    int32_t GetDimensionCount() const override { return static_cast<int32_t>(m_Bounds.size()); }

    void Enter(CNSValueStack& a_Stack) override;
    void Leave(CNSValueStack& a_Stack) override;

    // Returns a mutable reference, so a caller can change the bounds, and with them
    // GetDimensionCount, after construction.
    CNSBounds& GetBounds() { return m_Bounds; }

private:
    int64_t PopElement(CNSExecContext& a_Context);

    CNSBounds m_Bounds;
};

// An argument of a callable. It does not derive from CNSVariable, so it has its own offset and no
// initialiser; it is always local, assignable and counted as an argument.
class CNSArgument : public CNSDataItem
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSArgument(*this)); }
    CNSArgument() : CNSDataItem(NSK_ARGUMENT) {}

    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index) override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Print(std::ostream& a_Stream) const override;
    void CheckUsage() override;

    void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value) override;
    void UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code) override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    // True only when the whole name equals "@self" exactly; any other name marks an ordinary
    // argument.
    bool IsSelf() const override { return m_Name == "@self"; }
    bool IsLocal() const override { return true; }
    bool IsArgument() const override { return true; }
    bool IsAssignable() const override { return true; }

    int32_t GetOffset() const { return m_Offset; }
    void SetOffset(int32_t a_Offset) { m_Offset = a_Offset; }
    // For the execute loop, which reads the offset in place.
    const int32_t* GetOffsetAddress() const { return &m_Offset; }

private:
    // Zero until SetOffset is called; GetOffsetAddress exposes this field's address to the execute
    // loop.
    int32_t m_Offset = 0;
};

// A named host object fixed by its handle. Only GetValue is overridden, so a write or update falls
// to the base version and raises the runtime error, and IsAssignable stays false.
class CNSConstObject : public CNSDataItem
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSConstObject(*this)); }
    CNSConstObject() : CNSDataItem(NSK_CONST_OBJECT) {}

    void Print(std::ostream& a_Stream) const override;
    void Link(const CNSLinkTable& a_Table) override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    bool IsLocal() const override { return true; }

    NSHandle GetHandle() const { return m_Handle; }
    void SetHandle(NSHandle a_Handle) { m_Handle = a_Handle; }

private:
    // Zero until SetHandle is called.
    NSHandle m_Handle{0};
};

// Host variables and host class members share their accessor words.
class CNSAccessorItem : public CNSDataItem
{
public:
    // Shared base of CNSExternal and CNSMember, which both reach the host through the words below;
    // each subclass in this header reports assignable through this override.
    explicit CNSAccessorItem(int32_t a_Kind) : CNSDataItem(a_Kind) {}
    bool IsAssignable() const override { return true; }

protected:
    // Zero on construction; being protected, they can be set only by derived code.
    NSWord m_Read = 0;
    NSWord m_Write = 0;
    bool m_PassName = false;
};

// A host variable. The kind constructor lets CNSExternalArray share the accessor words under its
// own kind.
class CNSExternal : public CNSAccessorItem
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSExternal(*this)); }
    CNSExternal() : CNSAccessorItem(NSK_EXTERNAL) {}
    explicit CNSExternal(int32_t a_Kind) : CNSAccessorItem(a_Kind) {}
    CNSExternal(CNSItem* a_Parent, const std::string& a_Name, const CNSType& a_Type);
    CNSExternal(int32_t a_Kind, CNSItem* a_Parent, const std::string& a_Name, const CNSType& a_Type);

    void Print(std::ostream& a_Stream) const override;
    void Link(const CNSLinkTable& a_Table) override;
    void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value) override;
    void UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code) override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    bool IsExternal() const override { return true; }
};

// A host array. Its indexed Get and Set helpers are const, so they change no member of this item
// and the elements live outside it.
class CNSExternalArray : public CNSExternal
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSExternalArray(*this)); }
    CNSExternalArray() : CNSExternal(NSK_EXTERNAL_ARRAY) {}

    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index) override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Print(std::ostream& a_Stream) const override;
    void Link(const CNSLinkTable& a_Table) override;
    void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value) override;
    void UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code) override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    int32_t GetDimensionCount() const override { return static_cast<int32_t>(m_Bounds.size()); }

    CNSBounds& GetBounds() { return m_Bounds; }

private:
    CNSVnt Get(const CNSIndexList& a_Indices) const;
    void Set(const CNSIndexList& a_Indices, const CNSVnt& a_Value) const;

    CNSBounds m_Bounds;
};

// A host class member. The Value methods take the object handle from the stack, while the On
// methods take it as an argument; CNSMemberArray overrides only the On methods, so it inherits the
// stack-based ones from here.
class CNSMember : public CNSAccessorItem
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSMember(*this)); }
    CNSMember() : CNSAccessorItem(NSK_MEMBER) {}
    explicit CNSMember(int32_t a_Kind) : CNSAccessorItem(a_Kind) {}

    void Print(std::ostream& a_Stream) const override;
    void Link(const CNSLinkTable& a_Table) override;
    // The object handle is on the stack, pushed last.
    void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value) override;
    void UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Operand, int32_t a_Code) override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    bool IsMember() const override { return true; }

    // The same with a handle given by the caller.
    virtual void SetOn(CNSExecContext& a_Context, NSHandle a_Object, const CNSVnt& a_Value);
    virtual void UpdateOn(CNSExecContext& a_Context, NSHandle a_Object, const CNSVnt& a_Operand, int32_t a_Code);
    virtual CNSVnt GetOn(CNSExecContext& a_Context, NSHandle a_Object);

protected:
    std::string ClassName() const;
};

// A host member with bounds. Like CNSExternalArray it keeps its indexed helpers const, and they
// take the object handle together with the indices.
class CNSMemberArray : public CNSMember
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSMemberArray(*this)); }
    CNSMemberArray() : CNSMember(NSK_MEMBER_ARRAY) {}

    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index) override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Print(std::ostream& a_Stream) const override;
    void Link(const CNSLinkTable& a_Table) override;
    void SetOn(CNSExecContext& a_Context, NSHandle a_Object, const CNSVnt& a_Value) override;
    void UpdateOn(CNSExecContext& a_Context, NSHandle a_Object, const CNSVnt& a_Operand, int32_t a_Code) override;
    CNSVnt GetOn(CNSExecContext& a_Context, NSHandle a_Object) override;
    int32_t GetDimensionCount() const override { return static_cast<int32_t>(m_Bounds.size()); }

    CNSBounds& GetBounds() { return m_Bounds; }

private:
    CNSVnt Get(NSHandle a_Object, const CNSIndexList& a_Indices) const;
    void Set(NSHandle a_Object, const CNSIndexList& a_Indices, const CNSVnt& a_Value) const;

    CNSBounds m_Bounds;
};

// Named constants come only from a compiler; object files hold none.
class CNSConst : public CNSDataItem
{
public:
    // Keeps its value in the public m_Value. Only GetValue is overridden, so a write or update
    // raises the runtime error and IsAssignable stays false.
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSConst(*this)); }
    CNSConst() : CNSDataItem(NSK_CONST) {}

    void Print(std::ostream& a_Stream) const override;
    void CheckUsage() override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    bool IsConstant() const override { return true; }

    CNSVnt m_Value;
    // Separate from m_Referenced in CNSDataItem; false on construction.
    bool m_Used = false;
};

// A class: its data members and its callables are kept in two separate lists, searched by name
// through the Find and Has methods.
class CNSClass : public CNSItem
{
public:
    CNSClass() : CNSItem(NSK_CLASS) {}
    CNSClass(const CNSClass& a_Other);
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSClass(*this)); }

    bool IsClass() const override { return true; }
    // Lays out the callables only; the member list is not touched here.
    void Layout() override { m_Callables.LayoutAll(); }
    void Link(const CNSLinkTable& a_Table) override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index) override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Print(std::ostream& a_Stream) const override;
    CNSItemList* ChildList(int32_t a_LevelKind) override;

    CNSItem* FindMember(const std::string& a_Name) const { return m_Members.Find(a_Name); }
    CNSItem* FindCallable(const std::string& a_Name) const { return m_Callables.Find(a_Name); }
    // The callable of that name when it is an event handler, else none.
    CNSItem* FindEventHandler(const std::string& a_Name) const;
    bool HasMember(const std::string& a_Name) const { return m_Members.Contains(a_Name); }
    // True when the name is in either list, so one call checks a new name against members and
    // callables together.
    bool IsNameUsed(const std::string& a_Name) const
    {
        return m_Members.Contains(a_Name) || m_Callables.Contains(a_Name);
    }

    // Mutable references: changes made through them are what the Find, Has and IsNameUsed queries
    // see.
    CNSItemList& GetMembers() { return m_Members; }
    CNSItemList& GetCallables() { return m_Callables; }

private:
    CNSItemList m_Members;
    CNSItemList m_Callables;
};
