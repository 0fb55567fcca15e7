// The bitmap list: a hash table from bitmap to its number of uses.
#include "BitmapList.h"

#include "BitmapInternal.h"

#include "Engine/Containers.h"
#include "Engine/ErrorLog.h"
#include "Engine/Hash.h"
#include "Engine/Mem.h"

#include <vector>

// Members counts distinct bitmaps, one per hash node. Additions counts every successful Add minus
// every successful Remove, so Additions is never below Members while the list is consistent;
// BitmapList_IsValid checks this.
struct BitmapList
{
    Hash* Table;
    int32_t Members;
    int32_t Additions;
};

namespace
{
// The hash key is the bitmap's address, so two adds count as duplicates only when they pass the
// same pointer.
geBitmap* BitmapOf(const HashNode* a_Node)
{
    return reinterpret_cast<geBitmap*>(HashNode_GetKey(a_Node));
}

// Takes a snapshot of every node before any caller acts on the bitmaps, so the loops below do
// their driver and reference calls outside Hash_WalkNext.
std::vector<HashNode*> Nodes(const BitmapList* a_List)
{
    std::vector<HashNode*> nodes;
    for (HashNode* n = Hash_WalkNext(a_List->Table, nullptr); n; n = Hash_WalkNext(a_List->Table, n))
        nodes.push_back(n);
    return nodes;
}
} // namespace

BitmapList* BitmapList_Create(void)
{
    // Each successful Create is paired with one Containers_Stop, either in Destroy or in the
    // failure path below.
    if (!Containers_Start())
    {
        ERRORLOG_ADD(90);
        return nullptr;
    }
    auto* list = static_cast<BitmapList*>(Mem_AllocateClear(sizeof(BitmapList)));
    if (list)
        list->Table = Hash_Create();
    if (!list || !list->Table)
    {
        ERRORLOG_ADD(90);
        Mem_Free(list);
        Containers_Stop();
        return nullptr;
    }
    return list;
}

int BitmapList_Destroy(BitmapList* List)
{
    if (!List)
        return 1;
    int ok = 1;
    for (HashNode* n : Nodes(List))
    {
        geBitmap* bitmap = BitmapOf(n);
        // A failed detach is only recorded in ok; the bitmap's references are still dropped.
        if (bitmap->Driver && !geBitmap_DetachDriver(bitmap, 1))
            ok = 0;
        // Drops one reference per recorded use, matching the geBitmap_CreateRef each Add made. For
        // example, a bitmap added three times is destroyed three times. A local copy is passed
        // because geBitmap_Destroy takes the pointer's address.
        for (uintptr_t uses = HashNode_GetValue(n); uses > 0; --uses)
        {
            geBitmap* reference = bitmap;
            geBitmap_Destroy(&reference);
        }
    }
    Hash_Destroy(List->Table);
    Mem_Free(List);
    Containers_Stop();
    return ok;
}

int BitmapList_Add(BitmapList* List, geBitmap* Bitmap)
{
    if (!List || !Bitmap)
    {
        ERRORLOG_ADD(91);
        return 0;
    }
    uintptr_t uses = 0;
    // When the bitmap is found, Hash_Get fills uses with its stored count.
    HashNode* node = Hash_Get(List->Table, reinterpret_cast<uintptr_t>(Bitmap), &uses);
    if (!node && !Hash_Add(List->Table, reinterpret_cast<uintptr_t>(Bitmap), 1))
    {
        ERRORLOG_ADD(91);
        return 0;
    }
    // The reference is taken only once the table holds the bitmap, so a failed Hash_Add leaves the
    // counts and references untouched.
    geBitmap_CreateRef(Bitmap);
    ++List->Additions;
    if (node)
    {
        // A second Add of the same bitmap moves uses from 1 to 2 and raises Additions. Members
        // stays the same and the call returns 0.
        HashNode_SetValue(node, uses + 1);
        return 0;
    }
    ++List->Members;
    return 1;
}

int BitmapList_Remove(BitmapList* List, geBitmap* Bitmap)
{
    uintptr_t uses = 0;
    HashNode* node = List && Bitmap ? Hash_Get(List->Table, reinterpret_cast<uintptr_t>(Bitmap), &uses) : nullptr;
    if (!node)
    {
        ERRORLOG_ADD(92);
        return 0;
    }
    // The bitmap is detached only when its last use is leaving. If that detach fails, nothing is
    // changed and the reference stays.
    if (uses == 1 && Bitmap->Driver && !geBitmap_DetachDriver(Bitmap, 1))
    {
        ERRORLOG_ADD(92);
        return 0;
    }
    --List->Additions;
    geBitmap* reference = Bitmap;
    geBitmap_Destroy(&reference);
    // With uses at 2 the count drops to 1, the bitmap stays a member and the call returns 0.
    if (uses > 1)
    {
        HashNode_SetValue(node, uses - 1);
        return 0;
    }
    Hash_Delete(List->Table, node);
    --List->Members;
    return 1;
}

int BitmapList_Has(const BitmapList* List, const geBitmap* Bitmap)
{
    uintptr_t uses;
    return List && Bitmap && Hash_Get(List->Table, reinterpret_cast<uintptr_t>(Bitmap), &uses) ? 1 : 0;
}

int BitmapList_SetGamma(BitmapList* List, float Gamma)
{
    if (!List)
        return 0;
    for (HashNode* n : Nodes(List))
        if (!geBitmap_SetGammaCorrection(BitmapOf(n), 1, Gamma))
        {
            ERRORLOG_ADD(93);
            return 0;
        }
    return 1;
}

int BitmapList_AttachAll(BitmapList* List, DriverInterface* Driver, float Gamma)
{
    if (!List)
        return 0;
    for (HashNode* n : Nodes(List))
    {
        geBitmap* bitmap = BitmapOf(n);
        // Bitmaps with DirectGammaSet keep their gamma. Every other member saves its current gamma
        // in DriverGamma and takes the list's value before it attaches.
        if (!bitmap->DirectGammaSet)
        {
            bitmap->DriverGamma = bitmap->Gamma;
            bitmap->Gamma = Gamma;
        }
        // The first failure stops the loop, and members attached earlier stay attached.
        if (!geBitmap_AttachToDriver(bitmap, Driver, bitmap->DriverFlags))
        {
            ERRORLOG_ADD(94);
            return 0;
        }
    }
    return 1;
}

int BitmapList_DetachAll(BitmapList* List)
{
    if (!List)
        return 0;
    int ok = 1;
    // Unlike AttachAll, this loop keeps going after a failure and reports 0 at the end.
    for (HashNode* n : Nodes(List))
        if (!geBitmap_DetachDriver(BitmapOf(n), 1))
            ok = 0;
    return ok;
}

int BitmapList_CountMembers(const BitmapList* List)
{
    return List ? List->Members : 0;
}

int BitmapList_CountMembersAttached(const BitmapList* List)
{
    if (!List)
        return 0;
    int count = 0;
    for (HashNode* n : Nodes(List))
        if (geBitmap_GetDriverHandle(BitmapOf(n)))
            ++count;
    return count;
}

int BitmapList_IsValid(const BitmapList* List)
{
    return List && List->Additions >= List->Members && List->Members == Hash_Count(List->Table);
}
