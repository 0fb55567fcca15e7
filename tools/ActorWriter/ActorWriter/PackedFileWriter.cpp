// Lays out a packed file: 24-byte header, file data in creation order, then
// the directory tree written depth first.
#include "ActorWriter/PackedFileWriter.h"

#include "ActorWriter/ByteWriter.h"

#include <cctype>
#include <limits>

namespace ActorWriter
{

struct PackedFileWriter::Entry
{
    std::string name;
    bool directory = false;
    uint32_t size = 0;
    uint32_t position = 0;
    // Newest first, the order of the stored tree.
    std::vector<std::unique_ptr<Entry>> children;
};

namespace
{

constexpr uint32_t kAttributeDirectory = 2;
constexpr size_t kHeaderSize = 24;

bool SameName(const std::string& a_A, const std::string& a_B)
{
    if (a_A.size() != a_B.size())
    {
        return false;
    }
    for (size_t i = 0; i < a_A.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a_A[i])) !=
            std::tolower(static_cast<unsigned char>(a_B[i])))
        {
            return false;
        }
    }
    return true;
}

std::vector<std::string> SplitPath(const std::string& a_Path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : a_Path)
    {
        if (c == '\\')
        {
            parts.push_back(part);
            part.clear();
        }
        else
        {
            part += c;
        }
    }
    parts.push_back(part);
    for (const std::string& p : parts)
    {
        // Empty components are what the lookup refuses; the name buffer of
        // the lookup holds at most 259 characters.
        if (p.empty() || p.size() > 259)
        {
            throw WriteError("bad packed-file path \"" + a_Path + "\"");
        }
    }
    return parts;
}

uint32_t Position(size_t a_Value)
{
    if (a_Value > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    {
        throw WriteError("packed file larger than its 32-bit positions allow");
    }
    return static_cast<uint32_t>(a_Value);
}

} // namespace

PackedFileWriter::PackedFileWriter() : m_Root(std::make_unique<Entry>())
{
    m_Root->directory = true;
}

PackedFileWriter::~PackedFileWriter() = default;

PackedFileWriter::Entry* PackedFileWriter::AddEntry(const std::string& a_Path, bool a_Directory)
{
    const std::vector<std::string> parts = SplitPath(a_Path);
    Entry* parent = m_Root.get();
    for (size_t i = 0; i + 1 < parts.size(); ++i)
    {
        Entry* next = nullptr;
        for (auto& child : parent->children)
        {
            if (SameName(child->name, parts[i]))
            {
                next = child.get();
                break;
            }
        }
        if (next == nullptr || !next->directory)
        {
            throw WriteError("no directory \"" + parts[i] + "\" for \"" + a_Path + "\"");
        }
        parent = next;
    }
    for (auto& child : parent->children)
    {
        if (SameName(child->name, parts.back()))
        {
            throw WriteError("packed-file entry \"" + a_Path + "\" exists already");
        }
    }
    auto entry = std::make_unique<Entry>();
    entry->name = parts.back();
    entry->directory = a_Directory;
    Entry* result = entry.get();
    parent->children.insert(parent->children.begin(), std::move(entry));
    return result;
}

void PackedFileWriter::AddDirectory(const std::string& a_Path)
{
    AddEntry(a_Path, true);
}

void PackedFileWriter::AddFile(const std::string& a_Path, std::vector<uint8_t> a_Data)
{
    Entry* entry = AddEntry(a_Path, false);
    entry->size = Position(a_Data.size());
    m_Files.emplace_back(entry, std::move(a_Data));
}

namespace
{

template <typename EntryT>
void WriteEntryList(ByteWriter& a_Out, const std::vector<std::unique_ptr<EntryT>>& a_List);

// One entry record, then its child list; the caller writes the sibling part.
template <typename EntryT>
void WriteEntry(ByteWriter& a_Out, const EntryT& a_Entry)
{
    a_Out.I32(0);
    a_Out.I32(CheckedI32(a_Entry.name.size() + 1, "entry name"));
    a_Out.Bytes(a_Entry.name.data(), a_Entry.name.size() + 1);
    a_Out.U32(0); // file time, low word
    a_Out.U32(0); // file time, high word
    a_Out.U32(a_Entry.directory ? kAttributeDirectory : 0);
    a_Out.U32(a_Entry.size);
    a_Out.U32(a_Entry.position);
    a_Out.U32(0); // hints length
    WriteEntryList(a_Out, a_Entry.children);
}

// A sibling list: each entry is followed by its children and then by the
// next sibling; the marker -1 stands where no further entry is.
template <typename EntryT>
void WriteEntryList(ByteWriter& a_Out, const std::vector<std::unique_ptr<EntryT>>& a_List)
{
    for (const auto& entry : a_List)
    {
        WriteEntry(a_Out, *entry);
    }
    a_Out.I32(-1);
}

} // namespace

std::vector<uint8_t> PackedFileWriter::Finish() const
{
    // Data positions are known only once the data is laid out, so they are
    // filled in here, before the tree that records them is written.
    ByteWriter out;
    for (size_t i = 0; i < kHeaderSize; ++i)
    {
        out.U8(0);
    }
    for (const auto& [entry, data] : m_Files)
    {
        entry->position = Position(out.Size());
        out.Bytes(data);
    }
    const uint32_t dataLength = Position(out.Size());

    const size_t treeStart = out.Size();
    out.Tag("DT01");
    out.U32(0);
    WriteEntry(out, *m_Root);
    out.I32(-1); // the root has no sibling
    const uint32_t end = Position(out.Size());
    out.PatchU32(treeStart + 4, end - static_cast<uint32_t>(treeStart));

    std::vector<uint8_t> bytes = out.Take();
    ByteWriter header;
    header.Tag("VF00");
    header.U16(0); // version
    header.U16(0); // reserved
    header.U32(0);
    header.U32(dataLength); // directory position
    header.U32(dataLength); // data length, header included
    header.U32(end);
    std::copy(header.Data().begin(), header.Data().end(), bytes.begin());
    return bytes;
}

} // namespace ActorWriter
