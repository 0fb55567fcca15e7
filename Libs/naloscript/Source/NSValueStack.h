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
#include <memory>
#include <string>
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
    struct TextEntry
    {
        std::unique_ptr<std::string> text;  // null when the id is free
        int32_t owner = -1;                 // offset of the slot that owns it
    };

    struct BlockEntry
    {
        std::unique_ptr<std::vector<CNSVnt>> elements;  // null when the id is free
        int32_t type = NST_INT;
        int32_t owner = -1;
    };

    const BlockEntry& BlockAt(int32_t a_Offset, int64_t a_Index) const;
    void FreeBlock(uint32_t a_Id, int32_t a_Owner);
    void CheckAccess(int32_t a_Offset, int32_t a_Size) const;
    void CheckPop(int32_t a_Size) const;
    uint32_t NewText(const std::string& a_Text, int32_t a_Owner);
    const std::string* FindText(uint32_t a_Id) const;
    void FreeText(uint32_t a_Id, int32_t a_Owner);
    uint32_t LoadWord(int32_t a_Offset) const;
    void StoreWord(int32_t a_Offset, uint32_t a_Word);

    std::unique_ptr<uint8_t[]> m_Buffer;
    int32_t m_Top;
    int32_t m_Capacity;
    std::vector<TextEntry> m_Texts;
    std::vector<uint32_t> m_FreeIds;
    int32_t m_LiveTexts;
    std::vector<BlockEntry> m_Blocks;
    std::vector<uint32_t> m_FreeBlockIds;
    int32_t m_LiveBlocks;
    int64_t m_LiveElements = 0;
};
