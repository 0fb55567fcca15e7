// A named resource folder: a folder on disk or a packed file of the engine,
// placed below the file system's base folder unless its name is absolute.
#pragma once

#include "NaloObject.h"

#include <cstdint>
#include <string>

class CNaloFolderName : public CNaloObject
{
public:
    // a_FileSystemType: 1 a folder on disk, 3 a packed virtual file.
    CNaloFolderName(const std::string& a_Name, uint32_t a_FileSystemType);
    CNaloFolderName(const CNaloFolderName& a_Other);
    ~CNaloFolderName() override;

    CNaloFolderName& operator=(const CNaloFolderName&) = delete;

    const std::string& GetName() const { return m_Name; }
    uint32_t GetFileSystemType() const { return m_FileSystemType; }

    // The name unchanged when it starts with a backslash or a slash or holds
    // a drive colon; otherwise the base folder, a backslash and the name. Folders
    // whose name comes from a setting read it here, at each use.
    virtual std::string GetFullPath() const;
    // The same rule for any folder name.
    static std::string FullPathOf(const std::string& a_Name);
    // The full path, a backslash and the file name.
    std::string MakePath(const std::string& a_FileName) const;

    // Whether a_Folder's constructor has run (and its destructor has not).
    // Asks without touching the object, so it is safe for a file-scope
    // folder that static initialisation has not reached yet.
    static bool IsLive(const CNaloFolderName* a_Folder);

private:
    std::string m_Name;
    uint32_t m_FileSystemType;
};
