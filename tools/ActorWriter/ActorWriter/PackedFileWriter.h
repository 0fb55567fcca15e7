// Builds a packed file ("VF00" header, file data, "DT01" directory tree) in
// memory, laid out the way the engine's packed file system writes one.
//
// Entries are added in the order the engine would create them: each file's
// data follows the data of the files added before it, and each new entry is
// put before its directory's earlier entries in the tree (so a directory
// lists its entries newest first). Positions count from the start of the
// packed file, so the result can be stored as it is inside another packed
// file. Entries carry no time (0) and no hints.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ActorWriter
{

class PackedFileWriter
{
public:
    PackedFileWriter();
    ~PackedFileWriter();

    // Paths are backslash-separated, relative to the root; every component
    // but the last must name an existing directory, and the last must be new
    // in its directory (compared without regard to ASCII case).
    void AddDirectory(const std::string& a_Path);
    void AddFile(const std::string& a_Path, std::vector<uint8_t> a_Data);

    // The whole packed file.
    std::vector<uint8_t> Finish() const;

private:
    struct Entry;
    Entry* AddEntry(const std::string& a_Path, bool a_Directory);

    std::unique_ptr<Entry> m_Root;
    // Files in the order their data is stored.
    std::vector<std::pair<Entry*, std::vector<uint8_t>>> m_Files;
};

} // namespace ActorWriter
