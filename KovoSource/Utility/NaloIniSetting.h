// One name = value line of a parsed ini section.
#pragma once

#include <string>

class CNaloIniSection;

class CNaloIniSetting
{
public:
    CNaloIniSetting(std::string a_Name, std::string a_Value)
        : m_Name(std::move(a_Name)), m_Value(std::move(a_Value))
    {
    }

    const std::string& GetName() const { return m_Name; }
    const std::string& GetValue() const { return m_Value; }
    // Keeps the parsed copy in step with what a setting writes to the file.
    void SetValue(const std::string& a_Value) { m_Value = a_Value; }

    CNaloIniSection* m_Section = nullptr;

private:
    std::string m_Name;
    std::string m_Value;
};
