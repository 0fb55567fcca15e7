// Pools, lists, stacks, the growing array, bucket lists, the hash table and CRC-32.
#include "Array.h"
#include "BucketList.h"
#include "Checksum32.h"
#include "Containers.h"
#include "Hash.h"
#include "LinkBuckets.h"
#include "List.h"
#include "MemPool.h"
#include "Stack.h"
#include "StackBuckets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

namespace
{
// Turns a small integer into a pointer so the tests get distinct, recognisable data values without
// allocating anything. P(0) would be null, which BucketList treats as an empty slot.
void* P(uintptr_t a_V)
{
    return reinterpret_cast<void*>(a_V);
}

// List, stack, bucket and hash tests run between Containers_Start and Containers_Stop.
// StartStopByUseCount shows that List_Create returns null once the containers are stopped.
class ContainersTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(Containers_Start(), 1); }
    void TearDown() override { Containers_Stop(); }
};
} // namespace

TEST(MemPool, ItemsAreRoundedZeroedAndReused)
{
    // The item size is 5 bytes, but consecutive items come out 8 bytes apart, so the size is
    // rounded up to 8.
    MemPool* pool = MemPool_Create(5, 2, 3);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(MemPool_IsValid(pool), 1);
    uint8_t* a = static_cast<uint8_t*>(MemPool_Allocate(pool));
    uint8_t* b = static_cast<uint8_t*>(MemPool_Allocate(pool));
    EXPECT_EQ(b - a, 8);
    std::memset(a, 0xAB, 8);
    EXPECT_EQ(MemPool_Free(pool, a), 1);
    // A freed item is handed out again first. It comes back zeroed even though it was filled with
    // 0xAB before the free.
    uint8_t* again = static_cast<uint8_t*>(MemPool_Allocate(pool));
    EXPECT_EQ(again, a);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(again[i], 0);
    // Past the first chunk a new one is added; all items stay distinct.
    std::set<void*> items = {a, b};
    // Twenty more allocations go past the first chunk. Every pointer must be new to the set, so a
    // new chunk never overlaps items already handed out.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(items.insert(MemPool_Allocate(pool)).second);
    EXPECT_EQ(MemPool_IsValid(pool), 1);
    MemPool_Destroy(&pool);
    EXPECT_EQ(pool, nullptr);
    // Destroy takes the pool's address so it can null the caller's pointer, and a second call on
    // that null pointer must do nothing.
    MemPool_Destroy(&pool); // null accepted
}

TEST(MemPool, AddChunkPrefersAChunkWithRoom)
{
    MemPool* pool = MemPool_Create(4, 4, 4);
    void* first = MemPool_Allocate(pool);
    // After a chunk is added, the next item still comes from the first chunk, 4 bytes after the
    // first item, not from the new chunk.
    ASSERT_EQ(MemPool_AddChunk(pool, 2), 1); // the first chunk still has room
    uint8_t* next = static_cast<uint8_t*>(MemPool_Allocate(pool));
    EXPECT_EQ(next, static_cast<uint8_t*>(first) + 4);
    MemPool_Destroy(&pool);
}

TEST(MemPool, WalkUsedSkipsFreedItemsAndResetRewinds)
{
    MemPool* pool = MemPool_Create(4, 4, 4);
    void* items[6];
    for (void*& item : items)
        item = MemPool_Allocate(pool);
    MemPool_Free(pool, items[1]);
    MemPool_Free(pool, items[4]);
    std::set<void*> walked;
    // A walk argument of 0 restarts the walk, 1 continues it, and null ends it. A set is compared
    // because the walk order is not checked.
    for (void* item = MemPool_WalkUsed(pool, 0); item != nullptr; item = MemPool_WalkUsed(pool, 1))
        walked.insert(item);
    EXPECT_EQ(walked, (std::set<void*>{items[0], items[2], items[3], items[5]}));
    // After Reset no item counts as used, so a fresh walk returns null at once, and the pool still
    // validates.
    MemPool_Reset(pool);
    EXPECT_EQ(MemPool_WalkUsed(pool, 0), nullptr);
    EXPECT_EQ(MemPool_IsValid(pool), 1);
    MemPool_Destroy(&pool);
    EXPECT_EQ(MemPool_IsValid(nullptr), 0);
    EXPECT_EQ(MemPool_ChunkIsValid(nullptr), 0);
}

TEST(MemPool, FreeStackDoublesPastSixteen)
{
    // All forty items are freed and then allocated again. The set must equal the original items,
    // so the free list kept every one, well past sixteen entries, and no new memory was taken.
    MemPool* pool = MemPool_Create(8, 40, 8);
    void* items[40];
    for (void*& item : items)
        item = MemPool_Allocate(pool);
    for (void* item : items)
        EXPECT_EQ(MemPool_Free(pool, item), 1);
    std::set<void*> again;
    for (int i = 0; i < 40; ++i)
        again.insert(MemPool_Allocate(pool));
    EXPECT_EQ(again.size(), 40u);
    EXPECT_EQ(again, std::set<void*>(std::begin(items), std::end(items)));
    MemPool_Destroy(&pool);
}

TEST(Containers, StartStopByUseCount)
{
    // Start is counted, so two Starts need two Stops. After the first Stop, List_Create still
    // works; after the second it returns null; a later Start works again.
    ASSERT_EQ(Containers_Start(), 1);
    ASSERT_EQ(Containers_Start(), 1);
    EXPECT_EQ(Containers_Stop(), 1);
    List* list = List_Create(); // still started
    ASSERT_NE(list, nullptr);
    List_Destroy(list);
    EXPECT_EQ(Containers_Stop(), 1);
    EXPECT_EQ(List_Create(), nullptr); // pools gone
    ASSERT_EQ(Containers_Start(), 1);
    list = List_Create();
    EXPECT_NE(list, nullptr);
    List_Destroy(list);
    Containers_Stop();
}

TEST_F(ContainersTest, ListOperations)
{
    List* list = List_Create();
    EXPECT_EQ(List_Count(list), 0);
    EXPECT_EQ(List_Count(nullptr), 0);
    EXPECT_EQ(List_PopHead(list), nullptr);
    List_AddTail(list, P(2));
    List_AddHead(list, P(1));
    // The order is now 1, 2, 3. AddTail returns the new link, and Find returns that same link for
    // its datum.
    Link* three = List_AddTail(list, P(3));
    EXPECT_EQ(List_Count(list), 3);
    EXPECT_EQ(List_PeekHead(list), P(1));
    EXPECT_EQ(List_PeekTail(list), P(3));
    EXPECT_EQ(List_Find(list, P(3)), three);
    EXPECT_EQ(List_Find(list, P(9)), nullptr);
    // The list header is itself a link in the ring: its next link holds the head datum.
    // Link_GetPrev(list) is the tail, three, so both sides name the link holding 2.
    EXPECT_EQ(Link_GetData(Link_GetNext(list)), P(1));
    EXPECT_EQ(Link_GetPrev(three), Link_GetPrev(list)->Prev);
    Link_Unlink(three);
    // An unlinked link points to itself, so it can be deleted alone without touching the list.
    EXPECT_EQ(Link_GetNext(three), three);
    Link_Delete(three);
    EXPECT_EQ(List_PopTail(list), P(2));
    EXPECT_EQ(List_PopHead(list), P(1));
    EXPECT_EQ(List_PopTail(list), nullptr);
    List_AddTail(list, P(5));
    List_Destroy(list); // with a link still in it
    // RemoveFirst on an empty list gives null.
    EXPECT_EQ(Link_RemoveFirst(list = List_Create()), nullptr);
    List_Destroy(list);
}

TEST_F(ContainersTest, StackOperations)
{
    Stack* stack = Stack_Create();
    // Pop and Peek on an empty stack, and Pop on a null stack, all give null. The stack is
    // destroyed with one item still pushed.
    EXPECT_EQ(Stack_Pop(stack), nullptr);
    EXPECT_EQ(Stack_Peek(stack), nullptr);
    EXPECT_EQ(Stack_Pop(nullptr), nullptr);
    Stack_Push(stack, P(1));
    Stack_Push(stack, P(2));
    EXPECT_EQ(Stack_Peek(stack), P(2));
    EXPECT_EQ(Stack_Pop(stack), P(2));
    Stack_Push(stack, P(3));
    Stack_Destroy(stack);
}

TEST(Array, GrowsAtTheEndAndKeepsValues)
{
    Array* array = Array_Create();
    EXPECT_EQ(Array_Pop(array), 0u);
    // The values start at 1 because Pop on an empty array returns 0. Nine thousand pushes make the
    // array grow many times, and the pops must come back in reverse order.
    for (uint32_t i = 1; i <= 9000; ++i)
        ASSERT_EQ(Array_Push(array, i), 1);
    for (uint32_t i = 9000; i >= 1; --i)
        ASSERT_EQ(Array_Pop(array), i);
    EXPECT_EQ(Array_Pop(array), 0u);
    Array_Destroy(array);
}

TEST_F(ContainersTest, BucketListMarkers)
{
    BucketList* b = BucketList_Create(5);
    int index = -1;
    EXPECT_EQ(BucketList_PopHighest(b, &index), nullptr);
    BucketList_Add(b, P(10), 1);
    BucketList_Add(b, P(30), 3);
    BucketList_Add(b, P(31), 3);
    // The null datum at index 5 does not count, so PopHighest stops at index 3.
    BucketList_Add(b, nullptr, 5); // a zero datum counts as empty
    // Index 3 holds 30 and then 31. 30 comes out first, and 31 is taken later by PopLowest once 10
    // is gone, so within a bucket the earliest added leaves first.
    EXPECT_EQ(BucketList_PopHighest(b, &index), P(30));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(BucketList_PopLowest(b, &index), P(10));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(BucketList_PopLowest(b, &index), P(31));
    EXPECT_EQ(BucketList_PopHighest(b, &index), nullptr);
    BucketList_Add(b, P(7), 2);
    EXPECT_EQ(BucketList_PopAt(b, 2), P(7));
    // A bucket list created with 5 refuses index 6, returning 0; index 5 was accepted above.
    EXPECT_EQ(BucketList_Add(b, P(1), 6), 0);
    BucketList_Add(b, P(4), 4);
    BucketList_Destroy(b);
}

TEST_F(ContainersTest, LinkBucketsHoldCallerLinks)
{
    // The buckets hold the caller's own Link structs, so each pop returns the address that was
    // added, not a copy.
    LinkBuckets* b = LinkBuckets_Create(4);
    Link links[3] = {};
    int index = -1;
    EXPECT_EQ(LinkBuckets_PeekLowest(b, &index), nullptr);
    LinkBuckets_AddTail(b, &links[0], 2);
    // links[1] goes to the head of bucket 2, so after links[2] it pops before links[0].
    LinkBuckets_AddHead(b, &links[1], 2);
    LinkBuckets_AddTail(b, &links[2], 4);
    EXPECT_EQ(LinkBuckets_PeekHighest(b, &index), &links[2]);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(LinkBuckets_PopHighest(b, &index), &links[2]);
    EXPECT_EQ(LinkBuckets_PopHighest(b, &index), &links[1]);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(LinkBuckets_PopLowest(b, &index), &links[0]);
    EXPECT_EQ(LinkBuckets_PopLowest(b, &index), nullptr);
    // Bucket 0 is usable. PopAt on a bucket that is now empty gives null.
    LinkBuckets_AddTail(b, &links[0], 0);
    EXPECT_EQ(LinkBuckets_PopAt(b, 0), &links[0]);
    EXPECT_EQ(LinkBuckets_PopAt(b, 0), nullptr);
    LinkBuckets_Destroy(b);
}

TEST_F(ContainersTest, StackBucketsGrowPastTheEnd)
{
    StackBuckets* b = StackBuckets_Create(4);
    // Created with 4, the buckets count 5, covering indices 0 to 4.
    EXPECT_EQ(StackBuckets_Count(b), 5);
    StackBuckets_Push(b, P(1), 2);
    // Pushing at index 8 grows the buckets with spare room above it, so indices up to 10 now fit.
    StackBuckets_Push(b, P(8), 8);
    EXPECT_EQ(StackBuckets_Count(b), 11); // 8 + 8/4 + 1
    // A bucket is a stack: 9, pushed after 8 at the same index, pops first.
    StackBuckets_Push(b, P(9), 8);
    int index = -1;
    EXPECT_EQ(StackBuckets_PopHighest(b, &index), P(9));
    EXPECT_EQ(index, 8);
    EXPECT_EQ(StackBuckets_PopLowest(b, &index), P(1));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(StackBuckets_PopAt(b, 8), P(8));
    EXPECT_EQ(StackBuckets_PopHighest(b, &index), nullptr);
    StackBuckets_Push(b, P(3), 3);
    StackBuckets_Destroy(b); // returns the remaining link
}

TEST_F(ContainersTest, HashBucketsAndDuplicates)
{
    Hash* table = Hash_Create();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Hash_WalkNext(table, nullptr), nullptr);
    // 1 and 1 + 1009 fall into the same bucket.
    HashNode* first = Hash_Add(table, 1, 100);
    // Although keys 1 and 1010 share a bucket, each is still found only by its exact key.
    HashNode* second = Hash_Add(table, 1 + 1009, 200);
    Hash_Add(table, 77777, 3);
    uintptr_t value = 0;
    // Get returns the node and writes its value through the pointer.
    EXPECT_EQ(Hash_Get(table, 1, &value), first);
    EXPECT_EQ(value, 100u);
    EXPECT_EQ(Hash_Get(table, 1010, &value), second);
    EXPECT_EQ(value, 200u);
    EXPECT_EQ(Hash_Get(table, 5, &value), nullptr);
    EXPECT_EQ(Hash_Count(table), 3);
    // second is now its bucket's first node; deleting it leaves the slot on first.
    Hash_Delete(table, second);
    EXPECT_EQ(Hash_Get(table, 1, &value), first);
    EXPECT_EQ(Hash_Get(table, 1010, &value), nullptr);
    // Deleting the bucket's only node empties the slot; adding walks the ring again.
    Hash_Delete(table, first);
    EXPECT_EQ(Hash_Get(table, 1, &value), nullptr);
    // Once its bucket has been emptied, key 1 can be added and found again.
    HashNode* again = Hash_Add(table, 1, 5);
    EXPECT_EQ(Hash_Get(table, 1, &value), again);

    // The newest of two equal keys is found first.
    HashNode* newer = Hash_Add(table, 77777, 4);
    EXPECT_EQ(Hash_Get(table, 77777, &value), newer);
    EXPECT_EQ(value, 4u);
    // SetValue changes the node in place, and GetKeyValue reads the key and value back together.
    HashNode_SetValue(newer, 6);
    uintptr_t key = 0;
    HashNode_GetKeyValue(newer, &key, &value);
    EXPECT_EQ(key, 77777u);
    EXPECT_EQ(value, 6u);

    int walked = 0;
    int lastBucket = 0;
    // Three nodes remain: key 1 with value 5, and the two nodes of key 77777. The walk must visit
    // each once.
    for (HashNode* node = Hash_WalkNext(table, nullptr); node != nullptr;
         node = Hash_WalkNext(table, node))
    {
        EXPECT_GE(node->Bucket, lastBucket); // sorted by bucket along the ring
        lastBucket = node->Bucket;
        ++walked;
    }
    EXPECT_EQ(walked, Hash_Count(table));
    EXPECT_EQ(walked, 3);
    // Destroy returns 1 for a table and 0 for null.
    EXPECT_EQ(Hash_Destroy(table), 1);
    EXPECT_EQ(Hash_Destroy(nullptr), 0);
}

TEST_F(ContainersTest, HashHandlesAddressKeys)
{
    Hash* table = Hash_Create();
    int objects[50];
    for (int& o : objects)
        Hash_Add(table, reinterpret_cast<uintptr_t>(&o), 1);
    for (int& o : objects)
        EXPECT_NE(Hash_Get(table, reinterpret_cast<uintptr_t>(&o), nullptr), nullptr);
    EXPECT_EQ(Hash_Count(table), 50);
    Hash_Destroy(table);
}

TEST(Checksum32, KnownValues)
{
    // These are the standard CRC-32 check values. A null buffer or a zero length gives 0, and
    // Hash_StringToKey equals the CRC-32 of the string.
    EXPECT_EQ(Checksum32_Buffer("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Checksum32_Buffer("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
    EXPECT_EQ(Checksum32_Buffer(nullptr, 4), 0u);
    EXPECT_EQ(Checksum32_Buffer("", 0), 0u);
    EXPECT_EQ(Hash_StringToKey("123456789"), 0xCBF43926u);
    // Words go in low byte first: "1234" is 0x34333231.
    uint32_t sum = Checksum32_AddWord32(Checksum32_Start(), 0x34333231u);
    // Feeding "1234", "56", "7" and "89" piece by piece must give the same sum as the whole buffer
    // once Finish is applied.
    sum = Checksum32_AddWord16(sum, 0x3635u);
    sum = Checksum32_AddByte(sum, '7');
    sum = Checksum32_AddWord16(sum, 0x3938u);
    EXPECT_EQ(Checksum32_Finish(sum), 0xCBF43926u);
}
