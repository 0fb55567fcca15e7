// A callable's code: the ordered, owned list of its instructions, with its
// record, its listing and the edits that keep jump targets consistent.
#pragma once

#include "NSInstruction.h"

#include <memory>
#include <ostream>
#include <vector>

class CNSCodeBlock
{
public:
    CNSCodeBlock();
    CNSCodeBlock(const CNSCodeBlock& a_Other);
    CNSCodeBlock& operator=(const CNSCodeBlock&) = delete;

    void Append(std::unique_ptr<CNSInstruction> a_Instruction);
    // int16 count, then the instruction records.
    void Read(CNSObjectReader& a_Reader, CNSFixupList& a_Fixups);
    void Write(CNSObjectWriter& a_Writer) const;
    // One line per instruction: "%04d", two spaces, the instruction line.
    void Print(std::ostream& a_Stream) const;

    void ReplaceInstruction(int32_t a_Position, std::unique_ptr<CNSInstruction> a_Instruction);
    void DeleteInstruction(int32_t a_Position);
    bool IsJumpTarget(int32_t a_Position) const;

    // The load check: every jump targets an instruction of this block or -2,
    // every destination can be written and every source read.
    void Validate(const std::string& a_Owner) const;

    int32_t Count() const { return static_cast<int32_t>(m_Instructions.size()); }
    CNSInstruction* At(int32_t a_Position) const { return m_Instructions.at(static_cast<size_t>(a_Position)).get(); }
    const std::vector<std::unique_ptr<CNSInstruction>>& Instructions() const { return m_Instructions; }

private:
    std::vector<std::unique_ptr<CNSInstruction>> m_Instructions;
};
