// Code finishing and the peephole optimiser. The rules keep the stack
// discipline of the generated code: a rewrite never drops an operand that
// pops the stack or calls, and never reorders two operands that both touch
// the stack.
#include "NSCodeFinish.h"

#include "NSCallable.h"
#include "NSCodeBlock.h"
#include "NSDataItem.h"
#include "NSInstruction.h"
#include "NSLog.h"

#include <stdexcept>
#include <vector>

namespace
{
// The same log helper as in the code block file, used here to list the block before optimising.
void LogListing(const CNSCodeBlock& a_Code)
{
    if (std::ostream* log = NSGetLogStream())
    {
        a_Code.Print(*log);
        log->flush();
    }
}

// There is no kind check in this cast, so every caller must first test IsJump or the exact kind at
// a_Position.
CNSJump* JumpAt(const CNSCodeBlock& a_Code, int32_t a_Position)
{
    return static_cast<CNSJump*>(a_Code.At(a_Position));
}

bool IsStack(const CNSOperand* a_Operand)
{
    // A null operand counts as not the stack, so instructions without that operand can be passed
    // straight in.
    return a_Operand && a_Operand->GetKind() == NSO_STACK;
}

// Whether reading the operand neither touches the value stack nor calls:
// constants, the register and plain items (no subscripts, no object handle).
bool IsInert(const CNSOperand* a_Operand)
{
    // Arrays and members are left out because reading them pops indices or an object handle off
    // the value stack.
    switch (a_Operand->GetKind())
    {
    case NSO_CONST:
    case NSO_REGISTER: return true;
    case NSO_ITEM:
    {
        const auto* item = static_cast<const CNSDataItem*>(a_Operand->GetItem());
        return item && item->GetDimensionCount() == 0 && !item->IsMember();
    }
    default: return false;
    }
}

// Whether following unconditional jumps from a_From comes back to a_Target,
// that is whether a_Target lies on a cycle of jumps.
bool LeadsBackTo(const CNSCodeBlock& a_Code, int32_t a_From, int32_t a_Target)
{
    // At most Count()+1 steps are taken, so a cycle that does not pass through a_Target still ends
    // with false. With 7: jump 9 and 9: jump 7, LeadsBackTo(9, 7) reaches 7 on its second step and
    // answers true.
    int32_t position = a_From;
    for (int32_t step = 0; step <= a_Code.Count(); ++step)
    {
        if (position == a_Target)
            return true;
        if (position < 0 || position >= a_Code.Count() || a_Code.At(position)->GetKind() != NSI_JUMP)
            return false;
        position = JumpAt(a_Code, position)->GetTarget();
    }
    return false;
}

bool JumpToJump(CNSCodeBlock& a_Code, int32_t p)
{
    if (p >= a_Code.Count() || !a_Code.At(p)->IsJump())
        return false;
    CNSJump* jump = JumpAt(a_Code, p);
    const int32_t t = jump->GetTarget();
    // t is used as a position without a range check; this relies on every target other than
    // NS_IP_STOP lying inside the block, as the generated code and Validate require.
    if (t == NS_IP_STOP || a_Code.At(t)->GetKind() != NSI_JUMP)
        return false;
    // With p: jump 7 and 7: jump 12, u is 12 and p is retargeted straight to 12; the jump at 7
    // stays, and the dead-code pass removes it if nothing else reaches it.
    const int32_t u = JumpAt(a_Code, t)->GetTarget();
    // Retargeting into a cycle of jumps would go round it for ever.
    if (u == t || LeadsBackTo(a_Code, u, t))
        return false;
    NSLog("Jp to jp optimize success: pos %d\n", p);
    jump->SetTarget(u);
    return true;
}

bool JumpToNext(CNSCodeBlock& a_Code, int32_t p)
{
    // Both plain and conditional jumps qualify; a jump to p+1 goes to where execution would fall
    // anyway.
    if (p >= a_Code.Count())
        return false;
    const CNSInstruction* instruction = a_Code.At(p);
    if (instruction->GetKind() != NSI_JUMP && instruction->GetKind() != NSI_JUMP_IF)
        return false;
    if (JumpAt(a_Code, p)->GetTarget() != p + 1)
        return false;
    // The tested operand may pop the stack or call: then it must stay.
    if (instruction->GetKind() == NSI_JUMP_IF && !IsInert(instruction->GetSource()))
        return false;
    NSLog("Jpnext optimize success: pos %d\n", p);
    // Jumps that targeted p keep their number and so land on the old p+1, which is where p would
    // have sent them.
    a_Code.DeleteInstruction(p);
    return true;
}

bool CondJumpOnConstant(CNSCodeBlock& a_Code, int32_t p)
{
    if (p >= a_Code.Count() || a_Code.At(p)->GetKind() != NSI_JUMP_IF)
        return false;
    // A constant source lets the branch be decided now: the jump becomes an unconditional one when
    // Taken answers true, or goes away when it answers false.
    const auto* jump = static_cast<const CNSJumpIf*>(a_Code.At(p));
    if (jump->GetSource()->GetKind() != NSO_CONST)
        return false;
    // The constant is tested as its raw word, so the decision here matches the one made when the
    // code runs.
    const uint32_t word = static_cast<const CNSConstOperand*>(jump->GetSource())->GetConstValue().GetWord();
    // The same test the execute loop makes.
    if (jump->Taken(word))
        a_Code.ReplaceInstruction(p, std::make_unique<CNSJump>(jump->GetTarget()));
    else
        a_Code.DeleteInstruction(p);
    NSLog("Jpcond const optimize success: pos %d\n", p);
    return true;
}

bool CondJumpAndJumpSameTarget(CNSCodeBlock& a_Code, int32_t p)
{
    // This matches "jump if c to X" directly followed by "jump to X"; both paths then reach X, so
    // the test itself has no effect.
    if (p + 1 >= a_Code.Count() || a_Code.At(p)->GetKind() != NSI_JUMP_IF ||
        a_Code.At(p + 1)->GetKind() != NSI_JUMP)
        return false;
    if (JumpAt(a_Code, p)->GetTarget() != JumpAt(a_Code, p + 1)->GetTarget())
        return false;
    // An operand that pops the stack or calls must still be evaluated, so the conditional jump is
    // only removed when its source is inert.
    if (!IsInert(a_Code.At(p)->GetSource()))
        return false;
    NSLog("Jpcond & jp to same address optimize success: pos %d\n", p);
    a_Code.DeleteInstruction(p);
    return true;
}

bool MergeBinopIntoJump(CNSCodeBlock& a_Code, int32_t p)
{
    if (p + 1 >= a_Code.Count())
        return false;
    const CNSInstruction* operation = a_Code.At(p);
    const CNSInstruction* next = a_Code.At(p + 1);
    // This matches a binary operation that pushes its result, followed by a conditional jump that
    // pops it. p+1 must not be a jump target, because a path arriving there would expect a value
    // already on the stack.
    if (operation->GetKind() != NSI_BINARY_OP || !IsStack(operation->GetDestination()) ||
        next->GetKind() != NSI_JUMP_IF || !IsStack(next->GetSource()) || a_Code.IsJumpTarget(p + 1))
        return false;
    NSLog("JpBinop merge found pos %d\n", p);
    const auto* test = static_cast<const CNSJumpIf*>(next);
    // The fused compare-jump takes clones of both operands, since the binary operation that owns
    // them is destroyed by the replacement.
    a_Code.ReplaceInstruction(
        p, std::make_unique<CNSJumpCompare>(test->GetTarget(), test->GetCondition(), operation->GetSource()->Clone(),
                                            static_cast<const CNSBinaryOp*>(operation)->GetOperator(),
                                            operation->GetSecondSource()->Clone()));
    // The replacement is made first and the delete second, so the block is never left without its
    // test. Later targets move back by one.
    a_Code.DeleteInstruction(p + 1);
    return true;
}

bool CondJumpOverJump(CNSCodeBlock& a_Code, int32_t p)
{
    if (p + 1 >= a_Code.Count())
        return false;
    const int32_t kind = a_Code.At(p)->GetKind();
    // This matches "if c goto p+2; goto X", which becomes "if not c goto X". Both the plain test
    // and the fused compare-jump qualify, and p+1 must be reached only by falling through.
    if ((kind != NSI_JUMP_IF && kind != NSI_JUMP_COMPARE) || JumpAt(a_Code, p)->GetTarget() != p + 2 ||
        a_Code.At(p + 1)->GetKind() != NSI_JUMP || a_Code.IsJumpTarget(p + 1))
        return false;
    auto* jump = static_cast<CNSJumpIf*>(a_Code.At(p));
    jump->SetTarget(JumpAt(a_Code, p + 1)->GetTarget());
    // The condition flips between 0 and 1, and any nonzero condition becomes 0.
    jump->SetCondition(jump->GetCondition() == 0 ? 1 : 0);
    NSLog("Jpcond over jp optimize success: pos %d\n", p);
    // The new target X is itself adjusted by the delete when it lies past p+1: with p at 3 and X
    // at 10, the jump ends up targeting 9.
    a_Code.DeleteInstruction(p + 1);
    return true;
}

bool MergeStackPush(CNSCodeBlock& a_Code, int32_t p)
{
    if (p + 1 >= a_Code.Count())
        return false;
    const CNSInstruction* push = a_Code.At(p);
    CNSInstruction* next = a_Code.At(p + 1);
    // This matches a move that pushes a value, followed by an instruction that pops it. Only p+1
    // is checked as a jump target, because p is kept in effect and p+1 is the instruction that
    // changes.
    if (push->GetKind() != NSI_MOVE || !IsStack(push->GetDestination()) || a_Code.IsJumpTarget(p + 1))
        return false;
    // The source is read first, so the pushed value is the one it pops.
    if (next->HasSource() && IsStack(next->GetSource()))
    {
        // The popping instruction reads a clone of the pushed operand instead, so the push and pop
        // cancel; the move at p is then deleted.
        next->SetSource(push->GetSource()->Clone());
        NSLog("2 instructions merged pos %d (loc 1)\n", p);
        a_Code.DeleteInstruction(p);
        return true;
    }
    // The second source is read after the source, which must then leave the stack alone.
    if (next->HasSecondSource() && IsStack(next->GetSecondSource()) && IsInert(next->GetSource()))
    {
        next->SetSecondSource(push->GetSource()->Clone());
        NSLog("2 instructions merged pos %d (loc 2)\n", p);
        a_Code.DeleteInstruction(p);
        return true;
    }
    return false;
}

bool MergeStackPop(CNSCodeBlock& a_Code, int32_t p)
{
    if (p + 1 >= a_Code.Count())
        return false;
    CNSInstruction* instruction = a_Code.At(p);
    const CNSInstruction* next = a_Code.At(p + 1);
    // This matches an instruction that pushes its result, followed by a move that pops it into a
    // destination. The result is written straight to that destination, and the move is deleted.
    if (!instruction->HasDestination() || !IsStack(instruction->GetDestination()) || next->GetKind() != NSI_MOVE ||
        !IsStack(next->GetSource()) || a_Code.IsJumpTarget(p + 1))
        return false;
    instruction->SetDestination(next->GetDestination()->Clone());
    NSLog("2 instructions merged pos %d (loc 3)\n", p);
    a_Code.DeleteInstruction(p + 1);
    return true;
}

using Rule = bool (*)(CNSCodeBlock&, int32_t);
// Every rule is tried in this order at the same position within one pass. Each rule checks its own
// bounds and kinds, so any rule may run after another one has shortened the block.
constexpr Rule s_Rules[] = {JumpToJump,       JumpToNext,     CondJumpOnConstant, CondJumpAndJumpSameTarget,
                            MergeBinopIntoJump, CondJumpOverJump, MergeStackPush,     MergeStackPop};

CNSVnt DefaultValue(int32_t a_Type)
{
    // The zero of each result type is used as the default result; any type not listed gets an
    // int32 zero.
    switch (a_Type)
    {
    case NST_DOUBLE: return CNSVnt(0.0);
    case NST_STRING: return CNSVnt(std::string());
    case NST_CLASS: return CNSVnt(NSHandle{0});
    default: return CNSVnt(int32_t{0});
    }
}
}  // namespace

int32_t RemoveDeadCode(CNSCodeBlock& a_Code)
{
    const int32_t count = a_Code.Count();
    // This is a reachability walk from position 0. An unconditional jump continues at its target,
    // a conditional jump queues its target and falls through, and NS_IP_STOP or running past the
    // end ends a path.
    std::vector<bool> marked(static_cast<size_t>(count), false);
    std::vector<int32_t> pending{0};
    while (!pending.empty())
    {
        int32_t position = pending.back();
        pending.pop_back();
        while (position != NS_IP_STOP && position < count)
        {
            if (position < 0)
                throw std::out_of_range("invalid vector<T> subscript");
            // An already marked position has been walked from before, so the path stops here; this
            // keeps cycles of jumps from looping.
            if (marked[static_cast<size_t>(position)])
                break;
            marked[static_cast<size_t>(position)] = true;
            const CNSInstruction* instruction = a_Code.At(position);
            if (instruction->GetKind() == NSI_JUMP)
            {
                position = JumpAt(a_Code, position)->GetTarget();
                continue;
            }
            if (instruction->IsJump())
                pending.push_back(JumpAt(a_Code, position)->GetTarget());
            ++position;
        }
    }
    int32_t removed = 0;
    // Deleting from the end towards the start leaves the positions still to be visited unchanged,
    // because DeleteInstruction only renumbers what lies after the erased slot. Position 0 is
    // never deleted.
    for (int32_t position = count - 1; position >= 1; --position)
    {
        if (marked[static_cast<size_t>(position)])
            continue;
        NSLog("Found dead code instr %d\n", position);
        a_Code.DeleteInstruction(position);
        ++removed;
    }
    return removed;
}

void OptimizeCode(CNSCodeBlock& a_Code)
{
    const int32_t before = a_Code.Count();
    NSLog("Before optimization:\n");
    LogListing(a_Code);
    // Rounds repeat until a round makes no rewrite and the dead-code pass deletes nothing; the
    // dead-code pass can open new matches for the rules.
    for (int32_t round = 1;; ++round)
    {
        NSLog("Round %d\n", round);
        int32_t found = 0;
        int32_t position = 0;
        while (position < a_Code.Count())
        {
            int32_t here = 0;
            for (Rule rule : s_Rules)
            {
                if (rule(a_Code, position))
                    ++here;
            }
            found += here;
            // The position only advances when no rule fired, so a rewritten spot is tried again
            // against all rules before moving on.
            if (here == 0)
                ++position;
        }
        if (found != 0)
            NSLog("%d optimizations found\n", found);
        const int32_t removed = RemoveDeadCode(a_Code);
        if (removed != 0)
            NSLog("%d dead instructions eliminated\n", removed);
        if (found == 0 && removed == 0)
            break;
    }
    // The total logged is the net drop in instruction count, not the number of rewrites: a
    // retargeted jump changes no count.
    if (a_Code.Count() != before)
        NSLog("Total %d optimizations found\n", before - a_Code.Count());
}

bool FinishCode(CNSFunction& a_Callable, CNSBlockPtr a_Body)
{
    // Code is only ever added to a callable once; a second call throws instead of appending to
    // code that is already there.
    if (a_Callable.GetCode().Count() != 0)
        throw std::logic_error("Nalo-Script callable " + a_Callable.GetName() + " already has code");
    // The error count is taken before simplifying, so that only errors raised while simplifying
    // this body count against it.
    const int32_t errors = NSOptimizationErrorCount();
    // All code is built in this local block and copied into the callable only on success, which is
    // how a failure leaves the callable's block empty.
    CNSCodeBlock code;
    CNSItemList& locals = a_Callable.GetLocals();
    // Initialisers run in the order the locals are listed, before the body, each moved into its
    // local.
    for (int32_t i = 0; i < locals.Count(); ++i)
    {
        auto* local = static_cast<CNSVariable*>(locals.At(i));
        if (const CNSExpression* initialiser = local->m_Initialiser.Get())
        {
            std::unique_ptr<CNSOperand> value = initialiser->GenerateOperand(code);
            code.Append(std::make_unique<CNSMove>(std::make_unique<CNSItemOperand>(local), std::move(value)));
        }
    }
    CNSBlockPtr body = SimplifyNode(std::move(a_Body));
    // A tree that lost a part to error 1000 gets no code.
    if (!body || NSOptimizationErrorCount() != errors)
        return false;
    body->GenerateCode(code);
    const int32_t type = a_Callable.GetType().GetCode();
    if (type != NST_VOID)
    {
        // Register 0 receives the type's zero before the final return, so a callable with a result
        // always has one when the code runs off the end of its body.
        code.Append(std::make_unique<CNSMove>(std::make_unique<CNSRegisterOperand>(0),
                                              std::make_unique<CNSConstOperand>(DefaultValue(type))));
    }
    code.Append(std::make_unique<CNSJump>(NS_IP_STOP));
    OptimizeCode(code);
    // Each instruction is cloned into the callable, which receives its own instructions.
    for (const auto& instruction : code.Instructions())
        a_Callable.GetCode().Append(instruction->Clone());
    return true;
}
