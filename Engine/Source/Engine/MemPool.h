// Pools of fixed-size items that hand out zeroed items from chunks and take
// them back on a free stack.
#pragma once

#include <cstdint>

struct MemPool;
struct MemPool_Chunk;

MemPool* MemPool_Create(int32_t a_ItemSize, int32_t a_InitialCount, int32_t a_GrowCount);
void* MemPool_Allocate(MemPool* a_Pool);
// Makes a chunk with room current: an existing one with room left, else a
// new chunk of a_Count items.
int MemPool_AddChunk(MemPool* a_Pool, int32_t a_Count);
int MemPool_Free(MemPool* a_Pool, void* a_Item);
void MemPool_Reset(MemPool* a_Pool);
void MemPool_Destroy(MemPool** a_Pool);
// a_Continue 0 starts a walk over the items in use, 1 continues it; one
// walk at a time in the whole process.
void* MemPool_WalkUsed(MemPool* a_Pool, int a_Continue);
int MemPool_IsValid(const MemPool* a_Pool);
int MemPool_ChunkIsValid(const MemPool_Chunk* a_Chunk);
