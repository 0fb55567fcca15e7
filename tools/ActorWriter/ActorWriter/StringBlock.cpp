// String-block layout: a table of offsets counted from the table's start,
// followed by the zero-terminated strings in index order.
#include "ActorWriter/StringBlock.h"

namespace ActorWriter
{

void StringBlock::Append(const std::string& a_Text)
{
    // A name of 254 characters is the longest accepted; the error shows only its first 40
    // characters.
    if (a_Text.size() >= 255)
    {
        throw WriteError("name of 255 characters or more: " + a_Text.substr(0, 40) + "...");
    }
    // The length 3 is needed so that the zero byte is part of the set; the literal alone would end
    // at that zero.
    if (a_Text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    {
        throw WriteError("name with a line break or zero byte");
    }
    m_Strings.push_back(a_Text);
}

int StringBlock::Find(const std::string& a_Text) const
{
    // The scan is linear and returns at the first match, so a duplicate name always gives its
    // lowest index.
    for (size_t i = 0; i < m_Strings.size(); ++i)
    {
        if (m_Strings[i] == a_Text)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int32_t StringBlock::Checksum() const
{
    uint32_t sum = 0;
    for (const std::string& s : m_Strings)
    {
        for (char c : s)
        {
            // The cast through signed char makes bytes from 0x80 up count as negative. For
            // example, "A" then "B" gives 65*3 = 195, then (195+66)*3 = 783.
            sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        }
        sum *= 3u;
    }
    return static_cast<int32_t>(sum);
}

size_t StringBlock::DataSize() const
{
    // For example, "ab" and "c" take 8 bytes of table plus 3 and 2 bytes, 13 in all.
    size_t size = 4 * m_Strings.size();
    for (const std::string& s : m_Strings)
    {
        size += s.size() + 1;
    }
    return size;
}

void StringBlock::WriteBinary(ByteWriter& a_Out) const
{
    a_Out.Tag("SBKB");
    a_Out.I32(CheckedI32(m_Strings.size(), "string count"));
    a_Out.I32(CheckedI32(DataSize(), "string block size"));
    // The first string starts right after the table, so for "ab" and "c" the offsets are 8 and 11.
    size_t offset = 4 * m_Strings.size();
    for (const std::string& s : m_Strings)
    {
        a_Out.I32(CheckedI32(offset, "string offset"));
        offset += s.size() + 1;
    }
    for (const std::string& s : m_Strings)
    {
        // Writing size()+1 bytes from c_str() includes each string's terminating zero.
        a_Out.Bytes(s.c_str(), s.size() + 1);
    }
}

void StringBlock::WriteText(ByteWriter& a_Out) const
{
    a_Out.Tag("SBLK");
    a_Out.Printf(" %X.%.2X\n", 0, 0xF0);
    a_Out.Printf("%s %d\n", "Strings", CheckedI32(m_Strings.size(), "string count"));
    for (const std::string& s : m_Strings)
    {
        // One name per line, which is why Append refuses line breaks.
        a_Out.Printf("%s\n", s.c_str());
    }
}

} // namespace ActorWriter
