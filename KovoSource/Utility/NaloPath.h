// Splitting and joining of Windows-style paths and existence tests of files.
#pragma once

#include <string>

// Splits a path (shorter than 260 characters) into drive ("C:"), folder (up
// to and including the last separator), name and extension (from the last
// point on); a null output is skipped.
void SplitPath(const std::string& a_Path, std::string* a_Drive, std::string* a_Folder,
               std::string* a_Name, std::string* a_Extension);

// Joins the four parts: the drive letter with ":", the folder with a
// backslash added when it lacks a separator, the name, the extension with a
// point added when it lacks one.
void MakePath(std::string& a_Result, const std::string& a_Drive, const std::string& a_Folder,
              const std::string& a_Name, const std::string& a_Extension);

// The folder, a backslash unless it ends with one, and the file name.
std::string JoinPath(const std::string& a_Folder, const std::string& a_FileName);

bool FileExists(const std::string& a_Path);

// True when a_Path exists; else, when a_Path + a_Extension exists, a_Path
// becomes that and the result is true.
bool FileExistsWithExtension(std::string& a_Path, const std::string& a_Extension);

// False when the second file cannot be examined; true when the first cannot;
// else true when the second was last accessed no earlier than the first.
bool FileTimeNotEarlier(const std::string& a_First, const std::string& a_Second);

// The absolute, normalised host path of a game path (names resolved without
// regard to case where they exist).
std::string NaloFullPath(const std::string& a_Path);

// True for a plain file name: not empty, without drive, folder separators or
// a ".." part. Names taken from level data must be plain, so they can only
// name files inside the data folder they are looked for in.
bool IsPlainFileName(const std::string& a_Name);
