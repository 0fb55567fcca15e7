// Actor file layout, in the order the entries are created: "Header", then
// "Body" when there is one, then "Motions" and its entries.
#include "ActorWriter/ActorFile.h"

#include "ActorWriter/PackedFileWriter.h"

#include <fstream>

namespace ActorWriter
{

void ActorFile::SetBody(Body a_Body)
{
    // Replaces any earlier body. While m_Body is empty, Write adds no Body entry.
    m_Body = std::move(a_Body);
}

void ActorFile::AddMotion(Motion a_Motion)
{
    // A definition holds at most 65,535 motions.
    if (m_Motions.size() >= 0xFFFF)
    {
        // The check runs before adding, so the 65,535th motion is still accepted.
        throw WriteError("too many motions");
    }
    m_Motions.push_back(std::move(a_Motion));
}

std::vector<uint8_t> ActorFile::WriteHeader() const
{
    ByteWriter out;
    out.Tag("ACTR");
    // After the tag come 241, a flag of 1 or 0 for the body, and the motion count.
    out.I32(241);
    out.I32(m_Body ? 1 : 0);
    out.I32(static_cast<int32_t>(m_Motions.size()));
    return out.Take();
}

std::vector<uint8_t> ActorFile::Write(MotionForm a_Form) const
{
    PackedFileWriter packed;
    // Entry order is fixed: Header first, Body only when set, then the Motions directory before
    // its entries.
    packed.AddFile("Header", WriteHeader());
    if (m_Body)
    {
        packed.AddFile("Body", m_Body->WriteFile());
    }
    packed.AddDirectory("Motions");
    for (size_t i = 0; i < m_Motions.size(); ++i)
    {
        ByteWriter motion;
        // Text form applies only to motions with paths; a motion with none is written binary even
        // when Text is asked for.
        if (a_Form == MotionForm::Text && m_Motions[i].PathCount() > 0)
        {
            m_Motions[i].WriteText(motion);
        }
        else
        {
            m_Motions[i].WriteBinary(motion);
        }
        // Entries are named by index, so motions added in order become Motions\0, Motions\1, and
        // so on.
        packed.AddFile("Motions\\" + std::to_string(i), motion.Take());
    }
    return packed.Finish();
}

void ActorFile::WriteToPath(const std::string& a_Path, MotionForm a_Form) const
{
    // The whole file is built in memory first, so any WriteError from building it is thrown before
    // the path is opened or truncated.
    const std::vector<uint8_t> bytes = Write(a_Form);
    std::ofstream file(a_Path, std::ios::binary | std::ios::trunc);
    if (!file)
    {
        throw WriteError("cannot create " + a_Path);
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, and the check after it catches failures in the write or the
    // flush.
    file.close();
    if (!file)
    {
        throw WriteError("cannot write " + a_Path);
    }
}

} // namespace ActorWriter
