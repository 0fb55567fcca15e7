// A resource folder whose place is a key of section Folders in the default
// settings file, so the data can be moved without a new program. The key is
// read at each use, not when the object is built: file-scope folders are
// built before the program knows its working folder.
#pragma once

#include "KovoKeptSetting.h"
#include "NaloFolderName.h"

#include <string>

class CKovoResourceFolderName : public CNaloFolderName
{
public:
    // a_Default: the folder when the key is missing (it is then written).
    CKovoResourceFolderName(const std::string& a_Key, const std::string& a_Default, uint32_t a_FileSystemType);

    std::string GetFullPath() const override;
    // The folder name the key gives now.
    std::string GetCurrentName() const;
    const std::string& GetKey() const { return m_Key; }

    // The shared folders, one object per key of section Folders, all
    // folders on disk: BitmapFolder (".\Bitmaps"), SoundsFolder
    // (".\Sounds"), SoundsLowFolder (".\SoundsLow"), LevelsFolder
    // (".\Levels"), ActorsFolder (".\Actors"), SettingsFolder
    // (".\Settings") and ScreenShotsFolder (".\ScreenShots"). Built at the
    // first call, so file-scope file names may name them.
    static const CKovoResourceFolderName& Bitmaps();
    static const CKovoResourceFolderName& Sounds();
    static const CKovoResourceFolderName& SoundsLow();
    static const CKovoResourceFolderName& Levels();
    static const CKovoResourceFolderName& Actors();
    static const CKovoResourceFolderName& Settings();
    static const CKovoResourceFolderName& ScreenShots();

private:
    std::string m_Key;
    // File names are made from the key many times a frame of loading.
    mutable CKovoKeptSetting m_Current;
};
