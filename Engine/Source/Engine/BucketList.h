// Arrays of lists indexed by a small integer, with markers bounding the
// buckets that may hold data. A datum of 0 cannot be stored.
#pragma once

#include "Link.h"

struct BucketList;

BucketList* BucketList_Create(int a_Highest);
int BucketList_Add(BucketList* a_Buckets, void* a_Data, int a_Index);
void* BucketList_PopHighest(BucketList* a_Buckets, int* a_Index);
void* BucketList_PopLowest(BucketList* a_Buckets, int* a_Index);
void* BucketList_PopAt(BucketList* a_Buckets, int a_Index);
void BucketList_Destroy(BucketList* a_Buckets);
