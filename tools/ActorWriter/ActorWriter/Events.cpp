// Event layout: the texts back to back with their zeros, then one key per
// event holding its time and the offset of its text.
#include "ActorWriter/Events.h"

#include "ActorWriter/KeyFrames.h"

namespace ActorWriter
{

void Events::Insert(float a_Time, const std::string& a_Text)
{
    // The three-argument string is needed because a plain literal would stop at its zero, leaving
    // the zero byte out of the search set.
    if (a_Text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    {
        throw WriteError("event text with a line break or zero byte");
    }
    // The key times follow the same rules as any other keys.
    std::vector<VecKey> times;
    for (const Event& e : m_Events)
    {
        times.push_back({e.time, {}});
    }
    // The existing times are copied into throwaway keys only to reuse the key insert's checks; it
    // throws for a non-finite time or one within 0.00001 of another event before m_Events is
    // touched.
    InsertVecKey(times, {a_Time, {}});
    size_t i = 0;
    // The insert goes before the first later event; equal times cannot reach this point.
    while (i < m_Events.size() && m_Events[i].time < a_Time)
    {
        ++i;
    }
    m_Events.insert(m_Events.begin() + static_cast<std::ptrdiff_t>(i), Event{a_Time, a_Text});
}

size_t Events::DataSize() const
{
    size_t size = 0;
    for (const Event& e : m_Events)
    {
        // Each text counts its terminating zero, so "FootLeft" adds 9.
        size += e.text.size() + 1;
    }
    return size;
}

void Events::WriteBinary(ByteWriter& a_Out) const
{
    a_Out.Tag("TKEB");
    a_Out.I32(240);
    a_Out.I32(CheckedI32(DataSize(), "event data"));
    for (const Event& e : m_Events)
    {
        a_Out.Bytes(e.text.c_str(), e.text.size() + 1);
    }
    a_Out.I32(CheckedI32(m_Events.size(), "event count"));
    a_Out.I32(8);
    // The offsets run through the data block in the same order the texts were written; "FootLeft"
    // then "FootRight" gives offsets 0 and 9.
    size_t offset = 0;
    for (const Event& e : m_Events)
    {
        a_Out.F32(e.time);
        a_Out.I32(static_cast<int32_t>(offset));
        offset += e.text.size() + 1;
    }
}

void Events::WriteText(ByteWriter& a_Out) const
{
    // The check runs before the tag, so a refused event block writes nothing.
    if (DataSize() > 255)
    {
        throw WriteError("event texts too long for the text form (more than 255 bytes)");
    }
    a_Out.Tag("TKEV");
    a_Out.Printf(" %X.%.2X\n", 0, 0xF0);
    a_Out.Printf("%s %d\n", "DataSize", static_cast<int>(DataSize()));
    a_Out.Printf("%s %d\n", "TimeKeys", static_cast<int>(m_Events.size()));
    size_t offset = 0;
    for (const Event& e : m_Events)
    {
        a_Out.Printf("%f %d\n", static_cast<double>(e.time), static_cast<int>(offset));
        // Each text follows on its own line after its time and offset, which is why line breaks
        // are refused on insert.
        a_Out.Printf("%s\n", e.text.c_str());
        offset += e.text.size() + 1;
    }
}

} // namespace ActorWriter
