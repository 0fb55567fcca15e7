/*
 * Implements the shared write steps. Each returns false at the first failure after naming the file
 * on stderr, and prints the file's name on stdout on success.
 */
#include "DemoLevelFiles.h"

#include "LevelWriter.h"

#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <fstream>

bool DemoLevelFiles::WriteText(const std::filesystem::path& a_Path, const std::string& a_Text)
{
    std::ofstream out(a_Path, std::ios::binary);
    out << a_Text;
    // This tests failbit and badbit, which are set when the file cannot be opened or the write
    // fails.
    if (!out)
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", a_Path.string().c_str());
        return false;
    }
    std::printf("wrote %s\n", a_Path.string().c_str());
    return true;
}

bool DemoLevelFiles::WriteBytes(const std::filesystem::path& a_Path, const std::vector<uint8_t>& a_Bytes)
{
    std::ofstream file(a_Path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(a_Bytes.data()), static_cast<std::streamsize>(a_Bytes.size()));
    if (!file.good())
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", a_Path.string().c_str());
        return false;
    }
    std::printf("wrote %s\n", a_Path.string().c_str());
    return true;
}

bool DemoLevelFiles::WriteLevel(const std::filesystem::path& a_Data, const std::string& a_Name,
                                const char* a_Description)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // Compiling comes first, so a level that does not compile leaves no file behind; its error is
    // printed after the level's name.
    if (!LevelWriter::CompileLevel(a_Description, (a_Data / "Bitmaps").string(), bytes, error))
    {
        std::fprintf(stderr, "kovo_demodata: %s: %s\n", a_Name.c_str(), error.c_str());
        return false;
    }
    const std::filesystem::path path = a_Data / "Levels" / (a_Name + ".bsp");
    std::error_code ec;
    // The error is ignored; a folder that cannot be made shows up as WriteBytes failing to open
    // the file.
    std::filesystem::create_directories(path.parent_path(), ec);
    return WriteBytes(path, bytes);
}

bool DemoLevelFiles::WriteKey(const std::filesystem::path& a_File, const std::string& a_Section,
                              const std::string& a_Key, const std::string& a_Value)
{
    // Returns nonzero on success; on failure it is reported under the file's name only, not the
    // key.
    if (WritePrivateProfileStringA(a_Section.c_str(), a_Key.c_str(), a_Value.c_str(), a_File.string().c_str()))
        return true;
    std::fprintf(stderr, "kovo_demodata: cannot write %s\n", a_File.string().c_str());
    return false;
}

bool DemoLevelFiles::WriteKeys(const std::filesystem::path& a_File, const std::vector<Key>& a_Keys)
{
    std::error_code ec;
    std::filesystem::create_directories(a_File.parent_path(), ec);
    // Stops at the first key that fails, keeping those already written; success is printed once
    // for the whole file.
    for (const Key& key : a_Keys)
        if (!WriteKey(a_File, key.m_Section, key.m_Key, key.m_Value))
            return false;
    std::printf("wrote %s\n", a_File.string().c_str());
    return true;
}
