// A parsed ini file: sections of name = value lines, parsed once, and the
// syntax errors met on the way.
#pragma once

#include "NaloCompare.h"
#include "NaloIniSection.h"
#include "NaloList.h"
#include "NaloObject.h"

#include "Runtime/PlatformNoCaseIndex.h"

#include <cstdint>
#include <string>
#include <vector>

class CNaloIniFileSystem;

// Larger files are not parsed beyond this many bytes (settings files are a
// few kilobytes; this bounds what a damaged or hostile file can cost).
constexpr long NALO_INI_MAX_FILE_SIZE = 4L * 1024 * 1024;

class CNaloIniFile : public CNaloObject
{
public:
    // a_Name is the file's full path.
    explicit CNaloIniFile(std::string a_Name) : m_Name(std::move(a_Name)) {}
    ~CNaloIniFile() override;
    CNaloIniFile(const CNaloIniFile&) = delete;
    CNaloIniFile& operator=(const CNaloIniFile&) = delete;

    const std::string& GetName() const { return m_Name; }
    int GetSectionCount() const { return m_Sections.Count(); }
    CNaloIniSection* GetSection(int a_Index) const { return m_Sections[a_Index]; }
    const std::vector<std::string>& GetErrors() const { return m_Errors; }
    // The first line holding a byte no text file holds (a zero byte, a
    // control character): the file is damaged; 0 for a text.
    int GetDamagedLine() const { return m_DamagedLine; }

    CNaloIniSection* FindSection(const std::string& a_Name) const;
    CNaloIniSection* GetOrAddSection(const std::string& a_Name);
    // Takes ownership on success; false (error listed) for a duplicate name,
    // and the caller keeps a_Section then.
    bool AddSection(CNaloIniSection* a_Section);

    // Reads the file (writes of this run not yet on disk included); never
    // fails (problems go to the error list).
    void Parse();
    // Drops what was parsed and parses the file again.
    void Reparse();

    // The profile version of the text parsed (see PlatformProfileVersion).
    uint64_t m_Version = 0;
    // The profile stamp at which the text was last known in step (see
    // PlatformProfileStamp); while it holds, no look at the file is needed.
    uint64_t m_Stamp = 0;
    // Damage is reported once a run, not at every parse.
    bool m_DamageReported = false;

    CNaloIniFileSystem* m_System = nullptr;

private:
    void ParseFromDisk();
    void ParseLine(char* a_Line, int a_LineNumber, CNaloIniSection*& a_Current);

    std::string m_Name;
    CNaloList<CNaloIniSection*> m_Sections;
    // Positions in m_Sections by name without case (sections are never
    // removed but all at once, names never change).
    PlatformNoCaseIndex m_Index;
    std::vector<std::string> m_Errors;
    int m_DamagedLine = 0;
};
