// A list of short names (bone, material and path names) in the string-block
// file forms: binary "SBKB" and text "SBLK".
#pragma once

#include "ActorWriter/ByteWriter.h"

#include <string>
#include <vector>

namespace ActorWriter
{

class StringBlock
{
public:
    // Names are shorter than 255 characters and hold no line break or zero
    // (the text form keeps one name per line).
    void Append(const std::string& a_Text);

    size_t Count() const { return m_Strings.size(); }
    const std::string& Get(size_t a_Index) const { return m_Strings[a_Index]; }
    // Index of the first equal name (exact comparison), or -1.
    int Find(const std::string& a_Text) const;

    // Sum of the characters as signed bytes, times 3 after every name,
    // wrapping in 32 bits.
    int32_t Checksum() const;

    // Offset table plus the strings with their zeros.
    size_t DataSize() const;

    void WriteBinary(ByteWriter& a_Out) const;
    void WriteText(ByteWriter& a_Out) const;

private:
    std::vector<std::string> m_Strings;
};

} // namespace ActorWriter
