// The virtual-file front end: the registry of file-system types, handles
// and their search chains. It forwards every operation to the handle's type
// and, as its types do, reports failure by its result only.
#include "VFile.h"

#include "Mem.h"
#include "VFileTypes.h"

#include <cstdio>
#include <cstring>

// One entry of a search chain. Chains are shared: a handle opened in another starts with its own
// link and then points into the parent's chain, so one link can be reached from several handles.
struct VFile_SearchLink
{
    geVFile* Handle;
    VFile_SearchLink* Next;
    VFile_SearchLink* NextAdded; // links geVFile_AddPath made for this handle
};

struct geVFile
{
    // For a system handle, this is its 1-based type number.
    uint32_t SystemType; // 0 for a handle made by geVFile_Open
    const VFile_SystemOps* Ops;
    // Whatever the file-system type returned when opening; every call passes it back to the same
    // Ops.
    void* Own;
    // The handle in which geVFile_Open found or created the file.
    geVFile* Context;
    VFile_SearchLink* SearchList;
    geVFile* BaseFile; // opened by geVFile_OpenNewSystem itself, closed with the handle
    VFile_SearchLink* OwnLink;
    // Links made for this handle other than OwnLink, chained through NextAdded and freed when the
    // handle closes.
    VFile_SearchLink* AddedLinks;
};

namespace
{
// The registered types in order; type number n is entry n - 1.
const VFile_SystemOps** s_Systems = nullptr;
uint32_t s_SystemCount = 0;
bool s_BuiltInsRegistered = false;

// Grows the table by one entry per call, up to 1024 types. The new type number is the count after
// adding, so the first type is 1. The first call passes a null table, which Mem_Realloc treats as
// a plain allocation.
bool Append(const VFile_SystemOps* a_Ops, uint32_t* a_Type)
{
    if (a_Ops == nullptr || s_SystemCount >= 1024)
        return false;
    const VFile_SystemOps** systems = static_cast<const VFile_SystemOps**>(
        Mem_Realloc(s_Systems, sizeof(VFile_SystemOps*) * (s_SystemCount + 1)));
    if (systems == nullptr)
        return false;
    s_Systems = systems;
    s_Systems[s_SystemCount++] = a_Ops;
    *a_Type = s_SystemCount;
    return true;
}

// Registers the three built-in types on first use and fails unless they get exactly the type
// numbers their constants name. After success, later calls return at once.
bool RegisterBuiltIns()
{
    if (s_BuiltInsRegistered)
        return true;
    uint32_t type = 0;
    if (!Append(VFilePlain_Ops(), &type) || type != VFILE_TYPE_PLAIN)
        return false;
    if (!Append(VFileMemory_Ops(), &type) || type != VFILE_TYPE_MEMORY)
        return false;
    if (!Append(VFilePacked_Ops(), &type) || type != VFILE_TYPE_PACKED)
        return false;
    s_BuiltInsRegistered = true;
    return true;
}

// A directory open needs no access mode. Otherwise exactly one of read-only, update and create
// must be set, so read-only together with create is refused.
bool FlagsValid(uint32_t a_Flags)
{
    if (a_Flags & VFILE_OPEN_DIRECTORY)
        return true;
    const uint32_t access = a_Flags & (VFILE_OPEN_READONLY | VFILE_OPEN_UPDATE | VFILE_OPEN_CREATE);
    return access == VFILE_OPEN_READONLY || access == VFILE_OPEN_UPDATE ||
           access == VFILE_OPEN_CREATE;
}

// Every handle gets one search link of its own, naming itself, at the front of its chain, followed
// by a_Tail. OwnLink keeps that link so it can be freed on close.
geVFile* NewHandle(uint32_t a_Type, const VFile_SystemOps* a_Ops, void* a_Own,
                   geVFile* a_Context, VFile_SearchLink* a_Tail)
{
    geVFile* handle = static_cast<geVFile*>(Mem_AllocateClear(sizeof(geVFile)));
    if (handle == nullptr)
        return nullptr;
    VFile_SearchLink* link =
        static_cast<VFile_SearchLink*>(Mem_AllocateClear(sizeof(VFile_SearchLink)));
    if (link == nullptr)
    {
        Mem_Free(handle);
        return nullptr;
    }
    link->Handle = handle;
    link->Next = a_Tail;
    handle->SystemType = a_Type;
    handle->Ops = a_Ops;
    handle->Own = a_Own;
    handle->Context = a_Context;
    handle->SearchList = link;
    handle->OwnLink = link;
    return handle;
}
// Frees links listed through NextAdded.
void FreeLinks(VFile_SearchLink* a_Links)
{
    while (a_Links != nullptr)
    {
        VFile_SearchLink* next = a_Links->NextAdded;
        Mem_Free(a_Links);
        a_Links = next;
    }
}

// Copies a chain into new links; a_Made lists them (through NextAdded) for freeing.
bool CopyChain(const VFile_SearchLink* a_From, VFile_SearchLink** a_First,
               VFile_SearchLink** a_Last, VFile_SearchLink** a_Made)
{
    // Each new link copies only the handle pointer. The copies keep the order of a_From and are
    // joined through Next after *a_Last.
    for (const VFile_SearchLink* link = a_From; link != nullptr; link = link->Next)
    {
        VFile_SearchLink* copy =
            static_cast<VFile_SearchLink*>(Mem_AllocateClear(sizeof(VFile_SearchLink)));
        if (copy == nullptr)
        {
            // On failure, everything listed in *a_Made is freed and the list is cleared.
            FreeLinks(*a_Made);
            *a_Made = nullptr;
            return false;
        }
        copy->Handle = link->Handle;
        copy->NextAdded = *a_Made;
        *a_Made = copy;
        if (*a_Last == nullptr)
            *a_First = copy;
        else
            (*a_Last)->Next = copy;
        *a_Last = copy;
    }
    return true;
}

// The handle takes the links over: they are freed when it closes.
void Adopt(geVFile* a_Handle, VFile_SearchLink* a_Made)
{
    if (a_Made == nullptr)
        return;
    // Walks to the end of the made list and splices it in front of the handle's AddedLinks.
    VFile_SearchLink* tail = a_Made;
    while (tail->NextAdded != nullptr)
        tail = tail->NextAdded;
    tail->NextAdded = a_Handle->AddedLinks;
    a_Handle->AddedLinks = a_Made;
}

// A link belongs to the handle when it is the handle's own link or one it added. Any other link in
// the chain belongs to the handle it was opened in.
bool Owns(const geVFile* a_Handle, const VFile_SearchLink* a_Link)
{
    if (a_Link == a_Handle->OwnLink)
        return true;
    for (const VFile_SearchLink* link = a_Handle->AddedLinks; link != nullptr; link = link->NextAdded)
        if (link == a_Link)
            return true;
    return false;
}
} // namespace

int geVFile_RegisterFileSystem(const VFile_SystemOps* a_Ops, uint32_t* a_Type)
{
    if (!RegisterBuiltIns() || a_Type == nullptr)
        return 0;
    return Append(a_Ops, a_Type) ? 1 : 0;
}

geVFile* geVFile_OpenNewSystem(geVFile* a_Base, uint32_t a_Type, const char* a_Name,
                               void* a_Context, uint32_t a_Flags)
{
    if (!RegisterBuiltIns() || a_Type == 0 || a_Type > s_SystemCount || !FlagsValid(a_Flags))
        return nullptr;
    geVFile* ownBase = nullptr;
    // A packed system with no base first opens the named file as a plain file, dropping the
    // directory flag for that open. The packed type then gets a null name, because the base file
    // already stands for the file.
    if (a_Base == nullptr && a_Type == VFILE_TYPE_PACKED)
    {
        ownBase = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, a_Name, nullptr,
                                        a_Flags & ~VFILE_OPEN_DIRECTORY);
        if (ownBase == nullptr)
            return nullptr;
        a_Base = ownBase;
        a_Name = nullptr;
    }
    const VFile_SystemOps* ops = s_Systems[a_Type - 1];
    void* own = ops->OpenNewSystem(a_Base, a_Name, a_Context, a_Flags);
    // Failures undo in reverse order: first the type's object, then the plain base file opened for
    // it.
    if (own == nullptr)
    {
        if (ownBase != nullptr)
            geVFile_Close(ownBase);
        return nullptr;
    }
    geVFile* handle = NewHandle(a_Type, ops, own, nullptr, nullptr);
    if (handle == nullptr)
    {
        ops->Close(own);
        if (ownBase != nullptr)
            geVFile_Close(ownBase);
        return nullptr;
    }
    handle->BaseFile = ownBase;
    return handle;
}

geVFile* geVFile_Open(geVFile* a_Handle, const char* a_Name, uint32_t a_Flags)
{
    if (a_Handle == nullptr || a_Name == nullptr || !FlagsValid(a_Flags) ||
        a_Handle->SearchList == nullptr)
        return nullptr;
    geVFile* where = nullptr;
    // A create happens in a_Handle itself. Any other open goes to the first handle along the chain
    // whose type reports the name as present, so earlier links win.
    if (a_Flags & VFILE_OPEN_CREATE)
    {
        where = a_Handle;
    }
    else
    {
        for (VFile_SearchLink* link = a_Handle->SearchList; link != nullptr; link = link->Next)
        {
            geVFile* candidate = link->Handle;
            if (candidate->Ops->FileExists(candidate, candidate->Own, a_Name))
            {
                where = candidate;
                break;
            }
        }
        if (where == nullptr)
            return nullptr;
    }
    void* own = where->Ops->Open(where, where->Own, a_Name, nullptr, a_Flags);
    if (own == nullptr)
        return nullptr;
    // The new handle's chain is its own link followed by a_Handle's chain, which is shared rather
    // than copied; Context records where the file was found.
    geVFile* handle = NewHandle(0, where->Ops, own, where, a_Handle->SearchList);
    if (handle == nullptr)
    {
        where->Ops->Close(own);
        return nullptr;
    }
    return handle;
}

int geVFile_Close(geVFile* a_Handle)
{
    if (a_Handle == nullptr)
        return 0;
    // Closes the type's object first, then the base file opened for it, then frees only the links
    // this handle made. Links shared with other handles are left in place.
    a_Handle->Ops->Close(a_Handle->Own);
    if (a_Handle->BaseFile != nullptr)
        geVFile_Close(a_Handle->BaseFile);
    FreeLinks(a_Handle->AddedLinks);
    Mem_Free(a_Handle->OwnLink);
    Mem_Free(a_Handle);
    return 1;
}

geVFile* geVFile_GetContext(const geVFile* a_Handle)
{
    return a_Handle != nullptr ? a_Handle->Context : nullptr;
}

int geVFile_AddPath(geVFile* a_Handle, const geVFile* a_Other, int a_Append)
{
    if (a_Handle == nullptr || a_Other == nullptr)
        return 0;
    VFile_SearchLink *first = nullptr, *last = nullptr, *made = nullptr;
    // The copies name the same handles as a_Other's chain. An empty chain leaves nothing to add
    // and counts as success.
    if (!CopyChain(a_Other->SearchList, &first, &last, &made))
        return 0;
    if (first == nullptr)
        return 1;
    if (a_Append)
    {
        // Links shared with the handle this one was opened in are copied
        // first, so that appending never changes another handle's chain.
        VFile_SearchLink** slot = &a_Handle->SearchList;
        // Steps past the links this handle made itself; the first link it does not own starts the
        // part shared with its parent. For example, a handle opened in D has the chain [own, D's
        // own, ...]: D's links are copied into this handle, and the new links are then hung after
        // those copies.
        while (*slot != nullptr && Owns(a_Handle, *slot))
            slot = &(*slot)->Next;
        if (*slot != nullptr)
        {
            VFile_SearchLink *sharedFirst = nullptr, *sharedLast = nullptr, *sharedMade = nullptr;
            if (!CopyChain(*slot, &sharedFirst, &sharedLast, &sharedMade))
            {
                FreeLinks(made);
                return 0;
            }
            *slot = sharedFirst;
            Adopt(a_Handle, sharedMade);
            slot = &sharedLast->Next;
        }
        *slot = first;
    }
    else
    {
        // Prepending needs no extra copies, because only the Next fields of the new links change.
        last->Next = a_Handle->SearchList;
        a_Handle->SearchList = first;
    }
    // Both routes end here, so the handle owns the new links and frees them when it closes.
    Adopt(a_Handle, made);
    return 1;
}

// Unlike geVFile_Open, this call and the ones below go to a_Handle's own type and do not search
// its chain.
int geVFile_DeleteFile(geVFile* a_Handle, const char* a_Name)
{
    if (a_Handle == nullptr || a_Name == nullptr)
        return 0;
    return a_Handle->Ops->DeleteFile(a_Handle, a_Handle->Own, a_Name);
}

int geVFile_RenameFile(geVFile* a_Handle, const char* a_Old, const char* a_New)
{
    if (a_Handle == nullptr || a_Old == nullptr || a_New == nullptr)
        return 0;
    return a_Handle->Ops->RenameFile(a_Handle, a_Handle->Own, a_Old, a_New);
}

int geVFile_FileExists(geVFile* a_Handle, const char* a_Name)
{
    if (a_Handle == nullptr || a_Name == nullptr)
        return 0;
    return a_Handle->Ops->FileExists(a_Handle, a_Handle->Own, a_Name);
}

int geVFile_Read(geVFile* a_Handle, void* a_Buffer, int32_t a_Count)
{
    // A zero count succeeds before anything else is checked, even with a null handle or buffer.
    if (a_Count == 0)
        return 1;
    if (a_Handle == nullptr || a_Buffer == nullptr || a_Count < 0)
        return 0;
    return a_Handle->Ops->Read(a_Handle->Own, a_Buffer, a_Count);
}

int geVFile_Write(geVFile* a_Handle, const void* a_Buffer, int32_t a_Count)
{
    if (a_Count == 0)
        return 1;
    if (a_Handle == nullptr || a_Buffer == nullptr || a_Count < 0)
        return 0;
    return a_Handle->Ops->Write(a_Handle->Own, a_Buffer, a_Count);
}

int geVFile_ReadLine(geVFile* a_Handle, char* a_Buffer, int32_t a_BufferSize)
{
    if (a_BufferSize <= 0 || a_Handle == nullptr || a_Buffer == nullptr)
        return 0;
    return a_Handle->Ops->ReadLine(a_Handle->Own, a_Buffer, a_BufferSize);
}

int geVFile_Seek(geVFile* a_Handle, int32_t a_Offset, int a_Origin)
{
    return a_Handle != nullptr ? a_Handle->Ops->Seek(a_Handle->Own, a_Offset, a_Origin) : 0;
}

int geVFile_EOF(geVFile* a_Handle)
{
    return a_Handle != nullptr ? a_Handle->Ops->EndOfFile(a_Handle->Own) : 0;
}

int geVFile_Tell(geVFile* a_Handle, int32_t* a_Position)
{
    if (a_Handle == nullptr || a_Position == nullptr)
        return 0;
    return a_Handle->Ops->Tell(a_Handle->Own, a_Position);
}

int geVFile_Size(geVFile* a_Handle, int32_t* a_Size)
{
    if (a_Handle == nullptr || a_Size == nullptr)
        return 0;
    return a_Handle->Ops->Size(a_Handle->Own, a_Size);
}

int geVFile_GetProperties(geVFile* a_Handle, VFile_FileInfo* a_Info)
{
    if (a_Handle == nullptr || a_Info == nullptr)
        return 0;
    return a_Handle->Ops->GetProperties(a_Handle->Own, a_Info);
}

int geVFile_SetSize(geVFile* a_Handle, int32_t a_Size)
{
    return a_Handle != nullptr ? a_Handle->Ops->SetSize(a_Handle->Own, a_Size) : 0;
}

int geVFile_SetAttributes(geVFile* a_Handle, uint32_t a_Attributes)
{
    return a_Handle != nullptr ? a_Handle->Ops->SetAttributes(a_Handle->Own, a_Attributes) : 0;
}

int geVFile_SetTime(geVFile* a_Handle, const VFile_Time* a_Time)
{
    if (a_Handle == nullptr || a_Time == nullptr)
        return 0;
    return a_Handle->Ops->SetTime(a_Handle->Own, a_Time);
}

int geVFile_SetHints(geVFile* a_Handle, const VFile_Hints* a_Hints)
{
    if (a_Handle == nullptr || a_Hints == nullptr)
        return 0;
    return a_Handle->Ops->SetHints(a_Handle->Own, a_Hints);
}

int geVFile_UpdateContext(geVFile* a_Handle, void* a_Context, int32_t a_ContextSize)
{
    if (a_Handle == nullptr || a_Context == nullptr)
        return 0;
    return a_Handle->Ops->UpdateContext(a_Handle, a_Handle->Own, a_Context, a_ContextSize);
}

int geVFile_Printf(geVFile* a_Handle, const char* a_Format, ...)
{
    if (a_Handle == nullptr || a_Format == nullptr)
        return 0;
    char buffer[VFILE_PRINTF_SIZE];
    va_list args;
    va_start(args, a_Format);
    // vsnprintf returns the full length the text needs. A result at or past the buffer size means
    // the text was cut short, and then nothing is written.
    const int length = std::vsnprintf(buffer, sizeof buffer, a_Format, args);
    va_end(args);
    if (length < 0 || length >= VFILE_PRINTF_SIZE)
        return 0;
    return geVFile_Write(a_Handle, buffer, length);
}

VFile_Finder* geVFile_CreateFinder(geVFile* a_Handle, const char* a_Pattern)
{
    if (a_Handle == nullptr || a_Pattern == nullptr)
        return nullptr;
    VFile_Finder* finder = static_cast<VFile_Finder*>(Mem_AllocateClear(sizeof(VFile_Finder)));
    if (finder == nullptr)
        return nullptr;
    // The finder keeps the type's Ops, so the later finder calls work without the handle.
    finder->Ops = a_Handle->Ops;
    finder->Finder = a_Handle->Ops->FinderCreate(a_Handle, a_Handle->Own, a_Pattern);
    if (finder->Finder == nullptr)
    {
        Mem_Free(finder);
        return nullptr;
    }
    return finder;
}

int geVFile_FinderGetNextFile(VFile_Finder* a_Finder)
{
    return a_Finder != nullptr ? a_Finder->Ops->FinderNext(a_Finder->Finder) : 0;
}

int geVFile_FinderGetProperties(const VFile_Finder* a_Finder, VFile_FileInfo* a_Info)
{
    if (a_Finder == nullptr || a_Info == nullptr)
        return 0;
    return a_Finder->Ops->FinderProperties(a_Finder->Finder, a_Info);
}

void geVFile_DestroyFinder(VFile_Finder* a_Finder)
{
    if (a_Finder == nullptr)
        return;
    a_Finder->Ops->FinderDestroy(a_Finder->Finder);
    Mem_Free(a_Finder);
}

// Copies the whole struct.
void VFile_CopyTime(const VFile_Time* a_Source, VFile_Time* a_Destination)
{
    *a_Destination = *a_Source;
}
