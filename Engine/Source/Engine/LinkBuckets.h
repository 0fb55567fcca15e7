// Arrays of embedded ring heads indexed by a small integer; the caller owns
// the links it inserts.
#pragma once

#include "Link.h"

struct LinkBuckets;

LinkBuckets* LinkBuckets_Create(int a_Highest);
int LinkBuckets_AddHead(LinkBuckets* a_Buckets, Link* a_Link, int a_Index);
int LinkBuckets_AddTail(LinkBuckets* a_Buckets, Link* a_Link, int a_Index);
Link* LinkBuckets_PopHighest(LinkBuckets* a_Buckets, int* a_Index);
Link* LinkBuckets_PopLowest(LinkBuckets* a_Buckets, int* a_Index);
Link* LinkBuckets_PeekHighest(LinkBuckets* a_Buckets, int* a_Index);
Link* LinkBuckets_PeekLowest(LinkBuckets* a_Buckets, int* a_Index);
Link* LinkBuckets_PopAt(LinkBuckets* a_Buckets, int a_Index);
void LinkBuckets_Destroy(LinkBuckets* a_Buckets);
