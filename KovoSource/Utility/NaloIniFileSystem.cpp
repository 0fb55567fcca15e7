// Keeps the parsed ini files of the run by full path.
#include "NaloIniFileSystem.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloPath.h"
#include "NaloReportError.h"
#include "NaloText.h"

#include "Runtime/PlatformProfile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

namespace
{
CNaloIniFileSystem* g_Instance = nullptr;
} // namespace

CNaloIniFileSystem* CNaloIniFileSystem::Instance()
{
    if (g_Instance == nullptr)
        g_Instance = new CNaloIniFileSystem;
    return g_Instance;
}

void CNaloIniFileSystem::DeleteInstance()
{
    CNaloIniFileSystem* instance = g_Instance;
    g_Instance = nullptr;
    delete instance;
    // Settings made later read the files afresh; waiting writes stay for the
    // burst's flush (or go first, outside a burst).
    PlatformProfileForget();
}

bool CNaloIniFileSystem::Exists()
{
    return g_Instance != nullptr;
}

CNaloIniFileSystem::~CNaloIniFileSystem()
{
    for (int i = 0; i < m_Files.Count(); ++i)
        delete m_Files[i];
}

std::string NaloIniFullPath(const std::string& a_FileName)
{
    return PlatformProfileResolvePath(a_FileName.c_str());
}

std::string NaloIniFileFault(const std::string& a_FileName)
{
    std::error_code ec;
    const std::filesystem::path path(NaloIniFullPath(a_FileName));
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::directory)
        return "is a folder, not a file";
    if (!std::filesystem::exists(status))
        return "is missing";
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, ec) == 0 && !ec)
        return "is empty";
    return std::string();
}

bool NaloFirstReportOf(const std::string& a_Text)
{
    static std::set<std::string> s_Reported;
    std::string key = a_Text;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s_Reported.insert(key).second;
}

CNaloIniFile* CNaloIniFileSystem::GetFile(const std::string& a_FileName)
{
    // Inside a burst, a file asked for by its full path as kept here is in
    // step while nothing changed since it was last looked at: no resolving,
    // no look at the disk.
    if (const uint64_t stamp = PlatformProfileStamp(); stamp != 0)
        for (int i = 0; i < m_Files.Count(); ++i)
            if (m_Files[i]->m_Stamp == stamp && m_Files[i]->GetName() == a_FileName)
                return m_Files[i];
    const std::string full = NaloIniFullPath(a_FileName);
    // Nearly every request names a file as it was first named: the plain
    // comparison finds it at once, the one without case only otherwise.
    CNaloIniFile* file = nullptr;
    for (int i = 0; i < m_Files.Count() && file == nullptr; ++i)
        if (m_Files[i]->GetName() == full)
            file = m_Files[i];
    for (int i = 0; i < m_Files.Count() && file == nullptr; ++i)
        if (NaloSameNoCase(m_Files[i]->GetName(), full))
            file = m_Files[i];
    if (file == nullptr)
    {
        file = new CNaloIniFile(full);
        AddFile(file);
        // What interrupted writes of an earlier run left beside the file goes
        // before the file is first read in this process (the file systems
        // made and deleted in turn included); later temporary files are this
        // process's own, and its writes clean up after themselves.
        PlatformProfileRemoveStaleTemps(full.c_str());
    }
    else if (PlatformProfileVersion(full.c_str()) == file->m_Version)
    {
        file->m_Stamp = PlatformProfileStamp();
        return file;
    }
    // Parsed on first request, and again only when the text changed since
    // (on disk or by a write that did not go through the parsed copy).
    file->m_Version = PlatformProfileVersion(full.c_str());
    file->Reparse();
    file->m_Stamp = PlatformProfileStamp();
    if (file->GetDamagedLine() > 0 && !file->m_DamageReported)
    {
        file->m_DamageReported = true;
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Settings file %s is damaged (line %d holds bytes no text holds); what can "
                                     "be read of it is used, every other setting takes its default",
                                     full.c_str(), file->GetDamagedLine()));
    }
    return file;
}

void CNaloIniFileSystem::NoteWrite(CNaloIniFile* a_File, uint64_t a_VersionBefore, uint64_t a_StampBefore)
{
    // The parsed copy already holds what was written when it was in step
    // before the write; otherwise it is parsed again at its next request.
    if (a_File == nullptr || a_File->m_Version != a_VersionBefore)
        return;
    const bool stampHeld = a_StampBefore != 0 && a_File->m_Stamp == a_StampBefore;
    a_File->m_Stamp = 0;
    // One step is this write; more mean the text changed otherwise too.
    const uint64_t now = PlatformProfileVersion(a_File->GetName().c_str());
    if (now > a_VersionBefore + 1)
        return;
    a_File->m_Version = now;
    // Likewise the stamp: one step at most, by this write.
    const uint64_t stamp = PlatformProfileStamp();
    if (stampHeld && stamp <= a_StampBefore + 1)
        a_File->m_Stamp = stamp;
}

bool CNaloIniFileSystem::AddFile(CNaloIniFile* a_IniFile)
{
    NALO_ASSERT(a_IniFile != 0);
    NALO_ASSERT(!EmptyOrSpacesOnly(a_IniFile->GetName()));
    for (int i = 0; i < m_Files.Count(); ++i)
        if (NaloSameNoCase(m_Files[i]->GetName(), a_IniFile->GetName()))
        {
            m_LastError = NaloFormat("File '%s' already exists in system '%s'",
                                     a_IniFile->GetName().c_str(), m_Name.c_str());
            return false;
        }
    NALO_ASSERT(a_IniFile->m_System==0);
    m_Files.Add(a_IniFile);
    a_IniFile->m_System = this;
    return true;
}
