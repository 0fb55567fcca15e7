// The directory tree of a packed file: entries with a name, time,
// attributes, data size and position and a hints block, linked as first
// child and next sibling. Stored as the "DT01" directory block.
#pragma once

#include "VFile.h"

#include <cstdint>

struct DirTree
{
    char* Name;
    VFile_Time Time;
    uint32_t Attributes;
    int32_t Size;
    void* HintsData;
    int32_t HintsLength;
    int32_t Offset; // position of the data in the base file
    DirTree* Parent;
    DirTree* Children;
    DirTree* Siblings;
};

struct DirTree_Finder;

// An empty tree: a root entry with an empty name and the directory attribute.
DirTree* DirTree_Create(void);
// Frees the entry, its children and its siblings.
void DirTree_Destroy(DirTree* a_Tree);
// Reads a directory block at the file's position; null for a block that is
// short, malformed or does not add up to its stated size.
DirTree* DirTree_CreateFromFile(geVFile* a_File);
int DirTree_WriteToFile(const DirTree* a_Tree, geVFile* a_File);
// The bytes the tree takes when written.
int DirTree_GetWrittenSize(const DirTree* a_Tree, int32_t* a_Size);
// Components separated by backslashes (or slashes), compared without regard
// to case; the empty path is a_Tree itself.
DirTree* DirTree_FindExact(const DirTree* a_Tree, const char* a_Path);
// Adds the last component of a_Path as the first child of the existing
// directory the rest names.
DirTree* DirTree_AddFile(DirTree* a_Tree, const char* a_Path, int a_IsDirectory);
// Removes a_Entry (with its children) from the tree a_Tree heads; 0 when
// the entry does not belong to it.
int DirTree_Remove(DirTree* a_Tree, DirTree* a_Entry);

void DirTree_SetFileAttributes(DirTree* a_Entry, uint32_t a_Attributes);
uint32_t DirTree_GetFileAttributes(const DirTree* a_Entry);
void DirTree_SetFileTime(DirTree* a_Entry, const VFile_Time* a_Time);
void DirTree_GetFileTime(const DirTree* a_Entry, VFile_Time* a_Time);
void DirTree_SetFileSize(DirTree* a_Entry, int32_t a_Size);
int32_t DirTree_GetFileSize(const DirTree* a_Entry);
void DirTree_SetFileOffset(DirTree* a_Entry, int32_t a_Offset);
int32_t DirTree_GetFileOffset(const DirTree* a_Entry);
// Copies the block; a null block clears the hints. 0 when out of memory.
int DirTree_SetHints(DirTree* a_Entry, const VFile_Hints* a_Hints);
void DirTree_GetHints(const DirTree* a_Entry, VFile_Hints* a_Hints);
// 0 when the name does not fit (with its zero) into a_Size characters.
int DirTree_GetName(const DirTree* a_Entry, char* a_Buffer, int32_t a_Size);

// Pattern: a directory path, then a name and extension with "*" and "?",
// matched with regard to case.
DirTree_Finder* DirTree_CreateFinder(const DirTree* a_Tree, const char* a_Pattern);
DirTree* DirTree_FinderGetNextFile(DirTree_Finder* a_Finder);
void DirTree_DestroyFinder(DirTree_Finder* a_Finder);
