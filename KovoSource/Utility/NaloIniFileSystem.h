// The ini file system: every ini file parsed on its first request and kept
// by full path for the rest of the run, parsed again only when its text
// changed (on disk, or by a write that did not keep the parsed copy in step).
#pragma once

#include "NaloIniFile.h"
#include "NaloList.h"
#include "NaloObject.h"

#include <cstdint>
#include <string>

// NaloFullPath for ini files, kept between calls (see PlatformProfileResolvePath).
std::string NaloIniFullPath(const std::string& a_FileName);

// Why the settings file gives no settings at all: "is missing", "is a
// folder, not a file", "is empty"; empty when it is a file with text. For
// the readers whose defaults would otherwise hide a lost file.
std::string NaloIniFileFault(const std::string& a_FileName);

// True the first time in the run it is asked with this key (without regard
// to case; the readers name the file, section and key in it), so a fault a
// reader meets at every use is reported once.
bool NaloFirstReportOf(const std::string& a_Text);

class CNaloIniFileSystem : public CNaloObject
{
public:
    static CNaloIniFileSystem* Instance();
    // Deletes the instance; a later Instance() makes a new one.
    static void DeleteInstance();
    static bool Exists();

    ~CNaloIniFileSystem() override;

    // The parsed file of that name (compared as full paths without regard
    // to case), parsed now on its first request or when its text changed.
    // Never null.
    CNaloIniFile* GetFile(const std::string& a_FileName);
    // After a profile write to a_File that its parsed copy was given too;
    // a_VersionBefore and a_StampBefore are the file's profile version and
    // the profile stamp taken before the write.
    static void NoteWrite(CNaloIniFile* a_File, uint64_t a_VersionBefore, uint64_t a_StampBefore);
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
