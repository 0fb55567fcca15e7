// The ini file system: every ini file parsed once, on its first request, and
// kept by full path for the rest of the run.
#pragma once

#include "NaloIniFile.h"
#include "NaloList.h"
#include "NaloObject.h"

#include <string>

class CNaloIniFileSystem : public CNaloObject
{
public:
    static CNaloIniFileSystem* Instance();
    // Deletes the instance; a later Instance() makes a new one.
    static void DeleteInstance();
    static bool Exists();

    ~CNaloIniFileSystem() override;

    // The parsed file of that name (compared as full paths without regard
    // to case), parsed now on its first request. Never null.
    CNaloIniFile* GetFile(const std::string& a_FileName);
    // Takes ownership on success; false when a file of that name is present.
    bool AddFile(CNaloIniFile* a_IniFile);

    const std::string& GetName() const { return m_Name; }
    const std::string& GetLastError() const { return m_LastError; }

private:
    CNaloIniFileSystem() = default;

    CNaloList<CNaloIniFile*> m_Files;
    std::string m_Name = "Default system";
    std::string m_LastError;
};
