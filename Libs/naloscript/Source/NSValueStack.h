// The value stack of a runtime unit: raw 4-byte slots (8 for a Double) that
// hold globals, call frames and intermediate values, addressed by byte offset.
//
// A String slot holds a 32-bit id of a text that the stack owns (ids index the
// stack's text table; 0 is "no text"), and a Class slot the 32-bit handle, so
// the offsets the compiler computed with 4-byte slots stay valid. Every access
// is checked against the values on the stack, and a text is freed only through
// the slot that owns it, so a damaged unit gets a runtime error instead of
// corrupt memory. The element blocks of script arrays are kept the same way: the
// array's slot holds a 32-bit block id, and the stack owns the block.
#pragma once

#include "NSVnt.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// 8 for a Double, 4 for every other type.
int32_t NSSizeOfType(int32_t a_Type);

class CNSValueStack
{
public:
    static constexpr int32_t INITIAL_CAPACITY = 10000;
    static constexpr int32_t GROW_STEP = 5000;
    static constexpr int32_t MAX_CAPACITY = 100000;

    CNSValueStack();
    virtual ~CNSValueStack();
    CNSValueStack(const CNSValueStack&) = delete;
    CNSValueStack& operator=(const CNSValueStack&) = delete;

    int32_t GetTop() const { return m_Top; }
    int32_t GetCapacity() const { return m_Capacity; }

    // Grows in steps of 5000 bytes until n more bytes fit; beyond 100000
    // bytes raises runtime error 3002 "Stack overflow" and pushes nothing.
    void Ensure(int32_t a_Bytes);
    void Grow();

    // Raw operations.
    void PushWord(uint32_t a_Word);
    void PushDouble(double a_Value);
    int32_t PushHandle(uint32_t a_Handle);  // returns the new top
    void PushText(const std::string& a_Text);
    uint32_t PopWord();
    double PopDouble();
    std::string PopText();
    uint32_t GetWord(int32_t a_Offset) const;
    void SetWord(int32_t a_Offset, uint32_t a_Word);
    double GetDouble(int32_t a_Offset) const;
    void SetDouble(int32_t a_Offset, double a_Value);
    std::string GetText(int32_t a_Offset) const;
    void SetText(int32_t a_Offset, const std::string& a_Text);

    // The execute loop's fast paths: the same checks as above, but a slot off
    // the stack (or a full stack) answers false and changes nothing, so the
    // caller can take the checked path that raises the error.
    // The loads check against a_Top, the top the instruction sees after the
    // pops it has made so far (the pops are made for real only at the end).
    bool TryLoadWord(int64_t a_Offset, uint32_t& a_Word, int64_t a_Top) const
    {
        if (a_Offset < 0 || a_Offset + 4 > a_Top)
            return false;
        std::memcpy(&a_Word, m_Buffer.get() + a_Offset, sizeof a_Word);
        return true;
    }
    bool TryLoadWord(int64_t a_Offset, uint32_t& a_Word) const { return TryLoadWord(a_Offset, a_Word, m_Top); }
    bool TryStoreWord(int64_t a_Offset, uint32_t a_Word)
    {
        if (a_Offset < 0 || a_Offset + 4 > m_Top)
            return false;
        std::memcpy(m_Buffer.get() + a_Offset, &a_Word, sizeof a_Word);
        return true;
    }
    bool TryLoadDouble(int64_t a_Offset, double& a_Value, int64_t a_Top) const
    {
        if (a_Offset < 0 || a_Offset + 8 > a_Top)
            return false;
        std::memcpy(&a_Value, m_Buffer.get() + a_Offset, sizeof a_Value);
        return true;
    }
    bool TryLoadDouble(int64_t a_Offset, double& a_Value) const { return TryLoadDouble(a_Offset, a_Value, m_Top); }
    bool TryStoreDouble(int64_t a_Offset, double a_Value)
    {
        if (a_Offset < 0 || a_Offset + 8 > m_Top)
            return false;
        std::memcpy(m_Buffer.get() + a_Offset, &a_Value, sizeof a_Value);
        return true;
    }
    bool TryPushWord(uint32_t a_Word)
    {
        if (m_Top + 4 > m_Capacity)
            return false;
        std::memcpy(m_Buffer.get() + m_Top, &a_Word, sizeof a_Word);
        m_Top += 4;
        return true;
    }
    bool TryPushDouble(double a_Value)
    {
        if (m_Top + 8 > m_Capacity)
            return false;
        std::memcpy(m_Buffer.get() + m_Top, &a_Value, sizeof a_Value);
        m_Top += 8;
        return true;
    }
    // Cuts the top back to where the pops of word and double values (which
    // free nothing) left it.
    void DropTo(int32_t a_Top)
    {
        if (a_Top >= 0 && a_Top < m_Top)
            m_Top = a_Top;
    }
    // Pushes a new text holding the Int's number text, as PushText would.
    bool TryPushIntText(int32_t a_Value);
    // Pops the String slot on top, as PopText does, and appends its text to
    // the text of the String slot at the offset, which SetText with the
    // joined text would do; false (nothing changed) unless that slot lies
    // below the popped one and owns its text.
    bool TryAppendPoppedText(int64_t a_Offset);
    // Appends to the text of the String slot at the offset, which SetText with
    // the joined text would do; false (nothing changed) unless the slot owns a text.
    bool TryAppendText(int64_t a_Offset, const std::string& a_Text);
    // Pushes a copy of the text the String slot at the offset names, as
    // PushText with GetText's text would; false (nothing changed) when the
    // slot is off the stack or the stack is full.
    bool TryPushSlotText(int64_t a_Offset);
    // Pops the String slot on top and hands its text, with a_Suffix appended,
    // to the String slot at the offset, which SetText with the joined text
    // would do; false (nothing changed) unless both slots own their texts and
    // the slot lies below the popped one.
    bool TryMovePoppedText(int64_t a_Offset, const std::string& a_Suffix);

    // Typed operations, dispatched on the value's tag or the given type.
    void PushValue(const CNSVnt& a_Value);
    void SetValue(int32_t a_Offset, const CNSVnt& a_Value);
    CNSVnt PopValue(int32_t a_Type);
    CNSVnt GetValue(int32_t a_Offset, int32_t a_Type) const;
    void PushDefault(int32_t a_Type);
    void Discard(int32_t a_Type);
    void PushArgs(const CNSArgList& a_Args);
    // Pops n words; the list holds them in the order they were pushed.
    CNSIndexList PopIndices(int32_t a_Count);

    // Array element blocks. PushBlock makes a block of a_Count elements of
    // the element type, each at its default (0, 0.0, empty text, handle 0),
    // and pushes its id; false (nothing pushed) when the count is negative or
    // above MAX_BLOCK_ELEMENTS, so the caller raises its allocation error.
    static constexpr int64_t MAX_BLOCK_ELEMENTS = 1 << 20;
    // All live blocks together stay below this many elements, so a unit
    // with many (or recursively entered) arrays cannot exhaust memory.
    static constexpr int64_t MAX_TOTAL_ELEMENTS = 1 << 22;
    bool PushBlock(int32_t a_Type, int64_t a_Count);
    // Pops the id and frees the block with its texts.
    void PopBlock();
    // Element access through the block id stored at the offset. Reading gives
    // a value of the element type; writing stores the value converted to it
    // (a Double's 8 bytes, a copy of the text, or the 32-bit word). A missing
    // block or an element outside it is runtime error 3015.
    CNSVnt GetElement(int32_t a_Offset, int64_t a_Index) const;
    void SetElement(int32_t a_Offset, int64_t a_Index, const CNSVnt& a_Value);
    int32_t GetBlockCount() const { return m_LiveBlocks; }

    // Cuts the stack back to an earlier top (after a runtime error left a
    // call's values behind), freeing the texts and blocks of the slots removed.
    void Unwind(int32_t a_Top);

    // Number of texts the stack holds (for checks that nothing leaks).
    int32_t GetTextCount() const { return m_LiveTexts; }

private:
    // The texts live in the table itself, not each in a heap block of its
    // own: a freed entry keeps its (small) buffer for the next text, so the
    // short texts a running script makes and drops cost no allocation.
    struct TextEntry
    {
        std::string text;
        int32_t owner = -1;  // offset of the slot that owns it
        bool live = false;   // false when the id is free
    };

    struct BlockEntry
    {
        std::unique_ptr<std::vector<CNSVnt>> elements;  // null when the id is free
        int32_t type = NST_INT;
        int32_t owner = -1;
    };

    // The text the slot at the offset (below a_Top) owns, with its id; none
    // when the slot names no live text or does not own it.
    TextEntry* OwnedText(int64_t a_Offset, int32_t a_Top, uint32_t& a_Id);
    const BlockEntry& BlockAt(int32_t a_Offset, int64_t a_Index) const;
    void FreeBlock(uint32_t a_Id, int32_t a_Owner);
    void CheckAccess(int32_t a_Offset, int32_t a_Size) const;
    void CheckPop(int32_t a_Size) const;
    uint32_t NewText(std::string_view a_Text, int32_t a_Owner);
    const std::string* FindText(uint32_t a_Id) const;
    void FreeText(uint32_t a_Id, int32_t a_Owner);
    uint32_t LoadWord(int32_t a_Offset) const;
    void StoreWord(int32_t a_Offset, uint32_t a_Word);

    std::unique_ptr<uint8_t[]> m_Buffer;
    int32_t m_Top;
    int32_t m_Capacity;
    std::vector<TextEntry> m_Texts;
    std::vector<uint32_t> m_FreeIds;
    // One freed buffer larger than a kept one, for the next text that would
    // not fit its entry's: a string built turn by turn then costs no
    // allocation once the buffers have grown.
    std::string m_Spare;
    int32_t m_LiveTexts;
    std::vector<BlockEntry> m_Blocks;
    std::vector<uint32_t> m_FreeBlockIds;
    int32_t m_LiveBlocks;
    int64_t m_LiveElements = 0;
};
