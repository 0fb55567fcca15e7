// Key-block writers. Both forms give the key count, kind, compression flags
// and looped flag, then the times (start and step when uniform) and the
// values (axis and angles when all rotations share one axis).
#include "ActorWriter/KeyFrames.h"

#include <cmath>
#include <string>

namespace ActorWriter
{

namespace
{

constexpr float kMinKeyGap = 0.00001f;
constexpr float kCompressTolerance = 0.0001f;

// True when a_Later would be refused as the key after a_Earlier.
bool TooClose(float a_Earlier, float a_Later)
{
    // The negated float test also refuses NaN and any later time that comes before the earlier
    // one. The double difference catches gaps that float subtraction rounds past the limit. Equal
    // times are always refused.
    return !(a_Later - kMinKeyGap >= a_Earlier) ||
           static_cast<double>(a_Later) - static_cast<double>(a_Earlier) <= 0.00001;
}

template <typename Key>
void InsertKey(std::vector<Key>& a_Keys, const Key& a_Key)
{
    // A NaN time would compare false everywhere, so it is refused before it can be placed anywhere
    // in the sorted list.
    if (!std::isfinite(a_Key.time))
    {
        throw WriteError("key time is not a finite number");
    }
    size_t i = 0;
    // i ends at the first key whose time is not less than the new one; this is where the key is
    // inserted.
    while (i < a_Keys.size() && a_Keys[i].time < a_Key.time)
    {
        ++i;
    }
    // Both neighbours are checked. A key with the same time as one already present sits at index
    // i, so the second test refuses it.
    if ((i > 0 && TooClose(a_Keys[i - 1].time, a_Key.time)) ||
        (i < a_Keys.size() && TooClose(a_Key.time, a_Keys[i].time)))
    {
        throw WriteError("key at time " + std::to_string(a_Key.time) +
                         " lies within 0.00001 of another key");
    }
    a_Keys.insert(a_Keys.begin() + static_cast<std::ptrdiff_t>(i), a_Key);
}

template <typename Key>
std::vector<float> Times(const std::vector<Key>& a_Keys)
{
    std::vector<float> times;
    times.reserve(a_Keys.size());
    for (const Key& k : a_Keys)
    {
        times.push_back(k.time);
    }
    return times;
}

// A key near the identity has no axis, so QuatGetAxisAngle returns false and the block cannot use
// the common axis. A key stored as -q has the opposite axis (acos(-w) = π - h), so it fails the
// comparison too. An empty list returns false.
bool CommonAxis(const std::vector<QuatKey>& a_Keys, Vec3& a_Axis)
{
    Vec3 first;
    float angle;
    for (size_t i = 0; i < a_Keys.size(); ++i)
    {
        Vec3 axis;
        if (!QuatGetAxisAngle(a_Keys[i].value, axis, angle))
        {
            return false;
        }
        if (i == 0)
        {
            // Later axes are compared with the raw axis of key 0; only the final result is
            // normalized.
            first = axis;
        }
        else if (!(std::fabs(axis.x - first.x) <= kCompressTolerance &&
                   std::fabs(axis.y - first.y) <= kCompressTolerance &&
                   std::fabs(axis.z - first.z) <= kCompressTolerance))
        {
            return false;
        }
    }
    a_Axis = first;
    Vec3Normalize(a_Axis);
    return !a_Keys.empty();
}

float AngleOf(const Quat& a_Q)
{
    Vec3 axis;
    float angle;
    // The return value is ignored: near-identity keys give angle 0, and every angle lies in 0..2π
    // because it is 2·acos(w).
    QuatGetAxisAngle(a_Q, axis, angle);
    return angle;
}

int32_t Header(int32_t a_Kind, int32_t a_Flags, bool a_Looped)
{
    // The bits are laid out as looped in bit 0, flags from bit 8 and kind from bit 16. Slerp with
    // both flags, looped, gives 1 | 0x300 | 0x10000 = 0x10301.
    return (a_Looped ? 1 : 0) | (a_Flags << 8) | (a_Kind << 16);
}

void WriteTimesBinary(ByteWriter& a_Out, const std::vector<float>& a_Times, bool a_Uniform)
{
    if (a_Uniform)
    {
        // Only the start and step are written. This needs at least two times, which holds because
        // the uniform flag is set only with more than two keys.
        a_Out.F32(a_Times[0]);
        a_Out.F32(a_Times[1] - a_Times[0]);
    }
    else
    {
        for (float t : a_Times)
        {
            a_Out.F32(t);
        }
    }
}

void WriteUniformLine(ByteWriter& a_Out, const std::vector<float>& a_Times)
{
    a_Out.Printf("%f %f Start T,Delta T\n", static_cast<double>(a_Times[0]),
                 static_cast<double>(a_Times[1] - a_Times[0]));
}

} // namespace

void InsertQuatKey(std::vector<QuatKey>& a_Keys, const QuatKey& a_Key)
{
    InsertKey(a_Keys, a_Key);
}

void InsertVecKey(std::vector<VecKey>& a_Keys, const VecKey& a_Key)
{
    InsertKey(a_Keys, a_Key);
}

bool KeyTimesUniform(const std::vector<float>& a_Times)
{
    if (a_Times.size() <= 1)
    {
        return true;
    }
    // Every interval is compared with the first interval, not with its neighbour, so small drifts
    // cannot add up. Times 0, 0.5, 1.0, 1.5 are uniform; 0, 0.5, 1.2 are not.
    const float step = a_Times[1] - a_Times[0];
    for (size_t i = 2; i < a_Times.size(); ++i)
    {
        if (!(std::fabs((a_Times[i] - a_Times[i - 1]) - step) <= kCompressTolerance))
        {
            return false;
        }
    }
    return true;
}

int32_t QuatKeyFlags(const std::vector<QuatKey>& a_Keys)
{
    int32_t flags = 0;
    // The common axis needs more than 3 keys, one more than uniform times need.
    if (a_Keys.size() > 2 && KeyTimesUniform(Times(a_Keys)))
    {
        flags |= kKeysUniform;
    }
    Vec3 axis;
    if (a_Keys.size() > 3 && CommonAxis(a_Keys, axis))
    {
        flags |= kKeysCommonAxis;
    }
    return flags;
}

int32_t VecKeyFlags(const std::vector<VecKey>& a_Keys)
{
    return a_Keys.size() > 2 && KeyTimesUniform(Times(a_Keys)) ? kKeysUniform : 0;
}

void QuatKeysHemisphere(std::vector<QuatKey>& a_Keys)
{
    // Squaring a quaternion squares its norm, so s2 and d2 are |a+b|⁴ and |a-b|⁴, and b is negated
    // when a·b ≤ 0. The sweep runs forwards and compares each key with its already-adjusted
    // predecessor. For example, (1,0,0,0) followed by (-1,0,0,0) gives s2 = 0 and d2 = 16, so the
    // second key becomes (1,0,0,0).
    for (size_t i = 0; i + 1 < a_Keys.size(); ++i)
    {
        const Quat& a = a_Keys[i].value;
        Quat& b = a_Keys[i + 1].value;
        const Quat sum{a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z};
        const Quat diff{a.w - b.w, a.x - b.x, a.y - b.y, a.z - b.z};
        const Quat s = QuatMultiply(sum, sum);
        const Quat d = QuatMultiply(diff, diff);
        const float s2 = s.w * s.w + s.x * s.x + s.y * s.y + s.z * s.z;
        const float d2 = d.w * d.w + d.x * d.x + d.y * d.y + d.z * d.z;
        if (!(s2 > d2))
        {
            b = {-b.w, -b.x, -b.y, -b.z};
        }
    }
}

void WriteQuatKeysBinary(ByteWriter& a_Out, const std::vector<QuatKey>& a_Keys, QuatKeyKind a_Kind,
                         bool a_Looped)
{
    const int32_t flags = QuatKeyFlags(a_Keys);
    const bool uniform = (flags & kKeysUniform) != 0;
    const bool axis = (flags & kKeysCommonAxis) != 0;
    const size_t n = a_Keys.size();
    // The size counts the header and count (8), then the times (8, or 4 per key), then the values
    // (12 for the axis plus 4 per angle, or 16 per quaternion); 5 uniform common-axis keys give
    // 8+8+12+20 = 48.
    const size_t size = 8 + (uniform ? 8 : 4 * n) + (axis ? 12 + 4 * n : 16 * n);
    a_Out.I32(CheckedI32(size, "rotation key block"));
    a_Out.I32(Header(static_cast<int32_t>(a_Kind), flags, a_Looped));
    // n needs no check of its own because the size, which was already checked, exceeds it.
    a_Out.I32(static_cast<int32_t>(n));
    WriteTimesBinary(a_Out, Times(a_Keys), uniform);
    if (axis)
    {
        Vec3 v;
        // This recomputes the same axis that QuatKeyFlags found, because the keys have not
        // changed.
        CommonAxis(a_Keys, v);
        a_Out.F32(v.x);
        a_Out.F32(v.y);
        a_Out.F32(v.z);
        for (const QuatKey& k : a_Keys)
        {
            a_Out.F32(AngleOf(k.value));
        }
    }
    else
    {
        for (const QuatKey& k : a_Keys)
        {
            a_Out.F32(k.value.w);
            a_Out.F32(k.value.x);
            a_Out.F32(k.value.y);
            a_Out.F32(k.value.z);
        }
    }
}

void WriteQuatKeysText(ByteWriter& a_Out, const std::vector<QuatKey>& a_Keys, QuatKeyKind a_Kind,
                       bool a_Looped)
{
    const int32_t flags = QuatKeyFlags(a_Keys);
    const bool uniform = (flags & kKeysUniform) != 0;
    // The header line reads "Keys count kind flags looped"; the flags decide which of the lines
    // below follow.
    a_Out.Printf("%s %d %d %d %d\n", "Keys", CheckedI32(a_Keys.size(), "key count"),
                 static_cast<int>(a_Kind), flags, a_Looped ? 1 : 0);
    if (uniform)
    {
        WriteUniformLine(a_Out, Times(a_Keys));
    }
    if (flags & kKeysCommonAxis)
    {
        Vec3 v;
        CommonAxis(a_Keys, v);
        a_Out.Printf("%f %f %f Axis\n", static_cast<double>(v.x), static_cast<double>(v.y),
                     static_cast<double>(v.z));
        for (const QuatKey& k : a_Keys)
        {
            // The time is written with each key only when no start and step line stands in for it.
            if (!uniform)
            {
                a_Out.Printf("%f ", static_cast<double>(k.time));
            }
            a_Out.Printf("%f\n", static_cast<double>(AngleOf(k.value)));
        }
        // The return keeps the full quaternion lines from following the angles.
        return;
    }
    for (const QuatKey& k : a_Keys)
    {
        if (!uniform)
        {
            a_Out.Printf("%f ", static_cast<double>(k.time));
        }
        a_Out.Printf("%f %f %f %f\n", static_cast<double>(k.value.w), static_cast<double>(k.value.x),
                     static_cast<double>(k.value.y), static_cast<double>(k.value.z));
    }
}

void WriteVecKeysBinary(ByteWriter& a_Out, const std::vector<VecKey>& a_Keys, VecKeyKind a_Kind,
                        bool a_Looped)
{
    const int32_t flags = VecKeyFlags(a_Keys);
    const bool uniform = (flags & kKeysUniform) != 0;
    const size_t n = a_Keys.size();
    // The same layout as rotations, with 12 bytes per vector; 3 non-uniform keys give 8+12+36 =
    // 56.
    const size_t size = 8 + (uniform ? 8 : 4 * n) + 12 * n;
    a_Out.I32(CheckedI32(size, "translation key block"));
    a_Out.I32(Header(static_cast<int32_t>(a_Kind), flags, a_Looped));
    a_Out.I32(static_cast<int32_t>(n));
    WriteTimesBinary(a_Out, Times(a_Keys), uniform);
    for (const VecKey& k : a_Keys)
    {
        a_Out.F32(k.value.x);
        a_Out.F32(k.value.y);
        a_Out.F32(k.value.z);
    }
}

void WriteVecKeysText(ByteWriter& a_Out, const std::vector<VecKey>& a_Keys, VecKeyKind a_Kind,
                      bool a_Looped)
{
    const int32_t flags = VecKeyFlags(a_Keys);
    const bool uniform = (flags & kKeysUniform) != 0;
    a_Out.Printf("%s %d %d %d %d\n", "Keys", CheckedI32(a_Keys.size(), "key count"),
                 static_cast<int>(a_Kind), flags, a_Looped ? 1 : 0);
    if (uniform)
    {
        WriteUniformLine(a_Out, Times(a_Keys));
    }
    for (const VecKey& k : a_Keys)
    {
        if (!uniform)
        {
            a_Out.Printf("%f ", static_cast<double>(k.time));
        }
        a_Out.Printf("%f %f %f\n", static_cast<double>(k.value.x), static_cast<double>(k.value.y),
                     static_cast<double>(k.value.z));
    }
}

} // namespace ActorWriter
