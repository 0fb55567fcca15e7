// Settings of a parsed section, looked up without regard to case.
#include "NaloIniSection.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloText.h"

CNaloIniSection::~CNaloIniSection()
{
    for (int i = 0; i < m_Settings.Count(); ++i)
        delete m_Settings[i];
}

CNaloIniSetting* CNaloIniSection::FindSetting(const std::string& a_Name) const
{
    const size_t found = m_Index.Find(a_Name, [this](size_t a_At) -> const std::string& {
        return m_Settings[static_cast<int>(a_At)]->GetName();
    });
    return found == PlatformNoCaseIndex::NONE ? nullptr : m_Settings[static_cast<int>(found)];
}

std::string CNaloIniSection::GetOrAddSetting(const std::string& a_Name, const std::string& a_Value)
{
    if (CNaloIniSetting* found = FindSetting(a_Name))
        return found->GetValue();
    CNaloIniSetting* setting = new CNaloIniSetting(a_Name, a_Value);
    const bool result = AddSetting(setting);
    if (!result)
        delete setting;
    NALO_ASSERT(result);
    return a_Value;
}

bool CNaloIniSection::AddSetting(CNaloIniSetting* a_Setting)
{
    NALO_ASSERT(a_Setting != 0);
    NALO_ASSERT(!EmptyOrSpacesOnly(a_Setting->GetName()));
    NALO_ASSERT(a_Setting->m_Section==0);
    const bool added = m_Index.Add(a_Setting->GetName(), static_cast<size_t>(m_Settings.Count()),
                                   [this](size_t a_At) -> const std::string& {
                                       return m_Settings[static_cast<int>(a_At)]->GetName();
                                   });
    if (!added)
    {
        m_LastError = NaloFormat("Setting '%s' already exists in section '%s'",
                                 a_Setting->GetName().c_str(), m_Name.c_str());
        return false;
    }
    m_Settings.Add(a_Setting);
    a_Setting->m_Section = this;
    return true;
}
