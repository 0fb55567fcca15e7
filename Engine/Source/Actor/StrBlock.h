// String blocks: compact lists of short names (bone, material, path and
// joint names) in one block, with a checksum over the names in order so that
// two lists can be recognised as the same.
#pragma once

#include <cstdint>

struct geVFile;
struct StrBlock;

// Texts of this many characters or more are refused.
constexpr int STRBLOCK_MAX_STRING = 255;

StrBlock* StrBlock_Create(void);
void StrBlock_Destroy(StrBlock** a_Block);

// Accessors; the index is not checked.
int32_t StrBlock_GetCount(const StrBlock* a_Block);
const char* StrBlock_GetString(const StrBlock* a_Block, int32_t a_Index);

// First string equal to the text (exact comparison).
int StrBlock_Find(const StrBlock* a_Block, const char* a_Text, int32_t* a_Index);
// The block moves; on failure it is left as it was.
int StrBlock_Append(StrBlock** a_Block, const char* a_Text);
// Returns the new count, or -1 for an index out of range.
int32_t StrBlock_Delete(StrBlock** a_Block, int32_t a_Index);

// Sum of the characters as signed bytes, times 3 after each string (32-bit wrap).
int32_t StrBlock_Checksum(const StrBlock* a_Block);

// Reads the binary ("SBKB") or the text ("SBLK") form, chosen by the tag.
StrBlock* StrBlock_CreateFromFile(geVFile* a_File);
int StrBlock_WriteToFile(const StrBlock* a_Block, geVFile* a_File);
int StrBlock_WriteToBinaryFile(const StrBlock* a_Block, geVFile* a_File);
