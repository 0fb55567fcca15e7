// Resource folder names and their paths below the file system's base folder.
#include "NaloFolderName.h"

#include "NaloFileSystem.h"

#include <unordered_set>

namespace
{
// Never freed: file-scope folders of other units may die after this unit's
// statics, and each one leaves the set in its destructor.
std::unordered_set<const CNaloFolderName*>& LiveFolders()
{
    static auto* s_Live = new std::unordered_set<const CNaloFolderName*>;
    return *s_Live;
}
} // namespace

CNaloFolderName::CNaloFolderName(const std::string& a_Name, uint32_t a_FileSystemType)
    : m_Name(a_Name), m_FileSystemType(a_FileSystemType)
{
    LiveFolders().insert(this);
}

CNaloFolderName::CNaloFolderName(const CNaloFolderName& a_Other)
    : CNaloObject(a_Other), m_Name(a_Other.m_Name), m_FileSystemType(a_Other.m_FileSystemType)
{
    LiveFolders().insert(this);
}

CNaloFolderName::~CNaloFolderName()
{
    LiveFolders().erase(this);
}

std::string CNaloFolderName::GetFullPath() const
{
    return FullPathOf(m_Name);
}

std::string CNaloFolderName::FullPathOf(const std::string& a_Name)
{
    // Either separator starts an absolute name ("/srv/game/Levels" too).
    if ((!a_Name.empty() && (a_Name[0] == '\\' || a_Name[0] == '/')) || a_Name.find(':') != std::string::npos)
        return a_Name;
    return CNaloFileSystem::Instance()->GetBaseFolder() + "\\" + a_Name;
}

std::string CNaloFolderName::MakePath(const std::string& a_FileName) const
{
    return GetFullPath() + "\\" + a_FileName;
}

bool CNaloFolderName::IsLive(const CNaloFolderName* a_Folder)
{
    return LiveFolders().count(a_Folder) != 0;
}
