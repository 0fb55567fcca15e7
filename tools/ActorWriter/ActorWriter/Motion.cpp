// Motion writers: header (name, names flag, type), then for a leaf the path
// count, name checksum, events, path names and the paths themselves.
#include "ActorWriter/Motion.h"

namespace ActorWriter
{

namespace
{

constexpr int32_t kTypeEmpty = 0;
constexpr int32_t kTypeLeaf = 2;

} // namespace

Motion::Motion(std::string a_Name, bool a_MaintainNames)
    : m_Name(std::move(a_Name)), m_MaintainNames(a_MaintainNames)
{
    // The name length plus its zero must fit the low 16 bits of the binary header word. A
    // 0xFFFE-byte name gives 0xFFFF, which fits; one byte more would spill into the names bit.
    if (m_Name.size() >= 0xFFFF || m_Name.find('\0') != std::string::npos)
    {
        throw WriteError("motion name too long or with a zero byte");
    }
}

void Motion::AddPath(const std::string& a_BoneName, Path a_Path)
{
    // Duplicates are checked even without maintained names, since paths are matched to bones by
    // name.
    if (m_PathNames.Find(a_BoneName) >= 0)
    {
        throw WriteError("motion \"" + m_Name + "\" has a path for \"" + a_BoneName + "\" already");
    }
    // Names and paths are appended together, so name i always belongs to path i.
    m_PathNames.Append(a_BoneName);
    m_Paths.push_back(std::move(a_Path));
}

void Motion::AddEvent(float a_Time, const std::string& a_Text)
{
    m_Events.Insert(a_Time, a_Text);
}

int32_t Motion::NameChecksum() const
{
    return m_MaintainNames ? m_PathNames.Checksum() : 0;
}

void Motion::CheckEvents() const
{
    // The check runs before writing in both forms, so a motion with events but no path writes
    // nothing.
    if (m_Paths.empty() && !m_Events.Empty())
    {
        throw WriteError("motion \"" + m_Name + "\" has events but no path");
    }
}

void Motion::WriteBinary(ByteWriter& a_Out) const
{
    CheckEvents();
    const bool leaf = !m_Paths.empty();
    // An empty name writes length 0 and no bytes; otherwise the zero is counted, so "idle" gives
    // 5.
    const uint32_t nameLength = m_Name.empty() ? 0u : static_cast<uint32_t>(m_Name.size() + 1);
    // The word holds the name length in bits 0–15, the names flag in bit 16 and the type from bit
    // 24; a leaf named "idle" with names gives 5 | 0x10000 | 0x2000000 = 0x2010005.
    const uint32_t word = nameLength | (m_MaintainNames ? 1u << 16 : 0u) |
                          (static_cast<uint32_t>(leaf ? kTypeLeaf : kTypeEmpty) << 24);
    a_Out.Tag("MTNB");
    a_Out.I32(240);
    a_Out.U32(word);
    if (nameLength != 0)
    {
        a_Out.Bytes(m_Name.c_str(), nameLength);
    }
    // A motion without paths ends after its header and name.
    if (!leaf)
    {
        return;
    }
    a_Out.I32(CheckedI32(m_Paths.size(), "path count"));
    a_Out.I32(NameChecksum());
    // Bit 1 marks events and bit 2 marks names. The blocks that follow come in the same order:
    // events, then names, then paths.
    a_Out.I32((m_Events.Empty() ? 0 : 1) | (m_MaintainNames ? 2 : 0));
    if (!m_Events.Empty())
    {
        m_Events.WriteBinary(a_Out);
    }
    if (m_MaintainNames)
    {
        m_PathNames.WriteBinary(a_Out);
    }
    for (const Path& p : m_Paths)
    {
        p.WriteBinary(a_Out);
    }
}

void Motion::WriteText(ByteWriter& a_Out) const
{
    CheckEvents();
    if (m_Paths.empty())
    {
        throw WriteError("motion \"" + m_Name + "\" without paths has no readable text form");
    }
    // The reader takes lines of at most 255 characters: "NameID " + name + newline.
    if (m_Name.size() > 247 || m_Name.find_first_of("\r\n") != std::string::npos)
    {
        throw WriteError("motion name does not fit a text line");
    }
    a_Out.Tag("MOTN");
    a_Out.Printf(" %X.%.2X\n", 0, 0xF0);
    a_Out.Printf("%s %s\n", "NameID", m_Name.c_str());
    a_Out.Printf("%s %d\n", "MaintainNames", m_MaintainNames ? 1 : 0);
    a_Out.Printf("%s %d\n", "PathCount", CheckedI32(m_Paths.size(), "path count"));
    a_Out.Printf("%s %d\n", "NameChecksum", NameChecksum());
    a_Out.Printf("%s %d\n", "Events", m_Events.Empty() ? 0 : 1);
    if (!m_Events.Empty())
    {
        m_Events.WriteText(a_Out);
    }
    a_Out.Printf("%s %d\n", "NameArray", m_MaintainNames ? 1 : 0);
    if (m_MaintainNames)
    {
        m_PathNames.WriteText(a_Out);
    }
    // The count was already range-checked on the PathCount line above, so a plain cast suffices
    // here.
    a_Out.Printf("%s %d\n", "PathArray", static_cast<int>(m_Paths.size()));
    for (const Path& p : m_Paths)
    {
        p.WriteText(a_Out);
    }
}

} // namespace ActorWriter
