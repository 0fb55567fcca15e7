// A named reader of keyboard and mouse registered with the main window; an
// exclusive active handle keeps every other handle from reading input.
#pragma once

#include "NaloObject.h"

#include <string>

class CNaloInputHandle : public CNaloObject
{
public:
    CNaloInputHandle(const std::string& a_Name, bool a_Exclusive) : m_Name(a_Name), m_Exclusive(a_Exclusive) {}

    const std::string& GetName() const { return m_Name; }
    bool IsExclusive() const { return m_Exclusive; }

private:
    std::string m_Name;
    bool m_Exclusive;
};
