// A parsed ini section: its settings in file order, names without case.
#pragma once

#include "NaloCompare.h"
#include "NaloIniSetting.h"
#include "NaloList.h"

#include "Runtime/PlatformNoCaseIndex.h"

#include <deque>
#include <string>

class CNaloIniFile;

class CNaloIniSection
{
public:
    explicit CNaloIniSection(std::string a_Name) : m_Name(std::move(a_Name)) {}
    ~CNaloIniSection() = default;
    CNaloIniSection(const CNaloIniSection&) = delete;
    CNaloIniSection& operator=(const CNaloIniSection&) = delete;

    const std::string& GetName() const { return m_Name; }
    int GetSettingCount() const { return static_cast<int>(m_Settings.size()); }
    CNaloIniSetting* GetSetting(int a_Index) { return &m_Settings[static_cast<size_t>(a_Index)]; }
    const CNaloIniSetting* GetSetting(int a_Index) const { return &m_Settings[static_cast<size_t>(a_Index)]; }

    // First setting of that name without regard to case, or null.
    CNaloIniSetting* FindSetting(const std::string& a_Name);
    const CNaloIniSetting* FindSetting(const std::string& a_Name) const;
    // The value of a_Name, adding the setting with a_Value when missing.
    std::string GetOrAddSetting(const std::string& a_Name, const std::string& a_Value);
    // Adds a setting of a_Name with a_Value; null (with the last error set)
    // when a setting of that name exists.
    CNaloIniSetting* AddSetting(std::string a_Name, std::string a_Value);
    // Room for a_Count more settings in the index, before a run of adds.
    void ReserveSettings(size_t a_Count) { m_Index.Reserve(m_Settings.size() + a_Count); }

    const std::string& GetLastError() const { return m_LastError; }

    CNaloIniFile* m_File = nullptr;

private:
    std::string m_Name;
    // Kept in blocks of several (a deque never moves them): a section of
    // many lines, such as one a run writes, costs a few blocks of memory,
    // not one per line.
    std::deque<CNaloIniSetting> m_Settings;
    // Positions in m_Settings by name without case, so large files parse in
    // linear time (settings are never removed, names never change).
    PlatformNoCaseIndex m_Index;
    std::string m_LastError;
};
