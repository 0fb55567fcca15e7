// Paths: two key channels with an interpolation each, lazily recomputed
// derived data, cached key pairs for sampling, and the binary and text
// ("PATH", three versions) file forms.
#include "Path.h"

#include "ActorFileIO.h"
#include "Engine/Mem.h"
#include "QKFrame.h"
#include "VKFrame.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Interpolation values: the translation channel uses 0-2, rotation 3-5.
enum Interpolation : int32_t
{
    // These values are stored in both file forms (the text header lines and bits of the binary
    // header word), so renumbering them changes what stored paths mean; they also index
    // kInterpolate directly.
    kVLinear = 0,
    kVHermite = 1,
    kVHermiteZero = 2,
    kQLinear = 3,
    kQSlerp = 4,
    kQSquad = 5,
};

// Each interpolator takes the two bracketing key elements, a fraction between them and an output
// (a Quat for rotation, a Vec3d for translation), all untyped so one table serves both channels.
typedef void (*InterpolationFunction)(const void*, const void*, float, void*);

// Indexed by a channel's InterpolationType, so the order must match the enum; both Hermite values
// share one function because the zero-tangent variant differs only in how Recompute builds its
// tangents.
const InterpolationFunction kInterpolate[6] = {
    VKFrame_LinearInterpolation, VKFrame_HermiteInterpolation, VKFrame_HermiteInterpolation,
    QKFrame_LinearInterpolation, QKFrame_SlerpInterpolation,   QKFrame_SquadInterpolation,
};

// Flags bits 0 and 1; references are counted above them, so Flags >= kRefCountStep holds exactly
// when at least one extra reference is held.
constexpr uint32_t kFlagDirty = 1;
constexpr uint32_t kFlagLooped = 2;
constexpr uint32_t kRefCountStep = 4;
// Compared with the top 16 bits of a path's first word; a text path starts with the "PATH" tag
// instead.
constexpr uint32_t kBinaryMark = 0x1001;
// Line buffers are declared one char longer than this, leaving room for the terminator.
constexpr int32_t kLineChars = 256;
// Buffer size for reading a channel block's version line.
constexpr int32_t kShortLineChars = 32;
const uint32_t kTagText = ActorIO::Tag("PATH");
const uint32_t kTagChannel = ActorIO::Tag("CHNL");
} // namespace

// One animated channel: its keys, the extents used for wrapping, and a cache of the last
// bracketing key pair that lets consecutive samples skip the search.
struct gePath_Channel
{
    // Null until the first key is added or read; KeyCount treats null as zero keys.
    TKArray* Keys;
    int32_t InterpolationType;
    // First and last key times, copied from the keys by Recompute; WrapTime folds looped times
    // into this range.
    float StartTime, EndTime;
    // The keys bracketing the last sampled time and their times; SampleChannel reuses them while a
    // new time stays within [CurrentTime, NextTime).
    int32_t CurrentIndex, NextIndex;
    float CurrentTime, NextTime;
};

// A path owns both key arrays; a channel with no keys samples as identity rotation or zero
// translation.
struct gePath
{
    gePath_Channel Rotation;
    gePath_Channel Translation;
    uint32_t Flags; // bit 0 Dirty, bit 1 Looped, bits 2-31 extra references
};

namespace
{
bool IsRotationValue(int32_t a_Value)
{
    return a_Value >= kQLinear && a_Value <= kQSquad;
}

bool IsTranslationValue(int32_t a_Value)
{
    return a_Value >= kVLinear && a_Value <= kVHermiteZero;
}

// Maps a QKFrame key-block kind to this file's value; an unrecognised kind becomes linear, so a
// value read from a block always indexes kInterpolate within range.
int32_t RotationValueOfKind(int a_Kind)
{
    return a_Kind == QKFRAME_SLERP ? kQSlerp : a_Kind == QKFRAME_SQUAD ? kQSquad : kQLinear;
}

// Same mapping for VKFrame kinds; anything not Hermite or zero-tangent Hermite becomes linear.
int32_t TranslationValueOfKind(int a_Kind)
{
    return a_Kind == VKFRAME_HERMITE ? kVHermite : a_Kind == VKFRAME_HERMITE_ZERO_TANGENTS ? kVHermiteZero : kVLinear;
}

// The reverse mappings, used when writing key blocks so each block names its own kind.
int RotationKindOfValue(int32_t a_Value)
{
    return a_Value == kQSlerp ? QKFRAME_SLERP : a_Value == kQSquad ? QKFRAME_SQUAD : QKFRAME_LINEAR;
}

int TranslationKindOfValue(int32_t a_Value)
{
    return a_Value == kVHermite ? VKFRAME_HERMITE : a_Value == kVHermiteZero ? VKFRAME_HERMITE_ZERO_TANGENTS
                                                                            : VKFRAME_LINEAR;
}

// Creates an empty key array laid out for the interpolation; both Hermite values use the same
// Hermite array. Any value outside 0-5 is logged and gives null.
TKArray* CreateKeys(int32_t a_Value)
{
    switch (a_Value)
    {
    case kVLinear:
        return VKFrame_CreateLinear();
    case kVHermite:
    case kVHermiteZero:
        return VKFrame_CreateHermite();
    case kQLinear:
        return QKFrame_CreateLinear();
    case kQSlerp:
        return QKFrame_CreateSlerp();
    case kQSquad:
        return QKFrame_CreateSquad();
    default:
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "unknown interpolation");
        return nullptr;
    }
}

int32_t KeyCount(const gePath_Channel& a_Channel)
{
    return a_Channel.Keys != nullptr ? TKArray_Count(a_Channel.Keys) : 0;
}

void InitChannel(gePath_Channel* a_Channel, int32_t a_Value)
{
    // Zeroing leaves Keys null and CurrentTime 0; NextTime -1 then means no time can satisfy 0 <=
    // t < -1, so the first sample always searches for its keys.
    std::memset(a_Channel, 0, sizeof *a_Channel);
    a_Channel->InterpolationType = a_Value;
    a_Channel->NextTime = -1.0f;
}

// The index names a key of each channel asked for; logged when not.
bool KeyIndexValid(const gePath* a_Path, int32_t a_Index, bool a_Rotation, bool a_Translation)
{
    // A channel not asked for is not checked, so with neither flag set any index is accepted.
    if ((a_Rotation && (a_Index < 0 || a_Index >= KeyCount(a_Path->Rotation))) ||
        (a_Translation && (a_Index < 0 || a_Index >= KeyCount(a_Path->Translation))))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "path key index");
        return false;
    }
    return true;
}

bool Looped(const gePath* a_Path)
{
    return (a_Path->Flags & kFlagLooped) != 0;
}

// A new path holds no extra references and starts dirty, so the first sample or write runs
// Recompute.
gePath* NewPath(int32_t a_TranslationValue, int32_t a_RotationValue, bool a_Looped)
{
    gePath* path = static_cast<gePath*>(Mem_AllocateClear(sizeof(gePath)));
    if (path == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "path");
        return nullptr;
    }
    InitChannel(&path->Rotation, a_RotationValue);
    InitChannel(&path->Translation, a_TranslationValue);
    path->Flags = kFlagDirty | (a_Looped ? kFlagLooped : 0u);
    return path;
}

// Frees whatever the reference count; only gePath_Destroy consults it.
void FreePath(gePath* a_Path)
{
    TKArray_Destroy(&a_Path->Rotation.Keys);
    TKArray_Destroy(&a_Path->Translation.Keys);
    Mem_Free(a_Path);
}

// Error tail for the readers: logs, frees any partly read path with its keys, and returns null so
// a caller can return the result directly.
gePath* FailRead(gePath* a_Path, int32_t a_Error, const char* a_Message)
{
    ACTOR_ERROR(a_Error, a_Message);
    if (a_Path != nullptr)
        FreePath(a_Path);
    return nullptr;
}

// Clears Dirty, resets each channel's cache so the next sample searches afresh, copies the first
// and last key times into StartTime and EndTime, then rebuilds derived key data: Hermite tangents
// (second argument 1 for the zero-tangent variant), Squad controls (which take the looped flag) or
// Slerp data; linear channels need nothing.
void Recompute(gePath* a_Path)
{
    a_Path->Flags &= ~kFlagDirty;
    const int looped = Looped(a_Path) ? 1 : 0;
    gePath_Channel* channels[2] = {&a_Path->Rotation, &a_Path->Translation};
    for (gePath_Channel* channel : channels)
    {
        channel->CurrentTime = 0.0f;
        channel->NextTime = -1.0f;
        const int32_t count = KeyCount(*channel);
        // An empty channel keeps its old extents; they go unused because sampling skips channels
        // without keys.
        if (count == 0)
            continue;
        channel->StartTime = TKArray_ElementTime(channel->Keys, 0);
        channel->EndTime = TKArray_ElementTime(channel->Keys, count - 1);
    }
    if (a_Path->Translation.Keys != nullptr)
    {
        if (a_Path->Translation.InterpolationType == kVHermite)
            VKFrame_HermiteRecompute(looped, 0, a_Path->Translation.Keys);
        else if (a_Path->Translation.InterpolationType == kVHermiteZero)
            VKFrame_HermiteRecompute(looped, 1, a_Path->Translation.Keys);
    }
    if (a_Path->Rotation.Keys != nullptr)
    {
        if (a_Path->Rotation.InterpolationType == kQSquad)
            QKFrame_SquadRecompute(looped, a_Path->Rotation.Keys);
        else if (a_Path->Rotation.InterpolationType == kQSlerp)
            QKFrame_SlerpRecompute(a_Path->Rotation.Keys);
    }
}

// Folds a looped time into [start, end). With keys at 0 and 2, time 5 gives 0 + fmod(5, 2) = 1,
// and time -0.5 gives 2 + fmod(-0.5, 2) = 1.5, since fmod keeps the sign of its first argument.
float WrapTime(const gePath_Channel& a_Channel, float a_Time)
{
    const float start = a_Channel.StartTime, end = a_Channel.EndTime;
    const float length = end - start;
    // An extent this short has nothing to wrap into: its start stands for every time.
    const bool tooShort = end < start + ActorIO::kKeyTimeGap;
    if (a_Time < start)
        return tooShort ? start : end + std::fmod(a_Time - start, length);
    if (a_Time >= end)
        return tooShort ? start : start + std::fmod(a_Time - start, length);
    return a_Time;
}

// Samples a channel with keys into a_Result (a Quat or a Vec3d).
void SampleChannel(gePath_Channel* a_Channel, bool a_Looped, float a_Time, void* a_Result)
{
    TKArray* keys = a_Channel->Keys;
    const int32_t count = TKArray_Count(keys);
    // Unlooped times are used as given; out-of-range ones are handled by the key choice below.
    float t = a_Looped ? WrapTime(*a_Channel, a_Time) : a_Time;
    // Cache hit: the time still lies between the keys found last time, so no search is needed.
    if (!(a_Channel->CurrentTime <= t && t < a_Channel->NextTime))
    {
        // A negative result is treated as a time before the first key, making the last key
        // (looped) or key 0 the current one; past the last key the next one wraps to key 0 when
        // looped, else stays on the last key.
        const int32_t i = TKArray_BinarySearch(keys, t);
        int32_t current = i, next = i + 1;
        if (i < 0)
            current = a_Looped ? count - 1 : 0;
        if (next >= count)
            next = a_Looped ? 0 : count - 1;
        a_Channel->CurrentIndex = current;
        a_Channel->NextIndex = next;
        a_Channel->CurrentTime = TKArray_ElementTime(keys, current);
        a_Channel->NextTime = TKArray_ElementTime(keys, next);
    }
    // Equal indices (one key, or a clamped end) give fraction 0, which samples that key exactly
    // and avoids dividing by zero. Example: keys at 1 and 3 with t = 2 give (2 - 1) / (3 - 1) =
    // 0.5.
    float fraction = 0.0f;
    if (a_Channel->CurrentIndex != a_Channel->NextIndex)
        fraction = (t - a_Channel->CurrentTime) / (a_Channel->NextTime - a_Channel->CurrentTime);
    kInterpolate[a_Channel->InterpolationType](TKArray_Element(keys, a_Channel->CurrentIndex),
                                              TKArray_Element(keys, a_Channel->NextIndex), fraction, a_Result);
}

// Copies the whole element block with memcpy, so whatever each element holds comes along; null
// stays null and an empty array copies as an empty one of the same element size.
TKArray* CopyKeys(const TKArray* a_Keys)
{
    if (a_Keys == nullptr)
        return nullptr;
    const int32_t count = TKArray_Count(a_Keys);
    TKArray* copy = TKArray_CreateSized(TKArray_ElementSize(a_Keys), count);
    if (copy != nullptr && count > 0)
        std::memcpy(TKArray_Element(copy, 0), TKArray_Element(a_Keys, 0),
                    static_cast<size_t>(count) * static_cast<size_t>(TKArray_ElementSize(a_Keys)));
    return copy;
}

// ---- reading -------------------------------------------------------------

bool ReadKeyLine(geVFile* a_File, const char* a_Key, int a_Count, int32_t* a_Values)
{
    // Succeeds only when a line was read, it begins with a_Key, and the integers after the key
    // parse.
    char line[kLineChars + 1];
    const char* rest;
    return ActorIO::ReadLine(a_File, line, kLineChars) && ActorIO::MatchKey(line, a_Key, &rest) &&
           ActorIO::ParseInts(rest, a_Count, a_Values);
}

// A key-frame reader, text or binary: the keys, their kind and looped flag.
typedef TKArray* (*KeyReader)(geVFile*, int*, int*);

// Reads a channel's key block; its kind sets the channel's interpolation
// and its looped flag the path's.
bool ReadChannelKeys(geVFile* a_File, KeyReader a_Read, int32_t (*a_ValueOfKind)(int), gePath_Channel* a_Channel,
                     gePath* a_Path)
{
    // The block's own kind overrides whatever interpolation the header gave the channel; a looped
    // flag in either block sets the path's, and no block clears it.
    int kind, looped;
    TKArray* keys = a_Read(a_File, &kind, &looped);
    if (keys == nullptr)
        return false;
    a_Channel->Keys = keys;
    a_Channel->InterpolationType = a_ValueOfKind(kind);
    if (looped)
        a_Path->Flags |= kFlagLooped;
    return true;
}

bool ReadRotationKeys(geVFile* a_File, bool a_Binary, gePath* a_Path)
{
    return ReadChannelKeys(a_File, a_Binary ? QKFrame_CreateFromBinaryFile : QKFrame_CreateFromFile,
                           RotationValueOfKind, &a_Path->Rotation, a_Path);
}

bool ReadTranslationKeys(geVFile* a_File, bool a_Binary, gePath* a_Path)
{
    return ReadChannelKeys(a_File, a_Binary ? VKFrame_CreateFromBinaryFile : VKFrame_CreateFromFile,
                           TranslationValueOfKind, &a_Path->Translation, a_Path);
}

gePath* ReadBinary(geVFile* a_File, uint32_t a_Word)
{
    // Header word layout: bit 0 means rotation keys follow, bit 1 translation keys, bits 2-8 hold
    // the rotation value, bits 9-15 the translation value, and the top 16 bits kBinaryMark.
    int32_t rotationValue = static_cast<int32_t>((a_Word >> 2) & 0x7Fu);
    int32_t translationValue = static_cast<int32_t>((a_Word >> 9) & 0x7Fu);
    // Key blocks name their own kind; a channel without keys whose value is
    // not one of its own takes the linear one, so keys added later work.
    if (!IsRotationValue(rotationValue))
        rotationValue = kQLinear;
    if (!IsTranslationValue(translationValue))
        translationValue = kVLinear;
    gePath* path = NewPath(translationValue, rotationValue, false);
    if (path == nullptr)
        return nullptr;
    // Translation keys come before rotation keys in the binary form, matching
    // gePath_WriteToBinaryFile; the text form uses the opposite order.
    if ((a_Word & 2u) && !ReadTranslationKeys(a_File, true, path))
        return FailRead(path, ACTOR_ERR_READ, "binary path translation keys");
    if ((a_Word & 1u) && !ReadRotationKeys(a_File, true, path))
        return FailRead(path, ACTOR_ERR_READ, "binary path rotation keys");
    // Makes the first sample or write rebuild derived data and the cached extents from the keys
    // just read.
    path->Flags |= kFlagDirty;
    return path;
}

// One key of the oldest text form: "time TAG values" on a line (the values
// may also follow on the next line).
bool ReadChannelKey(geVFile* a_File, bool a_Rotation, gePath_Channel* a_Channel)
{
    char line[kLineChars + 1];
    if (!ActorIO::ReadLine(a_File, line, kLineChars))
        return false;
    char* p = line;
    const float time = std::strtof(line, &p);
    if (p == line)
        return false;
    while (*p == ' ' || *p == '\t')
        ++p;
    // The four tag characters must follow the time on this line.
    if (std::strlen(p) < 4)
        return false;
    char tag[5] = {p[0], p[1], p[2], p[3], '\0'};
    p += 4;
    // The tag must agree with the interpolation the block chose: QKFL, QKFS and QKFQ for the three
    // rotation values, VKFL for linear translation and VKFH for either Hermite value.
    const int32_t value = a_Channel->InterpolationType;
    int wanted;
    if (a_Rotation)
    {
        const bool match = (value == kQLinear && std::strcmp(tag, "QKFL") == 0) ||
                           (value == kQSlerp && std::strcmp(tag, "QKFS") == 0) ||
                           (value == kQSquad && std::strcmp(tag, "QKFQ") == 0);
        if (!match)
            return false;
        // Squad records carry 8 floats and Hermite records 9, but only the leading 4 (a
        // quaternion) or 3 (a vector) are used below.
        wanted = value == kQSquad ? 8 : 4;
    }
    else
    {
        const bool match = (value == kVLinear && std::strcmp(tag, "VKFL") == 0) ||
                           (value != kVLinear && std::strcmp(tag, "VKFH") == 0);
        if (!match)
            return false;
        wanted = value == kVLinear ? 3 : 9;
    }
    float values[9];
    if (!ActorIO::ParseFloats(p, wanted, values))
    {
        // The record may sit on a line of its own.
        if (!ActorIO::ReadLine(a_File, line, kLineChars) || !ActorIO::ParseFloats(line, wanted, values))
            return false;
    }
    // Keys come in time order (as the writer put them), so each one is
    // appended and a long list costs no more than its size.
    const int32_t count = TKArray_Count(a_Channel->Keys);
    // A key must be finite and at least kKeyTimeGap after the previous one; a duplicate or earlier
    // time fails the whole read.
    if (!std::isfinite(time) || (count > 0 && time - ActorIO::kKeyTimeGap < TKArray_ElementTime(a_Channel->Keys, count - 1)))
        return false;
    // Derived data (controls, tangents) is recomputed from the keys.
    if (a_Rotation)
    {
        Quat q;
        Quat_Set(&q, values[0], values[1], values[2], values[3]);
        // The address of Keys is passed because the insert may replace the array.
        return QKFrame_Insert(&a_Channel->Keys, time, &q, nullptr) != 0;
    }
    Vec3d v;
    Vec3d_Set(&v, values[0], values[1], values[2]);
    return VKFrame_Insert(&a_Channel->Keys, time, &v, nullptr) != 0;
}

bool ReadChannelBlock(geVFile* a_File, bool a_Rotation, gePath_Channel* a_Channel)
{
    uint32_t tag;
    int32_t version;
    if (!ActorIO::ReadU32(a_File, &tag) || tag != kTagChannel)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "path channel tag");
        return false;
    }
    if (!ActorIO::ReadVersion(a_File, kShortLineChars, &version))
    {
        ACTOR_ERROR(ACTOR_ERR_VERSION, "path channel version");
        return false;
    }
    int32_t interpolation = 0;
    // Blocks older than version 0xF0 are read as having no body lines, leaving the channel empty;
    // newer ones expect exactly four lines.
    const int keysExpected = version >= 0xF0 ? 4 : 0;
    for (int seen = 0; seen < keysExpected; ++seen)
    {
        char line[kLineChars + 1];
        const char* rest;
        if (!ActorIO::ReadLine(a_File, line, kLineChars))
        {
            ACTOR_ERROR(ACTOR_ERR_READ, "path channel line");
            return false;
        }
        // StartTime and EndTime from the file last only until Recompute replaces them with the key
        // times.
        float f;
        int32_t n;
        // The four lines may come in any order, but InterpolationType must precede KeyList to take
        // effect; otherwise 0 is used, which maps to linear in both channels.
        if (ActorIO::MatchKey(line, "InterpolationType", &rest) && ActorIO::ParseInts(rest, 1, &n))
            interpolation = n;
        else if (ActorIO::MatchKey(line, "StartTime", &rest) && ActorIO::ParseFloats(rest, 1, &f))
            a_Channel->StartTime = f;
        else if (ActorIO::MatchKey(line, "EndTime", &rest) && ActorIO::ParseFloats(rest, 1, &f))
            a_Channel->EndTime = f;
        else if (ActorIO::MatchKey(line, "KeyList", &rest) && ActorIO::ParseInts(rest, 1, &n) && n >= 0)
        {
            // File numbers map as rotation 0, 2, 3 to linear, Slerp, Squad and translation 0, 1, 7
            // to linear, Hermite, zero-tangent Hermite; any other number fails the read.
            int32_t value = -1;
            if (a_Rotation)
                value = interpolation == 0 ? kQLinear : interpolation == 2 ? kQSlerp : interpolation == 3 ? kQSquad : -1;
            else
                value = interpolation == 0 ? kVLinear : interpolation == 1 ? kVHermite : interpolation == 7 ? kVHermiteZero : -1;
            if (value < 0)
            {
                ACTOR_ERROR(ACTOR_ERR_FORMAT, "path channel interpolation");
                return false;
            }
            // A repeated KeyList line discards the keys read so far and starts a fresh array.
            TKArray_Destroy(&a_Channel->Keys);
            a_Channel->InterpolationType = value;
            a_Channel->Keys = CreateKeys(value);
            if (a_Channel->Keys == nullptr)
                return false;
            for (int32_t i = 0; i < n; ++i)
            {
                if (!ReadChannelKey(a_File, a_Rotation, a_Channel))
                {
                    ACTOR_ERROR(ACTOR_ERR_FORMAT, "path channel key");
                    return false;
                }
            }
        }
        else
        {
            ACTOR_ERROR(ACTOR_ERR_FORMAT, "path channel line");
            return false;
        }
    }
    return true;
}

gePath* ReadText(geVFile* a_File)
{
    int32_t version;
    if (!ActorIO::ReadVersion(a_File, kLineChars, &version))
        return FailRead(nullptr, ACTOR_ERR_VERSION, "path version line");
    // Only the three text versions 0xF0, 0xF1 and 0xF2 are accepted.
    if (version != 0xF0 && version != 0xF1 && version != 0xF2)
        return FailRead(nullptr, ACTOR_ERR_VERSION, "path version");
    // Linear defaults stand until a header line or key block names another interpolation.
    gePath* path = NewPath(kVLinear, kQLinear, false);
    if (path == nullptr)
        return nullptr;
    if (version == 0xF0)
    {
        // The 0xF0 form: a Looped line, then Rotation and Translation flag lines, each followed by
        // a CHNL block when its flag is nonzero; a Looped value other than 1 leaves looping off.
        int32_t looped, hasRotation, hasTranslation;
        if (!ReadKeyLine(a_File, "Looped", 1, &looped))
            return FailRead(path, ACTOR_ERR_FORMAT, "path \"Looped\" line");
        if (looped == 1)
            path->Flags |= kFlagLooped;
        if (!ReadKeyLine(a_File, "Rotation", 1, &hasRotation))
            return FailRead(path, ACTOR_ERR_FORMAT, "path \"Rotation\" line");
        if (hasRotation && !ReadChannelBlock(a_File, true, &path->Rotation))
            return FailRead(path, ACTOR_ERR_READ, "path rotation channel");
        if (!ReadKeyLine(a_File, "Translation", 1, &hasTranslation))
            return FailRead(path, ACTOR_ERR_FORMAT, "path \"Translation\" line");
        if (hasTranslation && !ReadChannelBlock(a_File, false, &path->Translation))
            return FailRead(path, ACTOR_ERR_READ, "path translation channel");
        path->Flags |= kFlagDirty;
        return path;
    }
    // 0xF2 lines carry the flag and the interpolation, 0xF1 lines only the flag.
    const int numbers = version == 0xF2 ? 2 : 1;
    // Index 0 is the has-keys flag and index 1 the interpolation; for 0xF1 only the flag is read,
    // so the linear defaults remain.
    int32_t rotation[2] = {0, kQLinear}, translation[2] = {0, kVLinear};
    if (!ReadKeyLine(a_File, "Rotation", numbers, rotation))
        return FailRead(path, ACTOR_ERR_FORMAT, "path \"Rotation\" line");
    // An out-of-range interpolation becomes linear; a following key block sets its own kind
    // anyway.
    path->Rotation.InterpolationType = IsRotationValue(rotation[1]) ? rotation[1] : kQLinear;
    if (rotation[0] && !ReadRotationKeys(a_File, false, path))
        return FailRead(path, ACTOR_ERR_READ, "path rotation keys");
    if (!ReadKeyLine(a_File, "Translation", numbers, translation))
        return FailRead(path, ACTOR_ERR_FORMAT, "path \"Translation\" line");
    path->Translation.InterpolationType = IsTranslationValue(translation[1]) ? translation[1] : kVLinear;
    if (translation[0] && !ReadTranslationKeys(a_File, false, path))
        return FailRead(path, ACTOR_ERR_READ, "path translation keys");
    path->Flags |= kFlagDirty;
    return path;
}
} // namespace

// Each channel accepts only its own three kinds, so Slerp or Squad for translation, or Hermite for
// rotation, give null. Looping is on only when a_Looped is exactly 1, so 2 or -1 give an unlooped
// path.
gePath* gePath_Create(int a_TranslationKind, int a_RotationKind, int a_Looped)
{
    int32_t translation, rotation;
    switch (a_TranslationKind)
    {
    case GE_PATH_INTERPOLATE_LINEAR:
        translation = kVLinear;
        break;
    case GE_PATH_INTERPOLATE_HERMITE:
        translation = kVHermite;
        break;
    case GE_PATH_INTERPOLATE_HERMITE_ZERO_DERIV:
        translation = kVHermiteZero;
        break;
    default:
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "path translation kind");
        return nullptr;
    }
    switch (a_RotationKind)
    {
    case GE_PATH_INTERPOLATE_LINEAR:
        rotation = kQLinear;
        break;
    case GE_PATH_INTERPOLATE_SLERP:
        rotation = kQSlerp;
        break;
    case GE_PATH_INTERPOLATE_SQUAD:
        rotation = kQSquad;
        break;
    default:
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "path rotation kind");
        return nullptr;
    }
    return NewPath(translation, rotation, a_Looped == 1);
}

// The copy keeps interpolations, looping and keys but starts dirty with no extra references; if
// either key array fails to copy, the partial copy is freed and null returned.
gePath* gePath_CreateCopy(const gePath* a_Path)
{
    gePath* copy = NewPath(a_Path->Translation.InterpolationType, a_Path->Rotation.InterpolationType, Looped(a_Path));
    if (copy == nullptr)
        return nullptr;
    copy->Translation.Keys = CopyKeys(a_Path->Translation.Keys);
    copy->Rotation.Keys = CopyKeys(a_Path->Rotation.Keys);
    if ((a_Path->Translation.Keys != nullptr && copy->Translation.Keys == nullptr) ||
        (a_Path->Rotation.Keys != nullptr && copy->Rotation.Keys == nullptr))
    {
        FreePath(copy);
        return nullptr;
    }
    return copy;
}

void gePath_CreateRef(gePath* a_Path)
{
    // Each extra reference lets one later gePath_Destroy return without freeing.
    a_Path->Flags += kRefCountStep;
}

// With a reference held it only drops one and leaves the caller's pointer set; with none it frees
// the path and nulls the pointer. Example: after two CreateRef calls the third Destroy frees.
void gePath_Destroy(gePath** a_Path)
{
    if (a_Path == nullptr || *a_Path == nullptr)
        return;
    gePath* path = *a_Path;
    if (path->Flags >= kRefCountStep)
    {
        path->Flags -= kRefCountStep;
        return;
    }
    FreePath(path);
    *a_Path = nullptr;
}

int gePath_AddKey(gePath* a_Path, int a_Channels, float a_Time, const Xform* a_Xform)
{
    // -1 means no rotation key was inserted, so a translation failure has nothing to undo.
    int32_t rotationIndex = -1;
    if (a_Channels & GE_PATH_ROTATION_CHANNEL)
    {
        gePath_Channel& channel = a_Path->Rotation;
        // A channel gets its key array with its first key, laid out for the interpolation chosen
        // at creation.
        if (channel.Keys == nullptr && (channel.Keys = CreateKeys(channel.InterpolationType)) == nullptr)
            return 0;
        Quat q;
        Quat_FromMatrix(a_Xform, &q);
        // The rotation part of the Xform is stored as a unit quaternion.
        Quat_Normalize(&q);
        if (!QKFrame_Insert(&channel.Keys, a_Time, &q, &rotationIndex))
            return 0;
    }
    if (a_Channels & GE_PATH_TRANSLATION_CHANNEL)
    {
        gePath_Channel& channel = a_Path->Translation;
        if (channel.Keys == nullptr)
            channel.Keys = CreateKeys(channel.InterpolationType);
        if (channel.Keys == nullptr || !VKFrame_Insert(&channel.Keys, a_Time, &a_Xform->Translation, nullptr))
        {
            // Undoing the rotation insert leaves both channels as before the call; Dirty is still
            // set because the array was touched.
            if (rotationIndex >= 0)
                TKArray_Delete(&a_Path->Rotation.Keys, rotationIndex);
            a_Path->Flags |= kFlagDirty;
            return 0;
        }
    }
    a_Path->Flags |= kFlagDirty;
    return 1;
}

int gePath_RemoveKey(gePath* a_Path, int32_t a_Index, int a_Channels)
{
    const bool rotation = (a_Channels & GE_PATH_ROTATION_CHANNEL) != 0;
    const bool translation = (a_Channels & GE_PATH_TRANSLATION_CHANNEL) != 0;
    // Every chosen channel is checked before anything is removed, so a call removes from all of
    // them or from none.
    if (!KeyIndexValid(a_Path, a_Index, rotation, translation))
        return 0;
    if (rotation)
        TKArray_Delete(&a_Path->Rotation.Keys, a_Index);
    if (translation)
        TKArray_Delete(&a_Path->Translation.Keys, a_Index);
    a_Path->Flags |= kFlagDirty;
    return 1;
}

int gePath_ReplaceKey(gePath* a_Path, int32_t a_Index, int a_Channels, const Xform* a_Xform)
{
    const bool rotation = (a_Channels & GE_PATH_ROTATION_CHANNEL) != 0;
    const bool translation = (a_Channels & GE_PATH_TRANSLATION_CHANNEL) != 0;
    if (!KeyIndexValid(a_Path, a_Index, rotation, translation))
        return 0;
    if (rotation)
    {
        Quat q;
        Quat_FromMatrix(a_Xform, &q);
        Quat_Normalize(&q);
        // No time is passed, so only the key's value is given; its time is left as it was.
        QKFrame_Modify(a_Path->Rotation.Keys, a_Index, &q);
    }
    if (translation)
        VKFrame_Modify(a_Path->Translation.Keys, a_Index, &a_Xform->Translation);
    a_Path->Flags |= kFlagDirty;
    return 1;
}

int gePath_GetKey(const gePath* a_Path, int32_t a_Index, int a_Channel, float* a_Time, Xform* a_Xform)
{
    // a_Channel must be exactly one channel flag; a rotation key comes back with zero translation,
    // a translation key with identity rotation.
    if (a_Channel == GE_PATH_ROTATION_CHANNEL && a_Index >= 0 && a_Index < KeyCount(a_Path->Rotation))
    {
        Quat q;
        QKFrame_Query(a_Path->Rotation.Keys, a_Index, a_Time, &q);
        Quat_ToMatrix(&q, a_Xform);
        Vec3d_Clear(&a_Xform->Translation);
        return 1;
    }
    if (a_Channel == GE_PATH_TRANSLATION_CHANNEL && a_Index >= 0 && a_Index < KeyCount(a_Path->Translation))
    {
        Vec3d v;
        VKFrame_Query(a_Path->Translation.Keys, a_Index, a_Time, &v);
        Xform_SetIdentity(a_Xform);
        a_Xform->Translation = v;
        return 1;
    }
    ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "path key channel or index");
    return 0;
}

int32_t gePath_GetKeyCount(const gePath* a_Path, int a_Channel)
{
    if (a_Channel == GE_PATH_ROTATION_CHANNEL)
        return KeyCount(a_Path->Rotation);
    if (a_Channel == GE_PATH_TRANSLATION_CHANNEL)
        return KeyCount(a_Path->Translation);
    return 0;
}

int32_t gePath_FindKey(const gePath* a_Path, int a_Channel, float a_Time)
{
    // Returns the search's index only when a_Time is at most kKeyTimeGap past that key's time; an
    // unknown or empty channel gives -1.
    const gePath_Channel* channel = a_Channel == GE_PATH_ROTATION_CHANNEL      ? &a_Path->Rotation
                                    : a_Channel == GE_PATH_TRANSLATION_CHANNEL ? &a_Path->Translation
                                                                               : nullptr;
    if (channel == nullptr || KeyCount(*channel) == 0)
        return -1;
    const int32_t i = TKArray_BinarySearch(channel->Keys, a_Time);
    if (i >= 0 && a_Time - TKArray_ElementTime(channel->Keys, i) <= ActorIO::kKeyTimeGap)
        return i;
    return -1;
}

void gePath_SampleChannels(gePath* a_Path, float a_Time, Quat* a_Rotation, Vec3d* a_Translation)
{
    // Derived data is rebuilt before sampling because the interpolators read it from the key
    // elements.
    if (a_Path->Flags & kFlagDirty)
        Recompute(a_Path);
    if (KeyCount(a_Path->Rotation) > 0)
        SampleChannel(&a_Path->Rotation, Looped(a_Path), a_Time, a_Rotation);
    else
        Quat_SetIdentity(a_Rotation);
    if (KeyCount(a_Path->Translation) > 0)
        SampleChannel(&a_Path->Translation, Looped(a_Path), a_Time, a_Translation);
    else
        Vec3d_Clear(a_Translation);
}

void gePath_Sample(gePath* a_Path, float a_Time, Xform* a_Xform)
{
    Quat rotation;
    Vec3d translation;
    gePath_SampleChannels(a_Path, a_Time, &rotation, &translation);
    // The quaternion fills the rotation part, then the translation is set over it.
    Quat_ToMatrix(&rotation, a_Xform);
    a_Xform->Translation = translation;
}

int gePath_GetTimeExtents(const gePath* a_Path, float* a_Start, float* a_End)
{
    // Takes the earliest first key and latest last key over both channels; with no keys it returns
    // 0 and leaves the outputs untouched. Example: rotation keys 0-2 and translation keys 1-4 give
    // 0 and 4.
    const int32_t rotationCount = KeyCount(a_Path->Rotation);
    const int32_t translationCount = KeyCount(a_Path->Translation);
    if (rotationCount == 0 && translationCount == 0)
        return 0;
    float start = 0.0f, end = 0.0f;
    bool any = false;
    const gePath_Channel* channels[2] = {&a_Path->Rotation, &a_Path->Translation};
    for (const gePath_Channel* channel : channels)
    {
        const int32_t count = KeyCount(*channel);
        if (count == 0)
            continue;
        const float first = TKArray_ElementTime(channel->Keys, 0);
        const float last = TKArray_ElementTime(channel->Keys, count - 1);
        start = any && start < first ? start : first;
        end = any && end > last ? end : last;
        any = true;
    }
    *a_Start = start;
    *a_End = end;
    return 1;
}

gePath* gePath_CreateFromFile(geVFile* a_File)
{
    uint32_t word;
    // The first 32-bit word picks the form: top bits equal to kBinaryMark mean binary, with the
    // word itself as the header; the PATH tag means text.
    if (!ActorIO::ReadU32(a_File, &word))
        return FailRead(nullptr, ACTOR_ERR_READ, "path header");
    if ((word >> 16) == kBinaryMark)
        return ReadBinary(a_File, word);
    if (word == kTagText)
        return ReadText(a_File);
    return FailRead(nullptr, ACTOR_ERR_FORMAT, "unknown path header");
}

int gePath_WriteToFile(gePath* a_Path, geVFile* a_File)
{
    // Dirty derived data is rebuilt before any key block is written.
    if (a_Path->Flags & kFlagDirty)
        Recompute(a_Path);
    const int looped = Looped(a_Path) ? 1 : 0;
    const bool hasRotation = KeyCount(a_Path->Rotation) > 0;
    const bool hasTranslation = KeyCount(a_Path->Translation) > 0;
    // Always writes version 0xF2, whose Rotation and Translation lines carry the has-keys flag and
    // the interpolation value; each later step runs only if all earlier ones succeeded, and one
    // failure logs a single write error.
    bool ok = ActorIO::WriteTag(a_File, kTagText) && ActorIO::WriteVersion(a_File, 0, 0xF2) &&
              geVFile_Printf(a_File, "%s %d %d\n", "Rotation", hasRotation ? 1 : 0,
                             a_Path->Rotation.InterpolationType) != 0;
    if (ok && hasRotation)
        ok = QKFrame_WriteToFile(a_File, a_Path->Rotation.Keys,
                                 RotationKindOfValue(a_Path->Rotation.InterpolationType), looped) != 0;
    ok = ok && geVFile_Printf(a_File, "%s %d %d\n", "Translation", hasTranslation ? 1 : 0,
                              a_Path->Translation.InterpolationType) != 0;
    if (ok && hasTranslation)
        ok = VKFrame_WriteToFile(a_File, a_Path->Translation.Keys,
                                 TranslationKindOfValue(a_Path->Translation.InterpolationType), looped) != 0;
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "path");
    return ok ? 1 : 0;
}

int gePath_WriteToBinaryFile(gePath* a_Path, geVFile* a_File)
{
    if (a_Path->Flags & kFlagDirty)
        Recompute(a_Path);
    const int looped = Looped(a_Path) ? 1 : 0;
    const bool hasRotation = KeyCount(a_Path->Rotation) > 0;
    const bool hasTranslation = KeyCount(a_Path->Translation) > 0;
    // Example: both channels with rotation Slerp (4) and translation Hermite (1) give 3 | 4 << 2 |
    // 1 << 9 = 0x213 in the low bits, so the word is 0x10010213.
    const uint32_t word = kBinaryMark << 16 | (hasRotation ? 1u : 0u) | (hasTranslation ? 2u : 0u) |
                          static_cast<uint32_t>(a_Path->Rotation.InterpolationType) << 2 |
                          static_cast<uint32_t>(a_Path->Translation.InterpolationType) << 9;
    bool ok = ActorIO::WriteU32(a_File, word);
    // Translation first, in the order ReadBinary expects.
    if (ok && hasTranslation)
        ok = VKFrame_WriteToBinaryFile(a_File, a_Path->Translation.Keys,
                                       TranslationKindOfValue(a_Path->Translation.InterpolationType), looped) != 0;
    if (ok && hasRotation)
        ok = QKFrame_WriteToBinaryFile(a_File, a_Path->Rotation.Keys,
                                       RotationKindOfValue(a_Path->Rotation.InterpolationType), looped) != 0;
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "binary path");
    return ok ? 1 : 0;
}
