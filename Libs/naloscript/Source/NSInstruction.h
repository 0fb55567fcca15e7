// The instruction set: execution context, operands, instructions, their
// records and listings, and the execute loop.
#pragma once

#include "NSVnt.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

class CNSObjectReader;
class CNSObjectWriter;
class CNSFixupList;
class CNSItem;
class CNSCodeBlock;
class CNSValueStack;
class CNSOperand;
class CNSCallable;
class CNSFunction;

enum : int32_t
{
    NSI_JUMP = 0,
    NSI_JUMP_IF = 1,
    NSI_JUMP_COMPARE = 2,
    NSI_MOVE = 3,
    NSI_BINARY_OP = 4,
    NSI_UNARY_OP = 5,
    NSI_UPDATE = 6,
};

enum : int32_t
{
    NSO_CONST = 0,
    NSO_STACK = 1,
    NSO_ITEM = 2,
    NSO_SINK = 3,
    NSO_CALL = 4,
    NSO_REGISTER = 5,
};

// The instruction pointer value that ends a run.
constexpr int32_t NS_IP_STOP = -2;

// An operand as the execute loop's fast paths see it: a constant word or
// double, the stack slot of a plain variable or argument, the top of the
// stack (popped as a source, pushed as a destination), the register, or a
// call of a plain script function; NONE for every other operand, which only
// the generic path handles.
struct CNSFastOperand
{
    enum : uint8_t
    {
        NONE,
        WORD,
        DOUBLE,
        SLOT,
        STACK,
        REGISTER,
        CALL,
    };
    uint8_t kind = NONE;
    bool local = false;               // SLOT: addressed from the frame base
    int32_t type = NST_VOID;          // the constant's tag, the item's or the stack operand's type code
    const int32_t* offset = nullptr;  // SLOT: the item's offset, read on each access
    uint32_t word = 0;
    double value = 0.0;
    CNSOperand* operand = nullptr;    // the operand itself
    CNSCallable* callee = nullptr;    // CALL: the callable
    bool script = false;              // CALL: a plain script function, whose frame runs directly
};

// An instruction decoded once, on its first run, for the execute loop. A fast
// path only runs when every operand is as decoded; any other case (a slot off
// the stack, a division by zero, a full stack) leaves everything untouched and
// takes the instruction's own Execute, which raises the errors. Forms with a
// call do the instruction's steps in its order with the checked operations,
// so they raise what Execute raises at the same point. The decoded form keeps
// an item's class, type and scope (a unit's items do not change once its code
// runs); offsets are read in place, so a new layout holds.
struct CNSFastForm
{
    enum : uint8_t
    {
        UNDECODED,
        GENERIC,
        JUMP,
        JUMP_IF_WORD,
        COMPARE_INT,
        COMPARE_DOUBLE,
        BINARY_INT,
        BINARY_DOUBLE,
        MOVE_WORD,
        MOVE_DOUBLE,
        PUSH_WORD,
        APPEND_TEXT,
        APPEND_STACK_TEXT,  // a String slot += the text on top of the stack
        INT_TO_TEXT,        // the text of an Int word pushed
        // A string expression's temporaries worked on the stack in place: a
        // String slot's text pushed; the top text joined to the one below,
        // or a constant appended to it; the top text (with a constant
        // appended) handed to a String slot without a copy.
        PUSH_SLOT_TEXT,
        JOIN_STACK_TEXTS,
        APPEND_TEXT_ON_STACK,
        MOVE_STACK_TEXT,
        CALL,               // a move or binary operation with script calls among its sources
        // The commonest shapes of the Int forms, without the operand kinds to
        // tell apart: a slot against a constant, compared, pushed or stored.
        COMPARE_INT_SLOT_WORD,
        BINARY_INT_SLOT_WORD_PUSH,
        BINARY_INT_SLOT_WORD_STORE,
        // Those shapes once more with the operator settled: the comparison
        // with the jump's condition folded in (jumps when the slot's value
        // below, or above, the constant is as `sense` says), and a push of
        // the slot plus (or minus) a constant as a wrapping addition.
        COMPARE_INT_SLOT_LESS_WORD,
        COMPARE_INT_SLOT_GREATER_WORD,
        PUSH_INT_SLOT_PLUS_WORD,
        MOVE_SLOT_WORD_TO_REGISTER,  // a result held in one word, commonly returned next
        LAST = MOVE_SLOT_WORD_TO_REGISTER,
    };
    uint8_t op = UNDECODED;
    bool sense = false;     // the settled comparisons: the outcome that jumps
    int32_t code = 0;       // the operator
    int32_t target = 0;     // the settled comparisons: the jump target
    uint32_t addend = 0;    // PUSH_INT_SLOT_PLUS_WORD: added to the slot's word
    CNSFastOperand left;
    CNSFastOperand right;
    CNSFastOperand to;
    std::string text;  // APPEND_TEXT, APPEND_TEXT_ON_STACK, MOVE_STACK_TEXT: the constant appended
};

// The state of one running callable.
class CNSExecContext
{
public:
    CNSExecContext(CNSValueStack& a_Stack, int32_t a_FrameBase)
        : m_Ip(0), m_Stack(a_Stack), m_FrameBase(a_FrameBase)
    {
    }
    virtual ~CNSExecContext() = default;

    // Runs from the current instruction until the pointer is -2. Leaving the
    // block raises std::out_of_range ("invalid vector<T> subscript"). Calls
    // of plain script functions run in this same loop, each frame on the
    // loop's frame stack; while one runs, the frame base and the register
    // are the callee's. An error leaves the context as the caller's: the
    // pointer after the call, its frame base and its register.
    void Run(const CNSCodeBlock& a_Code);

    CNSValueStack& GetStack() const { return m_Stack; }
    int32_t GetFrameBase() const { return m_FrameBase; }
    int32_t m_Ip;
    CNSVnt m_R0;

private:
    CNSVnt FastValue(const CNSFastOperand& a_Operand);
    void FastPut(const CNSFastOperand& a_To, CNSVnt&& a_Value);
    CNSFunction* StepCallForm(const CNSFastForm& a_Fast, bool a_Binary, uint8_t& a_Phase, CNSVnt& a_Right,
                              CNSVnt&& a_Value);
    void RunLoop(const CNSCodeBlock& a_Code, int32_t a_Base);
    void UnwindCalls(int32_t a_Base);

    CNSValueStack& m_Stack;
    int32_t m_FrameBase;
};

// A limit on executed instructions for hosts that run untrusted units in a
// sandbox (fuzzing); below 0 (the default) there is no limit. When the
// budget runs out the run raises runtime error 3017.
void NSSetStepBudget(int64_t a_Steps);

class CNSOperand
{
public:
    explicit CNSOperand(int32_t a_Kind) : m_Kind(a_Kind) {}
    virtual ~CNSOperand();

    virtual std::string Print() const = 0;
    // Operations an operand kind does not support raise runtime error 3017.
    virtual CNSVnt GetValue(CNSExecContext& a_Context);
    virtual void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value);
    virtual std::unique_ptr<CNSOperand> Clone() const = 0;
    virtual void UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Value, int32_t a_Code);
    virtual CNSItem* GetItem() const { return nullptr; }
    virtual int32_t GetRegister() const { return -1; }
    virtual void Write(CNSObjectWriter& a_Writer) const;
    virtual void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups);

    int32_t GetKind() const { return m_Kind; }
    bool CanRead() const;
    bool CanWrite() const;

protected:
    int32_t m_Kind;
};

class CNSConstOperand : public CNSOperand
{
public:
    CNSConstOperand() : CNSOperand(NSO_CONST) {}
    explicit CNSConstOperand(const CNSVnt& a_Value) : CNSOperand(NSO_CONST), m_Value(a_Value) {}
    std::string Print() const override { return m_Value.FormatForListing(); }
    CNSVnt GetValue(CNSExecContext&) override { return m_Value; }
    std::unique_ptr<CNSOperand> Clone() const override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;
    const CNSVnt& GetConstValue() const { return m_Value; }

private:
    CNSVnt m_Value;
};

class CNSStackOperand : public CNSOperand
{
public:
    explicit CNSStackOperand(int32_t a_Type = NST_INT) : CNSOperand(NSO_STACK), m_Type(a_Type) {}
    std::string Print() const override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value) override;
    std::unique_ptr<CNSOperand> Clone() const override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;
    int32_t GetType() const { return m_Type; }

private:
    int32_t m_Type;
};

class CNSItemOperand : public CNSOperand
{
public:
    explicit CNSItemOperand(CNSItem* a_Item = nullptr) : CNSOperand(NSO_ITEM), m_Item(a_Item) {}
    std::string Print() const override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value) override;
    void UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Value, int32_t a_Code) override;
    std::unique_ptr<CNSOperand> Clone() const override;
    CNSItem* GetItem() const override { return m_Item; }
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;

private:
    CNSItem* m_Item;  // a data item of the unit, not owned
};

class CNSSinkOperand : public CNSOperand
{
public:
    CNSSinkOperand() : CNSOperand(NSO_SINK) {}
    std::string Print() const override { return "(SINK)"; }
    void SetValue(CNSExecContext&, const CNSVnt&) override {}
    std::unique_ptr<CNSOperand> Clone() const override;
};

class CNSCallOperand : public CNSOperand
{
public:
    explicit CNSCallOperand(CNSItem* a_Callable = nullptr, int32_t a_Scope = 1)
        : CNSOperand(NSO_CALL), m_Callable(a_Callable), m_Scope(a_Scope)
    {
    }
    std::string Print() const override;
    CNSVnt GetValue(CNSExecContext& a_Context) override;
    std::unique_ptr<CNSOperand> Clone() const override;
    CNSItem* GetItem() const override { return m_Callable; }
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;
    int32_t GetScope() const { return m_Scope; }

private:
    CNSItem* m_Callable;  // a callable of the unit, not owned
    int32_t m_Scope;      // 0: a class-qualified handler call runs the handler's own code
};

class CNSRegisterOperand : public CNSOperand
{
public:
    explicit CNSRegisterOperand(int32_t a_Register = 0) : CNSOperand(NSO_REGISTER), m_Register(a_Register) {}
    std::string Print() const override;
    CNSVnt GetValue(CNSExecContext& a_Context) override { return a_Context.m_R0; }
    void SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value) override { a_Context.m_R0 = a_Value; }
    std::unique_ptr<CNSOperand> Clone() const override;
    int32_t GetRegister() const override { return m_Register; }
    void Write(CNSObjectWriter& a_Writer) const override;
    // Only register 0 exists; other numbers are a load error.
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;

private:
    int32_t m_Register;
};

// Peeks the kind byte (0-5, else a load error) and reads that operand.
std::unique_ptr<CNSOperand> ReadOperand(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups);
bool OperandsEqual(const CNSOperand& a_First, const CNSOperand& a_Second);

class CNSInstruction
{
public:
    explicit CNSInstruction(int32_t a_Kind) : m_Kind(a_Kind) {}
    virtual ~CNSInstruction();

    virtual bool HasSource() const { return false; }
    virtual bool HasDestination() const { return false; }
    virtual bool HasSecondSource() const { return false; }
    virtual CNSOperand* GetSource() const { return nullptr; }
    virtual CNSOperand* GetDestination() const { return nullptr; }
    virtual CNSOperand* GetSecondSource() const { return nullptr; }
    virtual void SetSecondSource(std::unique_ptr<CNSOperand>) {}
    virtual void SetSource(std::unique_ptr<CNSOperand>) {}
    virtual void SetDestination(std::unique_ptr<CNSOperand>) {}
    virtual std::unique_ptr<CNSInstruction> Clone() const = 0;
    virtual void Execute(CNSExecContext& a_Context) = 0;
    virtual void Print(std::string& a_Mnemonic, std::string& a_Operands) const = 0;
    virtual void Write(CNSObjectWriter& a_Writer) const = 0;
    virtual void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) = 0;

    int32_t GetKind() const { return m_Kind; }
    bool IsJump() const { return m_Kind <= NSI_JUMP_COMPARE; }

    // The execute loop's decoded form; every change of the instruction resets it.
    CNSFastForm m_Fast;

protected:
    void Changed() { m_Fast.op = CNSFastForm::UNDECODED; }
    void ReplaceOperand(std::unique_ptr<CNSOperand>& a_Slot, std::unique_ptr<CNSOperand> a_Operand)
    {
        a_Slot = std::move(a_Operand);
        Changed();
    }

    int32_t m_Kind;
};

class CNSJump : public CNSInstruction
{
public:
    explicit CNSJump(int32_t a_Target = NS_IP_STOP) : CNSInstruction(NSI_JUMP), m_Target(a_Target) {}
    std::unique_ptr<CNSInstruction> Clone() const override;
    void Execute(CNSExecContext& a_Context) override { a_Context.m_Ip = m_Target; }
    void Print(std::string& a_Mnemonic, std::string& a_Operands) const override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;

    int32_t GetTarget() const { return m_Target; }
    void SetTarget(int32_t a_Target)
    {
        m_Target = a_Target;
        Changed();
    }

protected:
    CNSJump(int32_t a_Kind, int32_t a_Target) : CNSInstruction(a_Kind), m_Target(a_Target) {}
    int32_t m_Target;
};

class CNSJumpIf : public CNSJump
{
public:
    CNSJumpIf(int32_t a_Target = NS_IP_STOP, int32_t a_Condition = 0, std::unique_ptr<CNSOperand> a_Source = nullptr)
        : CNSJump(NSI_JUMP_IF, a_Target), m_Condition(a_Condition), m_Source(std::move(a_Source))
    {
    }
    bool HasSource() const override { return true; }
    CNSOperand* GetSource() const override { return m_Source.get(); }
    void SetSource(std::unique_ptr<CNSOperand> a_Operand) override { ReplaceOperand(m_Source, std::move(a_Operand)); }
    std::unique_ptr<CNSInstruction> Clone() const override;
    void Execute(CNSExecContext& a_Context) override;
    void Print(std::string& a_Mnemonic, std::string& a_Operands) const override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;

    int32_t GetCondition() const { return m_Condition; }
    void SetCondition(int32_t a_Condition)
    {
        m_Condition = a_Condition;
        Changed();
    }
    // Whether a tested word makes the jump.
    bool Taken(uint32_t a_Word) const { return m_Condition == 0 ? a_Word == 0 : a_Word != 0; }

protected:
    CNSJumpIf(int32_t a_Kind, int32_t a_Target, int32_t a_Condition, std::unique_ptr<CNSOperand> a_Source)
        : CNSJump(a_Kind, a_Target), m_Condition(a_Condition), m_Source(std::move(a_Source))
    {
    }
    std::string JumpMnemonic() const;

    int32_t m_Condition;
    std::unique_ptr<CNSOperand> m_Source;
};

class CNSJumpCompare : public CNSJumpIf
{
public:
    CNSJumpCompare(int32_t a_Target = NS_IP_STOP, int32_t a_Condition = 0, std::unique_ptr<CNSOperand> a_Right = nullptr,
                   int32_t a_Operator = 0, std::unique_ptr<CNSOperand> a_Left = nullptr)
        : CNSJumpIf(NSI_JUMP_COMPARE, a_Target, a_Condition, std::move(a_Right)), m_Operator(a_Operator),
          m_Left(std::move(a_Left))
    {
    }
    bool HasSecondSource() const override { return true; }
    CNSOperand* GetSecondSource() const override { return m_Left.get(); }
    void SetSecondSource(std::unique_ptr<CNSOperand> a_Operand) override
    {
        ReplaceOperand(m_Left, std::move(a_Operand));
    }
    std::unique_ptr<CNSInstruction> Clone() const override;
    void Execute(CNSExecContext& a_Context) override;
    void Print(std::string& a_Mnemonic, std::string& a_Operands) const override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;
    int32_t GetOperator() const { return m_Operator; }

private:
    int32_t m_Operator;
    std::unique_ptr<CNSOperand> m_Left;
};

class CNSMove : public CNSInstruction
{
public:
    CNSMove(std::unique_ptr<CNSOperand> a_Destination = nullptr, std::unique_ptr<CNSOperand> a_Source = nullptr)
        : CNSInstruction(NSI_MOVE), m_Source(std::move(a_Source)), m_Destination(std::move(a_Destination))
    {
    }
    bool HasSource() const override { return true; }
    bool HasDestination() const override { return true; }
    CNSOperand* GetSource() const override { return m_Source.get(); }
    CNSOperand* GetDestination() const override { return m_Destination.get(); }
    void SetSource(std::unique_ptr<CNSOperand> a_Operand) override { ReplaceOperand(m_Source, std::move(a_Operand)); }
    void SetDestination(std::unique_ptr<CNSOperand> a_Operand) override
    {
        ReplaceOperand(m_Destination, std::move(a_Operand));
    }
    std::unique_ptr<CNSInstruction> Clone() const override;
    void Execute(CNSExecContext& a_Context) override;
    void Print(std::string& a_Mnemonic, std::string& a_Operands) const override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;

protected:
    CNSMove(int32_t a_Kind, std::unique_ptr<CNSOperand> a_Destination, std::unique_ptr<CNSOperand> a_Source)
        : CNSInstruction(a_Kind), m_Source(std::move(a_Source)), m_Destination(std::move(a_Destination))
    {
    }

    std::unique_ptr<CNSOperand> m_Source;
    std::unique_ptr<CNSOperand> m_Destination;
    int32_t m_Operator = 0;
};

class CNSBinaryOp : public CNSMove
{
public:
    CNSBinaryOp(std::unique_ptr<CNSOperand> a_Destination = nullptr, std::unique_ptr<CNSOperand> a_Right = nullptr,
                int32_t a_Operator = 0, std::unique_ptr<CNSOperand> a_Left = nullptr)
        : CNSMove(NSI_BINARY_OP, std::move(a_Destination), std::move(a_Right)), m_Left(std::move(a_Left))
    {
        m_Operator = a_Operator;
    }
    bool HasSecondSource() const override { return true; }
    CNSOperand* GetSecondSource() const override { return m_Left.get(); }
    void SetSecondSource(std::unique_ptr<CNSOperand> a_Operand) override
    {
        ReplaceOperand(m_Left, std::move(a_Operand));
    }
    std::unique_ptr<CNSInstruction> Clone() const override;
    void Execute(CNSExecContext& a_Context) override;
    void Print(std::string& a_Mnemonic, std::string& a_Operands) const override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;
    int32_t GetOperator() const { return m_Operator; }

private:
    std::unique_ptr<CNSOperand> m_Left;
};

class CNSUnaryOp : public CNSMove
{
public:
    CNSUnaryOp(std::unique_ptr<CNSOperand> a_Destination = nullptr, std::unique_ptr<CNSOperand> a_Source = nullptr,
               int32_t a_Operator = 0)
        : CNSMove(NSI_UNARY_OP, std::move(a_Destination), std::move(a_Source))
    {
        m_Operator = a_Operator;
    }
    std::unique_ptr<CNSInstruction> Clone() const override;
    void Execute(CNSExecContext& a_Context) override;
    void Print(std::string& a_Mnemonic, std::string& a_Operands) const override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;
    int32_t GetOperator() const { return m_Operator; }
};

// The destination is read and written, so it does not count as a destination.
class CNSUpdate : public CNSMove
{
public:
    CNSUpdate(std::unique_ptr<CNSOperand> a_Destination = nullptr, std::unique_ptr<CNSOperand> a_Source = nullptr,
              int32_t a_Operator = 0)
        : CNSMove(NSI_UPDATE, std::move(a_Destination), std::move(a_Source))
    {
        m_Operator = a_Operator;
    }
    bool HasDestination() const override { return false; }
    std::unique_ptr<CNSInstruction> Clone() const override;
    void Execute(CNSExecContext& a_Context) override;
    void Print(std::string& a_Mnemonic, std::string& a_Operands) const override;
    void Write(CNSObjectWriter& a_Writer) const override;
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups) override;
    int32_t GetOperator() const { return m_Operator; }
};

// Peeks the kind byte (0-6, else a load error) and reads that instruction.
std::unique_ptr<CNSInstruction> ReadInstruction(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups);
// The mnemonic padded to 20 characters, then the operand text.
void PrintInstructionLine(std::ostream& a_Stream, const CNSInstruction& a_Instruction);
const char* ConditionName(int32_t a_Condition);
