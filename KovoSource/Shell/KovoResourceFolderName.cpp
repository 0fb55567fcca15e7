// Folder names read from section Folders of the default settings file.
#include "KovoResourceFolderName.h"

#include "NaloSetting.h"

CKovoResourceFolderName::CKovoResourceFolderName(const std::string& a_Name, uint32_t a_FileSystemType)
    : CNaloFolderName(a_Name, a_FileSystemType)
{
}

CKovoResourceFolderName CKovoResourceFolderName::FromSetting(const std::string& a_Key,
                                                             const std::string& a_Default)
{
    CNaloSetting setting(a_Key, "Folders", a_Default);
    return CKovoResourceFolderName(setting.GetValue(), 1);
}
