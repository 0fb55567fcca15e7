// Arrays of link stacks indexed by a small integer; the array grows when a
// push names a bucket past its end.
#pragma once

struct StackBuckets;

StackBuckets* StackBuckets_Create(int a_Highest);
int StackBuckets_Push(StackBuckets* a_Buckets, void* a_Data, int a_Index);
// Grows to a_Highest + 1 stacks.
int StackBuckets_Grow(StackBuckets* a_Buckets, int a_Highest);
void* StackBuckets_PopHighest(StackBuckets* a_Buckets, int* a_Index);
void* StackBuckets_PopLowest(StackBuckets* a_Buckets, int* a_Index);
void* StackBuckets_PopAt(StackBuckets* a_Buckets, int a_Index);
void StackBuckets_Destroy(StackBuckets* a_Buckets);
// Number of buckets (n + 1).
int StackBuckets_Count(const StackBuckets* a_Buckets);
