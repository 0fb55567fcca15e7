// Short texts at points in a motion's time (footsteps, sound cues) in the
// event file forms: binary "TKEB" and text "TKEV".
#pragma once

#include "ActorWriter/ByteWriter.h"

#include <string>
#include <vector>

namespace ActorWriter
{

class Events
{
public:
    // Kept in time order; a time within 0.00001 of another event's is
    // refused, and so is a text with a line break or zero byte.
    void Insert(float a_Time, const std::string& a_Text);

    bool Empty() const { return m_Events.empty(); }
    size_t Count() const { return m_Events.size(); }

    // Bytes of all texts with their zeros.
    size_t DataSize() const;

    void WriteBinary(ByteWriter& a_Out) const;
    // Refused when the texts take more than 255 bytes: the text reader
    // cannot take them back.
    void WriteText(ByteWriter& a_Out) const;

private:
    struct Event
    {
        float time;
        std::string text;
    };
    std::vector<Event> m_Events;
};

} // namespace ActorWriter
