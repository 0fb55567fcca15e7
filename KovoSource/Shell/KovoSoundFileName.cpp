/*
 * Binds a sound file name to the shared sounds folder object.
 */
#include "KovoSoundFileName.h"

#include "KovoResourceFolderName.h"

CKovoSoundFileName::CKovoSoundFileName(const std::string& a_FileName)
    : CNaloFileName(CKovoResourceFolderName::Sounds(), a_FileName)
{
}
