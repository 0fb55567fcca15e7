// One open engine virtual file, closed with the wrapper.
#pragma once

#include "NaloObject.h"

#include <string>

struct geVFile;

class CNaloEngineFile : public CNaloObject
{
public:
    CNaloEngineFile();
    ~CNaloEngineFile() override;

    CNaloEngineFile(const CNaloEngineFile&) = delete;
    CNaloEngineFile& operator=(const CNaloEngineFile&) = delete;

    // Opens a file on disk for reading by its path; fails "! IsOpen()" when
    // the wrapper is open already. Whether it is open.
    bool Open(const std::string& a_Path);
    // Closes the file when open (reporting "geVFile_Close( %s ) fails" when
    // the engine does), then the folder handles it was opened through.
    // Always true.
    bool Close();

    // Fails "m_File" when closed.
    geVFile* GetFile() const;
    bool IsOpen() const { return m_File != nullptr; }
    const std::string& GetName() const { return m_Name; }

private:
    friend class CNaloFileSystem;
    // Takes over an open file and the folder handles it depends on.
    void Attach(geVFile* a_File, geVFile* a_Folder, geVFile* a_Packed, const std::string& a_Name);

    geVFile* m_File = nullptr;
    // Kept open while the file is: files inside a folder or packed file
    // refer to it. Null when not needed.
    geVFile* m_Folder = nullptr;
    geVFile* m_Packed = nullptr;
    std::string m_Name;
};
