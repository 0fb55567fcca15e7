// Operands, instructions, their records and listings, and the execute loop.
#include "NSInstruction.h"

#include "NSCallable.h"
#include "NSCodeBlock.h"
#include "NSDataItem.h"
#include "NSItem.h"
#include "NSLog.h"
#include "NSObjectFile.h"
#include "NSOperators.h"
#include "NSRuntimeError.h"
#include "NSValueStack.h"

#include <climits>
#include <stdexcept>
#include <typeinfo>

namespace
{
// The instruction budget shared by every execute loop in the process. A negative value turns
// counting off, zero stops the next instruction with a runtime error, and each instruction run
// while counting takes one off. ReturnFollows also looks at it, because its shortcut would skip a
// counted step.
int64_t s_StepBudget = -1;

// Raises NSERR_BAD_ACCESS with a_What ("read" or "write") as the detail. The base GetValue and
// SetValue call it, so an operand kind that does not override them fails at run time instead of
// returning a value.
[[noreturn]] void BadAccess(const char* a_What)
{
    RaiseRuntimeError(NSERR_BAD_ACCESS, "Operand does not support this access", a_What, "");
}

// A missing operand clones to a missing operand, so Clone never fails. WriteOperand is the place
// that rejects a missing operand.
std::unique_ptr<CNSOperand> CloneOf(const std::unique_ptr<CNSOperand>& a_Operand)
{
    return a_Operand ? a_Operand->Clone() : nullptr;
}

// An object-file record always carries every operand, because the read side always builds one
// through ReadOperand. An instruction with a null operand therefore cannot be written and raises
// std::logic_error.
void WriteOperand(CNSObjectWriter& a_Writer, const std::unique_ptr<CNSOperand>& a_Operand)
{
    if (!a_Operand)
        throw std::logic_error("Nalo-Script instruction without its operand");
    a_Operand->Write(a_Writer);
}

// Listings print "?" for a missing operand, so a half-built instruction can still be shown.
std::string TextOf(const std::unique_ptr<CNSOperand>& a_Operand)
{
    return a_Operand ? a_Operand->Print() : std::string("?");
}

// An operator byte; a code outside its set is a load error.
int32_t ReadOperatorCode(CNSObjectReader& a_Reader, bool a_Unary)
{
    // Reads one byte and checks it against the unary or the binary operator set, as a_Unary
    // chooses. For example, a byte 200 read for a binary operation fails with "binary operator
    // 200".
    const int32_t code = a_Reader.ReadByte();
    if (a_Unary ? !NSIsUnaryOpCode(code) : !NSIsBinaryOpCode(code))
        a_Reader.Fail(NSFormat("%s operator %d", a_Unary ? "unary" : "binary", code));
    return code;
}

// Peeks a record's kind byte, makes the object a_Make gives for it (none for
// an unknown kind, a load error) and reads it.
template <class T, class F>
std::unique_ptr<T> ReadByKind(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups, const char* a_What, F a_Make)
{
    // The kind byte is only peeked, not consumed: each record's own Read (CNSOperand::Read,
    // CNSJump::Read, CNSMove::Read) reads it again into m_Kind. Reading it here would shift every
    // later field by one byte.
    const int32_t kind = a_Reader.PeekByte();
    // a_Make maps a kind to a fresh empty object. Unknown kinds give null, which is reported
    // through Fail with the record name, e.g. "operand kind 9".
    std::unique_ptr<T> object = a_Make(kind);
    if (!object)
        a_Reader.Fail(NSFormat("%s kind %d", a_What, kind));
    // Fills the object from the stream. Item and callable references are only registered in
    // a_Fixups here, not resolved.
    object->Read(a_Reader, a_Fixups);
    return object;
}

// The fast paths of the execute loop. Each answers false, having changed
// nothing, where the checked path must run: it then raises the same error
// (or gives the same result) the instruction's Execute always did. Pops are
// made on a local top first and only made for real once nothing can fail.

int64_t SlotAddress(int64_t a_Frame, const CNSFastOperand& a_Slot)
{
    // A local slot's offset is relative to the current frame base, while a global slot's offset is
    // already absolute. For example, local offset 8 in a frame based at 100 gives 108. The offset
    // is read through its pointer on every call, so the address follows the item's current offset.
    return a_Slot.local ? *a_Slot.offset + a_Frame : *a_Slot.offset;
}

// Reads a source held in one word; a_Top is the top after the pops so far.
inline bool ReadWord(const CNSValueStack& a_Stack, int64_t a_Frame, const CNSFastOperand& a_Operand, int32_t& a_Top,
                     uint32_t& a_Word)
{
    // Only constants, slots and stack pops can be read as a word. Register, call and text sources
    // answer false and send the instruction to its checked Execute.
    switch (a_Operand.kind)
    {
    // A word constant was unpacked at decode time and needs no stack access.
    case CNSFastOperand::WORD: a_Word = a_Operand.word; return true;
    // The load is passed the top after the pops made so far, the same kind of bound the pop case
    // below gives with top + 4.
    case CNSFastOperand::SLOT: return a_Stack.TryLoadWord(SlotAddress(a_Frame, a_Operand), a_Word, a_Top);
    case CNSFastOperand::STACK:
        // Fewer than 4 bytes on the stack: the checked path raises the proper error.
        if (a_Top < 4)
            return false;
        // Pops on the local top only. If a later step fails, the real stack is untouched, and the
        // lowered local is discarded when the instruction goes generic. For example, with top 24
        // this reads bytes 20 to 24 and leaves the local top at 20.
        a_Top -= 4;
        return a_Stack.TryLoadWord(a_Top, a_Word, a_Top + 4);
    default: return false;
    }
}

inline bool ReadDouble(const CNSValueStack& a_Stack, int64_t a_Frame, const CNSFastOperand& a_Operand, int32_t& a_Top,
                       double& a_Value)
{
    // The Double counterpart of ReadWord, using 8-byte pops. A word constant is not accepted here,
    // so an Int constant beside a Double goes the checked way.
    switch (a_Operand.kind)
    {
    case CNSFastOperand::DOUBLE: a_Value = a_Operand.value; return true;
    case CNSFastOperand::SLOT: return a_Stack.TryLoadDouble(SlotAddress(a_Frame, a_Operand), a_Value, a_Top);
    case CNSFastOperand::STACK:
        // Fewer than 8 bytes left: the pop cannot be made here.
        if (a_Top < 8)
            return false;
        a_Top -= 8;
        return a_Stack.TryLoadDouble(a_Top, a_Value, a_Top + 8);
    default: return false;
    }
}

// Whether the destination takes a value of a_Size bytes once the stack is
// cut back to a_Top: a slot below that top, room for a push, or the register.
inline bool Fits(const CNSValueStack& a_Stack, int64_t a_Frame, const CNSFastOperand& a_To, int32_t a_Top,
                 int32_t a_Size)
{
    // The destination is checked before anything is written, so a failed check still leaves the
    // instruction free to go generic.
    switch (a_To.kind)
    {
    case CNSFastOperand::SLOT:
    {
        // The slot must lie wholly below the cut-back top, so the store cannot land in bytes that
        // this instruction's pops have just freed. For example, with a top of 16, a 4-byte slot at
        // 12 fits and one at 14 does not.
        const int64_t address = SlotAddress(a_Frame, a_To);
        return address >= 0 && address + a_Size <= a_Top;
    }
    // A push needs a_Size bytes of room above the cut-back top, within the stack's capacity.
    case CNSFastOperand::STACK: return static_cast<int64_t>(a_Top) + a_Size <= a_Stack.GetCapacity();
    // The register takes a value of any size.
    case CNSFastOperand::REGISTER: return true;
    default: return false;
    }
}

// The Int operations of EvaluateBinary that cannot fail; the power and the
// divisions that would raise go the checked way.
inline bool FastInt(int32_t a_Code, int32_t l, int32_t r, uint32_t& a_Result)
{
    // Add, multiply and subtract work on unsigned copies, so overflow wraps with no undefined
    // behaviour. For example, INT_MAX + 1 gives the bits of INT_MIN.
    const uint32_t ul = static_cast<uint32_t>(l);
    const uint32_t ur = static_cast<uint32_t>(r);
    switch (a_Code)
    {
    case NSBOP_ADD: a_Result = ul + ur; return true;
    case NSBOP_MUL: a_Result = ul * ur; return true;
    case NSBOP_SUB: a_Result = ul - ur; return true;
    // Both division codes give a truncated integer quotient here: 7 / 2 is 3 and -7 / 2 is -3.
    case NSBOP_DIV:
    case NSBOP_IDIV:
        // A zero divisor, and INT_MIN / -1 (which overflows in C++), are left to EvaluateBinary.
        if (r == 0 || (l == INT_MIN && r == -1))
            return false;
        a_Result = static_cast<uint32_t>(l / r);
        return true;
    // The remainder takes the sign of the dividend, as C++ % does: -7 % 3 is -1.
    case NSBOP_MOD:
        if (r == 0 || (l == INT_MIN && r == -1))
            return false;
        a_Result = static_cast<uint32_t>(l % r);
        return true;
    // Comparisons give a truth word of 1 or 0.
    case NSBOP_GE: a_Result = l >= r; return true;
    case NSBOP_LE: a_Result = l <= r; return true;
    case NSBOP_GT: a_Result = l > r; return true;
    case NSBOP_LT: a_Result = l < r; return true;
    case NSBOP_EQ: a_Result = l == r; return true;
    case NSBOP_NE: a_Result = l != r; return true;
    // OR and AND are logical, not bitwise: 2 OR 0 gives 1, and 2 AND 4 gives 1.
    case NSBOP_OR: a_Result = l != 0 || r != 0; return true;
    case NSBOP_AND: a_Result = l != 0 && r != 0; return true;
    // Any other code, the power among them, answers false and runs the checked way.
    default: return false;
    }
}

// Double arithmetic giving a Double; MOD, DIV and the power go the checked way.
inline bool FastDouble(int32_t a_Code, double l, double r, double& a_Result)
{
    switch (a_Code)
    {
    case NSBOP_ADD: a_Result = l + r; return true;
    case NSBOP_MUL: a_Result = l * r; return true;
    case NSBOP_SUB: a_Result = l - r; return true;
    // A Double quotient is taken directly, with no check on the divisor.
    case NSBOP_DIV: a_Result = l / r; return true;
    default: return false;
    }
}

// Double comparisons, giving an Int truth word.
inline bool FastCompare(int32_t a_Code, double l, double r, uint32_t& a_Result)
{
    // Results follow IEEE comparison: with a NaN on either side, only NE gives 1.
    switch (a_Code)
    {
    case NSBOP_GE: a_Result = l >= r; return true;
    case NSBOP_LE: a_Result = l <= r; return true;
    case NSBOP_GT: a_Result = l > r; return true;
    case NSBOP_LT: a_Result = l < r; return true;
    case NSBOP_EQ: a_Result = l == r; return true;
    case NSBOP_NE: a_Result = l != r; return true;
    default: return false;
    }
}

// A callable that a call operand runs with Invoke: no event handler, whose
// unqualified call dispatches on the object and whose qualified one does not.
const CNSCallable* PlainCallee(const CNSOperand* a_Operand)
{
    // The source must be a call operand naming an item that is a callable.
    if (!a_Operand || a_Operand->GetKind() != NSO_CALL || !a_Operand->GetItem() ||
        !a_Operand->GetItem()->IsCallable())
        return nullptr;
    const auto* callable = static_cast<const CNSCallable*>(a_Operand->GetItem());
    // An event handler is excluded because CNSCallOperand::GetValue runs RunBody for an
    // unqualified call to it instead of Invoke. A fast call through Invoke would therefore behave
    // differently.
    return callable->IsEventHandler() ? nullptr : callable;
}

// Classifies an operand once, at decode time, into the shape the fast forms read and write.
// Anything that matches no case keeps the default kind, which every fast check rejects.
CNSFastOperand FastOperand(CNSOperand* a_Operand)
{
    CNSFastOperand fast;
    // The original operand is kept so that FastValue and FastPut can fall back to its own GetValue
    // and SetValue.
    fast.operand = a_Operand;
    if (const auto* constant = dynamic_cast<const CNSConstOperand*>(a_Operand))
    {
        const CNSVnt& value = constant->GetConstValue();
        // The constant's own type tag is kept so that WordTag can rebuild the value for the
        // register.
        fast.type = value.GetType();
        if (value.IsDbl())
        {
            fast.kind = CNSFastOperand::DOUBLE;
            fast.value = value.GetDouble();
        }
        else if (!value.IsStr())
        {
            // A text constant gets neither kind. Text forms read the string from the instruction's
            // own constant operand instead.
            fast.kind = CNSFastOperand::WORD;
            fast.word = value.GetWord();
        }
        return fast;
    }
    if (const auto* stack = dynamic_cast<const CNSStackOperand*>(a_Operand))
    {
        fast.kind = CNSFastOperand::STACK;
        // The type is the one the pop produces, which decides whether the value counts as Int,
        // Double or text.
        fast.type = stack->GetType();
        return fast;
    }
    if (dynamic_cast<const CNSRegisterOperand*>(a_Operand))
    {
        fast.kind = CNSFastOperand::REGISTER;
        return fast;
    }
    // The exact type match leaves any subclass of CNSCallOperand, which may read differently, on
    // the generic path.
    if (const CNSCallable* callee = PlainCallee(a_Operand); callee && typeid(*a_Operand) == typeid(CNSCallOperand))
    {
        fast.kind = CNSFastOperand::CALL;
        fast.callee = const_cast<CNSCallable*>(callee);
        // Only an exact CNSFunction is marked script. The loop runs such a callee in a frame of
        // its own rather than through a nested Invoke.
        fast.script = typeid(*callee) == typeid(CNSFunction);
        return fast;
    }
    // A non-item operand, or an item operand whose fixup left it null, keeps the default kind.
    const auto* item = dynamic_cast<const CNSItemOperand*>(a_Operand);
    CNSItem* target = item ? item->GetItem() : nullptr;
    if (!target)
        return fast;
    // Exactly these classes read and write their slot with the value stack's
    // typed operations; every other data item keeps its own accessors.
    if (typeid(*target) == typeid(CNSVariable))
    {
        const auto* variable = static_cast<const CNSVariable*>(target);
        fast.kind = CNSFastOperand::SLOT;
        // A variable's slot may be frame-relative or absolute, as IsLocal says.
        fast.local = variable->IsLocal();
        // The address of the offset is stored, not its value, so SlotAddress reads the current
        // offset each time.
        fast.offset = variable->GetOffsetAddress();
        fast.type = variable->GetType().GetCode();
    }
    else if (typeid(*target) == typeid(CNSArgument))
    {
        const auto* argument = static_cast<const CNSArgument*>(target);
        fast.kind = CNSFastOperand::SLOT;
        // An argument always lives in the caller-made frame, so its offset is frame-relative.
        fast.local = true;
        fast.offset = argument->GetOffsetAddress();
        fast.type = argument->GetType().GetCode();
    }
    return fast;
}

bool IsSlotOrStack(const CNSFastOperand& a_Operand)
{
    return a_Operand.kind == CNSFastOperand::SLOT || a_Operand.kind == CNSFastOperand::STACK;
}

// The tag of the value a word source reads as: a constant keeps its own, a
// slot or popped value of type Class is a Class, any other an Int.
int32_t WordTag(const CNSFastOperand& a_Operand)
{
    // For example, a Bool constant keeps its own tag, a Class-typed slot reads as a handle, and
    // any other slot word reads as an Int.
    if (a_Operand.kind == CNSFastOperand::WORD)
        return a_Operand.type;
    return a_Operand.type == NST_CLASS ? NST_CLASS : NST_INT;
}

// Reads as an Int value: EvaluateBinary then takes the Int operation.
bool IsIntValue(const CNSFastOperand& a_Operand)
{
    // A word constant counts as Int only if it is tagged Int.
    if (a_Operand.kind == CNSFastOperand::WORD)
        return a_Operand.type == NST_INT;
    // A slot or pop of any type other than Double, String or Class counts as Int for the fast
    // arithmetic. Constants, the register and calls never do, unless they are word constants.
    return IsSlotOrStack(a_Operand) && a_Operand.type != NST_DOUBLE && a_Operand.type != NST_STRING &&
           a_Operand.type != NST_CLASS;
}

bool IsDoubleValue(const CNSFastOperand& a_Operand)
{
    // Either a Double constant or a Double-typed slot or pop.
    return a_Operand.kind == CNSFastOperand::DOUBLE || (IsSlotOrStack(a_Operand) && a_Operand.type == NST_DOUBLE);
}

// Any value held in one word: moved, pushed and tested as that word.
bool IsWordValue(const CNSFastOperand& a_Operand)
{
    // Class handles count as word values here, so moves and jump tests take them, though
    // arithmetic does not.
    return a_Operand.kind == CNSFastOperand::WORD ||
           (IsSlotOrStack(a_Operand) && a_Operand.type != NST_DOUBLE && a_Operand.type != NST_STRING);
}

// A destination the fast forms write: a plain slot, a push or the register.
bool IsFastDestination(const CNSFastOperand& a_Operand)
{
    return a_Operand.kind == CNSFastOperand::SLOT || a_Operand.kind == CNSFastOperand::STACK ||
           a_Operand.kind == CNSFastOperand::REGISTER;
}

// Takes the Int form where both sides read as Int values, else the Double
// form where both read as Doubles; answers whether either was taken.
bool PickByValues(CNSFastForm& a_Fast, uint8_t a_IntOp, uint8_t a_DoubleOp)
{
    // Both sides must agree. An Int beside a Double matches neither form, and the op stays as it
    // was (GENERIC from DecodeFast).
    if (IsIntValue(a_Fast.left) && IsIntValue(a_Fast.right))
        a_Fast.op = a_IntOp;
    else if (IsDoubleValue(a_Fast.left) && IsDoubleValue(a_Fast.right))
        a_Fast.op = a_DoubleOp;
    else
        return false;
    return true;
}

// The loop's two ways out with an error, kept out of its body.
[[noreturn]] [[gnu::noinline]] [[gnu::cold]] void LeftTheBlock()
{
    // Reached when the instruction pointer leaves the current block. The loop sets m_Ip to the
    // offending value first, so the report names it.
    throw std::out_of_range("invalid vector<T> subscript");
}

[[noreturn]] [[gnu::noinline]] [[gnu::cold]] void BudgetExhausted()
{
    // Reached before a counted instruction when the budget is already zero.
    RaiseRuntimeError(NSERR_BAD_ACCESS, "Step budget exhausted", "", "");
}

// Whether the instruction at the pointer is a plain return: a result just
// put in the register is mostly followed by one, which then needs no turn of
// the loop of its own (only without a step budget, which counts each step).
inline bool ReturnFollows(const std::unique_ptr<CNSInstruction>* a_Code, uint32_t a_Count, int32_t a_Ip)
{
    // Only a pointer inside the block can name a following instruction.
    if (s_StepBudget >= 0 || static_cast<uint32_t>(a_Ip) >= a_Count)
        return false;
    const CNSInstruction& next = *a_Code[a_Ip];
    // The next instruction must already be decoded. An undecoded one reads UNDECODED, answers
    // false and takes its own turn once. A jump to NS_IP_STOP is what CNSJump::Print lists as RET.
    return next.m_Fast.op == CNSFastForm::JUMP && static_cast<const CNSJump&>(next).GetTarget() == NS_IP_STOP;
}

// Stores a word result once Fits said it may: the pops are made first.
inline void PutWord(CNSValueStack& a_Stack, int64_t a_Frame, CNSVnt& a_R0, const CNSFastOperand& a_To, int32_t a_Top,
                    uint32_t a_Word, int32_t a_Tag)
{
    // The pops go first, so a pushed result lands where the popped operands were. For example,
    // with two stack Ints at top 16, the local top is 8, the drop goes to 8, and the push leaves
    // 12. The Try results are not checked because Fits already said the store succeeds.
    a_Stack.DropTo(a_Top);
    if (a_To.kind == CNSFastOperand::SLOT)
        a_Stack.TryStoreWord(SlotAddress(a_Frame, a_To), a_Word);
    else if (a_To.kind == CNSFastOperand::STACK)
        a_Stack.TryPushWord(a_Word);
    else
        a_R0 = CNSVnt::FromWord(a_Tag, a_Word);
}

inline void PutDouble(CNSValueStack& a_Stack, int64_t a_Frame, CNSVnt& a_R0, const CNSFastOperand& a_To,
                      int32_t a_Top, double a_Value)
{
    // The Double version of PutWord: pops first, then an 8-byte store, a push or a Double register
    // value.
    a_Stack.DropTo(a_Top);
    if (a_To.kind == CNSFastOperand::SLOT)
        a_Stack.TryStoreDouble(SlotAddress(a_Frame, a_To), a_Value);
    else if (a_To.kind == CNSFastOperand::STACK)
        a_Stack.TryPushDouble(a_Value);
    else
        a_R0 = CNSVnt(a_Value);
}

// A slot with a constant, pushed or stored in a slot, gets a form of its own.
void NarrowBinaryInt(CNSFastForm& a_Fast)
{
    // Only an Int operation of a slot with a word constant is narrowed. A register destination
    // stays on the general BINARY_INT form.
    if (a_Fast.op != CNSFastForm::BINARY_INT || a_Fast.left.kind != CNSFastOperand::SLOT ||
        a_Fast.right.kind != CNSFastOperand::WORD)
        return;
    if (a_Fast.to.kind == CNSFastOperand::STACK && (a_Fast.code == NSBOP_ADD || a_Fast.code == NSBOP_SUB))
    {
        // n - k pushes n + (0 - k): the same bits in wrapping arithmetic.
        a_Fast.op = CNSFastForm::PUSH_INT_SLOT_PLUS_WORD;
        // For example, n - 3 stores the addend 0u - 3, which is 4294967293, and adding it wraps to
        // n - 3. The push form then needs no operator switch at run time.
        a_Fast.addend = a_Fast.code == NSBOP_ADD ? a_Fast.right.word : 0u - a_Fast.right.word;
    }
    else if (a_Fast.to.kind == CNSFastOperand::STACK)
        a_Fast.op = CNSFastForm::BINARY_INT_SLOT_WORD_PUSH;
    else if (a_Fast.to.kind == CNSFastOperand::SLOT)
        a_Fast.op = CNSFastForm::BINARY_INT_SLOT_WORD_STORE;
}

// Text + text with the left text a temporary on top of the stack: the join
// is made in that temporary, and a String slot it goes to takes it over.
void DecodeTextJoin(CNSFastForm& a_Fast, const CNSBinaryOp& a_Binary)
{
    // The left text must be a String already on top of the stack, so it can be extended in place.
    if (a_Fast.left.kind != CNSFastOperand::STACK || a_Fast.left.type != NST_STRING)
        return;
    // GetSource is the right operand, so a text constant there is what gets appended.
    const auto* constant = dynamic_cast<const CNSConstOperand*>(a_Binary.GetSource());
    const bool constantText = constant && constant->GetConstValue().IsStr();
    if (constantText)
        a_Fast.text = constant->GetConstValue().GetString();
    // A pushed result with a constant right: the constant is appended to the text on top, and
    // nothing is popped.
    if (a_Fast.to.kind == CNSFastOperand::STACK && constantText)
        a_Fast.op = CNSFastForm::APPEND_TEXT_ON_STACK;
    else if (a_Fast.to.kind == CNSFastOperand::STACK && a_Fast.right.kind == CNSFastOperand::STACK &&
             a_Fast.right.type == NST_STRING)
        a_Fast.op = CNSFastForm::JOIN_STACK_TEXTS;
    else if (a_Fast.to.kind == CNSFastOperand::SLOT && a_Fast.to.type == NST_STRING && constantText)
        a_Fast.op = CNSFastForm::MOVE_STACK_TEXT;
}

void DecodeFast(CNSInstruction& a_Instruction)
{
    CNSFastForm& fast = a_Instruction.m_Fast;
    // The form is reset and starts as GENERIC, so an instruction is decoded once and anything
    // matched by no case below runs its own Execute. Each case also checks the class with
    // dynamic_cast, so a kind byte that does not match its class stays generic.
    fast = CNSFastForm();
    fast.op = CNSFastForm::GENERIC;
    switch (a_Instruction.GetKind())
    {
    case NSI_JUMP:
        if (dynamic_cast<CNSJump*>(&a_Instruction))
            fast.op = CNSFastForm::JUMP;
        break;
    case NSI_JUMP_IF:
        if (auto* jump = dynamic_cast<CNSJumpIf*>(&a_Instruction))
        {
            // The jump's only source must be readable as one word.
            fast.left = FastOperand(jump->GetSource());
            if (IsWordValue(fast.left))
                fast.op = CNSFastForm::JUMP_IF_WORD;
        }
        break;
    case NSI_JUMP_COMPARE:
        if (auto* jump = dynamic_cast<CNSJumpCompare*>(&a_Instruction))
        {
            fast.code = jump->GetOperator();
            // The source is the right operand and the second source the left, the order in which
            // CNSJumpCompare::Execute reads them.
            fast.right = FastOperand(jump->GetSource());
            fast.left = FastOperand(jump->GetSecondSource());
            PickByValues(fast, CNSFastForm::COMPARE_INT, CNSFastForm::COMPARE_DOUBLE);
            // A slot against a word constant needs no pops and no cut of the stack.
            if (fast.op == CNSFastForm::COMPARE_INT && fast.left.kind == CNSFastOperand::SLOT &&
                fast.right.kind == CNSFastOperand::WORD)
                fast.op = CNSFastForm::COMPARE_INT_SLOT_WORD;
            // The jump is taken when the truth word is non-zero exactly when
            // the condition is NZ; GE and LE are the negations of LT and GT.
            const bool nonZero = jump->GetCondition() != 0;
            // The target is copied into the form so the narrowed compare forms can jump without
            // casting the instruction.
            fast.target = jump->GetTarget();
            if (fast.op == CNSFastForm::COMPARE_INT_SLOT_WORD)
            {
                switch (fast.code)
                {
                // For example, "i < 10, NZ" jumps when (i < 10) is true. "i >= 10, NZ" uses the
                // same less-than test but jumps when it is false. A Z condition flips the sense of
                // either.
                case NSBOP_LT: fast.op = CNSFastForm::COMPARE_INT_SLOT_LESS_WORD; fast.sense = nonZero; break;
                case NSBOP_GE: fast.op = CNSFastForm::COMPARE_INT_SLOT_LESS_WORD; fast.sense = !nonZero; break;
                case NSBOP_GT: fast.op = CNSFastForm::COMPARE_INT_SLOT_GREATER_WORD; fast.sense = nonZero; break;
                case NSBOP_LE: fast.op = CNSFastForm::COMPARE_INT_SLOT_GREATER_WORD; fast.sense = !nonZero; break;
                default: break;
                }
            }
        }
        break;
    case NSI_MOVE:
        if (auto* move = dynamic_cast<CNSMove*>(&a_Instruction))
        {
            fast.right = FastOperand(move->GetSource());
            fast.to = FastOperand(move->GetDestination());
            // A call among the sources takes the call form, whatever the destination.
            if (fast.right.kind == CNSFastOperand::CALL)
                fast.op = CNSFastForm::CALL;
            else if (fast.to.kind == CNSFastOperand::STACK && fast.right.kind == CNSFastOperand::SLOT &&
                     fast.right.type == NST_STRING)
                fast.op = CNSFastForm::PUSH_SLOT_TEXT;
            else if (fast.to.kind == CNSFastOperand::SLOT && fast.to.type == NST_STRING &&
                     fast.right.kind == CNSFastOperand::STACK && fast.right.type == NST_STRING)
                fast.op = CNSFastForm::MOVE_STACK_TEXT;
            else if (fast.to.kind == CNSFastOperand::STACK && IsWordValue(fast.right))
                fast.op = CNSFastForm::PUSH_WORD;
            else if (fast.to.kind == CNSFastOperand::REGISTER && fast.right.kind == CNSFastOperand::SLOT &&
                     IsWordValue(fast.right))
                fast.op = CNSFastForm::MOVE_SLOT_WORD_TO_REGISTER;
            else if (IsFastDestination(fast.to) && IsWordValue(fast.right))
                fast.op = CNSFastForm::MOVE_WORD;
            else if ((fast.to.kind == CNSFastOperand::SLOT || fast.to.kind == CNSFastOperand::REGISTER) &&
                     IsDoubleValue(fast.right))
                fast.op = CNSFastForm::MOVE_DOUBLE;
        }
        break;
    case NSI_BINARY_OP:
        if (auto* binary = dynamic_cast<CNSBinaryOp*>(&a_Instruction))
        {
            fast.code = binary->GetOperator();
            fast.right = FastOperand(binary->GetSource());
            fast.left = FastOperand(binary->GetSecondSource());
            fast.to = FastOperand(binary->GetDestination());
            // A call on either side routes the whole operation through StepCallForm.
            if (fast.right.kind == CNSFastOperand::CALL || fast.left.kind == CNSFastOperand::CALL)
                fast.op = CNSFastForm::CALL;
            else if (IsFastDestination(fast.to))
                PickByValues(fast, CNSFastForm::BINARY_INT, CNSFastForm::BINARY_DOUBLE);
            NarrowBinaryInt(fast);
            // Text joins are tried only when no numeric form matched.
            if (fast.op == CNSFastForm::GENERIC && fast.code == NSBOP_ADD)
                DecodeTextJoin(fast, *binary);
        }
        break;
    case NSI_UNARY_OP:
        if (auto* unary = dynamic_cast<CNSUnaryOp*>(&a_Instruction))
        {
            fast.right = FastOperand(unary->GetSource());
            fast.to = FastOperand(unary->GetDestination());
            // Only the Int-to-String cast, with its result pushed, has a fast form.
            if (unary->GetOperator() == NSUOP_CAST_I_S && fast.to.kind == CNSFastOperand::STACK &&
                IsWordValue(fast.right))
                fast.op = CNSFastForm::INT_TO_TEXT;
        }
        break;
    case NSI_UPDATE:
        if (auto* update = dynamic_cast<CNSUpdate*>(&a_Instruction))
        {
            // The destination is read as the left operand and written.
            fast.code = update->GetOperator();
            fast.right = FastOperand(update->GetSource());
            fast.to = FastOperand(update->GetDestination());
            // An update reads its destination as the left side and writes the result back to it.
            fast.left = fast.to;
            // Only slot destinations are decoded; anything else runs Execute.
            if (fast.to.kind != CNSFastOperand::SLOT)
                break;
            if (PickByValues(fast, CNSFastForm::BINARY_INT, CNSFastForm::BINARY_DOUBLE))
            {
                NarrowBinaryInt(fast);
                break;
            }
            // A String slot with += takes either a constant text or a popped text.
            if (fast.to.type == NST_STRING && fast.code == NSBOP_ADD)
            {
                const auto* constant = dynamic_cast<const CNSConstOperand*>(update->GetSource());
                if (constant && constant->GetConstValue().IsStr())
                {
                    fast.text = constant->GetConstValue().GetString();
                    fast.op = CNSFastForm::APPEND_TEXT;
                }
                else if (fast.right.kind == CNSFastOperand::STACK && fast.right.type == NST_STRING)
                {
                    fast.op = CNSFastForm::APPEND_STACK_TEXT;
                }
            }
        }
        break;
    default: break;
    }
}
}  // namespace

void NSSetStepBudget(int64_t a_Steps)
{
    // For example, a budget of 3 lets three more instructions run across all loops, and the fourth
    // raises. A negative value turns counting off again.
    s_StepBudget = a_Steps;
}

// A source of a call form: a call runs straight through its callable.
[[gnu::always_inline]] inline CNSVnt CNSExecContext::FastValue(const CNSFastOperand& a_Operand)
{
    // A plain callee is run straight through Invoke, which PlainCallee allowed only where that
    // matches the operand's own GetValue.
    if (a_Operand.kind == CNSFastOperand::CALL)
        return a_Operand.callee->Invoke(m_Stack);
    // Any other source reads through its operand, and a stack operand pops here.
    return a_Operand.operand->GetValue(*this);
}

[[gnu::always_inline]] inline void CNSExecContext::FastPut(const CNSFastOperand& a_To, CNSVnt&& a_Value)
{
    switch (a_To.kind)
    {
    // The register takes the value over.
    case CNSFastOperand::REGISTER: m_R0 = std::move(a_Value); break;
    case CNSFastOperand::STACK: m_Stack.PushValue(a_Value); break;
    case CNSFastOperand::SLOT:
    {
        // A number goes straight into a slot that is there; anything else
        // (a text, a slot off the stack) through the item, which raises.
        const int64_t address = SlotAddress(m_FrameBase, a_To);
        // A Double is stored raw; a non-text word is stored as its word. The store fails for a
        // slot that is not on the stack.
        if (a_Value.IsDbl() ? m_Stack.TryStoreDouble(address, a_Value.GetRawDouble())
                            : !a_Value.IsStr() && m_Stack.TryStoreWord(address, a_Value.GetWord()))
            break;
        // A text, or a slot the direct store refused, goes through the operand's SetValue, which
        // raises where the access is bad.
        a_To.operand->SetValue(*this, a_Value);
        break;
    }
    // Sinks and any other destination write through the operand.
    default: a_To.operand->SetValue(*this, a_Value); break;
    }
}

namespace
{
// The caller of a script frame that runs inside an execute loop: where the
// caller goes on, and the call instruction it is in the middle of.
struct CCaller
{
    // The caller's block and length, restored when the callee returns.
    const std::unique_ptr<CNSInstruction>* code = nullptr;
    uint32_t count = 0;
    int32_t ip = 0;  // the instruction after the call
    // The caller's frame base.
    int32_t frame = 0;
    // The instruction whose remaining steps run once the callee's result is in the register.
    CNSInstruction* instruction = nullptr;
    // The function now running for this record. In phase 2 it is the left source's callee.
    CNSFunction* callee = nullptr;
    uint8_t phase = 0;  // the step of the call form the callee's result goes on with
    CNSVnt r0;          // the caller's register
    CNSVnt right;       // phase 2: the value of the right source
};

// The frame stack of all execute loops (a host call may run scripts again,
// in a loop of its own, which takes the records above its caller's). Each
// record counts in the call depth, which bounds how many there are.
CCaller s_Callers[NS_MAX_CALL_DEPTH];
// The number of live records. Run records it as its base, and RunLoop's returns and UnwindCalls
// never go below that base.
int32_t s_CallerCount = 0;
}  // namespace

// A move or binary operation with script calls among its sources, in
// Execute's order: the right (or only) source, the left, the operation, the
// store. a_Phase says how far it got: 0 nothing yet, 1 a_Value is the right
// source's value, 2 a_Value is the left's and a_Right the right's. A source
// that is a plain script call is not run here: the answer is that function,
// with a_Phase set to the step its result goes on with; null when the
// instruction is done.
CNSFunction* CNSExecContext::StepCallForm(const CNSFastForm& a_Fast, bool a_Binary, uint8_t& a_Phase,
                                          CNSVnt& a_Right, CNSVnt&& a_Value)
{
    // For example, in f(x) + g(y) with both calls scripts, the right source g runs first (phase
    // 1). Its result is kept as right while f runs (phase 2), and f's result is the left side of
    // the operation.
    switch (a_Phase)
    {
    case 0:
        // A script callee is not run here: the loop enters its frame and comes back with its
        // result in phase 1.
        if (a_Fast.right.script)
        {
            a_Phase = 1;
            return static_cast<CNSFunction*>(a_Fast.right.callee);
        }
        // A native call, or any other source, is evaluated at once.
        a_Value = FastValue(a_Fast.right);
        [[fallthrough]];
    case 1:
        if (!a_Binary)
        {
            // A move is complete once its single source is stored.
            FastPut(a_Fast.to, std::move(a_Value));
            return nullptr;
        }
        a_Right = std::move(a_Value);
        // The right value is held in a_Right across the left callee's frame.
        if (a_Fast.left.script)
        {
            a_Phase = 2;
            return static_cast<CNSFunction*>(a_Fast.left.callee);
        }
        a_Value = FastValue(a_Fast.left);
        break;
    default: break;
    }
    // In phase 2, a_Value holds the left source's result.
    const CNSVnt& left = a_Value;
    uint32_t result;
    // An Int left side with a non-failing operator stays on the fast Int route. Anything else goes
    // to EvaluateBinary, which handles every type and raises the errors.
    if (left.IsInt() &&
        FastInt(a_Fast.code, static_cast<int32_t>(left.GetWord()), static_cast<int32_t>(a_Right.GetWord()), result))
        FastPut(a_Fast.to, CNSVnt(static_cast<int32_t>(result)));
    else
        FastPut(a_Fast.to, EvaluateBinary(a_Fast.code, left, a_Right));
    // The held right value is released, so a text or handle is not kept alive by the loop's local
    // or the record.
    a_Right = CNSVnt();
    return nullptr;
}

void CNSExecContext::Run(const CNSCodeBlock& a_Code)
{
    // The caller records at or above this count belong to this run. A script called back from the
    // host runs its own Run with a higher base.
    const int32_t base = s_CallerCount;
    try
    {
        RunLoop(a_Code, base);
    }
    catch (...)
    {
        // Any exception first drops the records this run pushed, then propagates unchanged.
        UnwindCalls(base);
        throw;
    }
}

// After an error in a frame run inside the loop: the frames above a_Base
// are gone (their values stay on the stack for the host to cut back), and
// the context is the outermost caller's again, as it was at the call.
void CNSExecContext::UnwindCalls(int32_t a_Base)
{
    // Nothing was entered inside the loop, so the context is already the outer one.
    if (s_CallerCount <= a_Base)
        return;
    // The lowest record of this run holds the outermost caller's resume point, frame and register.
    CCaller& outer = s_Callers[a_Base];
    m_Ip = outer.ip;
    m_FrameBase = outer.frame;
    m_R0 = std::move(outer.r0);
    while (s_CallerCount > a_Base)
    {
        // Records are popped from the top, and each LeaveCall balances the EnterCall made when the
        // record was pushed.
        CCaller& caller = s_Callers[--s_CallerCount];
        // Held values are released so they do not outlive the failed run.
        caller.r0 = CNSVnt();
        caller.right = CNSVnt();
        CNSFunction::LeaveCall();
    }
}

void CNSExecContext::RunLoop(const CNSCodeBlock& a_Code, int32_t a_Base)
{
    // The block, pointer and frame are kept in locals for speed. m_Ip and m_FrameBase are synced
    // only where code outside the loop can see them: errors, Execute, calls and returns.
    const std::unique_ptr<CNSInstruction>* code = a_Code.Instructions().data();
    uint32_t count = static_cast<uint32_t>(a_Code.Instructions().size());
    CNSValueStack& stack = m_Stack;
    int64_t frame = m_FrameBase;
    int32_t ip = m_Ip;
    CNSInstruction* instruction;
    CNSFunction* callee;
    uint8_t phase;
    CNSVnt right;
    CNSVnt value;
    // A callee's frame starts at the top, after its locals are pushed.
    auto startFrame = [&](CNSFunction* a_Callee) {
        // The local and the member frame are both set, because operands read m_FrameBase through
        // the context.
        frame = stack.GetTop();
        m_FrameBase = stack.GetTop();
        a_Callee->EnterFrame(stack);
        // From here on the loop runs the callee's body from its first instruction.
        const auto& body = a_Callee->GetCode().Instructions();
        code = body.data();
        count = static_cast<uint32_t>(body.size());
        ip = 0;
    };
    // The caller's frame again, its record gone.
    auto backToCaller = [&](const CCaller& a_Caller) {
        // The record's slot is only released, not cleared, so the caller may read phase and right
        // from it after this call.
        --s_CallerCount;
        // Balances the EnterCall made when the record was pushed.
        CNSFunction::LeaveCall();
        code = a_Caller.code;
        count = a_Caller.count;
        ip = a_Caller.ip;
        // m_Ip and m_FrameBase must match the caller again before any Execute or error.
        m_Ip = ip;
        frame = a_Caller.frame;
        m_FrameBase = a_Caller.frame;
    };
    for (;;)
    {
        const int32_t at = ip;
        // The cast to unsigned makes a negative pointer fail the same test.
        if (static_cast<uint32_t>(at) >= count)
        {
            m_Ip = at;
            LeftTheBlock();
        }
        if (s_StepBudget >= 0)
        {
            // An exhausted budget stays exhausted until the host sets a new one.
            if (s_StepBudget == 0)
            {
                // The pointer names the instruction that did not run.
                m_Ip = at;
                BudgetExhausted();
            }
            // Counts the instruction that is about to run.
            --s_StepBudget;
        }
        // ip is advanced before the instruction runs, so a jump overwrites it and a fall-through
        // needs no extra step.
        instruction = code[at].get();
        ip = at + 1;
        const CNSFastForm& fast = instruction->m_Fast;
        // Decoding happens on first use and is cached in the instruction's form.
        if (fast.op == CNSFastForm::UNDECODED)
            DecodeFast(*instruction);
        // The local top that the fast reads pop on. The real stack changes only through DropTo or
        // a push.
        int32_t top = stack.GetTop();
        switch (fast.op)
        {
        // A jump to NS_IP_STOP reaches the return handling at finished.
        case CNSFastForm::JUMP: ip = static_cast<CNSJump*>(instruction)->GetTarget(); break;
        case CNSFastForm::JUMP_IF_WORD:
        {
            uint32_t word;
            if (!ReadWord(stack, frame, fast.left, top, word))
                goto generic;
            // The pop becomes real only after the word was read.
            stack.DropTo(top);
            auto* jump = static_cast<CNSJumpIf*>(instruction);
            if (jump->Taken(word))
                ip = jump->GetTarget();
            break;
        }
        case CNSFastForm::COMPARE_INT:
        {
            // The right source is popped first, as in Execute: the left was pushed first and lies
            // beneath it.
            uint32_t right, left, result;
            if (!ReadWord(stack, frame, fast.right, top, right) || !ReadWord(stack, frame, fast.left, top, left) ||
                !FastInt(fast.code, static_cast<int32_t>(left), static_cast<int32_t>(right), result))
                goto generic;
            stack.DropTo(top);
            // The cast is valid because CNSJumpCompare is a CNSJumpIf.
            auto* jump = static_cast<CNSJumpIf*>(instruction);
            if (jump->Taken(result))
                ip = jump->GetTarget();
            break;
        }
        case CNSFastForm::COMPARE_INT_SLOT_WORD:
        {
            uint32_t left, result;
            // Nothing is popped, so there is no DropTo.
            if (!stack.TryLoadWord(SlotAddress(frame, fast.left), left) ||
                !FastInt(fast.code, static_cast<int32_t>(left), static_cast<int32_t>(fast.right.word), result))
                goto generic;
            auto* jump = static_cast<CNSJumpIf*>(instruction);
            if (jump->Taken(result))
                ip = jump->GetTarget();
            break;
        }
        case CNSFastForm::COMPARE_INT_SLOT_LESS_WORD:
        {
            uint32_t left;
            if (!stack.TryLoadWord(SlotAddress(frame, fast.left), left))
                goto generic;
            // For example, with i = 3, constant 10 and sense true, 3 < 10 is true, so the jump is
            // taken.
            if ((static_cast<int32_t>(left) < static_cast<int32_t>(fast.right.word)) == fast.sense)
                ip = fast.target;
            break;
        }
        case CNSFastForm::COMPARE_INT_SLOT_GREATER_WORD:
        {
            uint32_t left;
            if (!stack.TryLoadWord(SlotAddress(frame, fast.left), left))
                goto generic;
            if ((static_cast<int32_t>(left) > static_cast<int32_t>(fast.right.word)) == fast.sense)
                ip = fast.target;
            break;
        }
        case CNSFastForm::PUSH_INT_SLOT_PLUS_WORD:
        {
            uint32_t left;
            // A failed push leaves nothing changed, so the checked path can run.
            if (!stack.TryLoadWord(SlotAddress(frame, fast.left), left) || !stack.TryPushWord(left + fast.addend))
                goto generic;
            break;
        }
        case CNSFastForm::BINARY_INT_SLOT_WORD_PUSH:
        {
            uint32_t left, result;
            if (!stack.TryLoadWord(SlotAddress(frame, fast.left), left) ||
                !FastInt(fast.code, static_cast<int32_t>(left), static_cast<int32_t>(fast.right.word), result) ||
                !stack.TryPushWord(result))
                goto generic;
            break;
        }
        case CNSFastForm::BINARY_INT_SLOT_WORD_STORE:
        {
            uint32_t left, result;
            // Each step can refuse, and the store comes last, so a refusal leaves everything as it
            // was.
            if (!stack.TryLoadWord(SlotAddress(frame, fast.left), left) ||
                !FastInt(fast.code, static_cast<int32_t>(left), static_cast<int32_t>(fast.right.word), result) ||
                !stack.TryStoreWord(SlotAddress(frame, fast.to), result))
                goto generic;
            break;
        }
        case CNSFastForm::COMPARE_DOUBLE:
        {
            double right, left;
            uint32_t result;
            if (!ReadDouble(stack, frame, fast.right, top, right) || !ReadDouble(stack, frame, fast.left, top, left) ||
                !FastCompare(fast.code, left, right, result))
                goto generic;
            // Both Doubles are popped only after both were read and compared.
            stack.DropTo(top);
            auto* jump = static_cast<CNSJumpIf*>(instruction);
            if (jump->Taken(result))
                ip = jump->GetTarget();
            break;
        }
        case CNSFastForm::BINARY_INT:
        {
            uint32_t right, left, result;
            // Reads, the operation and the destination check all come before PutWord, which is the
            // only step that changes the stack.
            if (!ReadWord(stack, frame, fast.right, top, right) || !ReadWord(stack, frame, fast.left, top, left) ||
                !FastInt(fast.code, static_cast<int32_t>(left), static_cast<int32_t>(right), result) ||
                !Fits(stack, frame, fast.to, top, 4))
                goto generic;
            PutWord(stack, frame, m_R0, fast.to, top, result, NST_INT);
            break;
        }
        case CNSFastForm::BINARY_DOUBLE:
        {
            double right, left;
            if (!ReadDouble(stack, frame, fast.right, top, right) || !ReadDouble(stack, frame, fast.left, top, left))
                goto generic;
            double value;
            // Arithmetic first. A comparison code falls through to FastCompare and stores an Int
            // truth word of 4 bytes.
            if (FastDouble(fast.code, left, right, value))
            {
                if (!Fits(stack, frame, fast.to, top, 8))
                    goto generic;
                PutDouble(stack, frame, m_R0, fast.to, top, value);
                break;
            }
            uint32_t truth;
            if (!FastCompare(fast.code, left, right, truth) || !Fits(stack, frame, fast.to, top, 4))
                goto generic;
            PutWord(stack, frame, m_R0, fast.to, top, truth, NST_INT);
            break;
        }
        case CNSFastForm::MOVE_WORD:
        case CNSFastForm::PUSH_WORD:
        {
            uint32_t word;
            if (!ReadWord(stack, frame, fast.right, top, word) || !Fits(stack, frame, fast.to, top, 4))
                goto generic;
            // The tag comes from the source, so a handle moved into the register stays a handle.
            PutWord(stack, frame, m_R0, fast.to, top, word, WordTag(fast.right));
            break;
        }
        case CNSFastForm::MOVE_SLOT_WORD_TO_REGISTER:
        {
            uint32_t word;
            if (!stack.TryLoadWord(SlotAddress(frame, fast.right), word))
                goto generic;
            // Class words become handles and all others become Ints, the same tags WordTag gives.
            if (fast.right.type == NST_CLASS)
                m_R0 = CNSVnt(static_cast<NSHandle>(word));
            else
                m_R0 = CNSVnt(static_cast<int32_t>(word));
            break;
        }
        case CNSFastForm::MOVE_DOUBLE:
        {
            double value;
            if (!ReadDouble(stack, frame, fast.right, top, value) || !Fits(stack, frame, fast.to, top, 8))
                goto generic;
            PutDouble(stack, frame, m_R0, fast.to, top, value);
            break;
        }
        case CNSFastForm::APPEND_TEXT:
            if (!stack.TryAppendText(SlotAddress(frame, fast.to), fast.text))
                goto generic;
            break;
        case CNSFastForm::APPEND_STACK_TEXT:
            if (!stack.TryAppendPoppedText(SlotAddress(frame, fast.to)))
                goto generic;
            break;
        case CNSFastForm::PUSH_SLOT_TEXT:
            if (!stack.TryPushSlotText(SlotAddress(frame, fast.right)))
                goto generic;
            break;
        case CNSFastForm::JOIN_STACK_TEXTS:
            // Each text takes 4 bytes on the stack, so the left text sits 8 bytes below the top,
            // under the right text.
            if (!stack.TryAppendPoppedText(static_cast<int64_t>(top) - 8))
                goto generic;
            break;
        case CNSFastForm::APPEND_TEXT_ON_STACK:
            // The text on top starts 4 bytes below the top.
            if (!stack.TryAppendText(static_cast<int64_t>(top) - 4, fast.text))
                goto generic;
            break;
        case CNSFastForm::MOVE_STACK_TEXT:
            // A move has no constant; a binary operation appends its own.
            if (!stack.TryMovePoppedText(SlotAddress(frame, fast.to), fast.text))
                goto generic;
            break;
        case CNSFastForm::INT_TO_TEXT:
        {
            uint32_t word;
            if (!ReadWord(stack, frame, fast.right, top, word) || !Fits(stack, frame, fast.to, top, 4))
                goto generic;
            // The Int is popped before its text is pushed. Fits already checked the 4 bytes the
            // text takes, so the push result is not checked.
            stack.DropTo(top);
            stack.TryPushIntText(static_cast<int32_t>(word));
            break;
        }
        case CNSFastForm::CALL:
            // Calls may raise or call back; the pointer is kept current.
            m_Ip = ip;
            // A script right source enters its frame at once, as StepCallForm's phase 0 would,
            // without calling it first.
            if (fast.right.script)
            {
                phase = 1;
                callee = static_cast<CNSFunction*>(fast.right.callee);
                goto enter;
            }
            phase = 0;
            // Native calls run inline. A script left source returns its function with phase 2, and
            // the loop enters it.
            callee = StepCallForm(fast, instruction->GetKind() == NSI_BINARY_OP, phase, right, CNSVnt());
            if (callee)
                goto enter;
            break;
        default:
        generic:
            // The instruction's own Execute, which may fail or call back into
            // scripts; the pointer is kept current for it.
            m_Ip = ip;
            // Execute writes m_Ip for a jump, so ip is read back from it.
            instruction->Execute(*this);
            ip = m_Ip;
            break;
        }
    finished:
        // Reached also from the call-return paths, where the instruction is the caller's call. A
        // decoded form that has just filled the register and is followed by a plain return skips
        // the return's own turn.
        if (instruction->m_Fast.to.kind == CNSFastOperand::REGISTER &&
            instruction->m_Fast.op != CNSFastForm::GENERIC && ReturnFollows(code, count, ip))
            ip = NS_IP_STOP;
        if (ip != NS_IP_STOP) [[likely]]
            continue;
        // No frame entered by this loop is left, so this is the end of the block that Run was
        // given.
        if (s_CallerCount == a_Base)
        {
            m_Ip = ip;
            return;
        }
        {
            // A frame run in the loop returns: its result (the register) goes
            // on with the caller's call instruction.
            CCaller& caller = s_Callers[s_CallerCount - 1];
            // The callee's frame is taken off the stack before its result is used.
            caller.callee->LeaveFrame(stack);
            instruction = caller.instruction;
            const CNSFastForm& form = instruction->m_Fast;
            const bool binary = instruction->GetKind() == NSI_BINARY_OP;
            // The record is reused: the depth stays counted, with no LeaveCall and EnterCall pair,
            // and only the callee and phase change.
            if (caller.phase == 1 && binary && form.left.script)
            {
                // The left source is a script call too: its frame takes the
                // place of the one that returned, with the same caller.
                caller.right = std::move(m_R0);
                caller.phase = 2;
                callee = static_cast<CNSFunction*>(form.left.callee);
                caller.callee = callee;
                startFrame(callee);
                continue;
            }
            uint32_t result;
            // In phase 2 the register holds the left result and the record holds the right.
            if (caller.phase == 2 && form.to.kind == CNSFastOperand::REGISTER && m_R0.IsInt() &&
                FastInt(form.code, static_cast<int32_t>(m_R0.GetWord()), static_cast<int32_t>(caller.right.GetWord()),
                        result))
            {
                // The commonest ending, f(..) + g(..) returned: an Int into
                // the register, which the caller's own value then leaves.
                m_R0 = CNSVnt(static_cast<int32_t>(result));
                // The caller's saved register is dropped, since the result replaces it.
                if (caller.r0.GetType() != NST_VOID)
                    caller.r0 = CNSVnt();
                if (!caller.right.IsInt())
                    caller.right = CNSVnt();
                backToCaller(caller);
                // finished runs the return check again, now against the caller's code.
                goto finished;
            }
            value = std::move(m_R0);
            // The caller's register comes back only if it held a value. Otherwise the register
            // stays as the move left it.
            if (caller.r0.GetType() != NST_VOID)
                m_R0 = std::move(caller.r0);
            backToCaller(caller);
            // The record is read after backToCaller released it. Its slot stays intact until the
            // next enter overwrites it, which happens only after these reads.
            phase = caller.phase;
            if (phase == 2)
                right = std::move(caller.right);
            // The call form goes on from its saved phase and may hand back another script callee
            // to enter.
            callee = StepCallForm(form, binary, phase, right, std::move(value));
        }
        if (!callee)
            goto finished;
    enter:
    {
        // The callee's frame, as RunFrame makes it: the depth checked, the
        // frame base at the top, the locals pushed.
        callee->EnterCall();
        CCaller& caller = s_Callers[s_CallerCount++];
        caller.code = code;
        caller.count = count;
        // The caller resumes at the instruction after the call; the call's own steps continue
        // through the record.
        caller.ip = ip;
        caller.frame = static_cast<int32_t>(frame);
        caller.instruction = instruction;
        caller.callee = callee;
        caller.phase = phase;
        // The register is moved out, so the callee starts with it empty. It is restored on return.
        if (m_R0.GetType() != NST_VOID)
            caller.r0 = std::move(m_R0);
        // Only phase 2 has a right value to keep.
        if (phase == 2)
            caller.right = std::move(right);
        startFrame(callee);
    }
    }
}

CNSOperand::~CNSOperand() = default;

CNSVnt CNSOperand::GetValue(CNSExecContext&)
{
    // An operand kind that is never read, e.g. a sink, fails here.
    BadAccess("read");
}

void CNSOperand::SetValue(CNSExecContext&, const CNSVnt&)
{
    BadAccess("write");
}

void CNSOperand::UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Value, int32_t a_Code)
{
    // The current value is the left side and the new value the right: x -= 3 evaluates x - 3 and
    // stores it.
    const CNSVnt current = GetValue(a_Context);
    SetValue(a_Context, EvaluateBinary(a_Code, current, a_Value));
}

void CNSOperand::Write(CNSObjectWriter& a_Writer) const
{
    // The kind byte comes first. Each subclass writes its own fields after it, and reads them back
    // in the same order.
    a_Writer.WriteByte(m_Kind);
}

void CNSOperand::Read(CNSObjectReader& a_Reader, CNSFixupList&)
{
    // Reads back the kind byte that ReadByKind only peeked.
    m_Kind = a_Reader.ReadByte();
}

bool CNSOperand::CanRead() const
{
    // Every kind except the sink can be read.
    return m_Kind != NSO_SINK;
}

bool CNSOperand::CanWrite() const
{
    switch (m_Kind)
    {
    case NSO_STACK:
    case NSO_SINK:
    // The stack takes a push, the sink discards, and the register takes any value.
    case NSO_REGISTER: return true;
    case NSO_ITEM:
    {
        const CNSItem* item = GetItem();
        // Only an assignable data item can be written. A constant, a call or any other item
        // cannot.
        return item && item->IsDataItem() && static_cast<const CNSDataItem*>(item)->IsAssignable();
    }
    default: return false;
    }
}

std::unique_ptr<CNSOperand> CNSConstOperand::Clone() const
{
    return std::make_unique<CNSConstOperand>(m_Value);
}

void CNSConstOperand::Write(CNSObjectWriter& a_Writer) const
{
    CNSOperand::Write(a_Writer);
    m_Value.Write(a_Writer);
}

void CNSConstOperand::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    CNSOperand::Read(a_Reader, a_Fixups);
    // The value follows the kind byte, as Write puts it.
    m_Value = CNSVnt::Read(a_Reader);
}

std::string CNSStackOperand::Print() const
{
    return NSFormat("(STACK, %s)", NSTypeName(m_Type));
}

CNSVnt CNSStackOperand::GetValue(CNSExecContext& a_Context)
{
    // Pops a value of the operand's own type, so the type must match what was pushed.
    return a_Context.GetStack().PopValue(m_Type);
}

void CNSStackOperand::SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value)
{
    a_Context.GetStack().PushValue(a_Value);
}

std::unique_ptr<CNSOperand> CNSStackOperand::Clone() const
{
    return std::make_unique<CNSStackOperand>(m_Type);
}

void CNSStackOperand::Write(CNSObjectWriter& a_Writer) const
{
    CNSOperand::Write(a_Writer);
    // The type byte follows the kind byte.
    a_Writer.WriteByte(m_Type);
}

void CNSStackOperand::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    CNSOperand::Read(a_Reader, a_Fixups);
    m_Type = a_Reader.ReadByte();
}

std::string CNSItemOperand::Print() const
{
    if (!m_Item)
        return "?";
    std::string text = m_Item->GetName();
    if (m_Item->IsDataItem())
    {
        // One "[]" is added per dimension: a two-dimensional item prints as name[][].
        for (int32_t i = static_cast<CNSDataItem*>(m_Item)->GetDimensionCount(); i > 0; --i)
            text += "[]";
    }
    return text;
}

CNSVnt CNSItemOperand::GetValue(CNSExecContext& a_Context)
{
    // Relies on m_Item being a data item, the kind of target its load fixup asks for.
    return static_cast<CNSDataItem*>(m_Item)->GetValue(a_Context);
}

void CNSItemOperand::SetValue(CNSExecContext& a_Context, const CNSVnt& a_Value)
{
    static_cast<CNSDataItem*>(m_Item)->SetValue(a_Context, a_Value);
}

void CNSItemOperand::UpdateValue(CNSExecContext& a_Context, const CNSVnt& a_Value, int32_t a_Code)
{
    static_cast<CNSDataItem*>(m_Item)->UpdateValue(a_Context, a_Value, a_Code);
}

std::unique_ptr<CNSOperand> CNSItemOperand::Clone() const
{
    return std::make_unique<CNSItemOperand>(m_Item);
}

void CNSItemOperand::Write(CNSObjectWriter& a_Writer) const
{
    // A missing item is written as an empty reference.
    CNSOperand::Write(a_Writer);
    (m_Item ? CNSItemRef(m_Item) : CNSItemRef()).Write(a_Writer);
}

void CNSItemOperand::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    CNSOperand::Read(a_Reader, a_Fixups);
    CNSItemRef ref;
    ref.Read(a_Reader);
    // Only the address of m_Item is registered. The pointer is filled when the fixups are
    // resolved, so the operand must not move before then.
    a_Fixups.Add(ref, &m_Item, NSFixupTarget::DATA_ITEM);
}

std::unique_ptr<CNSOperand> CNSSinkOperand::Clone() const
{
    return std::make_unique<CNSSinkOperand>();
}

std::string CNSCallOperand::Print() const
{
    // Scope 0 is printed with a leading "::".
    return NSFormat("CALL %s%s", m_Scope == 0 ? "::" : "", m_Callable ? m_Callable->GetName().c_str() : "?");
}

CNSVnt CNSCallOperand::GetValue(CNSExecContext& a_Context)
{
    auto* callable = static_cast<CNSCallable*>(m_Callable);
    // An unqualified call to an event handler runs its body on the stack. Every other call,
    // including a qualified one to a handler, goes through Invoke.
    if (callable->IsEventHandler() && m_Scope == 0)
        return static_cast<CNSEventHandler*>(callable)->RunBody(a_Context.GetStack());
    return callable->Invoke(a_Context.GetStack());
}

std::unique_ptr<CNSOperand> CNSCallOperand::Clone() const
{
    return std::make_unique<CNSCallOperand>(m_Callable, m_Scope);
}

void CNSCallOperand::Write(CNSObjectWriter& a_Writer) const
{
    CNSOperand::Write(a_Writer);
    (m_Callable ? CNSItemRef(m_Callable) : CNSItemRef()).Write(a_Writer);
    // The scope byte follows the callable reference; Read takes them in the same order.
    a_Writer.WriteByte(m_Scope);
}

void CNSCallOperand::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    CNSOperand::Read(a_Reader, a_Fixups);
    CNSItemRef ref;
    ref.Read(a_Reader);
    a_Fixups.Add(ref, &m_Callable, NSFixupTarget::CALLABLE);
    m_Scope = a_Reader.ReadByte();
}

std::string CNSRegisterOperand::Print() const
{
    return NSFormat("[R%d]", m_Register);
}

std::unique_ptr<CNSOperand> CNSRegisterOperand::Clone() const
{
    return std::make_unique<CNSRegisterOperand>(m_Register);
}

void CNSRegisterOperand::Write(CNSObjectWriter& a_Writer) const
{
    CNSOperand::Write(a_Writer);
    // The register number is stored in 16 bits.
    a_Writer.WriteInt16(static_cast<int16_t>(m_Register));
}

void CNSRegisterOperand::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    CNSOperand::Read(a_Reader, a_Fixups);
    m_Register = a_Reader.ReadInt16();
    // Only register 0 exists, so any other number is a load error.
    if (m_Register != 0)
        a_Reader.Fail(NSFormat("register R%d", m_Register));
}

std::unique_ptr<CNSOperand> ReadOperand(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    // Each kind makes an empty operand that its Read then fills.
    return ReadByKind<CNSOperand>(a_Reader, a_Fixups, "operand", [](int32_t a_Kind) -> std::unique_ptr<CNSOperand> {
        switch (a_Kind)
        {
        case NSO_CONST: return std::make_unique<CNSConstOperand>();
        case NSO_STACK: return std::make_unique<CNSStackOperand>();
        case NSO_ITEM: return std::make_unique<CNSItemOperand>();
        case NSO_SINK: return std::make_unique<CNSSinkOperand>();
        case NSO_CALL: return std::make_unique<CNSCallOperand>();
        case NSO_REGISTER: return std::make_unique<CNSRegisterOperand>();
        default: return nullptr;
        }
    });
}

bool OperandsEqual(const CNSOperand& a_First, const CNSOperand& a_Second)
{
    // Operands of different kinds are never equal.
    if (a_First.GetKind() != a_Second.GetKind())
        return false;
    switch (a_First.GetKind())
    {
    case NSO_CONST:
    {
        const CNSVnt& a = static_cast<const CNSConstOperand&>(a_First).GetConstValue();
        const CNSVnt& b = static_cast<const CNSConstOperand&>(a_Second).GetConstValue();
        // Constants compare by type first, then by representation. Doubles use ==, so 0.0 equals
        // -0.0 and a NaN constant equals nothing.
        if (a.GetType() != b.GetType())
            return false;
        if (a.IsDbl())
            return a.GetDouble() == b.GetDouble();
        if (a.IsStr())
            return a.GetString() == b.GetString();
        return a.GetWord() == b.GetWord();
    }
    // All sinks are alike.
    case NSO_SINK: return true;
    case NSO_CALL:
        // Calls are equal when they name the same callable with the same scope.
        return a_First.GetItem() == a_Second.GetItem() &&
               static_cast<const CNSCallOperand&>(a_First).GetScope() ==
                   static_cast<const CNSCallOperand&>(a_Second).GetScope();
    case NSO_REGISTER: return a_First.GetRegister() == a_Second.GetRegister();
    case NSO_STACK:
        return static_cast<const CNSStackOperand&>(a_First).GetType() ==
               static_cast<const CNSStackOperand&>(a_Second).GetType();
    // Item operands are equal only for the same item object.
    default: return a_First.GetItem() == a_Second.GetItem();
    }
}

CNSInstruction::~CNSInstruction() = default;

const char* ConditionName(int32_t a_Condition)
{
    return a_Condition != 0 ? "NZ" : "Z";
}

void PrintInstructionLine(std::ostream& a_Stream, const CNSInstruction& a_Instruction)
{
    std::string mnemonic;
    std::string operands;
    a_Instruction.Print(mnemonic, operands);
    // Mnemonics are padded to 20 columns so the operands line up. A longer mnemonic is kept whole.
    if (mnemonic.size() < 20)
        mnemonic.append(20 - mnemonic.size(), ' ');
    a_Stream << mnemonic << operands;
}

// Jumps.

std::unique_ptr<CNSInstruction> CNSJump::Clone() const
{
    return std::make_unique<CNSJump>(m_Target);
}

void CNSJump::Print(std::string& a_Mnemonic, std::string& a_Operands) const
{
    // A jump to NS_IP_STOP lists as RET; any other prints as "JP 12".
    a_Mnemonic = m_Target == NS_IP_STOP ? std::string("RET") : NSFormat("JP %d", m_Target);
    a_Operands.clear();
}

void CNSJump::Write(CNSObjectWriter& a_Writer) const
{
    a_Writer.WriteByte(m_Kind);
    // The target is written as 32 bits after the kind. Conditional jumps extend this record.
    a_Writer.WriteInt32(m_Target);
}

void CNSJump::Read(CNSObjectReader& a_Reader, CNSFixupList&)
{
    m_Kind = a_Reader.ReadByte();
    m_Target = a_Reader.ReadInt32();
}

std::unique_ptr<CNSInstruction> CNSJumpIf::Clone() const
{
    return std::make_unique<CNSJumpIf>(m_Target, m_Condition, CloneOf(m_Source));
}

void CNSJumpIf::Execute(CNSExecContext& a_Context)
{
    // The source is read as a word; Taken decides by the condition whether that word jumps.
    if (Taken(m_Source->GetValue(a_Context).GetWord()))
        a_Context.m_Ip = m_Target;
}

std::string CNSJumpIf::JumpMnemonic() const
{
    // For example, "RET NZ", or "JPZ 12" for a target of 12.
    if (m_Target == NS_IP_STOP)
        return std::string("RET ") + ConditionName(m_Condition);
    return NSFormat("JP%s %d", ConditionName(m_Condition), m_Target);
}

void CNSJumpIf::Print(std::string& a_Mnemonic, std::string& a_Operands) const
{
    a_Mnemonic = JumpMnemonic();
    a_Operands = TextOf(m_Source);
}

void CNSJumpIf::Write(CNSObjectWriter& a_Writer) const
{
    CNSJump::Write(a_Writer);
    a_Writer.WriteByte(m_Condition);
    // The record is the kind, the target, the condition and the source. Read takes them in the
    // same order.
    WriteOperand(a_Writer, m_Source);
}

void CNSJumpIf::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    CNSJump::Read(a_Reader, a_Fixups);
    m_Condition = a_Reader.ReadByte();
    m_Source = ReadOperand(a_Reader, a_Fixups);
}

std::unique_ptr<CNSInstruction> CNSJumpCompare::Clone() const
{
    return std::make_unique<CNSJumpCompare>(m_Target, m_Condition, CloneOf(m_Source), m_Operator, CloneOf(m_Left));
}

void CNSJumpCompare::Execute(CNSExecContext& a_Context)
{
    // The right operand first: stack operands pop, and the left was pushed first.
    const CNSVnt right = m_Source->GetValue(a_Context);
    // The left operand is read second. For stack operands that is the value pushed first.
    const CNSVnt left = m_Left->GetValue(a_Context);
    if (Taken(EvaluateBinary(m_Operator, left, right).GetWord()))
        a_Context.m_Ip = m_Target;
}

void CNSJumpCompare::Print(std::string& a_Mnemonic, std::string& a_Operands) const
{
    a_Mnemonic = JumpMnemonic();
    a_Operands = TextOf(m_Left) + BinaryOpName(m_Operator) + " " + TextOf(m_Source);
}

void CNSJumpCompare::Write(CNSObjectWriter& a_Writer) const
{
    CNSJumpIf::Write(a_Writer);
    // The left operand and the operator follow the conditional jump's record, and Read matches
    // that order.
    WriteOperand(a_Writer, m_Left);
    a_Writer.WriteByte(m_Operator);
}

void CNSJumpCompare::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    CNSJumpIf::Read(a_Reader, a_Fixups);
    m_Left = ReadOperand(a_Reader, a_Fixups);
    m_Operator = ReadOperatorCode(a_Reader, false);
}

// Data instructions.

std::unique_ptr<CNSInstruction> CNSMove::Clone() const
{
    // The constructor takes the destination first, then the source.
    return std::make_unique<CNSMove>(CloneOf(m_Destination), CloneOf(m_Source));
}

void CNSMove::Execute(CNSExecContext& a_Context)
{
    // The source is read before the destination is written, so with a stack source and a stack
    // destination the pop comes before the push.
    const CNSVnt value = m_Source->GetValue(a_Context);
    m_Destination->SetValue(a_Context, value);
}

void CNSMove::Print(std::string& a_Mnemonic, std::string& a_Operands) const
{
    // A move onto the stack lists as PUSH with its source only.
    if (m_Destination && m_Destination->GetKind() == NSO_STACK)
    {
        a_Mnemonic = "PUSH";
        a_Operands = TextOf(m_Source);
        return;
    }
    a_Mnemonic = "MOV";
    a_Operands = TextOf(m_Destination) + ", " + TextOf(m_Source);
}

void CNSMove::Write(CNSObjectWriter& a_Writer) const
{
    a_Writer.WriteByte(m_Kind);
    // The destination comes before the source, as Read expects.
    WriteOperand(a_Writer, m_Destination);
    WriteOperand(a_Writer, m_Source);
}

void CNSMove::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    m_Kind = a_Reader.ReadByte();
    m_Destination = ReadOperand(a_Reader, a_Fixups);
    m_Source = ReadOperand(a_Reader, a_Fixups);
}

std::unique_ptr<CNSInstruction> CNSBinaryOp::Clone() const
{
    return std::make_unique<CNSBinaryOp>(CloneOf(m_Destination), CloneOf(m_Source), m_Operator, CloneOf(m_Left));
}

void CNSBinaryOp::Execute(CNSExecContext& a_Context)
{
    // Right first, then left, the same order as CNSJumpCompare::Execute and the fast forms.
    const CNSVnt right = m_Source->GetValue(a_Context);
    const CNSVnt left = m_Left->GetValue(a_Context);
    m_Destination->SetValue(a_Context, EvaluateBinary(m_Operator, left, right));
}

void CNSBinaryOp::Print(std::string& a_Mnemonic, std::string& a_Operands) const
{
    a_Mnemonic = "BINOP ";
    a_Operands = TextOf(m_Destination) + "=" + TextOf(m_Left) + BinaryOpName(m_Operator) + " " + TextOf(m_Source);
}

void CNSBinaryOp::Write(CNSObjectWriter& a_Writer) const
{
    // The move record is followed by the operator byte and the left operand. Read restores them in
    // that order.
    CNSMove::Write(a_Writer);
    a_Writer.WriteByte(m_Operator);
    WriteOperand(a_Writer, m_Left);
}

void CNSBinaryOp::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    CNSMove::Read(a_Reader, a_Fixups);
    m_Operator = ReadOperatorCode(a_Reader, false);
    m_Left = ReadOperand(a_Reader, a_Fixups);
}

std::unique_ptr<CNSInstruction> CNSUnaryOp::Clone() const
{
    return std::make_unique<CNSUnaryOp>(CloneOf(m_Destination), CloneOf(m_Source), m_Operator);
}

void CNSUnaryOp::Execute(CNSExecContext& a_Context)
{
    // Unlike the binary case, there is only one source.
    const CNSVnt value = m_Source->GetValue(a_Context);
    m_Destination->SetValue(a_Context, EvaluateUnary(m_Operator, value));
}

void CNSUnaryOp::Print(std::string& a_Mnemonic, std::string& a_Operands) const
{
    a_Mnemonic = "UNOP ";
    a_Operands = TextOf(m_Destination) + "=" + UnaryOpName(m_Operator) + " " + TextOf(m_Source);
}

void CNSUnaryOp::Write(CNSObjectWriter& a_Writer) const
{
    CNSMove::Write(a_Writer);
    a_Writer.WriteByte(m_Operator);
}

void CNSUnaryOp::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    CNSMove::Read(a_Reader, a_Fixups);
    m_Operator = ReadOperatorCode(a_Reader, true);
}

std::unique_ptr<CNSInstruction> CNSUpdate::Clone() const
{
    return std::make_unique<CNSUpdate>(CloneOf(m_Destination), CloneOf(m_Source), m_Operator);
}

void CNSUpdate::Execute(CNSExecContext& a_Context)
{
    const CNSVnt value = m_Source->GetValue(a_Context);
    // Item operands hand the update to their data item; others use the base read, combine and
    // write.
    m_Destination->UpdateValue(a_Context, value, m_Operator);
}

void CNSUpdate::Print(std::string& a_Mnemonic, std::string& a_Operands) const
{
    a_Mnemonic = "UPDATE";
    a_Operands = TextOf(m_Destination) + BinaryOpName(m_Operator) + "= " + TextOf(m_Source);
}

void CNSUpdate::Write(CNSObjectWriter& a_Writer) const
{
    CNSMove::Write(a_Writer);
    a_Writer.WriteByte(m_Operator);
}

void CNSUpdate::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    CNSMove::Read(a_Reader, a_Fixups);
    m_Operator = ReadOperatorCode(a_Reader, false);
}

std::unique_ptr<CNSInstruction> ReadInstruction(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    // Each instruction kind makes an empty instruction that its Read fills from the same record.
    return ReadByKind<CNSInstruction>(
        a_Reader, a_Fixups, "instruction", [](int32_t a_Kind) -> std::unique_ptr<CNSInstruction> {
            switch (a_Kind)
            {
            case NSI_JUMP: return std::make_unique<CNSJump>();
            case NSI_JUMP_IF: return std::make_unique<CNSJumpIf>();
            case NSI_JUMP_COMPARE: return std::make_unique<CNSJumpCompare>();
            case NSI_MOVE: return std::make_unique<CNSMove>();
            case NSI_BINARY_OP: return std::make_unique<CNSBinaryOp>();
            case NSI_UNARY_OP: return std::make_unique<CNSUnaryOp>();
            case NSI_UPDATE: return std::make_unique<CNSUpdate>();
            default: return nullptr;
            }
        });
}
