// A float setting with a permitted range: values outside are clamped and
// reported, texts that are no number are refused and reported.
#pragma once

#include "NaloSetting.h"

class CNaloFloatSetting : public CNaloSetting
{
public:
    CNaloFloatSetting(const std::string& a_Name, const std::string& a_Section, float a_Default,
                      float a_Minimum, float a_Maximum,
                      const std::string& a_IniFileName = std::string());

    float GetMinimum() const { return m_Minimum; }
    float GetMaximum() const { return m_Maximum; }

protected:
    bool OnValueChanged() override;
    bool IsValidValue(const std::string& a_Value) override;

private:
    float m_Minimum;
    float m_Maximum;
};
