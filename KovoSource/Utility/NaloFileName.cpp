// Resource file names: a name in a folder, registered when constructed.
#include "NaloFileName.h"

#include "NaloAssert.h"
#include "NaloFileSystem.h"
#include "NaloFolderName.h"

// Only the folder's address is kept.
CNaloFileName::CNaloFileName(const CNaloFolderName& a_Folder, const std::string& a_FileName)
    : m_Name(a_FileName), m_Folder(&a_Folder)
{
    // Registration comes after both members are set, so the file system gets a complete name.
    CNaloFileSystem::Instance()->AddFileName(this);
}

CNaloFileName::CNaloFileName(const CNaloFileName& a_Other)
    : CNaloObject(a_Other), m_Name(a_Other.m_Name), m_Folder(a_Other.m_Folder)
{
}

CNaloFileName::~CNaloFileName()
{
    CNaloFileSystem::ForgetFileName(this);
}

const CNaloFolderName& CNaloFileName::GetFolder() const
{
    // A static folder in another file may not be constructed yet during static initialization;
    // IsLive catches that case.
    NALO_ASSERT_TEXT(CNaloFolderName::IsLive(m_Folder), "m_Folder.IsConstructed()", std::string());
    return *m_Folder;
}

bool CNaloFileName::operator==(const CNaloFileName& a_Other) const
{
    // Folders compare by address, so two folder objects for one path differ; names compare
    // case-sensitively, so "a.bmp" and "A.bmp" differ.
    return m_Name == a_Other.m_Name && &GetFolder() == &a_Other.GetFolder();
}
