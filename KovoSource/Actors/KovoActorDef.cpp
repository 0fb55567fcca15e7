#include "KovoActorDef.h"

#include "KovoResourceFolderName.h"

#include "NaloAssert.h"
#include "NaloEngineFile.h"

#include "Actor/ActorDef.h"
#include "Engine/VFile.h"

const CKovoResourceFolderName& GetActorsFolder()
{
    return CKovoResourceFolderName::Actors();
}

CKovoActorDef::~CKovoActorDef()
{
    // Nothing holds the engine definition once the last holder is gone.
    if (m_Definition != nullptr)
        geActorDef_Destroy(&m_Definition);
}

geActorDef* CKovoActorDef::GetDefinition() const
{
    NALO_ASSERT(m_Definition);
    return m_Definition;
}

CKovoActorDef* CKovoActorDef::CreateFromFile(const std::string& a_Name)
{
    CNaloEngineFile file;
    if (!file.Open(GetActorsFolder().MakePath(a_Name)))
        return nullptr;
    CKovoActorDef* result = new CKovoActorDef(a_Name);
    result->m_Definition = geActorDef_CreateFromFile(file.GetFile());
    return result;
}
