// Keeps the parsed ini files of the run by full path.
#include "NaloIniFileSystem.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloPath.h"
#include "NaloText.h"


namespace
{
CNaloIniFileSystem* g_Instance = nullptr;
}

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

CNaloIniFile* CNaloIniFileSystem::GetFile(const std::string& a_FileName)
{
    const std::string full = NaloFullPath(a_FileName);
    // Full paths are limited to what a 512-byte path buffer holds.
    NALO_ASSERT_TEXT(full.size() < 511, "strlen( buf ) < sizeof( buf ) - 1", std::string());
    for (int i = 0; i < m_Files.Count(); ++i)
        if (NaloSameNoCase(m_Files[i]->GetName(), full))
            return m_Files[i];
    CNaloIniFile* file = new CNaloIniFile(full);
    AddFile(file);
    file->Parse();
    return file;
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
