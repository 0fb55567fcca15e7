// The entity class name of a game-object kind ("DoorModel", "Sun", ...): a
// file-scope constant beside each kind's factory; factories keep a copy.
#pragma once

#include "NaloObject.h"

#include <string>

class CEntityName : public CNaloObject
{
public:
    explicit CEntityName(const std::string& a_Name) : m_Name(a_Name) {}
    // The copy takes the name; its object part is new.
    CEntityName(const CEntityName& a_Other) : CNaloObject(a_Other), m_Name(a_Other.m_Name) {}
    CEntityName& operator=(const CEntityName& a_Other)
    {
        m_Name = a_Other.m_Name;
        return *this;
    }
    ~CEntityName() override;

    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};
