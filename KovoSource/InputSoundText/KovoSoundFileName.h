// The name of one sound file: in the sound folder unless another folder is
// named. File-scope ones register with the file system, which checks at
// start-up that every listed file exists.
#pragma once

#include "NaloFileName.h"

#include <string>

class CKovoResourceFolderName;

// The folders of section Folders of the default settings file: SoundsFolder
// (".\Sounds") and SoundsLowFolder (".\SoundsLow"), read on first use.
const CKovoResourceFolderName& GetSoundsFolder();
const CKovoResourceFolderName& GetSoundsLowFolder();

class CKovoSoundFileName : public CNaloFileName
{
public:
    // A file in the sound folder.
    explicit CKovoSoundFileName(const std::string& a_FileName);
    CKovoSoundFileName(const CNaloFolderName& a_Folder, const std::string& a_FileName);
    CKovoSoundFileName(const CKovoSoundFileName& a_Other) = default;
};
