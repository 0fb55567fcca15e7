// One loaded actor definition (the engine's skeletal model with its body and
// motions), shared by every actor made from it through counted pointers.
#pragma once

#include "NaloRC.h"

#include <string>

struct geActorDef;
class CKovoResourceFolderName;

// The folder of the actor files (ActorsFolder of section Folders, ".\Actors").
const CKovoResourceFolderName& GetActorsFolder();

class CKovoActorDef : public CNaloRC
{
public:
    explicit CKovoActorDef(const std::string& a_Name) : m_Name(a_Name) {}
    ~CKovoActorDef() override;

    CKovoActorDef(const CKovoActorDef&) = delete;
    CKovoActorDef& operator=(const CKovoActorDef&) = delete;

    const std::string& GetName() const { return m_Name; }
    // Asserts "m_Definition": a file the engine could not read has none.
    geActorDef* GetDefinition() const;
    bool HasDefinition() const { return m_Definition != nullptr; }

    // The definition read from the file of that name in the actors folder;
    // null when the file cannot be opened.
    static CKovoActorDef* CreateFromFile(const std::string& a_Name);

private:
    geActorDef* m_Definition = nullptr;
    std::string m_Name;
};
