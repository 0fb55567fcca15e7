// Feeds fuzz bytes as operator codes and operands through the evaluators and
// as typed pushes and pops through a value stack: neither may ever crash;
// failures must arrive as runtime errors or failed checks.
#include "NSOperators.h"
#include "NSRuntimeError.h"
#include "NSValueStack.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
// Reads the input front to back; once it is used up every read yields zero, so no read runs past
// the end and the entry loop stops when Empty turns true.
class ByteSource
{
public:
    ByteSource(const uint8_t* a_Data, size_t a_Size) : m_Data(a_Data), m_Size(a_Size) {}
    bool Empty() const { return m_Position >= m_Size; }
    uint8_t Byte() { return Empty() ? 0 : m_Data[m_Position++]; }
    // Assembles four bytes little-endian: bytes 01 02 03 04 give 0x04030201, with any missing byte
    // counted as zero.
    uint32_t Word()
    {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word |= static_cast<uint32_t>(Byte()) << (8 * i);
        return word;
    }
    double Double()
    {
        // Two words make the 64 bits, copied unchanged into a double, so NaN, infinities and
        // denormals all reach the evaluators.
        uint64_t bits = static_cast<uint64_t>(Word()) | (static_cast<uint64_t>(Word()) << 32);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::string Text()
    {
        std::string text;
        // Length runs from 0 to 15 and stops early when the input is used up.
        for (uint8_t length = Byte() % 16; length > 0 && !Empty(); --length)
            text += static_cast<char>(Byte());
        return text;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

CNSVnt Value(ByteSource& a_Bytes)
{
    // Picks one of seven value kinds; the default case gives a small signed integer from -128 to
    // 127.
    switch (a_Bytes.Byte() % 7)
    {
    case 0: return CNSVnt();
    case 1: return CNSVnt(a_Bytes.Double());
    case 2: return CNSVnt(static_cast<int32_t>(a_Bytes.Word()));
    case 3: return CNSVnt(a_Bytes.Text());
    case 4: return CNSVnt(static_cast<NSHandle>(a_Bytes.Word()));
    case 5: return CNSVnt::FromWord(5 + a_Bytes.Byte() % 4, a_Bytes.Word());
    default: return CNSVnt(static_cast<int32_t>(static_cast<int8_t>(a_Bytes.Byte())));
    }
}

void StackStep(CNSValueStack& a_Stack, ByteSource& a_Bytes)
{
    const int32_t type = a_Bytes.Byte() % 6;
    // Offsets run from -4 to 59 (0 to 63 less 4), so both negative offsets and offsets past the
    // top are tried.
    const int32_t offset = static_cast<int32_t>(a_Bytes.Word() % 64) - 4;
    switch (a_Bytes.Byte() % 11)
    {
    case 8: a_Stack.PushBlock(type, static_cast<int8_t>(a_Bytes.Byte())); break;
    case 9: a_Stack.PopBlock(); break;
    case 10:
        if (a_Bytes.Byte() & 1)
            a_Stack.SetElement(offset, static_cast<int8_t>(a_Bytes.Byte()), Value(a_Bytes));
        else
            a_Stack.GetElement(offset, static_cast<int8_t>(a_Bytes.Byte()));
        break;
    case 0: a_Stack.PushValue(Value(a_Bytes)); break;
    case 1: a_Stack.PopValue(type); break;
    case 2: a_Stack.GetValue(offset, type); break;
    case 3: a_Stack.SetValue(offset, Value(a_Bytes)); break;
    case 4: a_Stack.PushDefault(type); break;
    case 5: a_Stack.Discard(type); break;
    case 6: a_Stack.PopIndices(a_Bytes.Byte() % 4); break;
    // Unwinds to a target between 0 and 15 below the current GetTop.
    default: a_Stack.Unwind(a_Stack.GetTop() - static_cast<int32_t>(a_Bytes.Byte() % 16)); break;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    ByteSource bytes(a_Data, a_Size);
    CNSValueStack stack;
    // The stack lives across rounds, so earlier pushes and blocks shape later steps; each round
    // picks a binary evaluation, a unary evaluation or a stack step by byte mod 3.
    while (!bytes.Empty())
    {
        // The try sits inside the loop, so a thrown error ends only its own round and the
        // remaining bytes still run.
        try
        {
            switch (bytes.Byte() % 3)
            {
            case 0:
            {
                const int32_t code = bytes.Byte() % 20;
                const CNSVnt left = Value(bytes);
                const CNSVnt right = Value(bytes);
                const CNSVnt result = EvaluateBinary(code, left, right);
                // Formatting the result sends odd values through listing as well as evaluation.
                result.FormatForListing();
                break;
            }
            case 1:
            {
                const int32_t code = bytes.Byte() % 28;
                const CNSVnt operand = Value(bytes);
                EvaluateUnary(code, operand).FormatForListing();
                break;
            }
            default: StackStep(stack, bytes); break;
            }
        }
        catch (const CNSRuntimeError&)
        {
        }
        catch (const std::logic_error&)
        {
            // A failed "IsStr()" check of the default assertion handler.
        }
    }
    return 0;
}
