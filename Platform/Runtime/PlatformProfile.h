// Profile strings (ini files) with the Windows rules: sections and keys
// without regard to case, a missing file or folder created on write, and
// every write on disk at once and atomically (temporary file + rename), so a
// crash never leaves a half-written settings file behind.
#pragma once

#include "Runtime/PlatformTypes.h"

// Copies the value of a_Key in a_Section of a_File (surrounding blanks and
// one pair of matching quotes removed) into a_Buffer, or a_Default when the
// entry is missing; with a null a_Key it lists the section's keys, with a
// null a_Section the file's sections (each name zero-terminated, the list
// ended by a second zero). Returns the number of characters copied, without
// the terminator; a value cut to fit gives a_Size - 1 (a_Size - 2 for lists).
DWORD GetPrivateProfileStringA(LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Default,
                               LPSTR a_Buffer, DWORD a_Size, LPCSTR a_File);

// Sets a_Key of a_Section in a_File to a_Value ("key=value"), adding the
// section and key when they are missing; a null a_Value removes the key, a
// null a_Key the whole section. Returns FALSE when the file could not be
// written (the old file is then left as it was), when the file is read-only,
// or when a name or value holds a line break or a section name holds "]".
// Files above 4 MiB are neither read (the default is returned) nor written
// (FALSE). A write also removes temporary files that dead writers left
// beside the file (hidden, of this writer's name pattern, unlocked and at
// least a minute old).
BOOL WritePrivateProfileStringA(LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Value, LPCSTR a_File);
