// Callable items: script functions, class event handlers with per-object
// overrides, and the host's methods, native and built-in functions.
#pragma once

#include "NSBinding.h"
#include "NSCodeBlock.h"
#include "NSItem.h"
#include "NSValueStack.h"

// Nesting of script calls is limited, so runaway recursion in a script
// raises runtime error 3002 instead of exhausting the native stack.
constexpr int32_t NS_MAX_CALL_DEPTH = 200;

class CNSCallable : public CNSItem
{
public:
    explicit CNSCallable(int32_t a_Kind) : CNSItem(a_Kind) {}
    CNSCallable(const CNSCallable& a_Other) : CNSItem(a_Other), m_Arguments(a_Other.m_Arguments)
    {
        m_Arguments.SetParentAll(this);
    }

    bool IsCallable() const override { return true; }
    void Layout() override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index) override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Print(std::ostream& a_Stream) const override;
    CNSItemList* ChildList(int32_t a_LevelKind) override;

    virtual std::string GetFullName() const { return m_Name; }
    virtual bool HasCode() const { return false; }
    bool IsBuiltin() const { return m_Kind == NSK_BUILTIN_FUNCTION || m_Kind == 64; }
    // The caller has pushed the arguments in order; the call consumes them.
    virtual CNSVnt Invoke(CNSValueStack& a_Stack) = 0;
    virtual bool IsMethod() const { return false; }
    virtual bool IsEventHandler() const { return false; }

    CNSItemList& GetArguments() { return m_Arguments; }
    const CNSItemList& GetArguments() const { return m_Arguments; }

protected:
    // The arguments of one host call, popped last first into a list in
    // declaration order. The list is the callable's own, kept between calls
    // so that a call allocates none; a nested call of the same callable
    // (from inside its host function) gets a list of its own.
    class CArgs
    {
    public:
        CArgs(const CNSCallable& a_Callable, CNSValueStack& a_Stack);
        ~CArgs();
        CArgs(const CArgs&) = delete;
        CArgs& operator=(const CArgs&) = delete;
        const CNSArgList& Get() const { return *m_List; }

    private:
        void Release();

        const CNSCallable& m_Callable;
        CNSArgList m_Own;
        CNSArgList* m_List;
    };

    void DiscardArguments(CNSValueStack& a_Stack) const;

    CNSItemList m_Arguments;

private:
    mutable CNSArgList m_ArgList;
    mutable bool m_ArgListBusy = false;
};

class CNSFunction : public CNSCallable
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSFunction(*this)); }
    CNSFunction() : CNSCallable(NSK_FUNCTION) {}
    explicit CNSFunction(int32_t a_Kind) : CNSCallable(a_Kind) {}
    CNSFunction(const CNSFunction& a_Other)
        : CNSCallable(a_Other), m_Locals(a_Other.m_Locals), m_Constants(a_Other.m_Constants), m_Code(a_Other.m_Code)
    {
        m_Locals.SetParentAll(this);
        m_Constants.SetParentAll(this);
    }

    void Layout() override;
    void CheckUsage() override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index) override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Print(std::ostream& a_Stream) const override;
    CNSItemList* ChildList(int32_t a_LevelKind) override;
    bool HasCode() const override { return m_Code.Count() > 0; }
    CNSVnt Invoke(CNSValueStack& a_Stack) override;
    // Enter the locals, run the code, leave the locals, drop the arguments; R0.
    CNSVnt RunFrame(CNSValueStack& a_Stack);
    // The steps of RunFrame around the code, for the execute loop, which runs
    // a script call's frame inside its own loop: the locals pushed (at the
    // top, the new frame base), then the locals and arguments gone again.
    void EnterFrame(CNSValueStack& a_Stack)
    {
        if (m_Locals.Count() != 0)
            EnterLocals(a_Stack);
    }
    void LeaveFrame(CNSValueStack& a_Stack)
    {
        // Without locals, arguments without a text go at once when all of them are there.
        const int32_t top = a_Stack.GetTop();
        if (m_Locals.Count() == 0 && m_WordArguments.count == m_Arguments.Count() && m_WordArguments.bytes >= 0 &&
            top >= m_WordArguments.bytes)
            a_Stack.DropTo(top - m_WordArguments.bytes);
        else
            LeaveLocalsAndArguments(a_Stack);
    }

    // Nesting of script calls: every running script frame counts, wherever
    // it runs; beyond NS_MAX_CALL_DEPTH a call raises runtime error 3002.
    void EnterCall() const
    {
        if (s_CallDepth >= NS_MAX_CALL_DEPTH)
            TooDeep();
        ++s_CallDepth;
    }
    static void LeaveCall() { --s_CallDepth; }

    CNSItem* FindDataItem(const std::string& a_Name) const;
    bool IsNameUsed(const std::string& a_Name) const;

    CNSItemList& GetLocals() { return m_Locals; }
    CNSItemList& GetConstants() { return m_Constants; }
    CNSCodeBlock& GetCode() { return m_Code; }
    const CNSCodeBlock& GetCode() const { return m_Code; }

protected:
    void PrintBody(std::ostream& a_Stream) const;

    CNSItemList m_Locals;
    CNSItemList m_Constants;
    CNSCodeBlock m_Code;

private:
    void EnterLocals(CNSValueStack& a_Stack);
    void LeaveLocalsAndArguments(CNSValueStack& a_Stack);
    [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void TooDeep() const;

    static int32_t s_CallDepth;

    // The bytes of the arguments when none is a String (else -1), worked
    // out for this many arguments (their types do not change once code runs).
    struct CWordArguments
    {
        int32_t count = -1;
        int32_t bytes = -1;
    };
    CWordArguments m_WordArguments;
};

class CNSEventHandler : public CNSFunction
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSEventHandler(*this)); }
    CNSEventHandler() : CNSFunction(NSK_EVENT_HANDLER) {}
    explicit CNSEventHandler(int32_t a_Kind) : CNSFunction(a_Kind) {}
    CNSEventHandler(const CNSEventHandler& a_Other) : CNSFunction(a_Other), m_Overrides(a_Other.m_Overrides)
    {
        m_Overrides.SetParentAll(this);
    }

    // Its own frame, then the frames of its per-object overrides.
    void Layout() override
    {
        CNSFunction::Layout();
        m_Overrides.LayoutAll();
    }
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index) override;
    void Write(CNSObjectWriter& a_Writer) const override;
    CNSItemList* ChildList(int32_t a_LevelKind) override;
    std::string GetFullName() const override;
    bool IsEventHandler() const override { return true; }
    // The object handle is the top word; an override for that object runs
    // in place of the class's own code.
    CNSVnt Invoke(CNSValueStack& a_Stack) override;
    // The handler's own code without override dispatch: Int 1 when it has
    // code, else Int 0 (the arguments are dropped either way).
    CNSVnt RunBody(CNSValueStack& a_Stack);

    // Checks the host's argument list (count and types) before a call.
    void CheckEventCall(const CNSArgList& a_Args) const;
    void CheckObjectEventCall() const;

    CNSItem* FindOverride(const CNSItem* a_ConstObject) const;
    CNSItemList& GetOverrides() { return m_Overrides; }

protected:
    CNSItemList m_Overrides;
};

class CNSObjectEventHandler : public CNSEventHandler
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSObjectEventHandler(*this)); }
    CNSObjectEventHandler() : CNSEventHandler(NSK_OBJECT_EVENT_HANDLER) {}

    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, CNSItem* a_Parent, int32_t a_Index) override;
    void Write(CNSObjectWriter& a_Writer) const override;
    std::string GetFullName() const override;
    CNSVnt Invoke(CNSValueStack& a_Stack) override;

    CNSItem* GetObject() const { return m_Object; }
    void SetObject(CNSItem* a_Object) { m_Object = a_Object; }

private:
    CNSItem* m_Object = nullptr;  // the CNSConstObject it serves
};

class CNSMethod : public CNSCallable
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSMethod(*this)); }
    CNSMethod() : CNSCallable(NSK_METHOD) {}

    void Print(std::ostream& a_Stream) const override;
    void Link(const CNSLinkTable& a_Table) override;
    std::string GetFullName() const override;
    bool IsMethod() const override { return true; }
    // Pops the object handle (pushed last), then the arguments.
    CNSVnt Invoke(CNSValueStack& a_Stack) override;

private:
    NSNativeMethod m_Native = nullptr;
};

class CNSNativeFunction : public CNSCallable
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSNativeFunction(*this)); }
    CNSNativeFunction() : CNSCallable(NSK_NATIVE_FUNCTION) {}

    void Link(const CNSLinkTable& a_Table) override;
    CNSVnt Invoke(CNSValueStack& a_Stack) override;

private:
    NSNativeFunction m_Native = nullptr;
};

class CNSBuiltinFunction : public CNSCallable
{
public:
    std::unique_ptr<CNSItem> Clone() const override { return std::unique_ptr<CNSItem>(new CNSBuiltinFunction(*this)); }
    CNSBuiltinFunction() : CNSCallable(NSK_BUILTIN_FUNCTION) {}

    // Bound through the library's own table.
    void Link(const CNSLinkTable& a_Table) override;
    CNSVnt Invoke(CNSValueStack& a_Stack) override;

private:
    NSNativeFunction m_Native = nullptr;
};

