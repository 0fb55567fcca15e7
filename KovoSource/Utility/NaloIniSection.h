// A parsed ini section: its settings in file order, names without case.
#pragma once

#include "NaloCompare.h"
#include "NaloIniSetting.h"
#include "NaloList.h"

#include "Runtime/PlatformNoCaseIndex.h"

#include <string>

class CNaloIniFile;

class CNaloIniSection
{
public:
    explicit CNaloIniSection(std::string a_Name) : m_Name(std::move(a_Name)) {}
    ~CNaloIniSection();
    CNaloIniSection(const CNaloIniSection&) = delete;
    CNaloIniSection& operator=(const CNaloIniSection&) = delete;

    const std::string& GetName() const { return m_Name; }
    int GetSettingCount() const { return m_Settings.Count(); }
    CNaloIniSetting* GetSetting(int a_Index) const { return m_Settings[a_Index]; }

    // First setting of that name without regard to case, or null.
    CNaloIniSetting* FindSetting(const std::string& a_Name) const;
    // The value of a_Name, adding the setting with a_Value when missing.
    std::string GetOrAddSetting(const std::string& a_Name, const std::string& a_Value);
    // Takes ownership on success; false (with the last error set) when a
    // setting of that name exists, and the caller keeps a_Setting then.
    bool AddSetting(CNaloIniSetting* a_Setting);

    const std::string& GetLastError() const { return m_LastError; }

    CNaloIniFile* m_File = nullptr;

private:
    std::string m_Name;
    CNaloList<CNaloIniSetting*> m_Settings;
    // Positions in m_Settings by name without case, so large files parse in
    // linear time (settings are never removed, names never change).
    PlatformNoCaseIndex m_Index;
    std::string m_LastError;
};
