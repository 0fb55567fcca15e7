// The file-system singleton: the registry of resource file names, opening a
// named file through the engine's virtual files, and the check that every
// registered file exists.
#pragma once

#include "NaloList.h"

#include <cstdint>
#include <string>
#include <vector>

struct geVFile;
class CNaloEngineFile;
class CNaloFileName;

class CNaloFileSystem
{
public:
    // Creates the instance on first use.
    static CNaloFileSystem* Instance();
    // Not called by the program; a later Instance() fails "!m_Created".
    static void DeleteInstance();

    // "c:" at creation; the game sets ".".
    void SetBaseFolder(const std::string& a_Folder) { m_BaseFolder = a_Folder; }
    const std::string& GetBaseFolder() const { return m_BaseFolder; }
    // Kept for callers that set it; nothing reads it.
    void SetAlternateFolder(const std::string& a_Folder) { m_AlternateFolder = a_Folder; }

    // Fails "! m_ListLocked" once the list is locked.
    void AddFileName(CNaloFileName* a_FileName);
    // Takes a name that goes out of existence off the list, keeping the
    // order of the others; a name made for one call (a sound played once)
    // would else leave the list pointing at freed memory. Nothing without an
    // instance.
    static void ForgetFileName(const CNaloFileName* a_FileName);
    int GetFileNameCount() const { return m_FileNames.Count(); }
    // In construction order; fails "a_Index>=0 && a_Index<Count()" when out of range.
    CNaloFileName* GetFileName(int a_Index) const { return m_FileNames[a_Index]; }

    // Closes a_File, opens the name in it (with the folder handles it needs,
    // which a_File then keeps and closes with the file); whether it is open.
    bool OpenEngineFile(const CNaloFileName& a_FileName, CNaloEngineFile& a_File, uint32_t a_Flags);
    // Opens the name inside its folder (a folder on disk, or a packed file
    // opened over the plain file); null after an error report. The folder
    // handles stay open as long as the file: close it with CloseVFile.
    geVFile* OpenVFile(const CNaloFileName& a_FileName, uint32_t a_Flags);
    // Closes a file from OpenVFile, then the folder handles it was found
    // through. Answers geVFile_Close's result for the file.
    int CloseVFile(geVFile* a_File);

    // From now on a new file name fails the assertion of AddFileName.
    void LockFileList() { m_ListLocked = true; }
    // Opens each registered name for reading; reports the first two missing
    // by name and then how many were missing. True when none was.
    bool VerifyAllFiles();

private:
    CNaloFileSystem();
    ~CNaloFileSystem();
    CNaloFileSystem(const CNaloFileSystem&) = delete;
    CNaloFileSystem& operator=(const CNaloFileSystem&) = delete;

    // An open file and the folder handles it was found through.
    struct OpenFile
    {
        geVFile* File;
        geVFile* Folder;
        geVFile* Packed;
    };
    // The steps of opening a name; on success the caller owns all handles.
    bool Open(const CNaloFileName& a_FileName, uint32_t a_Flags, OpenFile& a_Opened);
    static void CloseFolders(const OpenFile& a_Opened);

    std::string m_BaseFolder;
    std::string m_AlternateFolder;
    CNaloList<CNaloFileName*> m_FileNames; // not owned
    bool m_ListLocked = false;
    // The files OpenVFile handed out and not yet closed, with their folders.
    std::vector<OpenFile> m_OpenFiles;

    static bool m_Created;
    static CNaloFileSystem* m_Instance;
};
