// The object-file reader and writer primitives, and the value record.
#include "NSObjectFile.h"

#include "NSLog.h"
#include "NSRuntimeError.h"
#include "NSVnt.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>

// Null data forces the size to 0, so every later read fails through Take instead of touching a
// null pointer.
CNSObjectReader::CNSObjectReader(const uint8_t* a_Data, size_t a_Size)
    : m_Data(a_Data), m_Size(a_Data ? a_Size : 0), m_Position(0), m_Depth(0)
{
}

void CNSObjectReader::Fail(const std::string& a_Reason) const
{
    RaiseRuntimeError(NSERR_LOAD_FORMAT, "Malformed objectfile", a_Reason,
                      NSFormat("at byte %llu", static_cast<unsigned long long>(m_Position)));
}

const uint8_t* CNSObjectReader::Take(size_t a_Bytes, const char* a_What)
{
    // The check compares against the bytes left instead of adding a_Bytes to m_Position, so a huge
    // request cannot wrap the sum. m_Position never passes m_Size, so the subtraction cannot
    // underflow. The position is checked before it moves, so Fail reports the byte where the field
    // starts.
    if (a_Bytes > m_Size - m_Position)
        Fail(NSFormat("file ends inside %s", a_What));
    const uint8_t* bytes = m_Data + m_Position;
    m_Position += a_Bytes;
    return bytes;
}

int32_t CNSObjectReader::ReadByte()
{
    // Yields 0..255, never negative, because the stored byte is unsigned.
    return *Take(1, "a byte");
}

int32_t CNSObjectReader::PeekByte() const
{
    // Looks at the next byte without moving the position, so the same byte is read again by the
    // next ReadByte.
    if (m_Position >= m_Size)
        Fail("file ends before a record");
    return m_Data[m_Position];
}

int16_t CNSObjectReader::ReadInt16()
{
    const uint8_t* b = Take(2, "an int16");
    // Little-endian: bytes 0x34, 0x12 give 0x1234. Bytes 0xFF, 0xFF give -1 through the
    // unsigned-to-signed cast.
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int32_t CNSObjectReader::ReadInt32()
{
    const uint8_t* b = Take(4, "an int32");
    const uint32_t word = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                          (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return static_cast<int32_t>(word);
}

double CNSObjectReader::ReadDouble()
{
    const uint8_t* b = Take(8, "a double");
    uint64_t bits = 0;
    // Walks from the last byte down, so b[0] ends as the least significant byte, mirroring
    // WriteDouble's order.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string CNSObjectReader::ReadString()
{
    const int16_t length = ReadInt16();
    // A stored length is accepted only in 0..MAX_STRING; a negative int16 length is refused before
    // any bytes are taken.
    if (length < 0 || length > MAX_STRING)
        Fail(NSFormat("string length %d", length));
    const uint8_t* bytes = Take(static_cast<size_t>(length), "a string");
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

CNSBounds CNSObjectReader::ReadBounds()
{
    const int32_t count = ReadInt32();
    // Each dimension needs at least its open byte, so the count cannot exceed the bytes left. This
    // stops reserve from allocating for a forged count.
    CheckCount(count, 1, "dimension list");
    CNSBounds bounds;
    bounds.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        // Any nonzero byte marks an open dimension with no bounds stored; only 0 is followed by
        // lower and upper.
        if (ReadByte() != 0)
        {
            bounds.emplace_back();
            continue;
        }
        const int32_t lower = ReadInt32();
        const int32_t upper = ReadInt32();
        bounds.emplace_back(lower, upper);
    }
    return bounds;
}

void CNSObjectReader::CheckCount(int64_t a_Count, int64_t a_MinBytes, const char* a_What) const
{
    if (a_Count < 0)
        Fail(NSFormat("negative count %lld of %s", static_cast<long long>(a_Count), a_What));
    // Divides instead of multiplying, so a large count cannot overflow. With 10 bytes left and 4
    // per record, 2 are allowed and 3 fail. a_MinBytes must be at least 1.
    if (a_Count > static_cast<int64_t>(GetRemaining()) / a_MinBytes)
        Fail(NSFormat("count %lld of %s exceeds the file", static_cast<long long>(a_Count), a_What));
}

void CNSObjectReader::EnterList()
{
    // The depth rises before the check, so each successful EnterList must be paired with
    // LeaveList.
    if (++m_Depth > MAX_NESTING)
        Fail("items nested too deeply");
}

void CNSObjectWriter::WriteByte(int32_t a_Byte)
{
    // Keeps only the low 8 bits of a_Byte.
    m_Bytes.push_back(static_cast<uint8_t>(a_Byte));
}

void CNSObjectWriter::WriteInt16(int16_t a_Value)
{
    const uint16_t word = static_cast<uint16_t>(a_Value);
    m_Bytes.push_back(static_cast<uint8_t>(word));
    m_Bytes.push_back(static_cast<uint8_t>(word >> 8));
}

void CNSObjectWriter::WriteInt32(int32_t a_Value)
{
    const uint32_t word = static_cast<uint32_t>(a_Value);
    for (int i = 0; i < 4; ++i)
        m_Bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

void CNSObjectWriter::WriteDouble(double a_Value)
{
    uint64_t bits;
    std::memcpy(&bits, &a_Value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        m_Bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void CNSObjectWriter::WriteString(const std::string& a_Text)
{
    if (a_Text.size() > static_cast<size_t>(CNSObjectReader::MAX_STRING))
        throw std::length_error("Nalo-Script object file: text longer than 1023 bytes");
    // The cast is exact because the length is at most MAX_STRING.
    WriteInt16(static_cast<int16_t>(a_Text.size()));
    m_Bytes.insert(m_Bytes.end(), a_Text.begin(), a_Text.end());
}

void CNSObjectWriter::WriteBounds(const CNSBounds& a_Bounds)
{
    WriteInt32(static_cast<int32_t>(a_Bounds.size()));
    for (const CNSBound& bound : a_Bounds)
    {
        // Writes exactly 1 for open; the reader accepts any nonzero value.
        WriteByte(bound.IsOpen() ? 1 : 0);
        if (!bound.IsOpen())
        {
            WriteInt32(bound.GetLower());
            WriteInt32(bound.GetUpper());
        }
    }
}

bool CNSObjectWriter::SaveToFile(const std::string& a_FileName) const
{
    // trunc replaces any existing file with this buffer.
    std::ofstream file(a_FileName, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(m_Bytes.data()), static_cast<std::streamsize>(m_Bytes.size()));
    // Closing flushes the stream, so a failed final write shows in fail().
    file.close();
    return !file.fail();
}

std::string NSCalendarText(int32_t a_Time)
{
    static const char* const DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t time = static_cast<std::time_t>(a_Time);
    // gmtime returns null when the time cannot be broken down; the fallback keeps the same shape
    // of text.
    const std::tm* parts = std::gmtime(&time);
    if (!parts)
        return "??? ??? ?? ??:??:?? ????\n";
    // %3d pads the day to width 3, giving "Jan  1". The % 7 and % 12 keep the table indexes in
    // range.
    return NSFormat("%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", DAYS[parts->tm_wday % 7], MONTHS[parts->tm_mon % 12],
                    parts->tm_mday, parts->tm_hour, parts->tm_min, parts->tm_sec, 1900 + parts->tm_year);
}

CNSVnt CNSVnt::Read(CNSObjectReader& a_Reader)
{
    const int32_t type = a_Reader.ReadByte();
    switch (type)
    {
    case NST_VOID: return CNSVnt();
    case NST_DOUBLE: return CNSVnt(a_Reader.ReadDouble());
    case NST_INT: return CNSVnt(a_Reader.ReadInt32());
    case NST_STRING: return CNSVnt(a_Reader.ReadString());
    // Reads back whatever int32 is stored; a file from Write below holds 0 here.
    case NST_CLASS: return CNSVnt(static_cast<NSHandle>(static_cast<uint32_t>(a_Reader.ReadInt32())));
    default: return FromWord(type, static_cast<uint32_t>(a_Reader.ReadInt32()));
    }
}

void CNSVnt::Write(CNSObjectWriter& a_Writer) const
{
    // The tag byte always comes first, and Read switches on it to know how many bytes follow.
    a_Writer.WriteByte(m_Type);
    switch (m_Type)
    {
    case NST_VOID: break;
    case NST_DOUBLE: a_Writer.WriteDouble(m_Double); break;
    case NST_STRING: a_Writer.WriteString(*m_Text); break;
    // A handle means nothing outside the running program.
    case NST_CLASS: a_Writer.WriteInt32(0); break;
    default: a_Writer.WriteInt32(m_Int); break;
    }
}
