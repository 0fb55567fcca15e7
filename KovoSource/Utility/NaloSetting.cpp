// Settings: the global list, lazy parsing of the value text, and write-back
// through the platform's profile-string writer.
#include "NaloSetting.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloIniFileSystem.h"
#include "NaloPath.h"
#include "NaloText.h"
#include "NaloTrace.h"

#include "Runtime/PlatformProfile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Plain pointers: usable while static settings are still being constructed.
CNaloSetting* g_First = nullptr;
CNaloSetting* g_Last = nullptr; // settings made and gone during a read join and leave here at once
int g_FailedWrites = 0;

// Why a write of a settings file failed, as far as the name tells.
const char* WhyNotWritten(const std::string& a_IniFileName)
{
    // The write goes through a temporary file beside it, whose name is 11
    // characters longer ("." before, ".tmp" and six characters after).
    if (PlatformProfileResolvePath(a_IniFileName.c_str()).size() + 11 > static_cast<size_t>(PATH_MAX - 1))
        return "its path is too long for the system";
    return "the file or its folder is read-only or cannot be made";
}

void ReportFailedWrite(const std::string& a_IniFileName)
{
    if (g_FailedWrites == 0)
    {
        NaloError(__FILE__, __LINE__,
                  NaloFormat("Some INI file(s) cannot be updated (%s)", a_IniFileName.c_str()));
        NaloSayCannotWrite(a_IniFileName, WhyNotWritten(a_IniFileName));
    }
    ++g_FailedWrites;
    if (g_FailedWrites <= 5)
        NaloTrace("Cannot write to INI file %s", a_IniFileName.c_str());
}

// Writes of a burst that fail when the burst is written are reported like
// writes that fail at once.
void ReportFailedFlush(const char* a_File)
{
    ReportFailedWrite(a_File);
}

void InstallFlushFailureReport()
{
    static const bool s_Installed = [] {
        PlatformProfileSetFailureHook(ReportFailedFlush);
        return true;
    }();
    (void)s_Installed;
}

std::string& DefaultIniFileName()
{
    static std::string name = ".\\DAREVED.INI";
    return name;
}

// The file name of the setting made last, shared by the next setting that
// names the same file (settings come in runs of one file).
std::shared_ptr<const std::string>& LastIniFileName()
{
    // Never destroyed: static settings are made and gone during exit.
    static auto* s_Name = new std::shared_ptr<const std::string>;
    return *s_Name;
}

std::shared_ptr<const std::string> SharedIniFileName(const std::string& a_Name)
{
    std::shared_ptr<const std::string>& last = LastIniFileName();
    if (last == nullptr || *last != a_Name)
        last = std::make_shared<const std::string>(a_Name);
    return last;
}
} // namespace

CNaloSetting::CNaloSetting(const std::string& a_Name, const std::string& a_Section, int a_Default,
                           const std::string& a_IniFileName, NaloSettingCallback a_Callback)
{
    Init(a_Name, a_Section, a_IniFileName);
    Construct(std::to_string(a_Default), a_Callback);
}

CNaloSetting::CNaloSetting(const std::string& a_Name, const std::string& a_Section,
                           float a_Default, const std::string& a_IniFileName,
                           NaloSettingCallback a_Callback)
{
    Init(a_Name, a_Section, a_IniFileName);
    // Room for the widest float in "%f" (39 digits, the point and six more).
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(a_Default));
    Construct(text, a_Callback);
}

CNaloSetting::CNaloSetting(const std::string& a_Name, const std::string& a_Section,
                           const char* a_Default, const std::string& a_IniFileName,
                           NaloSettingCallback a_Callback)
{
    Init(a_Name, a_Section, a_IniFileName);
    Construct(a_Default ? a_Default : "", a_Callback);
}

CNaloSetting::CNaloSetting(const std::string& a_Name, const std::string& a_Section,
                           const std::string& a_Default, const std::string& a_IniFileName,
                           NaloSettingCallback a_Callback)
{
    Init(a_Name, a_Section, a_IniFileName);
    Construct(a_Default, a_Callback);
}

CNaloSetting::CNaloSetting(const std::string& a_Name, const std::string& a_Section,
                           const std::string& a_IniFileName, NaloSettingCallback a_Callback)
{
    Init(a_Name, a_Section, a_IniFileName);
    try
    {
        Load();
        SetChangeCallback(a_Callback);
    }
    catch (...)
    {
        Unlink();
        throw;
    }
}

CNaloSetting::CNaloSetting()
{
    NALO_ASSERT(false);
}

CNaloSetting::CNaloSetting(InitOnly, const std::string& a_Name, const std::string& a_Section,
                           const std::string& a_IniFileName)
{
    Init(a_Name, a_Section, a_IniFileName);
}

CNaloSetting::~CNaloSetting()
{
    try
    {
        WriteIfChanged(true);
    }
    catch (...)
    {
        // A destructor cannot report further; the write was already traced.
    }
    Unlink();
}

void CNaloSetting::Init(const std::string& a_Name, const std::string& a_Section,
                        const std::string& a_IniFileName)
{
    NALO_ASSERT(a_Name.length() > 0);
    m_Callback = nullptr;
    m_HasValue = m_Changed = m_WriteBack = false;
    m_FloatCache = 0.0f;
    m_IntCache = INT32_MIN;
    m_Value.clear();
    m_Section = a_Section;
    m_Name = a_Name;
    // Never destroyed: settings are made during exit.
    static const std::string* const s_Fallback = new std::string(".\\DAREVED.INI");
    const std::string* name = &a_IniFileName;
    if (name->empty())
        name = &DefaultIniFileName();
    if (name->empty())
        name = s_Fallback;
    m_IniFileName = SharedIniFileName(*name);
    m_IniFilePath = PlatformProfileResolvePathShared(m_IniFileName->c_str());

    m_Next = nullptr;
    m_Prev = g_Last;
    if (g_Last != nullptr)
        g_Last->m_Next = this;
    else
        g_First = this;
    g_Last = this;
    m_Linked = true;
}

void CNaloSetting::Unlink()
{
    if (!m_Linked)
        return;
    m_Linked = false;
    if (m_Prev != nullptr)
        m_Prev->m_Next = m_Next;
    else
        g_First = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Prev = m_Prev;
    else
        g_Last = m_Prev;
    m_Next = m_Prev = nullptr;
}

void CNaloSetting::Construct(const std::string& a_Default, NaloSettingCallback a_Callback)
{
    try
    {
        SetValue(a_Default);
        Load();
        SetChangeCallback(a_Callback);
    }
    catch (...)
    {
        Unlink(); // the destructor does not run for a half-made object
        throw;
    }
}

int CNaloSetting::GetInt()
{
    if (m_IntCache == INT32_MIN)
        m_IntCache = ParseInt(m_Value);
    return m_IntCache;
}

int CNaloSetting::ParseInt(const std::string& a_Text)
{
    // As atoi: blanks, a sign and digits; no digits read as 0. Values out of
    // range are clamped rather than left undefined.
    errno = 0;
    long long value = std::strtoll(a_Text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    return static_cast<int>(value);
}

float CNaloSetting::GetFloat()
{
    if (m_FloatCache == 0.0f)
    {
        bool failed = false;
        m_FloatCache = ParseFloat(m_Value, failed);
    }
    return m_FloatCache;
}

float CNaloSetting::ParseFloat(const std::string& a_Text, bool& a_Failed)
{
    float value = 0.0f;
    a_Failed = std::sscanf(a_Text.c_str(), "%f", &value) != 1;
    // "nan" and "inf" are no numbers here, as with the Windows runtime's scanner.
    if (!a_Failed && !std::isfinite(value))
        a_Failed = true;
    return a_Failed ? 0.0f : value;
}

int CNaloSetting::SetValue(const std::string& a_Value)
{
    const int result = StoreValue(a_Value);
    if ((result == 1 || result == 3) && m_Callback != nullptr)
        m_Callback(*this);
    return result;
}

int CNaloSetting::StoreValue(const std::string& a_Value)
{
    NALO_ASSERT_TEXT(a_Value.size() <= static_cast<size_t>(MAX_LENGTH),
                     "strlen( a_String ) <= MAX_LENGTH", std::string());
    if (m_HasValue && a_Value == m_Value)
        return 0;
    if (!IsValidValue(a_Value))
        return 4;
    m_Value = a_Value;
    m_FloatCache = 0.0f;
    m_IntCache = INT32_MIN;
    m_HasValue = true;
    m_Changed = true;
    WriteIfChanged(false);
    return OnValueChanged() ? 1 : 3;
}

bool CNaloSetting::Load()
{
    CNaloIniFile* file = CNaloIniFileSystem::Instance()->GetFile(*m_IniFilePath);
    const CNaloIniSetting* entry = nullptr;
    if (const CNaloIniSection* section = file->FindSection(m_Section))
        entry = section->FindSetting(m_Name);
    // A found entry counts, whatever its text: a value of exactly "=" is a
    // value, not a missing key to be overwritten with the default.
    if (entry == nullptr)
    {
        m_Changed = true;
        WriteIfChanged(false);
        return false;
    }
    const std::string& value = entry->GetValue();
    const int result =
        value.size() <= static_cast<size_t>(MAX_LENGTH) ? StoreValue(value) : StoreValue(value.substr(0, MAX_LENGTH));
    if (result == 0 || result == 1)
        m_Changed = false;
    return true;
}

void CNaloSetting::WriteIfChanged(bool a_Force)
{
    if (!m_HasValue || !m_Changed)
        return;
    if (!a_Force && !m_WriteBack)
        return;
    WriteToIniFile();
    m_Changed = false;
}

void CNaloSetting::SetWriteBack(bool a_On)
{
    m_WriteBack = a_On;
    WriteIfChanged(false);
}

void CNaloSetting::SetChangeCallback(NaloSettingCallback a_Callback)
{
    m_Callback = a_Callback;
    if (m_Callback != nullptr)
        m_Callback(*this);
}

bool CNaloSetting::WriteToIniFile()
{
    // The parsed copy follows every write, a new entry included, so a setting
    // made later in the run reads what is in the file, not its own default
    // (which it would then write over the value).
    CNaloIniFile* file = CNaloIniFileSystem::Instance()->GetFile(*m_IniFilePath);
    const uint64_t version = file->m_Version;
    const uint64_t stamp = PlatformProfileStamp();
    CNaloIniSection* section = file->FindSection(m_Section);
    if (section == nullptr && !EmptyOrSpacesOnly(m_Section))
        section = file->GetOrAddSection(m_Section);
    if (section != nullptr)
    {
        if (CNaloIniSetting* entry = section->FindSetting(m_Name))
            entry->SetValue(m_Value);
        else
            section->AddSetting(m_Name, m_Value);
    }
    InstallFlushFailureReport();
    const bool written = WritePrivateProfileStringA(m_Section.c_str(), m_Name.c_str(), m_Value.c_str(),
                                                    m_IniFilePath->c_str()) != FALSE;
    CNaloIniFileSystem::NoteWrite(file, version, stamp);
    if (written)
        return true;
    ReportFailedWrite(*m_IniFileName);
    return false;
}

bool CNaloSetting::WriteValues(const std::string& a_IniFileName, const std::string& a_Section,
                               const std::vector<std::pair<std::string, std::string>>& a_Values)
{
    if (a_Values.empty())
        return true;
    const std::string& name = a_IniFileName.empty() ? DefaultIniFileName() : a_IniFileName;
    const std::shared_ptr<const std::string> path = PlatformProfileResolvePathShared(name.c_str());
    CNaloIniFile* file = CNaloIniFileSystem::Instance()->GetFile(*path);
    const uint64_t version = file->m_Version;
    const uint64_t stamp = PlatformProfileStamp();
    CNaloIniSection* section = file->FindSection(a_Section);
    if (section == nullptr && !EmptyOrSpacesOnly(a_Section))
        section = file->GetOrAddSection(a_Section);
    if (section != nullptr)
        section->ReserveSettings(a_Values.size());
    std::vector<PlatformProfileEntry> entries;
    entries.reserve(a_Values.size());
    for (const auto& [key, value] : a_Values)
    {
        NALO_ASSERT(!key.empty());
        NALO_ASSERT_TEXT(value.size() <= static_cast<size_t>(MAX_LENGTH), "strlen( a_String ) <= MAX_LENGTH",
                         std::string());
        if (section != nullptr)
        {
            if (CNaloIniSetting* entry = section->FindSetting(key))
                entry->SetValue(value);
            else
                section->AddSetting(key, value);
        }
        entries.push_back({key.c_str(), value.c_str()});
    }
    InstallFlushFailureReport();
    const bool written =
        WritePrivateProfileKeysA(a_Section.c_str(), entries.data(), entries.size(), path->c_str()) != FALSE;
    CNaloIniFileSystem::NoteWrite(file, version, stamp);
    if (written)
        return true;
    // Reported as often as the writes one by one would have been.
    for (size_t i = 0; i < a_Values.size(); ++i)
        ReportFailedWrite(name);
    return false;
}

void CNaloSetting::SetDefaultIniFileName(const std::string& a_IniFileName)
{
    NALO_ASSERT(a_IniFileName.length() > 0);
    DefaultIniFileName() = a_IniFileName;
}

const std::string& CNaloSetting::GetDefaultIniFileName()
{
    return DefaultIniFileName();
}

CNaloSetting* CNaloSetting::GetFirst()
{
    return g_First;
}

std::string GetGameIniFileName()
{
    return ".\\Settings\\GAME.INI";
}
