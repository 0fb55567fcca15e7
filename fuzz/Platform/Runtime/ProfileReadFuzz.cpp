// Reads an arbitrary settings file without writing it: every section, every
// key of each, every value, with large and small buffers. Counts must stay
// inside the buffer, texts terminated, small reads a prefix of large ones,
// names found whatever their case, and the file must stay as it was.
#include "FuzzInputFile.h"
#include "Runtime/PlatformProfile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
void Check(bool a_Ok)
{
    if (!a_Ok)
        std::abort();
}

std::string Upper(const std::string& a_Text)
{
    std::string out = a_Text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// One read into a buffer of a_Size (guarded by a canary byte beyond it).
std::string Read(const char* a_Section, const char* a_Key, const std::string& a_File, DWORD a_Size,
                 bool a_List)
{
    std::vector<char> buffer(a_Size + 1, '\x5A');
    const DWORD n = GetPrivateProfileStringA(a_Section, a_Key, " fallback ", buffer.data(), a_Size, a_File.c_str());
    Check(buffer[a_Size] == '\x5A');
    if (a_Size == 0)
    {
        Check(n == 0);
        return {};
    }
    Check(n < a_Size);
    Check(buffer[n] == '\0');
    // A list ends in two zeros: its last name's and one more, also when cut.
    if (a_List && n > 0)
        Check(buffer[n - 1] == '\0' || (n + 1 < a_Size && buffer[n + 1] == '\0'));
    return std::string(buffer.data(), n);
}

// The zero-separated names of a list.
std::vector<std::string> Names(const std::string& a_List)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < a_List.size())
    {
        const size_t end = a_List.find('\0', start);
        const size_t stop = end == std::string::npos ? a_List.size() : end;
        names.push_back(a_List.substr(start, stop - start));
        start = stop + 1;
    }
    return names;
}

void CheckPrefix(const std::string& a_Small, const std::string& a_Large)
{
    Check(a_Large.compare(0, a_Small.size(), a_Small) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::string name = FuzzInputFileName("profile_read", ".ini");
    if (!WriteFuzzInputFile(name, a_Data, a_Size))
        return 0;
    // Room for any list or value the file can give: every name with its zero.
    const DWORD kLarge = static_cast<DWORD>(2 * a_Size + 16);

    const std::string sectionList = Read(nullptr, nullptr, name, kLarge, true);
    for (const DWORD small : {0u, 1u, 2u, 3u, 7u})
        CheckPrefix(Read(nullptr, nullptr, name, small, true), sectionList);

    const std::vector<std::string> sections = Names(sectionList);
    for (size_t s = 0; s < sections.size() && s < 4; ++s)
    {
        const char* section = sections[s].c_str();
        const std::string keyList = Read(section, nullptr, name, kLarge, true);
        CheckPrefix(Read(section, nullptr, name, 5, true), keyList);
        Check(Read(Upper(sections[s]).c_str(), nullptr, name, kLarge, true) == keyList);
        const std::vector<std::string> keys = Names(keyList);
        for (size_t k = 0; k < keys.size() && k < 6; ++k)
        {
            const std::string value = Read(section, keys[k].c_str(), name, kLarge, false);
            CheckPrefix(Read(section, keys[k].c_str(), name, 4, false), value);
            Check(Read(Upper(sections[s]).c_str(), Upper(keys[k]).c_str(), name, kLarge, false) == value);
        }
        // A key no line can hold gives the default, trimmed.
        Check(Read(section, "no\nkey", name, kLarge, false) == "fallback");
    }

    // Reading never changes the file.
    std::ifstream in(name, std::ios::binary);
    std::stringstream now;
    now << in.rdbuf();
    const std::string after = now.str();
    Check(after.size() == a_Size && (a_Size == 0 || std::memcmp(after.data(), a_Data, a_Size) == 0));
    ::unlink(name.c_str());
    return 0;
}
