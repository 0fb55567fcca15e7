// Settings files parsed apart from the ini-file system, read only.
#include "NaloIniPeek.h"

#include "NaloIniFile.h"
#include "NaloSetting.h"

#include "Runtime/PlatformProfile.h"

CNaloIniPeek::CNaloIniPeek() = default;

CNaloIniPeek::~CNaloIniPeek() = default;

bool CNaloIniPeek::Find(const std::string& a_IniFileName, const std::string& a_Section, const std::string& a_Key,
                        std::string& a_Value)
{
    // An empty name means the default settings file; files are kept by resolved path, compared
    // with case, and each one is parsed only once, so later changes to it are not seen.
    const std::string& name = a_IniFileName.empty() ? CNaloSetting::GetDefaultIniFileName() : a_IniFileName;
    const std::string path = PlatformProfileResolvePath(name.c_str());
    CNaloIniFile* file = nullptr;
    for (const std::unique_ptr<CNaloIniFile>& kept : m_Files)
        if (kept->GetName() == path)
            file = kept.get();
    if (file == nullptr)
    {
        m_Files.push_back(std::make_unique<CNaloIniFile>(path));
        file = m_Files.back().get();
        file->Parse();
    }
    const CNaloIniSection* section = file->FindSection(a_Section);
    const CNaloIniSetting* entry = section != nullptr ? section->FindSetting(a_Key) : nullptr;
    if (entry == nullptr)
        return false;
    // A missing section counts as a missing key; the value is cut to CNaloSetting::MAX_LENGTH
    // characters.
    a_Value = entry->GetValue().substr(0, static_cast<size_t>(CNaloSetting::MAX_LENGTH));
    return true;
}

std::string CNaloIniPeek::Read(const std::string& a_IniFileName, const std::string& a_Section,
                               const std::string& a_Key, const std::string& a_Default)
{
    std::string value;
    // A key present with an empty value gives the empty value, not a_Default.
    return Find(a_IniFileName, a_Section, a_Key, value) ? value : a_Default;
}
