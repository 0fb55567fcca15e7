// The entity class name of a game-object kind ("DoorModel", "Sun", ...): a
// file-scope constant beside each kind's factory; factories keep a copy.
#pragma once

#include "NaloObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct geEntity_FieldLayout;

// The fields of the C++ record a kind reads from its entities, to be checked
// against the class the world file defines (geEntitySet_CheckClassLayout).
struct CEntityLayout
{
    const geEntity_FieldLayout* Fields;
    int32_t FieldCount;
    size_t RecordSize;
};

class CEntityName : public CNaloObject
{
public:
    explicit CEntityName(const std::string& a_Name, const CEntityLayout* a_Layout = nullptr)
        : m_Name(a_Name), m_Layout(a_Layout)
    {
    }
    // The copy takes the name and layout; its object part is new.
    CEntityName(const CEntityName& a_Other) : CNaloObject(a_Other), m_Name(a_Other.m_Name), m_Layout(a_Other.m_Layout) {}
    CEntityName& operator=(const CEntityName& a_Other)
    {
        m_Name = a_Other.m_Name;
        m_Layout = a_Other.m_Layout;
        return *this;
    }
    ~CEntityName() override;

    const std::string& GetName() const { return m_Name; }
    // Null for kinds that read nothing of their records through a struct.
    const CEntityLayout* GetLayout() const { return m_Layout; }

private:
    std::string m_Name;
    const CEntityLayout* m_Layout;
};
