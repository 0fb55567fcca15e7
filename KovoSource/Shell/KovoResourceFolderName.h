// A resource folder of the program: named directly, or by a key of section
// Folders in the default settings file so each data folder can be moved.
#pragma once

#include "NaloFolderName.h"

#include <string>

class CKovoResourceFolderName : public CNaloFolderName
{
public:
    // A folder of that name and file-system type (1 a folder on disk).
    CKovoResourceFolderName(const std::string& a_Name, uint32_t a_FileSystemType);
    // A folder on disk named by a_Key of section Folders in the default
    // settings file, a_Default when the key is missing (and then written).
    static CKovoResourceFolderName FromSetting(const std::string& a_Key, const std::string& a_Default);
};
