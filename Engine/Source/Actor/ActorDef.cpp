// Actor definitions and the actor file. The header's motion count is
// checked before anything is allocated for it.
#include "ActorDef.h"

#include "ActorFileIO.h"
#include "Body.h"
#include "Engine/Mem.h"
#include "Motion.h"

#include <cstdio>
#include <cstring>

// Holds an actor definition, made of an optional body and an owned array of motions. It is read
// from and written to a packed file system holding a "Header" file, an optional "Body" file and a
// "Motions" directory whose entries are named by decimal index. Reading checks the header's tag,
// version and motion count before allocating anything for motions. A partly built definition is
// freed through the same Free that final destruction uses. Reference counting mirrors the actor's,
// and a self-pointer tells live definitions from freed ones.
struct geActorDef
{
    // Null when the header's body flag is 0; Free destroys whatever body is set.
    geBody* Body;
    // Matches the allocated length of MotionArray; it is set only after the array exists, so Free
    // never indexes a missing array.
    int32_t MotionCount;
    geMotion** MotionArray;
    // Extra references; each actor created from the definition holds one, and SetBody refuses
    // while any are held.
    int32_t RefCount;
    // Points at the definition itself while it is live; Free clears it before releasing the
    // memory.
    geActorDef* ValidityCheck;
};

namespace
{
// Written by WriteToFile and required exactly by ReadHeader.
constexpr int32_t kVersion = 241;
const uint32_t kTag = ActorIO::Tag("ACTR");

// Raised by Create and lowered by Free.
int g_LiveDefinitions = 0;
int g_DefinitionReferences = 0;

void Free(geActorDef* a_Def)
{
    geBody_Destroy(&a_Def->Body);
    for (int32_t i = 0; i < a_Def->MotionCount; ++i)
        if (a_Def->MotionArray[i] != nullptr)
            geMotion_Destroy(&a_Def->MotionArray[i]);
    if (a_Def->MotionArray != nullptr)
        Mem_Free(a_Def->MotionArray);
    a_Def->ValidityCheck = nullptr;
    Mem_Free(a_Def);
    g_LiveDefinitions -= 1;
}

bool ReadHeader(geVFile* a_System, int32_t* a_HasBody, int32_t* a_MotionCount)
{
    geVFile* header = geVFile_Open(a_System, "Header", VFILE_OPEN_READONLY);
    if (header == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "actor file without \"Header\"");
        return false;
    }
    uint32_t tag = 0;
    int32_t version = 0;
    // Fields are read in the order tag, version, body flag, motion count. The header is closed
    // before they are checked, and only the first failing check is logged.
    const bool read = ActorIO::ReadU32(header, &tag) && ActorIO::ReadI32(header, &version) &&
                      ActorIO::ReadI32(header, a_HasBody) && ActorIO::ReadI32(header, a_MotionCount);
    geVFile_Close(header);
    if (!read)
        ACTOR_ERROR(ACTOR_ERR_READ, "actor header");
    else if (tag != kTag)
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "actor tag");
    else if (version != kVersion)
        ACTOR_ERROR(ACTOR_ERR_VERSION, "actor version");
    else if (*a_MotionCount < 0 || *a_MotionCount > GE_ACTORDEF_MAX_MOTIONS)
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "actor motion count");
    else
        return true;
    return false;
}

bool ReadBody(geVFile* a_System, geActorDef* a_Def)
{
    geVFile* file = geVFile_Open(a_System, "Body", VFILE_OPEN_READONLY);
    if (file == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "actor file without \"Body\"");
        return false;
    }
    geBody* body = geBody_CreateFromFile(file);
    // The file is closed whether or not the body was built; a null body fails the read.
    geVFile_Close(file);
    if (body == nullptr)
        return false;
    a_Def->Body = body;
    return true;
}

bool ReadMotions(geVFile* a_System, geActorDef* a_Def, int32_t a_Count)
{
    // The directory must exist even when the count is 0; in that case nothing is allocated and
    // true is returned.
    geVFile* directory = geVFile_Open(a_System, "Motions", VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
    if (directory == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "actor file without \"Motions\"");
        return false;
    }
    bool ok = true;
    if (a_Count > 0)
    {
        // The cleared allocation leaves every slot null until its motion is read, which Free
        // relies on if reading stops.
        a_Def->MotionArray = static_cast<geMotion**>(
            Mem_AllocateClear(static_cast<uint32_t>(a_Count) * static_cast<uint32_t>(sizeof(geMotion*))));
        if (a_Def->MotionArray == nullptr)
        {
            ACTOR_ERROR(ACTOR_ERR_MEMORY, "actor motions");
            ok = false;
        }
        else
            a_Def->MotionCount = a_Count;
    }
    for (int32_t i = 0; ok && i < a_Count; ++i)
    {
        char name[16];
        // Entries are named "0", "1" and so on by index; 16 bytes hold any int32 in decimal.
        std::snprintf(name, sizeof name, "%d", i);
        geVFile* entry = geVFile_Open(directory, name, VFILE_OPEN_READONLY);
        if (entry == nullptr)
        {
            ACTOR_ERROR(ACTOR_ERR_FORMAT, "actor motion missing");
            ok = false;
            break;
        }
        a_Def->MotionArray[i] = geMotion_CreateFromFile(entry);
        geVFile_Close(entry);
        // A null motion stops the loop and leaves the later slots null.
        ok = a_Def->MotionArray[i] != nullptr;
    }
    geVFile_Close(directory);
    return ok;
}
} // namespace

geActorDef* geActorDef_Create(void)
{
    geActorDef* def = static_cast<geActorDef*>(Mem_AllocateClear(sizeof(geActorDef)));
    if (def == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "actor definition");
        return nullptr;
    }
    def->ValidityCheck = def;
    g_LiveDefinitions += 1;
    return def;
}

geActorDef* geActorDef_CreateFromFile(geVFile* a_File)
{
    geVFile* system = geVFile_OpenNewSystem(a_File, VFILE_TYPE_PACKED, nullptr, nullptr,
                                            VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
    if (system == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "actor file is no packed file");
        return nullptr;
    }
    int32_t hasBody = 0, motionCount = 0;
    geActorDef* def = nullptr;
    // The chain stops at the first failure. The definition is made only after the header passes,
    // and the body is read only when its flag is non-zero.
    bool ok = ReadHeader(system, &hasBody, &motionCount) && (def = geActorDef_Create()) != nullptr;
    ok = ok && (hasBody == 0 || ReadBody(system, def));
    ok = ok && ReadMotions(system, def, motionCount);
    geVFile_Close(system);
    if (!ok)
    {
        // Free rather than Destroy, because the new definition has no references and Free also
        // releases whatever was already read.
        if (def != nullptr)
            Free(def);
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "actor file");
        return nullptr;
    }
    return def;
}

int geActorDef_WriteToFile(const geActorDef* a_Def, geVFile* a_File)
{
    geVFile* system = geVFile_OpenNewSystem(a_File, VFILE_TYPE_PACKED, nullptr, nullptr,
                                            VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    if (system == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_WRITE, "actor file");
        return 0;
    }
    bool ok = false;
    geVFile* header = geVFile_Open(system, "Header", VFILE_OPEN_CREATE);
    if (header != nullptr)
    {
        // Same field order as ReadHeader; the body flag is 1 or 0 depending on whether a body is
        // set.
        ok = ActorIO::WriteTag(header, kTag) && ActorIO::WriteI32(header, kVersion) &&
             ActorIO::WriteI32(header, a_Def->Body != nullptr ? 1 : 0) && ActorIO::WriteI32(header, a_Def->MotionCount);
        // The close sits left of &&, so it runs even after a failed write, and a failed close also
        // fails the whole write.
        ok = geVFile_Close(header) && ok;
    }
    if (ok && a_Def->Body != nullptr)
    {
        geVFile* body = geVFile_Open(system, "Body", VFILE_OPEN_CREATE);
        ok = body != nullptr && geBody_WriteToFile(a_Def->Body, body);
        if (body != nullptr)
            ok = geVFile_Close(body) && ok;
    }
    // The Motions directory is written even with no motions, because the reader requires it.
    geVFile* directory =
        ok ? geVFile_Open(system, "Motions", VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY) : nullptr;
    ok = ok && directory != nullptr;
    for (int32_t i = 0; ok && i < a_Def->MotionCount; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "%d", i);
        geVFile* entry = geVFile_Open(directory, name, VFILE_OPEN_CREATE);
        ok = entry != nullptr && geMotion_WriteToBinaryFile(a_Def->MotionArray[i], entry);
        if (entry != nullptr)
            ok = geVFile_Close(entry) && ok;
    }
    if (directory != nullptr)
        ok = geVFile_Close(directory) && ok;
    ok = geVFile_Close(system) && ok;
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "actor file");
    return ok ? 1 : 0;
}

int geActorDef_IsValid(const geActorDef* a_Def)
{
    // A live definition points at itself, and Free clears that pointer.
    return a_Def != nullptr && a_Def->ValidityCheck == a_Def ? 1 : 0;
}

int geActorDef_AddRef(geActorDef* a_Def)
{
    a_Def->RefCount += 1;
    g_DefinitionReferences += 1;
    return 1;
}

int geActorDef_Destroy(geActorDef** a_Def)
{
    if (a_Def == nullptr || *a_Def == nullptr)
        return 0;
    geActorDef* def = *a_Def;
    // Example: after two AddRef calls, the first two Destroy calls return 0, and the third frees
    // the definition, clears the handle and returns 1.
    if (def->RefCount > 0)
    {
        def->RefCount -= 1;
        g_DefinitionReferences -= 1;
        return 0;
    }
    Free(def);
    *a_Def = nullptr;
    return 1;
}

int geActorDef_SetBody(geActorDef* a_Def, geBody* a_Body)
{
    // Refused while referenced, because actors built their pose joints from the current body.
    if (a_Def->RefCount > 0)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "body of a referenced actor definition");
        return 0;
    }
    // Passing the current body again keeps it; any other body replaces and destroys the old one,
    // and the definition owns the new one from then on.
    if (a_Def->Body != a_Body)
        geBody_Destroy(&a_Def->Body);
    a_Def->Body = a_Body;
    return 1;
}

int geActorDef_AddMotion(geActorDef* a_Def, geMotion* a_Motion, int* a_Count)
{
    if (a_Def->MotionCount >= GE_ACTORDEF_MAX_MOTIONS)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "too many motions");
        return 0;
    }
    // Grows the array by one slot per call; on failure the old array and count stay as they were,
    // and the definition owns each motion added.
    geMotion** motions = static_cast<geMotion**>(Mem_Realloc(
        a_Def->MotionArray, static_cast<uint32_t>(a_Def->MotionCount + 1) * static_cast<uint32_t>(sizeof(geMotion*))));
    if (motions == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "actor motions");
        return 0;
    }
    a_Def->MotionArray = motions;
    motions[a_Def->MotionCount] = a_Motion;
    a_Def->MotionCount += 1;
    // a_Count is optional and receives the new count.
    if (a_Count != nullptr)
        *a_Count = a_Def->MotionCount;
    return 1;
}

geBody* geActorDef_GetBody(const geActorDef* a_Def)
{
    return a_Def->Body;
}

int geActorDef_GetMotionCount(const geActorDef* a_Def)
{
    return a_Def->MotionCount;
}

geMotion* geActorDef_GetMotionByIndex(const geActorDef* a_Def, int a_Index)
{
    // An out-of-range index gives null.
    return a_Index >= 0 && a_Index < a_Def->MotionCount ? a_Def->MotionArray[a_Index] : nullptr;
}

const char* geActorDef_GetMotionName(const geActorDef* a_Def, int a_Index)
{
    geMotion* motion = geActorDef_GetMotionByIndex(a_Def, a_Index);
    return motion != nullptr ? geMotion_GetName(motion) : nullptr;
}

geMotion* geActorDef_GetMotionByName(const geActorDef* a_Def, const char* a_Name)
{
    if (a_Name == nullptr)
        return nullptr;
    // Returns the first exact match in index order; motions without a name are skipped, and a null
    // name gives null.
    for (int32_t i = 0; i < a_Def->MotionCount; ++i)
    {
        const char* name = geMotion_GetName(a_Def->MotionArray[i]);
        if (name != nullptr && std::strcmp(name, a_Name) == 0)
            return a_Def->MotionArray[i];
    }
    return nullptr;
}

int geActorDef_HasBone(const geActorDef* a_Def, const char* a_Name)
{
    int index, parent;
    Xform attachment;
    // Gives 0 when the definition has no body.
    return a_Def->Body != nullptr && geBody_GetBoneByName(a_Def->Body, a_Name, &index, &attachment, &parent) ? 1 : 0;
}
