#include "KovoActorDef.h"

#include "KovoResourceFolderName.h"

#include "NaloAssert.h"
#include "NaloEngineFile.h"
#include "NaloFormat.h"
#include "NaloReportError.h"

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
    // Named where it is read: whoever needs the definition fails later.
    if (result->m_Definition == nullptr)
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Actor file %s is damaged: it is no actor the engine can read",
                                     file.GetName().c_str()));
    return result;
}
