// Time-keyed rotation and translation keys and their key-block file forms
// (text and binary), with the two compressions the writers apply: uniform
// times and, for rotations, one common axis.
#pragma once

#include "ActorWriter/MathTypes.h"
#include "ActorWriter/ByteWriter.h"

#include <vector>

namespace ActorWriter
{

// Key kinds as the key blocks number them.
enum class QuatKeyKind : int32_t
{
    Linear = 0,
    Slerp = 1,
    Squad = 2,
};

enum class VecKeyKind : int32_t
{
    Linear = 0,
    Hermite = 1,             // tangents computed from the neighbours on reading
    HermiteZeroTangents = 2,
};

struct QuatKey
{
    float time = 0.0f;
    Quat value;
};

struct VecKey
{
    float time = 0.0f;
    Vec3 value;
};

// Compression flag values of a key block.
constexpr int32_t kKeysCommonAxis = 1;
constexpr int32_t kKeysUniform = 2;

// Inserts a key in time order. A key closer than 0.00001 to a neighbour is
// refused: the readers insert keys one after the other and fail on it.
void InsertQuatKey(std::vector<QuatKey>& a_Keys, const QuatKey& a_Key);
void InsertVecKey(std::vector<VecKey>& a_Keys, const VecKey& a_Key);

// Every interval differs from the first by at most 0.0001 (at most one key:
// uniform).
bool KeyTimesUniform(const std::vector<float>& a_Times);

// Flags a writer sets: uniform with more than 2 keys; common axis (rotations
// only) with more than 3 keys when every key has an axis equal to key 0's
// within 0.0001 per component.
int32_t QuatKeyFlags(const std::vector<QuatKey>& a_Keys);
int32_t VecKeyFlags(const std::vector<VecKey>& a_Keys);

// The hemisphere pass: each key is negated when it lies on the far side of
// the key before it, so spherical interpolation takes the short way.
void QuatKeysHemisphere(std::vector<QuatKey>& a_Keys);

void WriteQuatKeysBinary(ByteWriter& a_Out, const std::vector<QuatKey>& a_Keys, QuatKeyKind a_Kind,
                         bool a_Looped);
void WriteQuatKeysText(ByteWriter& a_Out, const std::vector<QuatKey>& a_Keys, QuatKeyKind a_Kind,
                       bool a_Looped);
void WriteVecKeysBinary(ByteWriter& a_Out, const std::vector<VecKey>& a_Keys, VecKeyKind a_Kind,
                        bool a_Looped);
void WriteVecKeysText(ByteWriter& a_Out, const std::vector<VecKey>& a_Keys, VecKeyKind a_Kind,
                      bool a_Looped);

} // namespace ActorWriter
