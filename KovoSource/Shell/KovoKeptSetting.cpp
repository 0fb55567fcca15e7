// Kept setting values, checked against the settings stamp and the version of
// their file.
#include "KovoKeptSetting.h"

#include "Runtime/PlatformProfile.h"

const std::string* CKovoKeptSetting::Find(const std::string& a_File)
{
    const uint64_t stamp = PlatformProfileStamp();
    if (stamp == 0 || m_Stamp == 0 || a_File != m_File)
        return nullptr;
    if (stamp == m_Stamp)
        return &m_Value;
    // Some settings file changed: this value only when its own file did, or
    // when its name now stands for another file.
    const std::shared_ptr<const std::string> path = PlatformProfileResolvePathShared(a_File.c_str());
    if (*path != *m_Path || PlatformProfileVersion(path->c_str()) != m_Version)
        return nullptr;
    m_Stamp = stamp;
    return &m_Value;
}

void CKovoKeptSetting::Keep(const std::string& a_File, const std::string& a_Value)
{
    m_File = a_File;
    m_Path = PlatformProfileResolvePathShared(a_File.c_str());
    m_Version = PlatformProfileVersion(m_Path->c_str());
    m_Value = a_Value;
    m_Stamp = PlatformProfileStamp();
}
