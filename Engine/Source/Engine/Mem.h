// The engine's allocation functions: every engine object is created and
// freed through them. A host may install a callback that frees memory when
// the heap runs dry; it is asked only while the critical count is non-zero.
#pragma once

#include <cstdint>

typedef int (*Mem_CriticalCallback)(void);

void* Mem_Allocate(uint32_t a_Size);
// Rounds the size up to a multiple of 4 and zeroes every byte of it.
void* Mem_AllocateClear(uint32_t a_Size);
void Mem_Free(void* a_Block);
// A null block allocates, size 0 frees and gives null; on failure null is
// returned and the old block stays valid.
void* Mem_Realloc(void* a_Block, uint32_t a_Size);
Mem_CriticalCallback Mem_SetCriticalCallback(Mem_CriticalCallback a_Callback);
int32_t Mem_AdjustCriticalCount(int32_t a_Delta);
