// Time-keyed arrays: one reallocated block of a count, an element size and
// elements that begin with their time.
#include "TKArray.h"

#include "ActorFileIO.h"
#include "Engine/Mem.h"

#include <cmath>
#include <cstring>

// Keeps time-ordered keys of any fixed size in one heap block: an 8-byte header of count and
// element size, followed directly by the elements, each beginning with its float time.
// TKArray_BinarySearch finds the last element at or before a time. TKArray_Insert uses it to place
// a new element and refuses times within ActorIO::kKeyTimeGap of a neighbour, so the times stay
// strictly increasing. Insert and Delete reallocate the block and write the new address back
// through the handle, so any pointer into the array must be fetched again after them. The file
// form is the two counts followed by the raw element bytes, whose times are checked with
// ActorIO::KeyTimesValid on reading.
struct TKArray
{
    int32_t Count;
    int32_t ElementSize;
    // Count elements of ElementSize bytes follow.
};

namespace
{
constexpr int64_t kHeaderSize = sizeof(TKArray);
static_assert(kHeaderSize == 8, "elements start 4-byte aligned right after the two counts");
// The element bytes a block may hold (its size is a 32-bit value).
constexpr int64_t kMaxElementBytes = static_cast<int64_t>(UINT32_MAX) - kHeaderSize;
// Any key type holds at least its time; no key type is larger than this.
constexpr int32_t kMaxElementSize = 4096;

// Element i starts at this address plus i times ElementSize.
uint8_t* Elements(TKArray* a_Array)
{
    return reinterpret_cast<uint8_t*>(a_Array) + kHeaderSize;
}

const uint8_t* Elements(const TKArray* a_Array)
{
    return reinterpret_cast<const uint8_t*>(a_Array) + kHeaderSize;
}

// At least 4 bytes leaves room for the leading float time, and a multiple of 4 keeps every
// element's time 4-byte aligned after the 8-byte header.
bool SizeValid(int32_t a_ElementSize)
{
    return a_ElementSize >= static_cast<int32_t>(sizeof(float)) && a_ElementSize <= kMaxElementSize &&
           a_ElementSize % 4 == 0;
}
} // namespace

// The byte count is formed in 64 bits; it is the FitsIn check against kMaxElementBytes that is
// meant to keep it within the 32-bit size given to the allocator.
TKArray* TKArray_CreateSized(int32_t a_ElementSize, int32_t a_Count)
{
    if (!SizeValid(a_ElementSize) || !ActorIO::FitsIn(a_Count, a_ElementSize, kMaxElementBytes))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "key array size");
        return nullptr;
    }
    const int64_t bytes = kHeaderSize + static_cast<int64_t>(a_Count) * a_ElementSize;
    TKArray* array = static_cast<TKArray*>(Mem_AllocateClear(static_cast<uint32_t>(bytes)));
    if (array == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "key array");
        return nullptr;
    }
    array->Count = a_Count;
    array->ElementSize = a_ElementSize;
    return array;
}

// Gives a header-only block with Count 0.
TKArray* TKArray_Create(int32_t a_ElementSize)
{
    return TKArray_CreateSized(a_ElementSize, 0);
}

// Takes the handle's address so it can null it; a null handle or a null array is ignored.
void TKArray_Destroy(TKArray** a_Array)
{
    if (a_Array == nullptr || *a_Array == nullptr)
        return;
    Mem_Free(*a_Array);
    *a_Array = nullptr;
}

int32_t TKArray_Count(const TKArray* a_Array)
{
    return a_Array->Count;
}

int32_t TKArray_ElementSize(const TKArray* a_Array)
{
    return a_Array->ElementSize;
}

// The product is formed in 64 bits, so a large index times ElementSize does not overflow int32.
void* TKArray_Element(TKArray* a_Array, int32_t a_Index)
{
    return Elements(a_Array) + static_cast<int64_t>(a_Index) * a_Array->ElementSize;
}

const void* TKArray_Element(const TKArray* a_Array, int32_t a_Index)
{
    return Elements(a_Array) + static_cast<int64_t>(a_Index) * a_Array->ElementSize;
}

float TKArray_ElementTime(const TKArray* a_Array, int32_t a_Index)
{
    float time;
    // memcpy reads the time without treating the element bytes as a float object.
    std::memcpy(&time, TKArray_Element(a_Array, a_Index), sizeof time);
    return time;
}

// On a miss the loop ends with high just below low, at the last element earlier than a_Time.
// Example: times 0, 1, 2 and a_Time 1.5 visit middle 1 (low becomes 2), then middle 2 (high
// becomes 1), and return 1. An empty array, or a time before every element, gives -1.
int32_t TKArray_BinarySearch(const TKArray* a_Array, float a_Time)
{
    int32_t low = 0, high = a_Array->Count - 1;
    while (low <= high)
    {
        const int32_t middle = low + (high - low) / 2;
        const float t = TKArray_ElementTime(a_Array, middle);
        if (t == a_Time)
            return middle;
        if (t < a_Time)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return high; // the last element before a_Time, or -1
}

int TKArray_Insert(TKArray** a_Array, float a_Time, int32_t* a_Index)
{
    TKArray* array = *a_Array;
    if (!std::isfinite(a_Time))
    {
        ACTOR_ERROR(ACTOR_ERR_KEYTIME, "key time is not a finite number");
        return 0;
    }
    const int32_t i = TKArray_BinarySearch(array, a_Time);
    // i is the element at or before a_Time, so an equal time is refused here too, since a_Time -
    // gap is less than a_Time.
    if (i >= 0 && a_Time - ActorIO::kKeyTimeGap < TKArray_ElementTime(array, i))
    {
        ACTOR_ERROR(ACTOR_ERR_KEYTIME, "key time too close to the key before it");
        return 0;
    }
    // A key within the gap before the following one would be refused when read back.
    if (i + 1 < array->Count && TKArray_ElementTime(array, i + 1) - ActorIO::kKeyTimeGap < a_Time)
    {
        ACTOR_ERROR(ACTOR_ERR_KEYTIME, "key time too close to the key after it");
        return 0;
    }
    // These checks come before the realloc, so a refused insert leaves the array as it was.
    if (array->Count == INT32_MAX ||
        !ActorIO::FitsIn(static_cast<int64_t>(array->Count) + 1, array->ElementSize, kMaxElementBytes))
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "key array full");
        return 0;
    }
    const int64_t size = array->ElementSize;
    const int64_t bytes = kHeaderSize + (static_cast<int64_t>(array->Count) + 1) * size;
    TKArray* grown = static_cast<TKArray*>(Mem_Realloc(array, static_cast<uint32_t>(bytes)));
    if (grown == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "key array");
        return 0;
    }
    // The handle is updated at once because the block may have moved.
    array = grown;
    *a_Array = array;
    const int32_t at = i + 1;
    uint8_t* element = Elements(array) + at * size;
    // Count is still the old value here, so Count - at elements move up one slot. With Count 3 and
    // at 2, one element moves; at == Count moves nothing.
    std::memmove(element + size, element, static_cast<size_t>((array->Count - at) * size));
    // The new element is zeroed and given only its time; the caller fills the rest through
    // a_Index.
    std::memset(element, 0, static_cast<size_t>(size));
    std::memcpy(element, &a_Time, sizeof a_Time);
    array->Count += 1;
    *a_Index = at;
    return 1;
}

int TKArray_Delete(TKArray** a_Array, int32_t a_Index)
{
    TKArray* array = *a_Array;
    if (a_Index < 0 || a_Index >= array->Count)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "key index");
        return 0;
    }
    const int64_t size = array->ElementSize;
    uint8_t* element = Elements(array) + a_Index * size;
    // Closes the gap over the deleted element; deleting the last element moves 0 bytes.
    std::memmove(element, element + size, static_cast<size_t>((array->Count - a_Index - 1) * size));
    array->Count -= 1;
    const int64_t bytes = kHeaderSize + static_cast<int64_t>(array->Count) * size;
    // When shrinking fails the larger block simply stays.
    TKArray* shrunk = static_cast<TKArray*>(Mem_Realloc(array, static_cast<uint32_t>(bytes)));
    if (shrunk != nullptr)
        *a_Array = shrunk;
    return 1;
}

int TKArray_IsUniform(const TKArray* a_Array, float a_Tolerance)
{
    // Zero or one key has no interval, and two keys have only the first interval, so these count
    // as uniform.
    if (a_Array->Count <= 1)
        return 1;
    // Example: times 0, 1, 2.1 give intervals 1 and 1.1, which are uniform only for a tolerance of
    // about 0.1 or more.
    const float first = TKArray_ElementTime(a_Array, 1) - TKArray_ElementTime(a_Array, 0);
    for (int32_t i = 2; i < a_Array->Count; ++i)
    {
        const float interval = TKArray_ElementTime(a_Array, i) - TKArray_ElementTime(a_Array, i - 1);
        const float difference = interval - first;
        if (difference > a_Tolerance || difference < -a_Tolerance)
            return 0;
    }
    return 1;
}

TKArray* TKArray_CreateFromBinaryFile(geVFile* a_File)
{
    int32_t count, elementSize;
    if (!ActorIO::ReadI32(a_File, &count) || !ActorIO::ReadI32(a_File, &elementSize))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "key array header");
        return nullptr;
    }
    // The count is checked against the file's ActorIO::Remaining value before anything is
    // allocated; TKArray_CreateSized then checks it against kMaxElementBytes as well.
    if (!SizeValid(elementSize) || !ActorIO::FitsIn(count, elementSize, ActorIO::Remaining(a_File)))
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "key array count or element size");
        return nullptr;
    }
    TKArray* array = TKArray_CreateSized(elementSize, count);
    if (array == nullptr)
        return nullptr;
    // The elements are opaque to the array: their bytes are taken as they are.
    if (!ActorIO::ReadBytes(a_File, Elements(array), static_cast<int64_t>(count) * elementSize))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "key array elements");
        TKArray_Destroy(&array);
        return nullptr;
    }
    // The elements are loaded first and their times checked afterwards; an array that
    // ActorIO::KeyTimesValid rejects is destroyed rather than returned.
    if (!ActorIO::KeyTimesValid(array))
    {
        ACTOR_ERROR(ACTOR_ERR_KEYTIME, "key array times");
        TKArray_Destroy(&array);
        return nullptr;
    }
    return array;
}

int TKArray_WriteToBinaryFile(const TKArray* a_Array, geVFile* a_File)
{
    // Writes the layout TKArray_CreateFromBinaryFile reads: count, element size, then Count *
    // ElementSize raw bytes.
    if (!ActorIO::WriteI32(a_File, a_Array->Count) || !ActorIO::WriteI32(a_File, a_Array->ElementSize) ||
        !ActorIO::WriteBytes(a_File, Elements(a_Array),
                             static_cast<int64_t>(a_Array->Count) * a_Array->ElementSize))
    {
        ACTOR_ERROR(ACTOR_ERR_WRITE, "key array");
        return 0;
    }
    return 1;
}
