#include "KovoActorDef.h"

#include "KovoResourceFolderName.h"

#include "NaloAssert.h"
#include "NaloEngineFile.h"
#include "NaloFormat.h"
#include "NaloReportError.h"

#include "Actor/ActorDef.h"
#include "Engine/VFile.h"

#include <cstdint>
#include <vector>

namespace
{
constexpr int32_t c_MaxCopiedActorFile = 64 * 1024 * 1024;
} // namespace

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
    // The engine reads the packed parts field by field: from a copy in
    // memory that is a copy each, from the disk a seek and a read each. A
    // file too large for the copy is read from the disk.
    std::vector<uint8_t> bytes;
    geVFile* memory = nullptr;
    int32_t size = 0;
    if (geVFile_Size(file.GetFile(), &size) && size > 0 && size <= c_MaxCopiedActorFile)
    {
        bytes.resize(static_cast<size_t>(size));
        if (geVFile_Read(file.GetFile(), bytes.data(), size))
        {
            VFile_MemoryBlock block{bytes.data(), size};
            memory = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
        }
        else
            geVFile_Seek(file.GetFile(), 0, VFILE_SEEK_START);
    }
    result->m_Definition = geActorDef_CreateFromFile(memory != nullptr ? memory : file.GetFile());
    if (memory != nullptr)
        geVFile_Close(memory);
    // Named where it is read: whoever needs the definition fails later.
    if (result->m_Definition == nullptr)
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Actor file %s is damaged: it is no actor the engine can read",
                                     file.GetName().c_str()));
    return result;
}
