// Sound file names and the two sound folders.
#include "KovoSoundFileName.h"

#include "KovoResourceFolderName.h"

// Never freed: file-scope sound names of other units refer to them until exit.
const CKovoResourceFolderName& GetSoundsFolder()
{
    static auto* s_Folder =
        new CKovoResourceFolderName(CKovoResourceFolderName::FromSetting("SoundsFolder", ".\\Sounds"));
    return *s_Folder;
}

const CKovoResourceFolderName& GetSoundsLowFolder()
{
    static auto* s_Folder = new CKovoResourceFolderName(
        CKovoResourceFolderName::FromSetting("SoundsLowFolder", ".\\SoundsLow"));
    return *s_Folder;
}

CKovoSoundFileName::CKovoSoundFileName(const std::string& a_FileName)
    : CNaloFileName(GetSoundsFolder(), a_FileName)
{
}

CKovoSoundFileName::CKovoSoundFileName(const CNaloFolderName& a_Folder, const std::string& a_FileName)
    : CNaloFileName(a_Folder, a_FileName)
{
}
