// Motions: leaf motions (named paths and events) and compound motions
// (blended sub-motions), sampling, time extents, event iteration and the
// text ("MOTN") and binary ("MTNB") motion files.
//
// A leaf read from a file is checked before it is handed out: its path
// count, its name block and its name checksum must agree, because the pose
// samples paths by index once the checksums match.
#include "Motion.h"

#include "ActorFileIO.h"
#include "Engine/Mem.h"
#include "Path.h"
#include "StrBlock.h"
#include "TKEvents.h"

#include <cstring>

namespace
{
// One entry of a compound motion. The time of the whole motion is mapped into the sub-motion's own
// time by LocalTime, and BlendPath carries in its translation x channel the amount by which this
// entry is blended over the entries before it.
struct SubMotion
{
    float TimeScale;
    float TimeOffset;
    gePath* BlendPath;
    Xform BaseTransform;
    int32_t HasBaseTransform;
    geMotion* Motion;
};

// Text files with a version below this are read as an empty leaf, without reading any keys; the
// writer always writes this version, so the reader takes the full path.
constexpr int32_t kVersion = 0xF0;
constexpr int32_t kBinaryVersion = 240;
constexpr int32_t kLineChars = 256;
// The number of keyed lines a text leaf must hold: MaintainNames, PathCount, NameChecksum, Events,
// NameArray and PathArray. NameID is read but not counted.
constexpr int kCountedKeys = 6;
// The binary header keeps the name length, zero included, in the low 16 bits of one word, so
// longer names are refused when written.
constexpr uint32_t kMaxNameLength = 0xFFFF; // with its zero, in 16 bits
const uint32_t kTagText = ActorIO::Tag("MOTN");
const uint32_t kTagBinary = ActorIO::Tag("MTNB");
} // namespace

// A motion is empty, a leaf or a compound, as Type says. Count is the number of paths in a leaf
// and the number of sub-motions in a compound, so Paths and SubMotions are each read only under
// the matching Type. RefCount counts holders beyond the first, and Self lets geMotion_IsValid tell
// a live motion from a stray pointer.
struct geMotion
{
    char* Name;
    int32_t RefCount;
    int32_t MaintainNames;
    int32_t Type;
    int32_t Count;
    int32_t NameChecksum;
    // Advanced by geMotion_GetNextEvent as each sub-motion runs out of events, reset by
    // geMotion_SetupEventIterator, and moved down by geMotion_DropSubMotion.
    int32_t EventSubMotion; // compound: the sub-motion at which event iteration stands
    TKEvents* Events;
    StrBlock* PathNames;
    gePath** Paths;
    SubMotion* SubMotions;
    geMotion* Self;
};

namespace
{
bool IndexValid(const geMotion* a_Motion, int32_t a_Index)
{
    return a_Index >= 0 && a_Index < a_Motion->Count;
}

// True only for a compound with an index inside its sub-motion list; the sub-motion getters and
// setters rely on it before they touch SubMotions.
bool CompoundIndex(const geMotion* a_Motion, int32_t a_Index)
{
    return a_Motion->Type == GE_MOTION_COMPOUND && IndexValid(a_Motion, a_Index);
}

// Maps outer time into a sub-motion's time. With offset 2 and scale 0.5, outer time 6 gives (6 -
// 2) * 0.5 = 2.
float LocalTime(const SubMotion& a_Sub, float a_Time)
{
    return (a_Time - a_Sub.TimeOffset) * a_Sub.TimeScale;
}

// The blend amount is stored as the x of the blend path's translation channel (see
// geMotion_AppendSubMotion), so the path's rotation and the other axes are sampled and discarded.
float BlendAmountAtLocal(const SubMotion& a_Sub, float a_LocalTime)
{
    Quat rotation;
    Vec3d translation;
    gePath_SampleChannels(a_Sub.BlendPath, a_LocalTime, &rotation, &translation);
    return translation.x;
}

// Moves the accumulated result toward the second sample by a_Amount. Translation is a + amount *
// (b - a): with a at 0, b at 10 and amount 0.25 the result is 2.5. Rotation uses
// Quat_SlerpShortest with the same amount.
void Blend(Quat* a_Rotation, Vec3d* a_Translation, const Quat& a_Rotation2, const Vec3d& a_Translation2, float a_Amount)
{
    Quat_SlerpShortest(a_Rotation, &a_Rotation2, a_Amount, a_Rotation);
    Vec3d difference;
    Vec3d_Subtract(&a_Translation2, a_Translation, &difference);
    Vec3d_AddScaled(a_Translation, a_Amount, &difference, a_Translation);
}

void ToXform(const Quat& a_Rotation, const Vec3d& a_Translation, Xform* a_Xform)
{
    Quat_ToMatrix(&a_Rotation, a_Xform);
    a_Xform->Translation = a_Translation;
}

// Also serves a motion that is only partly read: the path loop stops at Count, which ReadPaths
// raises one path at a time, so only paths that were really created get destroyed.
void FreeLeafParts(geMotion* a_Motion)
{
    StrBlock_Destroy(&a_Motion->PathNames);
    for (int32_t i = 0; a_Motion->Paths != nullptr && i < a_Motion->Count; ++i)
        gePath_Destroy(&a_Motion->Paths[i]);
    if (a_Motion->Paths != nullptr)
        Mem_Free(a_Motion->Paths);
    a_Motion->Paths = nullptr;
    a_Motion->Count = 0;
    TKEvents_Destroy(&a_Motion->Events);
}

// Frees a motion whatever its reference count (a partly read one).
void FreeMotion(geMotion* a_Motion)
{
    // A compound frees each sub-motion through geMotion_Destroy, which only drops one reference
    // when the sub-motion is shared elsewhere.
    if (a_Motion->Name != nullptr)
        Mem_Free(a_Motion->Name);
    if (a_Motion->Type == GE_MOTION_COMPOUND)
    {
        for (int32_t i = 0; i < a_Motion->Count; ++i)
        {
            geMotion_Destroy(&a_Motion->SubMotions[i].Motion);
            gePath_Destroy(&a_Motion->SubMotions[i].BlendPath);
        }
        if (a_Motion->SubMotions != nullptr)
            Mem_Free(a_Motion->SubMotions);
    }
    else
        FreeLeafParts(a_Motion);
    Mem_Free(a_Motion);
}

// Logs, frees whatever part of the motion was read, and returns null, so each reader's failure
// path is a single return.
geMotion* FailRead(geMotion* a_Motion, int32_t a_Error, const char* a_Message)
{
    ACTOR_ERROR(a_Error, a_Message);
    if (a_Motion != nullptr)
        FreeMotion(a_Motion);
    return nullptr;
}

// Bytes of a_Count records of a_Size bytes as a block size; 0 when it does not fit one.
uint32_t ArrayBytes(int64_t a_Count, size_t a_Size)
{
    // A zero result doubles as the failure value, so a caller asking for zero records must handle
    // that case itself, as AllocatePaths does.
    if (!ActorIO::FitsIn(a_Count, static_cast<int64_t>(a_Size), UINT32_MAX))
        return 0;
    return static_cast<uint32_t>(a_Count * static_cast<int64_t>(a_Size));
}

char* CopyText(const char* a_Text)
{
    const size_t length = std::strlen(a_Text);
    // Lengths that would not fit the allocator's 32-bit size once the zero is added are refused
    // and reported as a failed copy.
    if (length >= INT32_MAX)
        return nullptr;
    char* copy = static_cast<char*>(Mem_Allocate(static_cast<uint32_t>(length + 1)));
    if (copy != nullptr)
        std::memcpy(copy, a_Text, length + 1);
    return copy;
}

// Makes room for a_Count path slots (all null) in a leaf being read.
bool AllocatePaths(geMotion* a_Motion, int32_t a_Count)
{
    // The slots start null and Count starts at zero, so FreeLeafParts frees nothing that was not
    // yet read if reading stops early.
    a_Motion->Paths = nullptr;
    a_Motion->Count = 0;
    // Handled first because ArrayBytes gives 0 for zero records, which would otherwise read as an
    // overflow.
    if (a_Count == 0)
        return true;
    const uint32_t bytes = ArrayBytes(a_Count, sizeof(gePath*));
    if (bytes == 0)
        return false;
    a_Motion->Paths = static_cast<gePath**>(Mem_AllocateClear(bytes));
    return a_Motion->Paths != nullptr;
}

bool ReadPaths(geVFile* a_File, geMotion* a_Motion, int32_t a_Count)
{
    // Every path takes at least its four-byte header.
    if (a_Count < 0 || a_Count > ActorIO::Remaining(a_File) / 4)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "motion path count");
        return false;
    }
    if (!AllocatePaths(a_Motion, a_Count))
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "motion paths");
        return false;
    }
    // Count follows each path that is stored, so a failure part way through leaves a motion that
    // FreeMotion can free correctly.
    for (int32_t i = 0; i < a_Count; ++i)
    {
        gePath* path = gePath_CreateFromFile(a_File);
        if (path == nullptr)
            return false;
        a_Motion->Paths[i] = path;
        a_Motion->Count = i + 1;
    }
    return true;
}

// The agreement of a leaf's paths, names and checksum (see the file comment).
bool LeafConsistent(geMotion* a_Motion, int32_t a_PathCount)
{
    // Sets the rule from the file comment. A leaf without names drops any name block it read and
    // passes; one with names must hold as many names as paths and a matching checksum. With no
    // block, only a path-free leaf passes, and it gets an empty block with checksum 0.
    if (a_PathCount != a_Motion->Count)
        return false;
    if (!a_Motion->MaintainNames)
    {
        StrBlock_Destroy(&a_Motion->PathNames);
        return true;
    }
    if (a_Motion->PathNames == nullptr)
    {
        if (a_Motion->Count != 0)
            return false;
        a_Motion->PathNames = StrBlock_Create();
        a_Motion->NameChecksum = 0;
        return a_Motion->PathNames != nullptr;
    }
    return StrBlock_GetCount(a_Motion->PathNames) == a_Motion->Count &&
           StrBlock_Checksum(a_Motion->PathNames) == a_Motion->NameChecksum;
}

geMotion* ReadText(geVFile* a_File)
{
    int32_t version;
    if (!ActorIO::ReadVersion(a_File, kLineChars, &version))
        return FailRead(nullptr, ACTOR_ERR_VERSION, "motion version line");
    // Created with names off; a MaintainNames key turns them on. A motion older than kVersion
    // comes back as an empty leaf.
    geMotion* motion = geMotion_Create(0);
    if (motion == nullptr)
        return nullptr;
    motion->Type = GE_MOTION_LEAF;
    if (version < kVersion)
        return motion;
    int32_t pathCount = 0;
    char line[kLineChars + 1];
    // Ends after six keyed lines of the known kinds, whatever they are: a key that repeats counts
    // again, and blank or unknown lines do not count.
    for (int counted = 0; counted < kCountedKeys;)
    {
        if (!ActorIO::ReadLine(a_File, line, kLineChars))
            return FailRead(motion, ACTOR_ERR_READ, "motion ends before its keys");
        const char* rest;
        int32_t value;
        if (ActorIO::MatchKey(line, "NameID"))
        {
            ActorIO::StripLineEnd(line);
            // The name starts after "NameID" and one space, seven characters in, so "NameID walk"
            // gives "walk"; a line with nothing after the key keeps the name unset.
            if (std::strlen(line) > 7 && !geMotion_SetName(motion, line + 7))
                return FailRead(motion, ACTOR_ERR_MEMORY, "motion name");
            continue;
        }
        const bool known = ActorIO::MatchKey(line, "MaintainNames", &rest) ||
                           ActorIO::MatchKey(line, "PathCount", &rest) ||
                           ActorIO::MatchKey(line, "NameChecksum", &rest) ||
                           ActorIO::MatchKey(line, "Events", &rest) ||
                           ActorIO::MatchKey(line, "NameArray", &rest) ||
                           ActorIO::MatchKey(line, "PathArray", &rest);
        if (!known)
            continue; // lines the reader does not know are skipped
        if (!ActorIO::ParseInts(rest, 1, &value))
            return FailRead(motion, ACTOR_ERR_FORMAT, "motion key value");
        ++counted;
        if (ActorIO::MatchKey(line, "MaintainNames"))
            motion->MaintainNames = value != 0 ? 1 : 0;
        else if (ActorIO::MatchKey(line, "PathCount"))
            pathCount = value;
        else if (ActorIO::MatchKey(line, "NameChecksum"))
            motion->NameChecksum = value;
        else if (ActorIO::MatchKey(line, "Events"))
        {
            // The Events, NameArray and PathArray keys are each followed in the file by their data
            // block, so the block is read right after its key line. A value of 0 means no block
            // follows.
            TKEvents_Destroy(&motion->Events);
            if (value != 0 && (motion->Events = TKEvents_CreateFromFile(a_File)) == nullptr)
                return FailRead(motion, ACTOR_ERR_READ, "motion events");
        }
        else if (ActorIO::MatchKey(line, "NameArray"))
        {
            StrBlock_Destroy(&motion->PathNames);
            if (value != 0 && (motion->PathNames = StrBlock_CreateFromFile(a_File)) == nullptr)
                return FailRead(motion, ACTOR_ERR_READ, "motion path names");
        }
        else
        {
            // A repeated PathArray key first frees the paths read before, so only the last array
            // counts when LeafConsistent compares it with PathCount.
            for (int32_t i = 0; motion->Paths != nullptr && i < motion->Count; ++i)
                gePath_Destroy(&motion->Paths[i]);
            if (motion->Paths != nullptr)
                Mem_Free(motion->Paths);
            motion->Paths = nullptr;
            motion->Count = 0;
            if (!ReadPaths(a_File, motion, value))
                return FailRead(motion, ACTOR_ERR_READ, "motion paths");
        }
    }
    // pathCount is the declared count from the PathCount key; the check compares it with the
    // number of paths actually read.
    if (!LeafConsistent(motion, pathCount))
        return FailRead(motion, ACTOR_ERR_FORMAT, "motion paths, names and checksum disagree");
    return motion;
}

geMotion* ReadBinary(geVFile* a_File)
{
    int32_t version;
    uint32_t word;
    // After the tag, the header is the version and one packed word: bits 0 to 15 the name length
    // with its zero, bit 16 the names flag, bits 24 to 31 the type.
    if (!ActorIO::ReadI32(a_File, &version) || !ActorIO::ReadU32(a_File, &word))
        return FailRead(nullptr, ACTOR_ERR_READ, "binary motion header");
    if (version != kBinaryVersion)
        return FailRead(nullptr, ACTOR_ERR_VERSION, "binary motion version");
    const uint32_t nameLength = word & 0xFFFFu;
    const int32_t type = static_cast<int32_t>(word >> 24);
    if (type == GE_MOTION_COMPOUND)
        return FailRead(nullptr, ACTOR_ERR_FORMAT, "compound motions cannot be read");
    // Bit 16 of the header word turns name keeping on for the new motion.
    geMotion* motion = geMotion_Create((word >> 16) & 1u);
    if (motion == nullptr)
        return nullptr;
    if (nameLength > 0)
    {
        motion->Name = static_cast<char*>(Mem_Allocate(nameLength));
        if (motion->Name == nullptr)
            return FailRead(motion, ACTOR_ERR_MEMORY, "motion name");
        if (!ActorIO::ReadBytes(a_File, motion->Name, nameLength))
            return FailRead(motion, ACTOR_ERR_READ, "motion name");
        // The stored length includes the terminating zero, and the zero is checked so the name can
        // be used as a C string afterwards.
        if (motion->Name[nameLength - 1] != '\0')
            return FailRead(motion, ACTOR_ERR_FORMAT, "motion name without its zero");
    }
    // A type other than leaf ends the read here: the motion comes back empty, holding only its
    // name.
    if (type != GE_MOTION_LEAF)
        return motion;
    motion->Type = GE_MOTION_LEAF;
    int32_t count, checksum;
    uint32_t flags;
    if (!ActorIO::ReadI32(a_File, &count) || !ActorIO::ReadI32(a_File, &checksum) ||
        !ActorIO::ReadU32(a_File, &flags))
        return FailRead(motion, ACTOR_ERR_READ, "binary motion leaf header");
    motion->NameChecksum = checksum;
    // Flag bit 0 means an event block follows and bit 1 a name block; they come in that order, and
    // the paths come after them.
    if ((flags & 1u) && (motion->Events = TKEvents_CreateFromFile(a_File)) == nullptr)
        return FailRead(motion, ACTOR_ERR_READ, "motion events");
    if ((flags & 2u) && (motion->PathNames = StrBlock_CreateFromFile(a_File)) == nullptr)
        return FailRead(motion, ACTOR_ERR_READ, "motion path names");
    if (!ReadPaths(a_File, motion, count))
        return FailRead(motion, ACTOR_ERR_READ, "motion paths");
    if (!LeafConsistent(motion, count))
        return FailRead(motion, ACTOR_ERR_FORMAT, "motion paths, names and checksum disagree");
    return motion;
}
} // namespace

geMotion* geMotion_Create(int a_MaintainNames)
{
    // The cleared block leaves RefCount 0, Count 0 and every pointer null, which FreeMotion and
    // the readers rely on.
    geMotion* motion = static_cast<geMotion*>(Mem_AllocateClear(sizeof(geMotion)));
    if (motion == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "motion");
        return nullptr;
    }
    motion->MaintainNames = a_MaintainNames ? 1 : 0;
    motion->Type = GE_MOTION_EMPTY;
    motion->Self = motion;
    return motion;
}

void geMotion_Destroy(geMotion** a_Motion)
{
    if (a_Motion == nullptr || *a_Motion == nullptr)
        return;
    geMotion* motion = *a_Motion;
    // A shared motion only loses one reference. The caller's pointer is left set in that case and
    // cleared only when the motion is really freed.
    if (motion->RefCount > 0)
    {
        motion->RefCount -= 1;
        return;
    }
    FreeMotion(motion);
    *a_Motion = nullptr;
}

int geMotion_IsValid(const geMotion* a_Motion)
{
    return (a_Motion != nullptr && a_Motion->Self == a_Motion) ? 1 : 0;
}

int geMotion_SetName(geMotion* a_Motion, const char* a_Name)
{
    char* copy = nullptr;
    // The new copy is made before the old name is freed, so a failed copy keeps the old name. A
    // null a_Name clears the name.
    if (a_Name != nullptr && (copy = CopyText(a_Name)) == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "motion name");
        return 0;
    }
    if (a_Motion->Name != nullptr)
        Mem_Free(a_Motion->Name);
    a_Motion->Name = copy;
    return 1;
}

const char* geMotion_GetName(const geMotion* a_Motion)
{
    return a_Motion->Name;
}

int geMotion_HasNames(const geMotion* a_Motion)
{
    return a_Motion->MaintainNames;
}

int geMotion_RemoveNames(geMotion* a_Motion)
{
    // A sub-motion must keep names exactly as its compound does (geMotion_AppendSubMotion checks
    // this), so names cannot be removed from a motion that is held elsewhere.
    if (a_Motion->RefCount > 0 || a_Motion->Type == GE_MOTION_COMPOUND)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "names of a referenced or compound motion");
        return 0;
    }
    StrBlock_Destroy(&a_Motion->PathNames);
    a_Motion->MaintainNames = 0;
    return 1;
}

int geMotion_AddPath(geMotion* a_Motion, gePath* a_Path, const char* a_Name, int32_t* a_Index)
{
    if (a_Motion->Type == GE_MOTION_COMPOUND)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "path added to a compound motion");
        return 0;
    }
    // The name block is created on the first path, so an empty motion that keeps names can grow
    // into a leaf.
    if (a_Motion->MaintainNames && a_Motion->PathNames == nullptr &&
        (a_Motion->PathNames = StrBlock_Create()) == nullptr)
        return 0;
    // An empty motion becomes a leaf here, before the checks below.
    a_Motion->Type = GE_MOTION_LEAF;
    if (a_Motion->MaintainNames && a_Name != nullptr && StrBlock_Find(a_Motion->PathNames, a_Name, nullptr))
    {
        ACTOR_ERROR(ACTOR_ERR_NAME, "duplicate path name");
        return 0;
    }
    // Grows the array by one slot; a count too large for a 32-bit block size fails here, like a
    // failed allocation.
    const uint32_t bytes = ArrayBytes(static_cast<int64_t>(a_Motion->Count) + 1, sizeof(gePath*));
    gePath** paths = bytes != 0 ? static_cast<gePath**>(Mem_Realloc(a_Motion->Paths, bytes)) : nullptr;
    if (paths == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "motion paths");
        return 0;
    }
    a_Motion->Paths = paths;
    // The caller's path is left alone when its name cannot be kept.
    if (a_Motion->MaintainNames)
    {
        // A null name is stored as an empty string so names stay parallel to paths. The checksum
        // is computed again after each name is added, so a written file agrees with
        // LeafConsistent.
        if (!StrBlock_Append(&a_Motion->PathNames, a_Name != nullptr ? a_Name : ""))
            return 0;
        a_Motion->NameChecksum = StrBlock_Checksum(a_Motion->PathNames);
    }
    paths[a_Motion->Count] = a_Path;
    // The motion takes its own reference to the path; the caller keeps and later drops its own.
    gePath_CreateRef(a_Path);
    if (a_Index != nullptr)
        *a_Index = a_Motion->Count;
    a_Motion->Count += 1;
    return 1;
}

gePath* geMotion_GetPath(const geMotion* a_Motion, int32_t a_Index)
{
    if (a_Motion->Type != GE_MOTION_LEAF || !IndexValid(a_Motion, a_Index))
        return nullptr;
    return a_Motion->Paths[a_Index];
}

int32_t geMotion_GetPathCount(const geMotion* a_Motion)
{
    return a_Motion->Type == GE_MOTION_LEAF ? a_Motion->Count : 0;
}

const char* geMotion_GetNameOfPath(const geMotion* a_Motion, int32_t a_Index)
{
    if (a_Motion->Type != GE_MOTION_LEAF || !a_Motion->MaintainNames || !IndexValid(a_Motion, a_Index))
        return nullptr;
    return StrBlock_GetString(a_Motion->PathNames, a_Index);
}

gePath* geMotion_GetPathNamed(const geMotion* a_Motion, const char* a_Name)
{
    int32_t index;
    // The index found in the name block is used straight into Paths, which relies on names and
    // paths staying parallel.
    if (a_Motion->Type != GE_MOTION_LEAF || a_Motion->MaintainNames != 1 || a_Name == nullptr ||
        !StrBlock_Find(a_Motion->PathNames, a_Name, &index))
        return nullptr;
    return a_Motion->Paths[index];
}

int32_t geMotion_GetNameChecksum(const geMotion* a_Motion)
{
    if (a_Motion->Type == GE_MOTION_LEAF)
        return a_Motion->NameChecksum;
    // A compound reports a checksum only when all its sub-motions agree: checksums 17, 17 and 17
    // give 17, while 17 and 5 give 0, as does an empty compound.
    if (a_Motion->Type != GE_MOTION_COMPOUND || a_Motion->Count == 0)
        return 0;
    const int32_t first = geMotion_GetNameChecksum(a_Motion->SubMotions[0].Motion);
    for (int32_t i = 1; i < a_Motion->Count; ++i)
        if (geMotion_GetNameChecksum(a_Motion->SubMotions[i].Motion) != first)
            return 0;
    return first;
}

int geMotion_SampleChannelsByIndex(geMotion* a_Motion, int32_t a_Index, float a_Time, Quat* a_Rotation,
                                   Vec3d* a_Translation)
{
    // Outputs start at identity, so a failed leaf lookup leaves the identity in them.
    Quat_SetIdentity(a_Rotation);
    Vec3d_Clear(a_Translation);
    if (a_Motion->Type == GE_MOTION_LEAF)
    {
        if (!IndexValid(a_Motion, a_Index))
        {
            ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "motion path index");
            return 0;
        }
        gePath_SampleChannels(a_Motion->Paths[a_Index], a_Time, a_Rotation, a_Translation);
        return 1;
    }
    if (a_Motion->Type != GE_MOTION_COMPOUND)
        return 0;
    // The same path index is used in every sub-motion, which is correct only when their name
    // checksums match. The first sub-motion is taken as it is, whatever its blend amount; each
    // later one is blended over the result so far by its own amount at its local time.
    for (int32_t j = 0; j < a_Motion->Count; ++j)
    {
        SubMotion& sub = a_Motion->SubMotions[j];
        const float local = LocalTime(sub, a_Time);
        Quat rotation;
        Vec3d translation;
        if (!geMotion_SampleChannelsByIndex(sub.Motion, a_Index, local, &rotation, &translation))
            return 0;
        if (j == 0)
        {
            *a_Rotation = rotation;
            *a_Translation = translation;
        }
        else
            Blend(a_Rotation, a_Translation, rotation, translation, BlendAmountAtLocal(sub, local));
    }
    return 1;
}

int geMotion_SampleByIndex(geMotion* a_Motion, int32_t a_Index, float a_Time, Xform* a_Xform)
{
    Quat rotation;
    Vec3d translation;
    const int ok = geMotion_SampleChannelsByIndex(a_Motion, a_Index, a_Time, &rotation, &translation);
    // The transform is written whatever the sample returned, identity included.
    ToXform(rotation, translation, a_Xform);
    return ok;
}

int geMotion_SampleChannels(geMotion* a_Motion, const char* a_Name, float a_Time, Quat* a_Rotation,
                            Vec3d* a_Translation)
{
    if (a_Motion->Type == GE_MOTION_LEAF)
    {
        gePath* path = geMotion_GetPathNamed(a_Motion, a_Name);
        if (path == nullptr)
            return 0;
        gePath_SampleChannels(path, a_Time, a_Rotation, a_Translation);
        return 1;
    }
    if (a_Motion->Type != GE_MOTION_COMPOUND)
        return 0;
    if (a_Motion->Count == 0)
    {
        Quat_SetIdentity(a_Rotation);
        Vec3d_Clear(a_Translation);
        return 1;
    }
    // A sub-motion without the named path is skipped, not treated as a failure. The first that has
    // it is taken unblended, so one sub-motion alone gives its own pose even if its blend amount
    // is 0.
    bool found = false;
    for (int32_t j = 0; j < a_Motion->Count; ++j)
    {
        SubMotion& sub = a_Motion->SubMotions[j];
        const float local = LocalTime(sub, a_Time);
        Quat rotation;
        Vec3d translation;
        if (!geMotion_SampleChannels(sub.Motion, a_Name, local, &rotation, &translation))
            continue;
        if (!found)
        {
            *a_Rotation = rotation;
            *a_Translation = translation;
            found = true;
        }
        else
            Blend(a_Rotation, a_Translation, rotation, translation, BlendAmountAtLocal(sub, local));
    }
    // A compound none of whose sub-motions has the name returns 0, while an empty compound returns
    // 1 with the identity.
    return found ? 1 : 0;
}

int geMotion_Sample(geMotion* a_Motion, const char* a_Name, float a_Time, Xform* a_Xform)
{
    Quat rotation;
    Vec3d translation;
    if (!geMotion_SampleChannels(a_Motion, a_Name, a_Time, &rotation, &translation))
        return 0;
    ToXform(rotation, translation, a_Xform);
    return 1;
}

int geMotion_SampleBaseTransform(geMotion* a_Motion, float a_Time, Xform* a_Xform)
{
    if (a_Motion->Type != GE_MOTION_COMPOUND)
        return 0;
    bool found = false;
    Quat rotation;
    Vec3d translation;
    for (int32_t i = 0; i < a_Motion->Count; ++i)
    {
        SubMotion& sub = a_Motion->SubMotions[i];
        const float local = LocalTime(sub, a_Time);
        Xform candidate, own;
        // A nested compound's base transform is combined with this entry's own base when both
        // exist; otherwise either one alone is used, and an entry with neither takes no part. A
        // leaf has no base transform, so the recursion ends there.
        if (geMotion_SampleBaseTransform(sub.Motion, local, &own))
        {
            if (sub.HasBaseTransform)
                Xform_Multiply(&sub.BaseTransform, &own, &candidate);
            else
                candidate = own;
        }
        else if (sub.HasBaseTransform)
            candidate = sub.BaseTransform;
        else
            continue;
        Quat candidateRotation;
        // Blending works on rotation and translation, so any scale or shear in the combined matrix
        // is not carried into the result.
        Quat_FromMatrix(&candidate, &candidateRotation);
        if (!found)
        {
            rotation = candidateRotation;
            translation = candidate.Translation;
            found = true;
        }
        else
            Blend(&rotation, &translation, candidateRotation, candidate.Translation, BlendAmountAtLocal(sub, local));
    }
    if (found)
        ToXform(rotation, translation, a_Xform);
    return found ? 1 : 0;
}

int geMotion_GetTimeExtents(const geMotion* a_Motion, float* a_Start, float* a_End)
{
    bool any = false;
    float start = 0.0f, end = 0.0f;
    // The result is the union of the extents of all paths or sub-motions that report any; an empty
    // motion stops at once and returns 0.
    for (int32_t i = 0; i < a_Motion->Count; ++i)
    {
        float s, e;
        if (a_Motion->Type == GE_MOTION_LEAF)
        {
            if (!gePath_GetTimeExtents(a_Motion->Paths[i], &s, &e))
                continue;
        }
        else if (a_Motion->Type == GE_MOTION_COMPOUND)
        {
            const SubMotion& sub = a_Motion->SubMotions[i];
            float subStart, subEnd;
            if (!geMotion_GetTimeExtents(sub.Motion, &subStart, &subEnd))
                continue;
            // Sub-motion extents are mapped back to outer time. For sub extents 0 to 4, offset 1
            // and scale 2: start 0 + 1 = 1 and end 1 + (4 - 0) / 2 = 3. A negative scale gives an
            // end before the start, so the two are swapped.
            s = subStart + sub.TimeOffset;
            e = sub.TimeOffset + (subEnd - subStart) / sub.TimeScale;
            if (s > e)
            {
                const float swap = s;
                s = e;
                e = swap;
            }
        }
        else
            break;
        // The first extent found is taken as it is; later ones only widen the range.
        start = any && start < s ? start : s;
        end = any && end > e ? end : e;
        any = true;
    }
    if (!any)
        return 0;
    *a_Start = start;
    *a_End = end;
    return 1;
}

// Searches the whole tree of sub-motions, including nested compounds, so a motion can be checked
// for holding another at any depth.
int geMotion_Contains(const geMotion* a_Motion, const geMotion* a_Other)
{
    if (a_Motion == a_Other)
        return 1;
    if (a_Motion->Type != GE_MOTION_COMPOUND)
        return 0;
    for (int32_t i = 0; i < a_Motion->Count; ++i)
        if (geMotion_Contains(a_Motion->SubMotions[i].Motion, a_Other))
            return 1;
    return 0;
}

int geMotion_AppendSubMotion(geMotion* a_Motion, geMotion* a_SubMotion, float a_TimeScale, float a_TimeOffset,
                             float a_Key1Time, float a_Key1Amount, float a_Key2Time, float a_Key2Amount,
                             const Xform* a_BaseTransform, int32_t* a_Index)
{
    if (a_Motion->Type == GE_MOTION_LEAF)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "sub-motion added to a leaf motion");
        return 0;
    }
    // Both motions must keep names alike, and the new sub-motion must not already hold this
    // motion, or the tree would hold a loop and the recursive samplers would never end.
    if (a_SubMotion->MaintainNames != a_Motion->MaintainNames || geMotion_Contains(a_SubMotion, a_Motion))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "sub-motion with other names, or one that would hold itself");
        return 0;
    }
    const uint32_t bytes = ArrayBytes(static_cast<int64_t>(a_Motion->Count) + 1, sizeof(SubMotion));
    if (bytes == 0)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "sub-motions full");
        return 0;
    }
    // The blend path carries the amount in translation x, rising from a_Key1Amount at a_Key1Time
    // to a_Key2Amount at a_Key2Time under Hermite interpolation with zero end slopes; its rotation
    // channel is not read.
    gePath* blend = gePath_Create(GE_PATH_INTERPOLATE_HERMITE_ZERO_DERIV, GE_PATH_INTERPOLATE_SLERP, 0);
    if (blend == nullptr)
        return 0;
    Xform key;
    Xform_SetIdentity(&key);
    Vec3d_Set(&key.Translation, a_Key1Amount, 0.0f, 0.0f);
    bool ok = gePath_AddKey(blend, GE_PATH_TRANSLATION_CHANNEL, a_Key1Time, &key) != 0;
    Vec3d_Set(&key.Translation, a_Key2Amount, 0.0f, 0.0f);
    ok = ok && gePath_AddKey(blend, GE_PATH_TRANSLATION_CHANNEL, a_Key2Time, &key) != 0;
    SubMotion* subs = nullptr;
    if (ok)
    {
        // The array grows only after the blend path is ready, and the path is freed if growing
        // fails, so a failed append leaves the motion as it was.
        subs = static_cast<SubMotion*>(Mem_Realloc(a_Motion->SubMotions, bytes));
        if (subs == nullptr)
            ACTOR_ERROR(ACTOR_ERR_MEMORY, "sub-motions");
    }
    if (subs == nullptr)
    {
        gePath_Destroy(&blend);
        return 0;
    }
    a_Motion->SubMotions = subs;
    // An empty motion becomes a compound only here, once the append has succeeded.
    a_Motion->Type = GE_MOTION_COMPOUND;
    SubMotion& sub = subs[a_Motion->Count];
    sub.TimeScale = a_TimeScale;
    sub.TimeOffset = a_TimeOffset;
    sub.BlendPath = blend;
    sub.HasBaseTransform = a_BaseTransform != nullptr ? 1 : 0;
    if (a_BaseTransform != nullptr)
        sub.BaseTransform = *a_BaseTransform;
    else
        Xform_SetIdentity(&sub.BaseTransform);
    sub.Motion = a_SubMotion;
    // The compound now holds a reference to the sub-motion; geMotion_DropSubMotion and FreeMotion
    // give it back through geMotion_Destroy.
    a_SubMotion->RefCount += 1;
    if (a_Index != nullptr)
        *a_Index = a_Motion->Count;
    a_Motion->Count += 1;
    return 1;
}

int geMotion_DropSubMotion(geMotion* a_Motion, int32_t a_Index)
{
    if (!CompoundIndex(a_Motion, a_Index))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "sub-motion index");
        return 0;
    }
    // The entry is copied before the array closes over it, so its blend path and motion can still
    // be released afterwards.
    SubMotion dropped = a_Motion->SubMotions[a_Index];
    gePath_Destroy(&dropped.BlendPath);
    // Closes the gap: with Count 4 and index 1, the two entries at 2 and 3 move down one place.
    std::memmove(&a_Motion->SubMotions[a_Index], &a_Motion->SubMotions[a_Index + 1],
                 static_cast<size_t>(a_Motion->Count - a_Index - 1) * sizeof(SubMotion));
    a_Motion->Count -= 1;
    if (a_Motion->Count == 0)
    {
        Mem_Free(a_Motion->SubMotions);
        a_Motion->SubMotions = nullptr;
    }
    else
    {
        // If shrinking fails, the larger block stays in use, which still holds every remaining
        // entry.
        SubMotion* subs = static_cast<SubMotion*>(
            Mem_Realloc(a_Motion->SubMotions, ArrayBytes(a_Motion->Count, sizeof(SubMotion))));
        if (subs != nullptr)
            a_Motion->SubMotions = subs;
    }
    // Keeps event iteration on the same sub-motion: with iteration at 3 and index 1 dropped, it
    // moves to 2.
    if (a_Motion->EventSubMotion > a_Index)
        a_Motion->EventSubMotion -= 1;
    // Released last, after the compound no longer lists it.
    geMotion_Destroy(&dropped.Motion);
    return 1;
}

int32_t geMotion_GetSubMotionCount(const geMotion* a_Motion)
{
    return a_Motion->Type == GE_MOTION_COMPOUND ? a_Motion->Count : 0;
}

geMotion* geMotion_GetSubMotion(const geMotion* a_Motion, int32_t a_Index)
{
    return CompoundIndex(a_Motion, a_Index) ? a_Motion->SubMotions[a_Index].Motion : nullptr;
}

geMotion* geMotion_GetSubMotionNamed(const geMotion* a_Motion, const char* a_Name)
{
    if (a_Motion->Type != GE_MOTION_COMPOUND || a_Name == nullptr)
        return nullptr;
    for (int32_t i = 0; i < a_Motion->Count; ++i)
    {
        const char* name = a_Motion->SubMotions[i].Motion->Name;
        if (name != nullptr && std::strcmp(name, a_Name) == 0)
            return a_Motion->SubMotions[i].Motion;
    }
    return nullptr;
}

float geMotion_GetTimeScale(const geMotion* a_Motion, int32_t a_Index)
{
    // A bad index or a non-compound gives the neutral scale 1, just as the offset getter gives 0.
    return CompoundIndex(a_Motion, a_Index) ? a_Motion->SubMotions[a_Index].TimeScale : 1.0f;
}

int geMotion_SetTimeScale(geMotion* a_Motion, int32_t a_Index, float a_TimeScale)
{
    if (!CompoundIndex(a_Motion, a_Index))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "sub-motion index");
        return 0;
    }
    a_Motion->SubMotions[a_Index].TimeScale = a_TimeScale;
    return 1;
}

float geMotion_GetTimeOffset(const geMotion* a_Motion, int32_t a_Index)
{
    return CompoundIndex(a_Motion, a_Index) ? a_Motion->SubMotions[a_Index].TimeOffset : 0.0f;
}

int geMotion_SetTimeOffset(geMotion* a_Motion, int32_t a_Index, float a_TimeOffset)
{
    if (!CompoundIndex(a_Motion, a_Index))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "sub-motion index");
        return 0;
    }
    a_Motion->SubMotions[a_Index].TimeOffset = a_TimeOffset;
    return 1;
}

gePath* geMotion_GetBlendPath(const geMotion* a_Motion, int32_t a_Index)
{
    return CompoundIndex(a_Motion, a_Index) ? a_Motion->SubMotions[a_Index].BlendPath : nullptr;
}

int geMotion_SetBlendPath(geMotion* a_Motion, int32_t a_Index, const gePath* a_Path)
{
    if (!CompoundIndex(a_Motion, a_Index) || a_Path == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "sub-motion index or blend path");
        return 0;
    }
    // The compound keeps its own copy of the given path, made before the old one is destroyed, so
    // a failed copy keeps the old path.
    gePath* copy = gePath_CreateCopy(a_Path);
    if (copy == nullptr)
        return 0;
    gePath_Destroy(&a_Motion->SubMotions[a_Index].BlendPath);
    a_Motion->SubMotions[a_Index].BlendPath = copy;
    return 1;
}

float geMotion_GetBlendAmount(geMotion* a_Motion, int32_t a_Index, float a_Time)
{
    if (!CompoundIndex(a_Motion, a_Index))
        return 0.0f;
    const SubMotion& sub = a_Motion->SubMotions[a_Index];
    return BlendAmountAtLocal(sub, LocalTime(sub, a_Time));
}

const Xform* geMotion_GetBaseTransform(const geMotion* a_Motion, int32_t a_Index)
{
    if (!CompoundIndex(a_Motion, a_Index) || !a_Motion->SubMotions[a_Index].HasBaseTransform)
        return nullptr;
    return &a_Motion->SubMotions[a_Index].BaseTransform;
}

int geMotion_SetBaseTransform(geMotion* a_Motion, int32_t a_Index, const Xform* a_Xform)
{
    if (!CompoundIndex(a_Motion, a_Index))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "sub-motion index");
        return 0;
    }
    SubMotion& sub = a_Motion->SubMotions[a_Index];
    // A null transform only clears the flag; the stored transform is not read again until a new
    // one is set.
    sub.HasBaseTransform = a_Xform != nullptr ? 1 : 0;
    if (a_Xform != nullptr)
        sub.BaseTransform = *a_Xform;
    return 1;
}

int geMotion_InsertEvent(geMotion* a_Motion, float a_Time, const char* a_Text)
{
    if (a_Motion->Type != GE_MOTION_LEAF || a_Text == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "events belong to leaf motions");
        return 0;
    }
    // Event lists exist only on leaves and are created by the first insert.
    if (a_Motion->Events == nullptr && (a_Motion->Events = TKEvents_Create()) == nullptr)
        return 0;
    return TKEvents_Insert(a_Motion->Events, a_Time, a_Text);
}

int geMotion_DeleteEvent(geMotion* a_Motion, float a_Time)
{
    if (a_Motion->Type != GE_MOTION_LEAF || a_Motion->Events == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "no events to delete");
        return 0;
    }
    return TKEvents_Delete(a_Motion->Events, a_Time);
}

int geMotion_GetEventExtents(const geMotion* a_Motion, float* a_First, float* a_Last)
{
    if (a_Motion->Type != GE_MOTION_LEAF || a_Motion->Events == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "no events");
        return 0;
    }
    return TKEvents_GetExtents(a_Motion->Events, a_First, a_Last);
}

void geMotion_SetupEventIterator(geMotion* a_Motion, float a_StartTime, float a_EndTime)
{
    if (a_Motion->Type == GE_MOTION_LEAF)
    {
        if (a_Motion->Events != nullptr)
            TKEvents_SetupIterator(a_Motion->Events, a_StartTime, a_EndTime);
        return;
    }
    if (a_Motion->Type != GE_MOTION_COMPOUND)
        return;
    // Each sub-motion's iterator gets the window mapped into its local time, and iteration
    // restarts at the first sub-motion.
    for (int32_t i = 0; i < a_Motion->Count; ++i)
    {
        const SubMotion& sub = a_Motion->SubMotions[i];
        geMotion_SetupEventIterator(sub.Motion, LocalTime(sub, a_StartTime), LocalTime(sub, a_EndTime));
    }
    a_Motion->EventSubMotion = 0;
}

int geMotion_GetNextEvent(geMotion* a_Motion, float* a_Time, const char** a_Text)
{
    if (a_Motion->Type == GE_MOTION_LEAF)
    {
        if (a_Motion->Events == nullptr)
            return 0;
        return TKEvents_GetNextEvent(a_Motion->Events, a_Time, a_Text);
    }
    if (a_Motion->Type != GE_MOTION_COMPOUND)
        return 0;
    // Drains sub-motions one after another, so a compound returns all events of sub-motion 0, then
    // those of sub-motion 1, and so on, rather than one merged time order. The time comes back as
    // the sub-motion gives it, with no mapping back to outer time done here.
    while (a_Motion->EventSubMotion >= 0 && a_Motion->EventSubMotion < a_Motion->Count)
    {
        if (geMotion_GetNextEvent(a_Motion->SubMotions[a_Motion->EventSubMotion].Motion, a_Time, a_Text))
            return 1;
        a_Motion->EventSubMotion += 1;
    }
    return 0;
}

// The first four bytes choose the reader; the text and binary readers each take the file right
// after the tag.
geMotion* geMotion_CreateFromFile(geVFile* a_File)
{
    uint32_t tag;
    if (!ActorIO::ReadU32(a_File, &tag))
        return FailRead(nullptr, ACTOR_ERR_READ, "motion tag");
    if (tag == kTagText)
        return ReadText(a_File);
    if (tag == kTagBinary)
        return ReadBinary(a_File);
    return FailRead(nullptr, ACTOR_ERR_FORMAT, "unknown motion tag");
}

int geMotion_WriteToFile(geMotion* a_Motion, geVFile* a_File)
{
    const char* name = a_Motion->Name != nullptr ? a_Motion->Name : "";
    // Lines are written in the order ReadText consumes them: NameID, MaintainNames, then the six
    // counted keys, each data block right after its key.
    bool ok = ActorIO::WriteTag(a_File, kTagText) && ActorIO::WriteVersion(a_File, 0, kVersion) &&
              geVFile_Printf(a_File, "%s %s\n", "NameID", name) != 0 &&
              geVFile_Printf(a_File, "%s %d\n", "MaintainNames", a_Motion->MaintainNames) != 0;
    if (ok && a_Motion->Type == GE_MOTION_COMPOUND)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "compound motions cannot be written");
        return 0;
    }
    // An empty motion is written with zero counts: the reader needs all six keys.
    const bool leaf = a_Motion->Type == GE_MOTION_LEAF;
    const bool events = leaf && a_Motion->Events != nullptr;
    const bool names = leaf && a_Motion->MaintainNames && a_Motion->PathNames != nullptr;
    // An empty motion writes a path count of 0 and a checksum of 0, which LeafConsistent accepts
    // for a leaf without paths.
    ok = ok && geVFile_Printf(a_File, "%s %d\n", "PathCount", a_Motion->Count) != 0 &&
         geVFile_Printf(a_File, "%s %d\n", "NameChecksum", leaf ? a_Motion->NameChecksum : 0) != 0 &&
         geVFile_Printf(a_File, "%s %d\n", "Events", events ? 1 : 0) != 0;
    if (ok && events)
        ok = TKEvents_WriteToFile(a_Motion->Events, a_File) != 0;
    ok = ok && geVFile_Printf(a_File, "%s %d\n", "NameArray", names ? 1 : 0) != 0;
    if (ok && names)
        ok = StrBlock_WriteToFile(a_Motion->PathNames, a_File) != 0;
    ok = ok && geVFile_Printf(a_File, "%s %d\n", "PathArray", a_Motion->Count) != 0;
    for (int32_t i = 0; ok && leaf && i < a_Motion->Count; ++i)
        ok = gePath_WriteToFile(a_Motion->Paths[i], a_File) != 0;
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "motion");
    return ok ? 1 : 0;
}

int geMotion_WriteToBinaryFile(geMotion* a_Motion, geVFile* a_File)
{
    // The length includes the terminating zero, which ReadBinary requires as the name's last byte;
    // a motion without a name writes length 0 and no bytes.
    const size_t nameLength = a_Motion->Name != nullptr ? std::strlen(a_Motion->Name) + 1 : 0;
    if (nameLength > kMaxNameLength)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "motion name too long");
        return 0;
    }
    // Packs the word ReadBinary unpacks: length in bits 0 to 15, names flag in bit 16, type in
    // bits 24 to 31.
    const uint32_t word = static_cast<uint32_t>(nameLength) | (a_Motion->MaintainNames ? 1u << 16 : 0u) |
                          static_cast<uint32_t>(a_Motion->Type) << 24;
    bool ok = ActorIO::WriteTag(a_File, kTagBinary) && ActorIO::WriteI32(a_File, kBinaryVersion) &&
              ActorIO::WriteU32(a_File, word) &&
              ActorIO::WriteBytes(a_File, a_Motion->Name, static_cast<int64_t>(nameLength));
    if (ok && a_Motion->Type == GE_MOTION_COMPOUND)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "compound motions cannot be written");
        return 0;
    }
    if (ok && a_Motion->Type == GE_MOTION_LEAF)
    {
        const bool events = a_Motion->Events != nullptr;
        const bool names = a_Motion->MaintainNames && a_Motion->PathNames != nullptr;
        // The leaf header is the path count, the checksum and the flags (1 for events, 2 for
        // names), and the blocks follow in the order ReadBinary reads them.
        ok = ActorIO::WriteI32(a_File, a_Motion->Count) && ActorIO::WriteI32(a_File, a_Motion->NameChecksum) &&
             ActorIO::WriteU32(a_File, (events ? 1u : 0u) | (names ? 2u : 0u));
        if (ok && events)
            ok = TKEvents_WriteToBinaryFile(a_Motion->Events, a_File) != 0;
        if (ok && names)
            ok = StrBlock_WriteToBinaryFile(a_Motion->PathNames, a_File) != 0;
        for (int32_t i = 0; ok && i < a_Motion->Count; ++i)
            ok = gePath_WriteToBinaryFile(a_Motion->Paths[i], a_File) != 0;
    }
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "binary motion");
    return ok ? 1 : 0;
}
