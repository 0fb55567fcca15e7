// Splitting of file bytes into lines, shared by the built-in file types.
#include "VFileLine.h"

#include "Mem.h"

#include <cstring>

int32_t VFile_ScanLine(const char* a_Bytes, int32_t a_Got, int32_t a_BufferSize,
                       bool a_CarriageReturns, char* a_Out)
{
    // The limit is one below the buffer size, so the line feed and the zero always fit: with a_Got
    // 10 and a_BufferSize 4, at most 3 characters are scanned, and a line end found at index 2 is
    // written at 2 with the zero at 3.
    const int32_t limit = a_Got < a_BufferSize - 1 ? a_Got : a_BufferSize - 1;
    if (limit <= 0)
        return -1;
    for (int32_t i = 0; i < limit; ++i)
    {
        const char c = a_Bytes[i];
        if (c == '\n' || (a_CarriageReturns && c == '\r'))
        {
            std::memmove(a_Out, a_Bytes, static_cast<size_t>(i));
            a_Out[i] = '\n';
            a_Out[i + 1] = '\0';
            int32_t taken = i + 1;
            // A carriage return and line feed count as one line end, so the next call does not see
            // an empty line. The check uses a_Got, not the limit, so the line feed may lie just
            // past the characters that fit.
            if (c == '\r' && taken < a_Got && a_Bytes[taken] == '\n')
                ++taken;
            return taken;
        }
    }
    std::memmove(a_Out, a_Bytes, static_cast<size_t>(limit));
    a_Out[limit] = '\0';
    return limit;
}

VFileLineBytes::VFileLineBytes(int32_t a_Size) : m_Bytes(m_Local)
{
    // Sizes up to the 512 local bytes use the local array; only larger ones are allocated, and the
    // destructor frees only those.
    if (a_Size > static_cast<int32_t>(sizeof m_Local))
        m_Bytes = static_cast<char*>(Mem_Allocate(static_cast<uint32_t>(a_Size)));
}

VFileLineBytes::~VFileLineBytes()
{
    if (m_Bytes != m_Local)
        Mem_Free(m_Bytes);
}
