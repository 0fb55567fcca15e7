// The entities of one class of a world: the typed records the engine built
// from their key and value pairs, in the order of the engine's set.
#pragma once

#include "EntityName.h"

#include <string>
#include <vector>

class CKovoEntitySet
{
public:
    explicit CKovoEntitySet(const CEntityName& a_EntityName) : m_EntityName(&a_EntityName) {}

    int GetCount() const { return static_cast<int>(m_Entities.size()); }
    // Asserts "a_Index>=0 && a_Index<Count()".
    void* GetEntity(int a_Index) const;
    void AddEntity(void* a_Entity) { m_Entities.push_back(a_Entity); }
    const std::string& GetName() const { return m_EntityName->GetName(); }
    const CEntityName& GetEntityName() const { return *m_EntityName; }

private:
    std::vector<void*> m_Entities;
    // Not owned: the names are file-scope constants that outlive every set.
    const CEntityName* m_EntityName;
};
