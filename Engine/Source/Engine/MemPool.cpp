// Fixed-size item pools: chunks carved in order, freed items kept on a stack.
#include "MemPool.h"

#include "Mem.h"

#include <cstring>

// One block of item memory. Items are handed out from Cursor upward, and Size minus Remaining is
// how far Cursor has moved past Memory.
struct MemPool_Chunk
{
    MemPool_Chunk* Next;
    uint8_t* Memory;
    uint8_t* Cursor;
    int64_t Size;
    int64_t Remaining;
};

// ItemSize is the requested size rounded up to a multiple of 4. UsedCount goes up on each allocate
// and down on each free. FreeStack holds returned items, which are reused before any fresh chunk
// space.
struct MemPool
{
    int32_t ItemSize;
    MemPool_Chunk* Current;
    MemPool_Chunk* Chunks; // newest first
    int32_t GrowCount;
    void** FreeStack;
    int32_t FreeCount;
    int32_t FreeCapacity;
    int32_t UsedCount;
};

namespace
{
// Position of the one walk the process may have open.
struct
{
    // A single shared cursor for the whole process: starting a walk on another pool, or destroying
    // the walked pool, drops the old position.
    const MemPool* Pool;
    MemPool_Chunk* Chunk;
    uint8_t* Item;
} s_Walk = {nullptr, nullptr, nullptr};

// Allocates the header and the zeroed item memory separately. A count below 1, or a byte total
// larger than Mem_AllocateClear takes, gives null. For example, 8-byte items times 64 give a
// 512-byte chunk.
MemPool_Chunk* NewChunk(int32_t a_ItemSize, int32_t a_Count)
{
    const int64_t bytes = static_cast<int64_t>(a_ItemSize) * a_Count;
    if (a_Count < 1 || bytes > UINT32_MAX)
        return nullptr;
    MemPool_Chunk* chunk = static_cast<MemPool_Chunk*>(Mem_AllocateClear(sizeof(MemPool_Chunk)));
    if (chunk == nullptr)
        return nullptr;
    chunk->Memory = static_cast<uint8_t*>(Mem_AllocateClear(static_cast<uint32_t>(bytes)));
    if (chunk->Memory == nullptr)
    {
        Mem_Free(chunk);
        return nullptr;
    }
    chunk->Cursor = chunk->Memory;
    chunk->Size = bytes;
    chunk->Remaining = bytes;
    return chunk;
}

bool AddChunkTo(MemPool* a_Pool, int32_t a_Count)
{
    // Looks at the chunks newest first and reuses the first one that has more than one item's
    // bytes left. Only if none qualifies is a new chunk made, and it is put at the front of the
    // list.
    for (MemPool_Chunk* chunk = a_Pool->Chunks; chunk != nullptr; chunk = chunk->Next)
    {
        if (chunk->Remaining > a_Pool->ItemSize)
        {
            a_Pool->Current = chunk;
            return true;
        }
    }
    MemPool_Chunk* chunk = NewChunk(a_Pool->ItemSize, a_Count);
    if (chunk == nullptr)
        return false;
    chunk->Next = a_Pool->Chunks;
    a_Pool->Chunks = chunk;
    a_Pool->Current = chunk;
    return true;
}

// A linear scan, so WalkUsed pays one pass over the free stack for each item it examines.
bool OnFreeStack(const MemPool* a_Pool, const void* a_Item)
{
    for (int32_t i = 0; i < a_Pool->FreeCount; ++i)
        if (a_Pool->FreeStack[i] == a_Item)
            return true;
    return false;
}
} // namespace

MemPool* MemPool_Create(int32_t a_ItemSize, int32_t a_InitialCount, int32_t a_GrowCount)
{
    // The upper bound on a_ItemSize keeps the round-up below from overflowing int32_t.
    if (a_ItemSize < 1 || a_ItemSize > INT32_MAX - 3 || a_InitialCount < 1 || a_GrowCount < 1)
        return nullptr;
    MemPool* pool = static_cast<MemPool*>(Mem_AllocateClear(sizeof(MemPool)));
    if (pool == nullptr)
        return nullptr;
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    pool->ItemSize = (a_ItemSize + 3) & ~3;
    pool->GrowCount = a_GrowCount;
    pool->FreeCapacity = 16;
    pool->FreeStack = static_cast<void**>(Mem_AllocateClear(sizeof(void*) * 16));
    pool->Chunks = NewChunk(pool->ItemSize, a_InitialCount);
    // MemPool_Destroy can take this half-built pool because Mem_Free passes a null pointer to
    // std::free, which ignores it.
    if (pool->FreeStack == nullptr || pool->Chunks == nullptr)
    {
        MemPool_Destroy(&pool);
        return nullptr;
    }
    pool->Current = pool->Chunks;
    return pool;
}

void* MemPool_Allocate(MemPool* a_Pool)
{
    void* item;
    // Freed items are reused first, the most recently freed one first; each was zeroed when it was
    // freed.
    if (a_Pool->FreeCount > 0)
    {
        item = a_Pool->FreeStack[--a_Pool->FreeCount];
    }
    else
    {
        // A chunk is found or made, sized for GrowCount items, only when the current chunk cannot
        // hold one more item.
        if (a_Pool->Current->Remaining < a_Pool->ItemSize && !AddChunkTo(a_Pool, a_Pool->GrowCount))
            return nullptr;
        MemPool_Chunk* chunk = a_Pool->Current;
        item = chunk->Cursor;
        chunk->Cursor += a_Pool->ItemSize;
        chunk->Remaining -= a_Pool->ItemSize;
    }
    ++a_Pool->UsedCount;
    return item;
}

int MemPool_AddChunk(MemPool* a_Pool, int32_t a_Count)
{
    return AddChunkTo(a_Pool, a_Count) ? 1 : 0;
}

int MemPool_Free(MemPool* a_Pool, void* a_Item)
{
    // The free stack doubles when full: 16, 32, 64 and so on. If it cannot grow, the item is not
    // taken back and 0 is returned.
    if (a_Pool->FreeCount == a_Pool->FreeCapacity)
    {
        if (a_Pool->FreeCapacity > INT32_MAX / 2)
            return 0;
        const int32_t capacity = a_Pool->FreeCapacity * 2;
        void** stack = static_cast<void**>(
            Mem_Realloc(a_Pool->FreeStack, static_cast<uint32_t>(sizeof(void*) * capacity)));
        if (stack == nullptr)
            return 0;
        a_Pool->FreeStack = stack;
        a_Pool->FreeCapacity = capacity;
    }
    a_Pool->FreeStack[a_Pool->FreeCount++] = a_Item;
    // Zeroing here, together with the zeroed chunk memory, means every item handed out starts all
    // zero, whether fresh or reused.
    std::memset(a_Item, 0, static_cast<size_t>(a_Pool->ItemSize));
    --a_Pool->UsedCount;
    return 1;
}

// Rewinds every chunk and forgets every freed item, so all earlier items will be handed out again;
// the chunk memory itself is kept.
void MemPool_Reset(MemPool* a_Pool)
{
    a_Pool->FreeCount = 0;
    a_Pool->UsedCount = 0;
    for (MemPool_Chunk* chunk = a_Pool->Chunks; chunk != nullptr; chunk = chunk->Next)
    {
        chunk->Cursor = chunk->Memory;
        chunk->Remaining = chunk->Size;
        std::memset(chunk->Memory, 0, static_cast<size_t>(chunk->Size));
    }
    a_Pool->Current = a_Pool->Chunks;
}

void MemPool_Destroy(MemPool** a_Pool)
{
    if (a_Pool == nullptr || *a_Pool == nullptr)
        return;
    MemPool* pool = *a_Pool;
    if (s_Walk.Pool == pool)
        s_Walk.Pool = nullptr;
    MemPool_Chunk* chunk = pool->Chunks;
    while (chunk != nullptr)
    {
        MemPool_Chunk* next = chunk->Next;
        Mem_Free(chunk->Memory);
        Mem_Free(chunk);
        chunk = next;
    }
    Mem_Free(pool->FreeStack);
    Mem_Free(pool);
    *a_Pool = nullptr;
}

void* MemPool_WalkUsed(MemPool* a_Pool, int a_Continue)
{
    // A walk restarts when a_Continue is 0 or when the last walk was over a different pool.
    if (a_Continue == 0 || s_Walk.Pool != a_Pool)
    {
        s_Walk.Pool = a_Pool;
        s_Walk.Chunk = a_Pool->Chunks;
        s_Walk.Item = s_Walk.Chunk != nullptr ? s_Walk.Chunk->Memory : nullptr;
    }
    while (s_Walk.Chunk != nullptr)
    {
        // Only the part of a chunk below Cursor has ever been handed out. Items currently on the
        // free stack are skipped.
        while (s_Walk.Item < s_Walk.Chunk->Cursor)
        {
            uint8_t* item = s_Walk.Item;
            s_Walk.Item += a_Pool->ItemSize;
            if (!OnFreeStack(a_Pool, item))
                return item;
        }
        s_Walk.Chunk = s_Walk.Chunk->Next;
        s_Walk.Item = s_Walk.Chunk != nullptr ? s_Walk.Chunk->Memory : nullptr;
    }
    return nullptr;
}

int MemPool_IsValid(const MemPool* a_Pool)
{
    if (a_Pool == nullptr)
        return 0;
    if (a_Pool->FreeCount < 0 || a_Pool->GrowCount < 0 || a_Pool->FreeCapacity < 0 ||
        a_Pool->FreeCount >= a_Pool->FreeCapacity)
        return 0;
    // A real pool has items of at least 4 bytes and never a negative use count.
    if (a_Pool->ItemSize < 4 || a_Pool->UsedCount < 0)
        return 0;
    return MemPool_ChunkIsValid(a_Pool->Chunks);
}

int MemPool_ChunkIsValid(const MemPool_Chunk* a_Chunk)
{
    if (a_Chunk == nullptr)
        return 0;
    for (const MemPool_Chunk* chunk = a_Chunk; chunk != nullptr; chunk = chunk->Next)
    {
        // A chunk is consistent when Cursor sits exactly Size minus Remaining bytes past Memory.
        if (chunk->Remaining < 0 || chunk->Remaining > chunk->Size)
            return 0;
        if (chunk->Cursor != chunk->Memory + (chunk->Size - chunk->Remaining))
            return 0;
    }
    return 1;
}
