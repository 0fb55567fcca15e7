// The name of one resource file in a named folder. Each one made by the
// plain constructor registers with the file system, so the program can walk
// all its resource names.
#pragma once

#include "NaloObject.h"

#include <string>

class CNaloFolderName;

class CNaloFileName : public CNaloObject
{
public:
    // Stores both and registers with CNaloFileSystem. The folder is not
    // owned; it must outlive the name (usually both are file-scope statics).
    CNaloFileName(const CNaloFolderName& a_Folder, const std::string& a_FileName);
    // Copies name and folder; a copy is not registered.
    CNaloFileName(const CNaloFileName& a_Other);
    // Does not leave the registry: registered names live to the end of the run.
    ~CNaloFileName() override;

    CNaloFileName& operator=(const CNaloFileName&) = delete;

    const std::string& GetName() const { return m_Name; }
    // The name as a zero-terminated text, empty when unset.
    const char* GetText() const { return m_Name.c_str(); }
    // Fails "m_Folder.IsConstructed()" while the folder object is a static
    // whose constructor has not run yet.
    const CNaloFolderName& GetFolder() const;

    // Same name text, byte for byte, and the same folder object.
    bool operator==(const CNaloFileName& a_Other) const;

private:
    std::string m_Name;
    const CNaloFolderName* m_Folder;
};
