// The status and legend records of a crash-tracking settings file.
#include "NaloCriticalSectionManager.h"

#include "NaloAssert.h"
#include "NaloCriticalSection.h"
#include "NaloSetting.h"

CNaloCriticalSectionManager::CNaloCriticalSectionManager(const std::string& a_IniFileName)
    : m_IniFileName(a_IniFileName)
{
    WriteStatus(std::string());
    WriteLegend();
}

CNaloCriticalSection* CNaloCriticalSectionManager::GetCurrentSection() const
{
    return m_Stack.empty() ? nullptr : m_Stack.back();
}

void CNaloCriticalSectionManager::Push(CNaloCriticalSection* a_Section)
{
    m_Stack.push_back(a_Section);
    NALO_ASSERT(GetCurrentSection()==a_Section);
    WriteStatus(a_Section->GetName());
}

void CNaloCriticalSectionManager::Pop(CNaloCriticalSection* a_Section)
{
    NALO_ASSERT(m_Stack.size() > 0);
    NALO_ASSERT(*(m_Stack.end() - 1) == a_Section);
    m_Stack.pop_back();
    CNaloCriticalSection* current = GetCurrentSection();
    WriteStatus(current ? current->GetName() : std::string());
}

void CNaloCriticalSectionManager::WriteStatus(const std::string& a_SectionName)
{
    // The temporary setting writes at destruction when the value differs.
    CNaloSetting status("LastSectionEntered", "Status", "", m_IniFileName);
    status.SetValue(a_SectionName);
}

void CNaloCriticalSectionManager::WriteLegend()
{
    // Each is written only when its key is missing; edited values stay. One
    // at a time, so a new file lists them in the order of their codes.
    static const struct
    {
        const char* name;
        int code;
    } legend[] = {{"SR_CRASH", SR_CRASH}, {"SR_FAILURE", SR_FAILURE},
                  {"SR_SUCCESS", SR_SUCCESS}, {"SR_UNKNOWN", SR_UNKNOWN}};
    for (const auto& entry : legend)
        CNaloSetting(entry.name, "Legend", entry.code, m_IniFileName);
}
