// Quaternion key frames: interpolation, hemisphere and spline passes, and the
// text and binary key blocks with their uniform-time and common-axis compression.
#include "QKFrame.h"

#include "ActorFileIO.h"
#include "Engine/Mem.h"

#include <cmath>
#include <cstring>

namespace
{
// Plain key used by linear and slerp arrays. The 20-byte layout is what QKFrame_CreateLinear and
// QKFrame_CreateSlerp allocate and what KeyAt assumes for every array.
struct QKey
{
    float Time;
    Quat Q;
};

// Spline key. Time and Q sit exactly where QKey puts them, so KeyAt, the hemisphere pass and both
// readers treat squad arrays through the QKey view; only the spline code touches Control.
struct QKeySquad
{
    float Time;
    Quat Q;
    Quat Control;
};

// Fixing the sizes rules out padding, so the first 20 bytes of a squad key are always a valid
// QKey, and the element sizes match what the header promises.
static_assert(sizeof(QKey) == 20 && sizeof(QKeySquad) == 36, "key layouts");

// Bit in a key block's flags: one axis is stored for the whole block, and each key keeps only its
// angle.
constexpr int32_t kFlagCommonAxis = 1;
constexpr int32_t kFlagUniform = ActorIO::kKeyFlagUniform;
// Per-component tolerance used for both the uniform-time test and the common-axis test.
constexpr float kCompressTolerance = 0.0001f;
constexpr int32_t kLineChars = 256;

QKey* KeyAt(TKArray* a_Array, int32_t a_Index)
{
    return static_cast<QKey*>(TKArray_Element(a_Array, a_Index));
}

const QKey* KeyAt(const TKArray* a_Array, int32_t a_Index)
{
    return static_cast<const QKey*>(TKArray_Element(a_Array, a_Index));
}

// Any kind other than QKFRAME_SQUAD, unknown values included, gets the 20-byte key.
int32_t ElementSizeOfKind(int a_Kind)
{
    return a_Kind == QKFRAME_SQUAD ? static_cast<int32_t>(sizeof(QKeySquad))
                                   : static_cast<int32_t>(sizeof(QKey));
}

// Stores the quaternion product of a_Q with itself; the hemisphere pass compares the magnitudes of
// these products.
void SumOfSquares(const Quat& a_Q, Quat* a_Square)
{
    Quat_Multiply(&a_Q, &a_Q, a_Square);
}

// Flags a writer sets for these keys.
int32_t CompressionFlags(const TKArray* a_Array)
{
    int32_t flags = 0;
    const int32_t count = TKArray_Count(a_Array);
    // Uniform times need at least three keys and a shared axis at least four, so a three-key block
    // can drop its times but still stores full quaternions.
    if (count > 2 && TKArray_IsUniform(a_Array, kCompressTolerance))
        flags |= kFlagUniform;
    if (count > 3 && QKFrame_HasCommonAxis(a_Array, kCompressTolerance))
        flags |= kFlagCommonAxis;
    return flags;
}

// Writers store key 0's axis, normalised, as the block's axis. Its angle is discarded here, and
// each key's angle is taken by AngleOfKey.
void NormalisedAxisOfKey0(const TKArray* a_Array, Vec3d* a_Axis)
{
    float angle;
    Quat_GetAxisAngle(&KeyAt(a_Array, 0)->Q, a_Axis, &angle);
    Vec3d_Normalize(a_Axis);
}

// The key's own axis is dropped; only the angle is written, against the shared axis.
float AngleOfKey(const TKArray* a_Array, int32_t a_Index)
{
    Vec3d axis;
    float angle;
    Quat_GetAxisAngle(&KeyAt(a_Array, a_Index)->Q, &axis, &angle);
    return angle;
}

// The step the readers run after the keys are in place.
void DeriveData(TKArray* a_Array, int a_Kind, int a_Looped)
{
    // Hemisphere signs and control quaternions are never stored in files, so the readers rebuild
    // them here. Linear keys need nothing.
    if (a_Kind == QKFRAME_SLERP)
        QKFrame_SlerpRecompute(a_Array);
    else if (a_Kind == QKFRAME_SQUAD)
        QKFrame_SquadRecompute(a_Looped, a_Array);
}

// Bytes of the key values of a binary block after the times.
int64_t ValueBytes(int32_t a_Flags, int32_t a_Count)
{
    // With a common axis this is 12 bytes of axis plus one 4-byte angle per key; otherwise it is
    // four 4-byte components per key. For 10 keys that is 52 bytes instead of 160.
    return (a_Flags & kFlagCommonAxis) ? 12 + 4 * static_cast<int64_t>(a_Count) : 16 * static_cast<int64_t>(a_Count);
}
} // namespace

// Linear and slerp arrays share the 20-byte key; only squad arrays carry a control quaternion.
TKArray* QKFrame_CreateLinear(void)
{
    return TKArray_Create(sizeof(QKey));
}

TKArray* QKFrame_CreateSlerp(void)
{
    return TKArray_Create(sizeof(QKey));
}

TKArray* QKFrame_CreateSquad(void)
{
    return TKArray_Create(sizeof(QKeySquad));
}

int QKFrame_Insert(TKArray** a_Array, float a_Time, const Quat* a_Quat, int32_t* a_Index)
{
    int32_t index;
    // TKArray_Insert takes the array by address because it may replace it. The new slot's time is
    // set there, and only Q is written here.
    if (!TKArray_Insert(a_Array, a_Time, &index))
        return 0;
    // A squad key's Control and the hemisphere signs are not updated here; they are left for
    // QKFrame_SlerpRecompute or QKFrame_SquadRecompute.
    KeyAt(*a_Array, index)->Q = *a_Quat;
    if (a_Index != nullptr)
        *a_Index = index;
    return 1;
}

void QKFrame_Query(const TKArray* a_Array, int32_t a_Index, float* a_Time, Quat* a_Quat)
{
    // The index is not checked.
    const QKey* key = KeyAt(a_Array, a_Index);
    *a_Time = key->Time;
    *a_Quat = key->Q;
}

void QKFrame_Modify(TKArray* a_Array, int32_t a_Index, const Quat* a_Quat)
{
    KeyAt(a_Array, a_Index)->Q = *a_Quat;
}

void QKFrame_LinearInterpolation(const void* a_KeyA, const void* a_KeyB, float a_T, void* a_Result)
{
    const Quat& a = static_cast<const QKey*>(a_KeyA)->Q;
    const Quat& b = static_cast<const QKey*>(a_KeyB)->Q;
    Quat* result = static_cast<Quat*>(a_Result);
    // When both pointers name one key, its value is returned without blending.
    if (a_KeyA == a_KeyB)
    {
        *result = a;
        return;
    }
    Quat q;
    // Component-wise blend. The result is generally shorter than unit length, hence the
    // normalisation below.
    q.W = a.W + (b.W - a.W) * a_T;
    q.X = a.X + (b.X - a.X) * a_T;
    q.Y = a.Y + (b.Y - a.Y) * a_T;
    q.Z = a.Z + (b.Z - a.Z) * a_T;
    // Opposite keys blend to zero at the midpoint, for example (1,0,0,0) and (-1,0,0,0) at t=0.5.
    // When Quat_Normalize reports zero length, identity is used instead.
    if (Quat_Normalize(&q) == 0.0f)
        Quat_SetIdentity(&q);
    *result = q;
}

void QKFrame_SlerpInterpolation(const void* a_KeyA, const void* a_KeyB, float a_T, void* a_Result)
{
    const Quat& a = static_cast<const QKey*>(a_KeyA)->Q;
    Quat* result = static_cast<Quat*>(a_Result);
    if (a_KeyA == a_KeyB)
    {
        *result = a;
        return;
    }
    Quat_Slerp(&a, &static_cast<const QKey*>(a_KeyB)->Q, a_T, result);
}

void QKFrame_SquadInterpolation(const void* a_KeyA, const void* a_KeyB, float a_T, void* a_Result)
{
    const QKeySquad* a = static_cast<const QKeySquad*>(a_KeyA);
    const QKeySquad* b = static_cast<const QKeySquad*>(a_KeyB);
    Quat* result = static_cast<Quat*>(a_Result);
    if (a == b)
    {
        *result = a->Q;
        return;
    }
    Quat onKeys, onControls;
    // Slerp between the keys and between the controls, then between those two results with weight
    // 2t(1-t). The weight is 0 at t=0 and t=1, so the curve passes through both keys, and it peaks
    // at 0.5 when t=0.5.
    Quat_Slerp(&a->Q, &b->Q, a_T, &onKeys);
    Quat_Slerp(&a->Control, &b->Control, a_T, &onControls);
    Quat_Slerp(&onKeys, &onControls, 2.0f * a_T * (1.0f - a_T), result);
}

void QKFrame_SlerpRecompute(TKArray* a_Array)
{
    const int32_t count = TKArray_Count(a_Array);
    // Runs front to back, so each key is compared with its predecessor after that key's sign is
    // settled.
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        const Quat& q = KeyAt(a_Array, i)->Q;
        Quat& next = KeyAt(a_Array, i + 1)->Q;
        Quat sum, difference, s, d;
        Quat_Add(&q, &next, &sum);
        Quat_Subtract(&q, &next, &difference);
        SumOfSquares(sum, &s);
        SumOfSquares(difference, &d);
        // Magnitudes multiply, so this compares |q+next| with |q-next|, which holds when their dot
        // product is not positive. For example, q=(1,0,0,0) and next=(-1,0,0,0) give s=0 and d
        // with squared magnitude 16, so next becomes (1,0,0,0). Ties also negate.
        if (Quat_MagnitudeSquared(&s) <= Quat_MagnitudeSquared(&d))
            Quat_Scale(&next, -1.0f, &next);
    }
}

void QKFrame_SquadRecompute(int a_Looped, TKArray* a_Array)
{
    // Control points are built from the sign-corrected keys.
    QKFrame_SlerpRecompute(a_Array);
    const int32_t count = TKArray_Count(a_Array);
    // A 20-byte array gets only the hemisphere pass, since it has no Control field to write.
    if (TKArray_ElementSize(a_Array) != static_cast<int32_t>(sizeof(QKeySquad)))
        return;
    // Looping needs a_Looped exactly 1 and at least three keys. With fewer keys, the ends fall
    // back to their own values.
    const bool looped = a_Looped == 1 && count > 2;
    for (int32_t i = 0; i < count; ++i)
    {
        QKeySquad* key = static_cast<QKeySquad*>(TKArray_Element(a_Array, i));
        int32_t previous = i - 1, next = i + 1;
        if (i == 0 || i == count - 1)
        {
            if (!looped)
            {
                // Unlooped end keys use themselves as their control.
                key->Control = key->Q;
                continue;
            }
            // The last key repeats the first, so the loop's neighbours skip it.
            previous = count - 2;
            next = 1;
        }
        const Quat& qp = static_cast<QKeySquad*>(TKArray_Element(a_Array, previous))->Q;
        const Quat& qn = static_cast<QKeySquad*>(TKArray_Element(a_Array, next))->Q;
        Quat inverse, toNext, toPrevious, lnNext, lnPrevious, sum, exponent;
        // The conjugate serves as the inverse, which holds only for unit keys.
        Quat_Conjugate(&key->Q, &inverse);
        Quat_Multiply(&inverse, &qn, &toNext);
        Quat_Multiply(&inverse, &qp, &toPrevious);
        Quat_Ln(&toNext, &lnNext);
        Quat_Ln(&toPrevious, &lnPrevious);
        Quat_Add(&lnNext, &lnPrevious, &sum);
        Quat_Scale(&sum, -0.25f, &sum);
        Quat_Exp(&sum, &exponent);
        // Control = q·exp(-(ln(q⁻¹q_next) + ln(q⁻¹q_prev))/4). With four keys and looping, keys 0
        // and 3 both use key 2 as previous and key 1 as next.
        Quat_Multiply(&key->Q, &exponent, &key->Control);
    }
}

int QKFrame_HasCommonAxis(const TKArray* a_Array, float a_Tolerance)
{
    // An empty array counts as having a common axis.
    const int32_t count = TKArray_Count(a_Array);
    Vec3d first;
    float angle;
    for (int32_t i = 0; i < count; ++i)
    {
        Vec3d axis;
        // If Quat_GetAxisAngle cannot split any one key, the whole test fails.
        if (!Quat_GetAxisAngle(&KeyAt(a_Array, i)->Q, &axis, &angle))
            return 0;
        if (i == 0)
            first = axis;
        else if (!Vec3d_Compare(&first, &axis, a_Tolerance))
            return 0;
    }
    return 1;
}

int QKFrame_WriteToFile(geVFile* a_File, const TKArray* a_Array, int a_Kind, int a_Looped)
{
    const int32_t count = TKArray_Count(a_Array);
    const int32_t flags = CompressionFlags(a_Array);
    const bool uniform = (flags & kFlagUniform) != 0;
    // The head writer receives the flags, so a reader knows which line form follows.
    bool ok = ActorIO::WriteKeysHead(a_File, a_Array, a_Kind, flags, a_Looped);
    if (ok && (flags & kFlagCommonAxis))
    {
        Vec3d axis;
        NormalisedAxisOfKey0(a_Array, &axis);
        // The axis line comes first, then one line per key: the time unless times are uniform,
        // then the angle.
        ok = geVFile_Printf(a_File, "%f %f %f Axis\n", axis.x, axis.y, axis.z) != 0;
        for (int32_t i = 0; ok && i < count; ++i)
        {
            if (!uniform)
                ok = geVFile_Printf(a_File, "%f ", TKArray_ElementTime(a_Array, i)) != 0;
            ok = ok && geVFile_Printf(a_File, "%f\n", AngleOfKey(a_Array, i)) != 0;
        }
    }
    else
    {
        // Full form: one line per key with an optional time, then W X Y Z.
        for (int32_t i = 0; ok && i < count; ++i)
        {
            const QKey* key = KeyAt(a_Array, i);
            if (!uniform)
                ok = geVFile_Printf(a_File, "%f ", key->Time) != 0;
            ok = ok && geVFile_Printf(a_File, "%f %f %f %f\n", key->Q.W, key->Q.X, key->Q.Y, key->Q.Z) != 0;
        }
    }
    // Chaining on ok stops output at the first failed write, which leaves the block partly
    // written.
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "quaternion keys");
    return ok ? 1 : 0;
}

TKArray* QKFrame_CreateFromFile(geVFile* a_File, int* a_Kind, int* a_Looped)
{
    ActorIO::KeyHead head;
    if (!ActorIO::ReadKeysHead(a_File, "quaternion", kFlagCommonAxis | kFlagUniform, &head))
        return nullptr;
    // The key size follows the kind read from the head, so a squad block gets 36-byte keys with
    // room for controls.
    TKArray* array = TKArray_CreateSized(ElementSizeOfKind(head.Kind), head.Count);
    if (array == nullptr)
        return nullptr;
    const bool uniform = head.Uniform();
    const bool commonAxis = (head.Flags & kFlagCommonAxis) != 0;
    char line[kLineChars + 1];
    Vec3d axis = {0.0f, 0.0f, 0.0f};
    if (commonAxis)
    {
        float values[3];
        // The axis is used as read; the writers store it already normalised.
        if (!ActorIO::ReadLine(a_File, line, kLineChars) || !ActorIO::ParseFloats(line, 3, values))
            return ActorIO::FailKeys(array, ACTOR_ERR_FORMAT, "quaternion key axis");
        Vec3d_Set(&axis, values[0], values[1], values[2]);
    }
    for (int32_t i = 0; i < head.Count; ++i)
    {
        QKey* key = KeyAt(array, i);
        float values[5];
        // Each line holds one angle or four components, plus a leading time unless times are
        // uniform. values[5] covers the largest case.
        const int wanted = (commonAxis ? 1 : 4) + (uniform ? 0 : 1);
        if (!ActorIO::ReadLine(a_File, line, kLineChars) || !ActorIO::ParseFloats(line, wanted, values))
            return ActorIO::FailKeys(array, ACTOR_ERR_FORMAT, "quaternion key line");
        const float* v = values;
        // Uniform times are rebuilt as Start + i·Delta; for example, Start 0.5 and Delta 0.25 give
        // key 2 the time 1.0. Otherwise the first value is the time, and v moves past it.
        key->Time = uniform ? static_cast<float>(i) * head.Delta + head.Start : *v++;
        if (commonAxis)
            Quat_SetFromAxisAngle(&key->Q, &axis, v[0]);
        else
            Quat_Set(&key->Q, v[0], v[1], v[2], v[3]);
    }
    // Times come straight from the file rather than through TKArray_Insert, so they are checked
    // here before any derived data is built.
    if (!ActorIO::KeyTimesValid(array))
        return ActorIO::FailKeys(array, ACTOR_ERR_KEYTIME, "quaternion key times");
    // a_Kind and a_Looped are written only on success.
    DeriveData(array, head.Kind, head.Looped);
    *a_Kind = head.Kind;
    *a_Looped = head.Looped;
    return array;
}

int QKFrame_WriteToBinaryFile(geVFile* a_File, const TKArray* a_Array, int a_Kind, int a_Looped)
{
    const int32_t count = TKArray_Count(a_Array);
    const int32_t flags = CompressionFlags(a_Array);
    const bool axis = (flags & kFlagCommonAxis) != 0;
    // The value byte count goes into the head so a reader can size the value data before parsing
    // it.
    bool ok = ActorIO::WriteBinaryKeysHead(a_File, a_Array, a_Kind, flags, a_Looped, ValueBytes(flags, count));
    if (ok && axis)
    {
        Vec3d v;
        NormalisedAxisOfKey0(a_Array, &v);
        // Common-axis values are three axis floats, then one angle per key: 12 + 4·count bytes, as
        // ValueBytes computes.
        ok = ActorIO::WriteF32(a_File, v.x) && ActorIO::WriteF32(a_File, v.y) && ActorIO::WriteF32(a_File, v.z);
        for (int32_t i = 0; ok && i < count; ++i)
            ok = ActorIO::WriteF32(a_File, AngleOfKey(a_Array, i));
    }
    // The !axis test in the condition makes this loop the full-quaternion branch.
    for (int32_t i = 0; ok && !axis && i < count; ++i)
    {
        const Quat& q = KeyAt(a_Array, i)->Q;
        ok = ActorIO::WriteF32(a_File, q.W) && ActorIO::WriteF32(a_File, q.X) &&
             ActorIO::WriteF32(a_File, q.Y) && ActorIO::WriteF32(a_File, q.Z);
    }
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "binary quaternion keys");
    return ok ? 1 : 0;
}

TKArray* QKFrame_CreateFromBinaryFile(geVFile* a_File, int* a_Kind, int* a_Looped)
{
    ActorIO::KeyHead head;
    uint8_t* data;
    ActorIO::ByteCursor in(nullptr, 0);
    TKArray* array;
    // ReadBinaryKeysHead uses the two callbacks to size the value data and the keys. It hands back
    // the value bytes, a cursor over them and the keys array.
    if (!ActorIO::ReadBinaryKeysHead(a_File, "quaternion", ValueBytes, ElementSizeOfKind, &head, &data, &in,
                                     &array))
        return nullptr;
    bool ok = true;
    if (head.Flags & kFlagCommonAxis)
    {
        Vec3d v;
        // Any failed read ends the loop, and the block is then reported as malformed.
        ok = in.F32(&v.x) && in.F32(&v.y) && in.F32(&v.z);
        for (int32_t i = 0; ok && i < head.Count; ++i)
        {
            float angle;
            ok = in.F32(&angle);
            if (ok)
                Quat_SetFromAxisAngle(&KeyAt(array, i)->Q, &v, angle);
        }
    }
    else
    {
        for (int32_t i = 0; ok && i < head.Count; ++i)
        {
            Quat& q = KeyAt(array, i)->Q;
            ok = in.F32(&q.W) && in.F32(&q.X) && in.F32(&q.Y) && in.F32(&q.Z);
        }
    }
    // The value bytes are freed on both outcomes, before the checks.
    Mem_Free(data);
    if (!ok)
        return ActorIO::FailKeys(array, ACTOR_ERR_FORMAT, "binary quaternion keys");
    if (!ActorIO::KeyTimesValid(array))
        return ActorIO::FailKeys(array, ACTOR_ERR_KEYTIME, "binary quaternion key times");
    // As in the text reader, derived data is rebuilt only after the times pass their check.
    DeriveData(array, head.Kind, head.Looped);
    *a_Kind = head.Kind;
    *a_Looped = head.Looped;
    return array;
}
