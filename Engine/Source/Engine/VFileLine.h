// Internal to the virtual files: the line rule that all built-in types share.
#pragma once

#include <cstdint>

// a_Bytes holds the a_Got (at most a_BufferSize) bytes from the current
// position on. Writes the line into a_Out: its characters, its end as one
// line feed (a line feed, and with a_CarriageReturns also a carriage return
// or a carriage return and line feed, ends it) and a zero. Without a line
// end within a_BufferSize - 1 characters (the last line of a file, or a long
// line) the characters that fit come without a line feed. Returns the bytes
// taken from the file, or -1 when nothing is left.
int32_t VFile_ScanLine(const char* a_Bytes, int32_t a_Got, int32_t a_BufferSize,
                       bool a_CarriageReturns, char* a_Out);

// Room for the bytes a line is scanned from: on the stack for the usual short
// lines, from the heap for longer ones.
class VFileLineBytes
{
public:
    explicit VFileLineBytes(int32_t a_Size);
    ~VFileLineBytes();
    VFileLineBytes(const VFileLineBytes&) = delete;
    VFileLineBytes& operator=(const VFileLineBytes&) = delete;

    // Null when the heap had no room.
    char* Data() const { return m_Bytes; }

private:
    char m_Local[512];
    char* m_Bytes;
};
