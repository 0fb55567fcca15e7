// Settings of a parsed section, looked up without regard to case.
#include "NaloIniSection.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloText.h"

CNaloIniSetting* CNaloIniSection::FindSetting(const std::string& a_Name)
{
    // The index holds positions; the callback gives it the setting name stored at each position it
    // checks.
    const size_t found = m_Index.Find(a_Name, [this](size_t a_At) -> const std::string& {
        return m_Settings[a_At].GetName();
    });
    return found == PlatformNoCaseIndex::NONE ? nullptr : &m_Settings[found];
}

const CNaloIniSetting* CNaloIniSection::FindSetting(const std::string& a_Name) const
{
    return const_cast<CNaloIniSection*>(this)->FindSetting(a_Name);
}

std::string CNaloIniSection::GetOrAddSetting(const std::string& a_Name, const std::string& a_Value)
{
    // An existing setting keeps its value; a_Value is stored and returned only when the name is
    // new.
    if (CNaloIniSetting* found = FindSetting(a_Name))
        return found->GetValue();
    const CNaloIniSetting* added = AddSetting(a_Name, a_Value);
    NALO_ASSERT(added != nullptr);
    return a_Value;
}

CNaloIniSetting* CNaloIniSection::AddSetting(std::string a_Name, std::string a_Value)
{
    NALO_ASSERT(!EmptyOrSpacesOnly(a_Name));
    // The position passed is the size before the append, so it becomes the new setting's position;
    // on a duplicate nothing is appended and only m_LastError changes. The deque keeps the
    // returned pointer valid across later adds.
    const bool added = m_Index.Add(a_Name, m_Settings.size(), [this](size_t a_At) -> const std::string& {
        return m_Settings[a_At].GetName();
    });
    if (!added)
    {
        m_LastError = NaloFormat("Setting '%s' already exists in section '%s'", a_Name.c_str(), m_Name.c_str());
        return nullptr;
    }
    CNaloIniSetting& setting = m_Settings.emplace_back(std::move(a_Name), std::move(a_Value));
    setting.m_Section = this;
    return &setting;
}
