// Range checks of float settings.
#include "NaloFloatSetting.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"

// The base is built with only its identity (InitOnly). The default is then stored as its "%f" text
// before Load runs, so Load starts from the default. For example, 0.5 is stored as "0.500000".
CNaloFloatSetting::CNaloFloatSetting(const std::string& a_Name, const std::string& a_Section,
                                     float a_Default, float a_Minimum, float a_Maximum,
                                     const std::string& a_IniFileName)
    : CNaloSetting(InitOnly{}, a_Name, a_Section, a_IniFileName), m_Minimum(a_Minimum),
      m_Maximum(a_Maximum)
{
    // The test is written as the negation of the in-range check, so a NaN in the minimum, default
    // or maximum also fails the assertion.
    if (!(a_Minimum <= a_Default && a_Default <= a_Maximum))
        NaloAssertFailed("false", __FILE__, __LINE__,
                         NaloFormat("CNaloFloatSetting(): invalid range [%f <= %f <= %f] for "
                                    "setting [%s], section [%s], file [%s]",
                                    static_cast<double>(a_Minimum), static_cast<double>(a_Default),
                                    static_cast<double>(a_Maximum), a_Name.c_str(),
                                    a_Section.c_str(), GetIniFileName().c_str()));
    SetValue(NaloFormat("%f", static_cast<double>(a_Default)));
    Load();
}

// The value is clamped to the range. With range [0, 1], the value 1.5 is replaced by "1.000000",
// reported, and the method returns false. A value inside the range leaves the setting untouched
// and returns true.
bool CNaloFloatSetting::OnValueChanged()
{
    const float value = GetFloat();
    float corrected;
    if (value < m_Minimum)
        corrected = m_Minimum;
    else if (value > m_Maximum)
        corrected = m_Maximum;
    else
        return true;
    // The original text is kept before SetValue overwrites it, so the report shows the value as it
    // was given rather than the clamped one.
    const std::string outside = GetValue();
    SetValue(NaloFormat("%f", static_cast<double>(corrected)));
    NaloReportErrorAt(
        __FILE__, __LINE__,
        NaloFormat("Value out of range ( min: %f <= value: [%s] <= max: %f ) for setting %s, in "
                   "section %s, in file %s",
                   static_cast<double>(m_Minimum), outside.c_str(), static_cast<double>(m_Maximum),
                   GetName().c_str(), GetSection().c_str(), GetIniFileName().c_str()));
    return false;
}

// Only whether the text parses as a number is checked here. A number outside the range is accepted
// and left for OnValueChanged to clamp.
bool CNaloFloatSetting::IsValidValue(const std::string& a_Value)
{
    bool failed = false;
    ParseFloat(a_Value, failed);
    if (!failed)
        return true;
    NaloReportErrorAt(__FILE__, __LINE__,
                      NaloFormat("Invalid floating point number for setting %s, in section %s, in "
                                 "file %s",
                                 GetName().c_str(), GetSection().c_str(), GetIniFileName().c_str()));
    return false;
}
