// A named leaf motion: one path per animated bone, kept under the bone's
// name, plus optional events; written as a binary "MTNB" or text "MOTN"
// motion file.
#pragma once

#include "ActorWriter/Events.h"
#include "ActorWriter/Path.h"
#include "ActorWriter/StringBlock.h"

#include <string>
#include <vector>

namespace ActorWriter
{

class Motion
{
public:
    // An empty name writes a motion without a name. Motions that an actor
    // plays as cues must keep their path names (the default).
    explicit Motion(std::string a_Name, bool a_MaintainNames = true);

    // Refused when a path of that name exists. Without maintained names the
    // name only guards against duplicates and is not written.
    void AddPath(const std::string& a_BoneName, Path a_Path);

    // Events belong to motions with paths; a motion that has none when it is
    // written refuses to carry events.
    void AddEvent(float a_Time, const std::string& a_Text);

    const std::string& Name() const { return m_Name; }
    size_t PathCount() const { return m_Paths.size(); }
    // Checksum of the path names, 0 without maintained names.
    int32_t NameChecksum() const;

    void WriteBinary(ByteWriter& a_Out) const;
    // Refused for a motion without paths: its text would end before the
    // keys the text reader counts on.
    void WriteText(ByteWriter& a_Out) const;

private:
    void CheckEvents() const;

    std::string m_Name;
    bool m_MaintainNames;
    StringBlock m_PathNames;
    std::vector<Path> m_Paths;
    Events m_Events;
};

} // namespace ActorWriter
