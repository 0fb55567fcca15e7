// Code blocks: reading, writing, listing, jump-consistent edits and the load check.
#include "NSCodeBlock.h"

#include "NSItem.h"
#include "NSLog.h"
#include "NSObjectFile.h"
#include "NSRuntimeError.h"

#include <iomanip>
#include <stdexcept>

CNSCodeBlock::CNSCodeBlock()
{
    // The initial reserve only sizes the vector up front; a block of any length can still be built
    // with Append.
    m_Instructions.reserve(10);
}

// Each instruction is cloned, so the copy owns its own instructions and an edit on one block never
// reaches the other.
CNSCodeBlock::CNSCodeBlock(const CNSCodeBlock& a_Other)
{
    m_Instructions.reserve(a_Other.m_Instructions.size());
    for (const auto& instruction : a_Other.m_Instructions)
        m_Instructions.push_back(instruction->Clone());
}

void CNSCodeBlock::Append(std::unique_ptr<CNSInstruction> a_Instruction)
{
    m_Instructions.push_back(std::move(a_Instruction));
}

void CNSCodeBlock::Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups)
{
    // The int16 count is checked by the reader before any space is reserved, so the reservation
    // rests on a count the reader accepted.
    const int16_t count = a_Reader.ReadInt16();
    // The smallest instruction is a jump: kind byte and int32 target.
    a_Reader.CheckCount(count, 5, "code block");
    m_Instructions.reserve(m_Instructions.size() + static_cast<size_t>(count));
    // Records are read one after another in stream order, and each may add entries to a_Fixups for
    // ReadInstruction to resolve later.
    for (int16_t i = 0; i < count; ++i)
        m_Instructions.push_back(ReadInstruction(a_Reader, a_Fixups));
}

void CNSCodeBlock::Write(CNSObjectWriter& a_Writer) const
{
    // The count goes out as an int16, so 32768 instructions would be written as -32768; the
    // length_error stops that before any byte is written.
    if (m_Instructions.size() > static_cast<size_t>(INT16_MAX))
        throw std::length_error("Nalo-Script code block longer than 32767 instructions");
    a_Writer.WriteInt16(static_cast<int16_t>(m_Instructions.size()));
    for (const auto& instruction : m_Instructions)
        instruction->Write(a_Writer);
}

void CNSCodeBlock::Print(std::ostream& a_Stream) const
{
    for (size_t i = 0; i < m_Instructions.size(); ++i)
    {
        // The position is padded to four digits with zeros, so position 7 prints as "0007"; setw
        // applies only to this one output.
        a_Stream << std::right << std::setfill('0') << std::setw(4) << i;
        // The fill character would otherwise stay '0' and the alignment stay right for everything
        // printed after it, so both are reset before the instruction text.
        a_Stream.unsetf(std::ios::adjustfield);
        a_Stream << std::setfill(' ') << "  ";
        PrintInstructionLine(a_Stream, *m_Instructions[i]);
        a_Stream << "\n";
    }
}

namespace
{
// Prints the whole block to the script log, if one is open, and flushes so the listing shows up at
// once.
void LogListing(const CNSCodeBlock& a_Block)
{
    if (std::ostream* log = NSGetLogStream())
    {
        a_Block.Print(*log);
        log->flush();
    }
}
}  // namespace

void CNSCodeBlock::ReplaceInstruction(int32_t a_Position, std::unique_ptr<CNSInstruction> a_Instruction)
{
    NSLog("Replace instr %d\n", a_Position);
    // at() throws std::out_of_range for a bad position, and a negative one becomes a huge index
    // that is also rejected. The count is unchanged, so no jump target needs adjusting.
    m_Instructions.at(static_cast<size_t>(a_Position)) = std::move(a_Instruction);
    NSLog("After replace:\n");
    LogListing(*this);
}

void CNSCodeBlock::DeleteInstruction(int32_t a_Position)
{
    NSLog("Delete instr %d\n", a_Position);
    // A negative position is rejected here, before the iterator arithmetic in erase.
    if (a_Position < 0 || static_cast<size_t>(a_Position) >= m_Instructions.size())
        throw std::out_of_range("invalid vector<T> subscript");
    m_Instructions.erase(m_Instructions.begin() + a_Position);
    // Every jump past the erased slot moves back by one, so it still reaches the same instruction.
    // A jump that targeted the erased slot keeps its number and now lands on the instruction that
    // followed it. With a_Position 4, a target of 9 becomes 8 and a target of 4 stays 4;
    // NS_IP_STOP is negative and is never changed.
    for (auto& instruction : m_Instructions)
    {
        if (!instruction->IsJump())
            continue;
        auto* jump = static_cast<CNSJump*>(instruction.get());
        if (jump->GetTarget() > a_Position)
            jump->SetTarget(jump->GetTarget() - 1);
    }
    NSLog("After delete:\n");
    LogListing(*this);
}

bool CNSCodeBlock::IsJumpTarget(int32_t a_Position) const
{
    // This is a linear scan over the whole block; the optimiser calls it before merging two
    // instructions, so that no other path arrives between them.
    for (const auto& instruction : m_Instructions)
    {
        if (instruction->IsJump() && static_cast<const CNSJump*>(instruction.get())->GetTarget() == a_Position)
            return true;
    }
    return false;
}

void CNSCodeBlock::Validate(const std::string& a_Owner) const
{
    // Runs once per block after loading, before any of it is executed; a_Owner only names the
    // block in the error.
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i)
    {
        const CNSInstruction& instruction = *m_Instructions[static_cast<size_t>(i)];
        // Each check raises NSERR_LOAD_FORMAT naming the instruction's position and the reason.
        auto fail = [&](const char* a_Reason) {
            RaiseRuntimeError(NSERR_LOAD_FORMAT, "Malformed objectfile",
                              NSFormat("instruction %d: %s", i, a_Reason), a_Owner);
        };
        if (instruction.IsJump())
        {
            const int32_t target = static_cast<const CNSJump&>(instruction).GetTarget();
            // NS_IP_STOP is the only target allowed outside 0..count-1. In a block of 6
            // instructions, targets 0 to 5 pass and 6 fails.
            if (target != NS_IP_STOP && (target < 0 || target >= count))
                fail("jump target outside the code");
        }
        if (instruction.HasSource() && !instruction.GetSource()->CanRead())
            fail("source cannot be read");
        if (instruction.HasSecondSource() && !instruction.GetSecondSource()->CanRead())
            fail("operand cannot be read");
        // Kinds numbered NSI_MOVE and above are treated as having a destination, so this check
        // depends on the order of the instruction kinds.
        if (instruction.GetKind() >= NSI_MOVE)
        {
            const CNSOperand* destination = instruction.GetDestination();
            if (!destination->CanWrite())
                fail("destination cannot be written");
            // An update reads its destination as well.
            if (instruction.GetKind() == NSI_UPDATE && !destination->CanRead())
                fail("destination cannot be read");
        }
    }
}
