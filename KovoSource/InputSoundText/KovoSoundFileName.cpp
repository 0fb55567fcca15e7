// Sound file names and the two sound folders.
#include "KovoSoundFileName.h"

#include "KovoResourceFolderName.h"

const CKovoResourceFolderName& GetSoundsFolder()
{
    return CKovoResourceFolderName::Sounds();
}

const CKovoResourceFolderName& GetSoundsLowFolder()
{
    return CKovoResourceFolderName::SoundsLow();
}

// The bare file name is placed in the normal sound folder; a caller wanting the low-quality folder
// passes it through the two-argument constructor instead.
CKovoSoundFileName::CKovoSoundFileName(const std::string& a_FileName)
    : CNaloFileName(GetSoundsFolder(), a_FileName)
{
}

CKovoSoundFileName::CKovoSoundFileName(const CNaloFolderName& a_Folder, const std::string& a_FileName)
    : CNaloFileName(a_Folder, a_FileName)
{
}
