// The entity class name of a game-object kind: the level's entities of that
// class become objects of the kind. Each kind keeps one as a file-scope
// static beside its factory.
#pragma once

#include "NaloObject.h"

#include <string>

class CEntityName : public CNaloObject
{
public:
    explicit CEntityName(const std::string& a_Name) : m_Name(a_Name) {}
    // Takes the name; the object itself is a new one.
    CEntityName(const CEntityName& a_Other) : CNaloObject(a_Other), m_Name(a_Other.m_Name) {}
    CEntityName& operator=(const CEntityName&) = delete;
    ~CEntityName() override = default;

    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};
