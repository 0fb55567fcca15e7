// Vector key frames: linear and Hermite interpolation, Hermite tangents, and
// the text and binary key blocks with uniform-time compression.
#include "VKFrame.h"

#include "ActorFileIO.h"
#include "Engine/Mem.h"

namespace
{
// Linear key of 16 bytes. Its Time and V are the first two fields of VKeyHermite as well, so KeyAt
// reads the time and value from arrays of either kind.
struct VKey
{
    float Time;
    Vec3d V;
};

// Hermite key of 40 bytes: the value plus an incoming and an outgoing tangent. In this file the
// tangents are written only by VKFrame_HermiteRecompute.
struct VKeyHermite
{
    float Time;
    Vec3d V;
    Vec3d In;
    Vec3d Out;
};

// The element sizes handed to TKArray rest on these sizes, 4 + 12 and 4 + 3 × 12 bytes, and so
// does the size check in VKFrame_HermiteRecompute.
static_assert(sizeof(VKey) == 16 && sizeof(VKeyHermite) == 40, "key layouts");

constexpr int32_t kFlagUniform = ActorIO::kKeyFlagUniform;
// Spacing tolerance given to TKArray_IsUniform when deciding whether key times can be stored as a
// start and a step.
constexpr float kCompressTolerance = 0.0001f;
// Longest text key line that is read; the buffer in the reader has one more byte for the
// terminator.
constexpr int32_t kLineChars = 256;

VKey* KeyAt(TKArray* a_Array, int32_t a_Index)
{
    return static_cast<VKey*>(TKArray_Element(a_Array, a_Index));
}

const VKey* KeyAt(const TKArray* a_Array, int32_t a_Index)
{
    return static_cast<const VKey*>(TKArray_Element(a_Array, a_Index));
}

VKeyHermite* HermiteAt(TKArray* a_Array, int32_t a_Index)
{
    return static_cast<VKeyHermite*>(TKArray_Element(a_Array, a_Index));
}

// Any kind other than VKFRAME_LINEAR gets the 40-byte key, including unknown kind values.
int32_t ElementSizeOfKind(int a_Kind)
{
    return a_Kind == VKFRAME_LINEAR ? static_cast<int32_t>(sizeof(VKey))
                                    : static_cast<int32_t>(sizeof(VKeyHermite));
}

// Arrays of two keys or fewer are never stored as uniform, even when they are evenly spaced.
bool Uniform(const TKArray* a_Array)
{
    return TKArray_Count(a_Array) > 2 && TKArray_IsUniform(a_Array, kCompressTolerance);
}

// Tangents depend on both times and values, so the readers call this only after every key is
// filled and the times are checked. Linear arrays need nothing derived.
void DeriveData(TKArray* a_Array, int a_Kind, int a_Looped)
{
    if (a_Kind == VKFRAME_HERMITE)
        VKFrame_HermiteRecompute(a_Looped, 0, a_Array);
    else if (a_Kind == VKFRAME_HERMITE_ZERO_TANGENTS)
        VKFrame_HermiteRecompute(a_Looped, 1, a_Array);
}

// Bytes of the key values of a binary block after the times.
int64_t ValueBytes(int32_t, int32_t a_Count)
{
    // Each key takes 12 bytes, three 32-bit floats. The product is formed in 64 bits so a large
    // count cannot overflow: 200,000,000 keys give 2,400,000,000 bytes. The flags do not change
    // the size.
    return 12 * static_cast<int64_t>(a_Count);
}
} // namespace

TKArray* VKFrame_CreateLinear(void)
{
    return TKArray_Create(sizeof(VKey));
}

TKArray* VKFrame_CreateHermite(void)
{
    return TKArray_Create(sizeof(VKeyHermite));
}

// TKArray_Insert may move the array, hence the double pointer. It places the time and yields the
// slot, and only V is written here. The tangents of a Hermite array are not set here;
// VKFrame_HermiteRecompute fills them.
int VKFrame_Insert(TKArray** a_Array, float a_Time, const Vec3d* a_Vector, int32_t* a_Index)
{
    int32_t index;
    if (!TKArray_Insert(a_Array, a_Time, &index))
        return 0;
    KeyAt(*a_Array, index)->V = *a_Vector;
    if (a_Index != nullptr)
        *a_Index = index;
    return 1;
}

void VKFrame_Query(const TKArray* a_Array, int32_t a_Index, float* a_Time, Vec3d* a_Vector)
{
    const VKey* key = KeyAt(a_Array, a_Index);
    *a_Time = key->Time;
    *a_Vector = key->V;
}

void VKFrame_Modify(TKArray* a_Array, int32_t a_Index, const Vec3d* a_Vector)
{
    KeyAt(a_Array, a_Index)->V = *a_Vector;
}

void VKFrame_LinearInterpolation(const void* a_KeyA, const void* a_KeyB, float a_T, void* a_Result)
{
    const Vec3d& a = static_cast<const VKey*>(a_KeyA)->V;
    const Vec3d& b = static_cast<const VKey*>(a_KeyB)->V;
    Vec3d* result = static_cast<Vec3d*>(a_Result);
    // Passing one key as both ends returns its value without blending.
    if (a_KeyA == a_KeyB)
    {
        *result = a;
        return;
    }
    // Componentwise a + (b - a)·t, with a_T not clamped. For a = (0,0,0), b = (4,2,0) and t = 0.25
    // the result is (1,0.5,0).
    Vec3d_Set(result, a.x + (b.x - a.x) * a_T, a.y + (b.y - a.y) * a_T, a.z + (b.z - a.z) * a_T);
}

void VKFrame_HermiteInterpolation(const void* a_KeyA, const void* a_KeyB, float a_T, void* a_Result)
{
    const VKeyHermite* a = static_cast<const VKeyHermite*>(a_KeyA);
    const VKeyHermite* b = static_cast<const VKeyHermite*>(a_KeyB);
    Vec3d* result = static_cast<Vec3d*>(a_Result);
    if (a == b)
    {
        *result = a->V;
        return;
    }
    // Cubic Hermite basis: h weights b's value and 1 - h weights a's. outWeight scales a's
    // outgoing tangent and inWeight scales b's incoming one. At t = 0.5 the weights are h = 0.5,
    // outWeight = 0.125 and inWeight = -0.125. The tangents are used as stored, without scaling by
    // the time between keys.
    const float t = a_T, t2 = t * t, t3 = t2 * t;
    const float h = 3.0f * t2 - 2.0f * t3;
    const float outWeight = t3 - 2.0f * t2 + t;
    const float inWeight = t3 - t2;
    Vec3d r;
    r.x = (1.0f - h) * a->V.x + h * b->V.x + outWeight * a->Out.x + inWeight * b->In.x;
    r.y = (1.0f - h) * a->V.y + h * b->V.y + outWeight * a->Out.y + inWeight * b->In.y;
    r.z = (1.0f - h) * a->V.z + h * b->V.z + outWeight * a->Out.z + inWeight * b->In.z;
    *result = r;
}

void VKFrame_HermiteRecompute(int a_Looped, int a_ZeroTangents, TKArray* a_Array)
{
    // Arrays of 16-byte linear keys are returned untouched, so callers may pass either kind.
    if (TKArray_ElementSize(a_Array) != static_cast<int32_t>(sizeof(VKeyHermite)))
        return;
    const int32_t count = TKArray_Count(a_Array);
    const Vec3d zero = {0.0f, 0.0f, 0.0f};
    if (a_ZeroTangents)
    {
        for (int32_t i = 0; i < count; ++i)
            HermiteAt(a_Array, i)->In = HermiteAt(a_Array, i)->Out = zero;
        return;
    }
    // The wrap-around reads keys 1 and last - 1, so looping needs at least three keys. With fewer
    // keys the ends are treated as open.
    const bool looped = a_Looped != 0 && count >= 3;
    const int32_t last = count - 1;
    for (int32_t i = 0; i < count; ++i)
    {
        VKeyHermite* key = HermiteAt(a_Array, i);
        const bool end = (i == 0 || i == last);
        // An open end takes the one-sided difference toward its single neighbour and uses it for
        // both In and Out; a lone key gets zero tangents. For values 2 then 5, the first key's
        // tangents are 3.
        if (!looped && end)
        {
            Vec3d tangent = zero;
            if (count > 1 && i == 0)
                Vec3d_Subtract(&HermiteAt(a_Array, 1)->V, &key->V, &tangent);
            else if (count > 1)
                Vec3d_Subtract(&key->V, &HermiteAt(a_Array, last - 1)->V, &tangent);
            key->In = key->Out = tangent;
            continue;
        }
        int32_t previous = i - 1, next = i + 1;
        float tPrevious = 0.0f, tNext = 0.0f;
        // When looped, the last key counts as the same point as the first. Key 0 therefore looks
        // back to last - 1 and borrows the final interval: times 0, 1, 3 give tPrevious = 0 - (3 -
        // 1) = -2.
        if (i == 0)
        {
            previous = last - 1;
            tPrevious = key->Time - (HermiteAt(a_Array, last)->Time - HermiteAt(a_Array, last - 1)->Time);
        }
        else
            tPrevious = HermiteAt(a_Array, previous)->Time;
        // In the same way the last key looks ahead to key 1, with tNext = last time + (t1 - t0).
        if (i == last)
        {
            next = 1;
            tNext = key->Time + (HermiteAt(a_Array, 1)->Time - HermiteAt(a_Array, 0)->Time);
        }
        else
            tNext = HermiteAt(a_Array, next)->Time;
        // The span is the difference between the two neighbours, split into In and Out by the
        // lengths of the two intervals. Times 0, 1, 3 with x values 0, 2, 6 give span 6 and total
        // 3. The middle key then gets In = 6 × 1/3 = 2 and Out = 6 × 2/3 = 4.
        Vec3d span;
        Vec3d_Subtract(&HermiteAt(a_Array, next)->V, &HermiteAt(a_Array, previous)->V, &span);
        const float total = (tNext - key->Time) + (key->Time - tPrevious);
        Vec3d_Scale(&span, (key->Time - tPrevious) / total, &key->In);
        Vec3d_Scale(&span, (tNext - key->Time) / total, &key->Out);
    }
}

// Writes the header, then one line per key: the time only when the times are not uniform, then the
// three components. Tangents are not written because the readers recompute them. Writing stops at
// the first failed call.
int VKFrame_WriteToFile(geVFile* a_File, const TKArray* a_Array, int a_Kind, int a_Looped)
{
    const int32_t count = TKArray_Count(a_Array);
    const bool uniform = Uniform(a_Array);
    bool ok = ActorIO::WriteKeysHead(a_File, a_Array, a_Kind, uniform ? kFlagUniform : 0, a_Looped);
    for (int32_t i = 0; ok && i < count; ++i)
    {
        const VKey* key = KeyAt(a_Array, i);
        if (!uniform)
            ok = geVFile_Printf(a_File, "%f ", key->Time) != 0;
        ok = ok && geVFile_Printf(a_File, "%f %f %f\n", key->V.x, key->V.y, key->V.z) != 0;
    }
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "vector keys");
    return ok ? 1 : 0;
}

// Reads the header and makes an array of the kind's key size with head.Count slots. It then parses
// each line, checks the times and derives the tangents. a_Kind and a_Looped are written only on
// success.
TKArray* VKFrame_CreateFromFile(geVFile* a_File, int* a_Kind, int* a_Looped)
{
    ActorIO::KeyHead head;
    // Flags other than uniform times mean nothing to vector keys.
    if (!ActorIO::ReadKeysHead(a_File, "vector", 0xFF, &head))
        return nullptr;
    TKArray* array = TKArray_CreateSized(ElementSizeOfKind(head.Kind), head.Count);
    if (array == nullptr)
        return nullptr;
    const bool uniform = head.Uniform();
    char line[kLineChars + 1];
    for (int32_t i = 0; i < head.Count; ++i)
    {
        VKey* key = KeyAt(array, i);
        float values[4];
        // A uniform line holds just x y z. Any other line starts with the time, which the pointer
        // v steps past.
        if (!ActorIO::ReadLine(a_File, line, kLineChars) || !ActorIO::ParseFloats(line, uniform ? 3 : 4, values))
            return ActorIO::FailKeys(array, ACTOR_ERR_FORMAT, "vector key line");
        const float* v = values;
        // The uniform time of key i is Start + i·Delta: Start 0.5, Delta 0.25 and i = 2 give 1.0.
        key->Time = uniform ? static_cast<float>(i) * head.Delta + head.Start : *v++;
        Vec3d_Set(&key->V, v[0], v[1], v[2]);
    }
    if (!ActorIO::KeyTimesValid(array))
        return ActorIO::FailKeys(array, ACTOR_ERR_KEYTIME, "vector key times");
    DeriveData(array, head.Kind, head.Looped);
    *a_Kind = head.Kind;
    *a_Looped = head.Looped;
    return array;
}

// The loop writes only the values, 12 bytes per key. The array itself goes to WriteBinaryKeysHead
// together with the value size, and no times are written in this function's loop.
int VKFrame_WriteToBinaryFile(geVFile* a_File, const TKArray* a_Array, int a_Kind, int a_Looped)
{
    const int32_t count = TKArray_Count(a_Array);
    const int32_t flags = Uniform(a_Array) ? kFlagUniform : 0;
    bool ok = ActorIO::WriteBinaryKeysHead(a_File, a_Array, a_Kind, flags, a_Looped, ValueBytes(flags, count));
    for (int32_t i = 0; ok && i < count; ++i)
    {
        const Vec3d& v = KeyAt(a_Array, i)->V;
        ok = ActorIO::WriteF32(a_File, v.x) && ActorIO::WriteF32(a_File, v.y) && ActorIO::WriteF32(a_File, v.z);
    }
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "binary vector keys");
    return ok ? 1 : 0;
}

TKArray* VKFrame_CreateFromBinaryFile(geVFile* a_File, int* a_Kind, int* a_Looped)
{
    ActorIO::KeyHead head;
    uint8_t* data;
    ActorIO::ByteCursor in(nullptr, 0);
    TKArray* array;
    // The head reader takes both size callbacks. On success it yields the header, the raw data
    // buffer, a cursor over that buffer and the sized array; this function then reads only the
    // values.
    if (!ActorIO::ReadBinaryKeysHead(a_File, "vector", ValueBytes, ElementSizeOfKind, &head, &data, &in, &array))
        return nullptr;
    bool ok = true;
    for (int32_t i = 0; ok && i < head.Count; ++i)
    {
        Vec3d& v = KeyAt(array, i)->V;
        ok = in.F32(&v.x) && in.F32(&v.y) && in.F32(&v.z);
    }
    // The raw buffer is freed whether or not the values parsed, and before either early return.
    Mem_Free(data);
    if (!ok)
        return ActorIO::FailKeys(array, ACTOR_ERR_FORMAT, "binary vector keys");
    if (!ActorIO::KeyTimesValid(array))
        return ActorIO::FailKeys(array, ACTOR_ERR_KEYTIME, "binary vector key times");
    DeriveData(array, head.Kind, head.Looped);
    *a_Kind = head.Kind;
    *a_Looped = head.Looped;
    return array;
}
