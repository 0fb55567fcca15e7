// Transform arrays: a count and a block of transforms.
#include "XFArray.h"

#include "ActorFileIO.h"
#include "Engine/Mem.h"

// Count transforms kept in one block; Elements stays null when Count is 0.
struct XFArray
{
    int32_t Count;
    Xform* Elements;
};

XFArray* XFArray_Create(int32_t a_Count)
{
    // Rejects counts whose byte size, count × sizeof(Xform), would not fit within INT32_MAX.
    if (!ActorIO::FitsIn(a_Count, sizeof(Xform), INT32_MAX))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "transform array size");
        return nullptr;
    }
    XFArray* array = static_cast<XFArray*>(Mem_AllocateClear(sizeof(XFArray)));
    if (array == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "transform array");
        return nullptr;
    }
    // A count of zero allocates no elements, and the cleared struct keeps Elements null.
    if (a_Count > 0)
    {
        array->Elements = static_cast<Xform*>(Mem_Allocate(static_cast<uint32_t>(a_Count) * sizeof(Xform)));
        if (array->Elements == nullptr)
        {
            Mem_Free(array);
            ACTOR_ERROR(ACTOR_ERR_MEMORY, "transform array elements");
            return nullptr;
        }
    }
    array->Count = a_Count;
    Xform identity;
    Xform_SetIdentity(&identity);
    // Every element starts as the identity. For an empty array SetAll returns 0, which is ignored
    // here, so the empty array is still returned.
    XFArray_SetAll(array, &identity);
    return array;
}

// Frees the block and the struct, then nulls the caller's pointer, so a second call does nothing.
void XFArray_Destroy(XFArray** a_Array)
{
    if (a_Array == nullptr || *a_Array == nullptr)
        return;
    if ((*a_Array)->Elements != nullptr)
        Mem_Free((*a_Array)->Elements);
    Mem_Free(*a_Array);
    *a_Array = nullptr;
}

// Returns the internal block rather than a copy, so writes through it change the array.
Xform* XFArray_GetElements(const XFArray* a_Array, int32_t* a_Count)
{
    *a_Count = a_Array->Count;
    return a_Array->Elements;
}

int XFArray_SetAll(XFArray* a_Array, const Xform* a_Xform)
{
    if (a_Array->Count <= 0)
        return 0;
    for (int32_t i = 0; i < a_Array->Count; ++i)
        a_Array->Elements[i] = *a_Xform;
    return 1;
}
