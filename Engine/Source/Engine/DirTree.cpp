// Directory trees of packed files. Loading, writing and destroying walk the
// tree without recursion, so a deep or long tree from a file cannot exhaust
// the stack; the loader reads the whole block first and parses it with a
// bounded reader.
#include "DirTree.h"

#include "File/PlatformPath.h"
#include "Mem.h"

#include <cstring>

namespace
{
// Marker that ends a child list or sibling chain; any other marker value begins an entry record,
// and the writer uses 0.
constexpr uint32_t kEntryNone = 0xFFFFFFFFu;
// Longest name, extension or folder text a finder keeps; each buffer holds one more byte for the
// terminator.
constexpr size_t kPatternMax = 255;

char LowerAscii(char a_C)
{
    return (a_C >= 'A' && a_C <= 'Z') ? static_cast<char>(a_C - 'A' + 'a') : a_C;
}

bool IsSeparator(char a_C)
{
    return a_C == '\\' || a_C == '/';
}

// Compares a_Length bytes of a path component with a whole entry name, ignoring ASCII case: name
// "Maps" matches the first four bytes of "maps/x", but name "Mapsx" does not, since the name must
// end there.
bool SameComponent(const char* a_Name, const char* a_Component, size_t a_Length)
{
    for (size_t i = 0; i < a_Length; ++i)
        if (a_Name[i] == '\0' || LowerAscii(a_Name[i]) != LowerAscii(a_Component[i]))
            return false;
    return a_Name[a_Length] == '\0';
}

// The copy always gets a terminator, so a_Text need not have one at a_Length.
char* CopyText(const char* a_Text, size_t a_Length)
{
    char* copy = static_cast<char*>(Mem_Allocate(static_cast<uint32_t>(a_Length + 1)));
    if (copy != nullptr)
    {
        std::memcpy(copy, a_Text, a_Length);
        copy[a_Length] = '\0';
    }
    return copy;
}

// The zeroed block leaves links, hints, size and offset empty; only the name is set.
DirTree* NewEntry(const char* a_Name, size_t a_Length)
{
    DirTree* entry = static_cast<DirTree*>(Mem_AllocateClear(sizeof(DirTree)));
    if (entry == nullptr)
        return nullptr;
    entry->Name = CopyText(a_Name, a_Length);
    if (entry->Name == nullptr)
    {
        Mem_Free(entry);
        return nullptr;
    }
    return entry;
}

// Frees one entry's own memory; children and siblings are left to the caller.
void FreeEntry(DirTree* a_Entry)
{
    Mem_Free(a_Entry->Name);
    Mem_Free(a_Entry->HintsData);
    Mem_Free(a_Entry);
}

// A growable stack of pointers in engine memory.
struct PointerStack
{
    void** Items = nullptr;
    size_t Count = 0;
    size_t Capacity = 0;

    ~PointerStack() { Mem_Free(Items); }
    // Capacity starts at 64 pointers and doubles; growth fails once the byte size would pass
    // UINT32_MAX, the allocator taking a 32-bit size. On failure nothing is pushed and the
    // contents stay.
    bool Push(void* a_Item)
    {
        if (Count == Capacity)
        {
            const size_t capacity = Capacity == 0 ? 64 : Capacity * 2;
            if (capacity * sizeof(void*) > UINT32_MAX)
                return false;
            void** items = static_cast<void**>(
                Mem_Realloc(Items, static_cast<uint32_t>(capacity * sizeof(void*))));
            if (items == nullptr)
                return false;
            Items = items;
            Capacity = capacity;
        }
        Items[Count++] = a_Item;
        return true;
    }
    // Callers test Count first; an empty stack has no item to return.
    void* Pop() { return Items[--Count]; }
};

// Reads little-endian fields from a block and fails, once and for good, on
// the first field that would pass its end.
struct BlockReader
{
    const uint8_t* Data;
    size_t Left;
    // Once false it stays false; later reads return 0 or null without moving.
    bool Ok = true;

    // Assembles four bytes little-endian: 01 02 03 04 read as 0x04030201.
    uint32_t U32()
    {
        if (!Ok || Left < 4)
        {
            Ok = false;
            return 0;
        }
        const uint32_t value = static_cast<uint32_t>(Data[0]) | (static_cast<uint32_t>(Data[1]) << 8) |
                               (static_cast<uint32_t>(Data[2]) << 16) |
                               (static_cast<uint32_t>(Data[3]) << 24);
        Data += 4;
        Left -= 4;
        return value;
    }
    const uint8_t* Bytes(size_t a_Count)
    {
        if (!Ok || Left < a_Count)
        {
            Ok = false;
            return nullptr;
        }
        const uint8_t* bytes = Data;
        Data += a_Count;
        Left -= a_Count;
        return bytes;
    }
};

// Reads one entry record after its marker; null on any fault.
DirTree* ReadEntry(BlockReader& a_Reader)
{
    // The stored length counts the terminating zero, so 0 is refused and the last byte must be
    // zero; a zero earlier in the name only shortens it, since strlen stops there.
    const uint32_t nameLength = a_Reader.U32();
    if (!a_Reader.Ok || nameLength == 0)
        return nullptr;
    const uint8_t* name = a_Reader.Bytes(nameLength);
    if (name == nullptr || name[nameLength - 1] != 0)
        return nullptr;
    DirTree* entry = NewEntry(reinterpret_cast<const char*>(name),
                              std::strlen(reinterpret_cast<const char*>(name)));
    if (entry == nullptr)
        return nullptr;
    // These reads are not checked one by one; a short block is caught once below through Ok.
    entry->Time.Low = a_Reader.U32();
    entry->Time.High = a_Reader.U32();
    entry->Attributes = a_Reader.U32();
    const uint32_t size = a_Reader.U32();
    const uint32_t offset = a_Reader.U32();
    const uint32_t hintsLength = a_Reader.U32();
    const uint8_t* hints = a_Reader.Bytes(hintsLength);
    // Values above INT32_MAX are refused because the entry stores them as int32_t.
    if (!a_Reader.Ok || size > INT32_MAX || offset > INT32_MAX || hintsLength > INT32_MAX)
    {
        FreeEntry(entry);
        return nullptr;
    }
    entry->Size = static_cast<int32_t>(size);
    entry->Offset = static_cast<int32_t>(offset);
    if (hintsLength > 0)
    {
        // Hints are copied out because the block they point into is freed after parsing.
        entry->HintsData = Mem_Allocate(hintsLength);
        if (entry->HintsData == nullptr)
        {
            FreeEntry(entry);
            return nullptr;
        }
        std::memcpy(entry->HintsData, hints, hintsLength);
        entry->HintsLength = static_cast<int32_t>(hintsLength);
    }
    return entry;
}

// Parses the records that follow the block head. Each record is an entry,
// its child list and its next sibling, depth first; the work list holds
// the slots still to be filled, children before siblings.
DirTree* ParseTree(BlockReader& a_Reader)
{
    // A work item: the link the next entry fills and the parent that entry gets.
    struct Slot
    {
        DirTree** Where;
        DirTree* Parent;
    };
    DirTree* root = nullptr;
    PointerStack pending; // pairs: slot address, parent
    // The work starts with the root's own link and no parent.
    if (!pending.Push(&root) || !pending.Push(nullptr))
        return nullptr;
    while (pending.Count > 0)
    {
        Slot slot;
        // Popped in reverse of the push order, parent first.
        slot.Parent = static_cast<DirTree*>(pending.Pop());
        slot.Where = static_cast<DirTree**>(pending.Pop());
        const uint32_t marker = a_Reader.U32();
        if (!a_Reader.Ok)
            break;
        // A "no entry" marker leaves the link null, ending that child list or sibling chain.
        if (marker == kEntryNone)
            continue;
        DirTree* entry = ReadEntry(a_Reader);
        if (entry == nullptr)
        {
            a_Reader.Ok = false;
            break;
        }
        entry->Parent = slot.Parent;
        *slot.Where = entry;
        // Siblings go on before children, so the child list is parsed first, as the writer emits
        // it. A root with one child A is the records root, A, none for A's children, none for A's
        // siblings, none for the root's siblings.
        if (!pending.Push(&entry->Siblings) || !pending.Push(slot.Parent) ||
            !pending.Push(&entry->Children) || !pending.Push(entry))
        {
            a_Reader.Ok = false;
            break;
        }
    }
    // Every entry read so far is already linked under root, so destroying root frees a partial
    // tree; a block whose first marker is "no entry" also fails here.
    if (!a_Reader.Ok || root == nullptr)
    {
        DirTree_Destroy(root);
        return nullptr;
    }
    return root;
}

void PutU32(uint8_t* a_Out, uint32_t a_Value)
{
    a_Out[0] = static_cast<uint8_t>(a_Value);
    a_Out[1] = static_cast<uint8_t>(a_Value >> 8);
    a_Out[2] = static_cast<uint8_t>(a_Value >> 16);
    a_Out[3] = static_cast<uint8_t>(a_Value >> 24);
}

// geVFile_Write reports success with a nonzero result.
bool WriteU32(geVFile* a_File, uint32_t a_Value)
{
    uint8_t bytes[4];
    PutU32(bytes, a_Value);
    return geVFile_Write(a_File, bytes, 4) != 0;
}

bool WriteEntry(geVFile* a_File, const DirTree* a_Entry)
{
    const size_t nameLength = std::strlen(a_Entry->Name) + 1;
    if (nameLength > INT32_MAX)
        return false;
    // A hints length without data is written as no hints.
    const int32_t hintsLength = a_Entry->HintsData != nullptr ? a_Entry->HintsLength : 0;
    // Record layout: marker 0, name length with terminator, name, time low and high, attributes,
    // size, offset, hints length, hints, each number as four little-endian bytes.
    return WriteU32(a_File, 0) && WriteU32(a_File, static_cast<uint32_t>(nameLength)) &&
           geVFile_Write(a_File, a_Entry->Name, static_cast<int32_t>(nameLength)) &&
           WriteU32(a_File, a_Entry->Time.Low) && WriteU32(a_File, a_Entry->Time.High) &&
           WriteU32(a_File, a_Entry->Attributes) &&
           WriteU32(a_File, static_cast<uint32_t>(a_Entry->Size)) &&
           WriteU32(a_File, static_cast<uint32_t>(a_Entry->Offset)) &&
           WriteU32(a_File, static_cast<uint32_t>(hintsLength)) &&
           geVFile_Write(a_File, a_Entry->HintsData, hintsLength);
}

// Splits a name into its name and extension (without the dot) at the last
// dot; false when either part is too long for a pattern.
bool SplitName(const char* a_Text, size_t a_Length, char* a_Name, char* a_Extension)
{
    // With no dot, dot stays at a_Length, so "readme" gives name "readme" and an empty extension;
    // "a.b.txt" gives "a.b" and "txt". Both outputs need kPatternMax + 1 bytes.
    size_t dot = a_Length;
    for (size_t i = a_Length; i > 0; --i)
        if (a_Text[i - 1] == '.')
        {
            dot = i - 1;
            break;
        }
    const size_t extensionLength = dot < a_Length ? a_Length - dot - 1 : 0;
    if (dot > kPatternMax || extensionLength > kPatternMax)
        return false;
    std::memcpy(a_Name, a_Text, dot);
    a_Name[dot] = '\0';
    if (dot < a_Length)
        std::memcpy(a_Extension, a_Text + dot + 1, extensionLength);
    a_Extension[extensionLength] = '\0';
    return true;
}
} // namespace

// Next is the child to test on the next call; the patterns come from the part of the search text
// after its last separator.
struct DirTree_Finder
{
    uint32_t Tag;
    char NamePattern[kPatternMax + 1];
    char ExtensionPattern[kPatternMax + 1];
    DirTree* Next;
};

DirTree* DirTree_Create(void)
{
    // The root has an empty name and is a directory, so entries can be added at top level.
    DirTree* tree = NewEntry("", 0);
    if (tree != nullptr)
        tree->Attributes = VFILE_ATTRIB_DIRECTORY;
    return tree;
}

void DirTree_Destroy(DirTree* a_Tree)
{
    // Splices each child list into the sibling chain ahead of the rest, so
    // every entry is met once without recursion.
    DirTree* entry = a_Tree;
    while (entry != nullptr)
    {
        if (entry->Children != nullptr)
        {
            // An entry E with children C1, C2 and sibling S becomes E, C1, C2, S before E is
            // freed, and the walk goes on at C1. Siblings of a_Tree are freed too, so a subtree
            // must be cut from its chain first.
            DirTree* last = entry->Children;
            while (last->Siblings != nullptr)
                last = last->Siblings;
            last->Siblings = entry->Siblings;
            entry->Siblings = entry->Children;
            entry->Children = nullptr;
        }
        DirTree* next = entry->Siblings;
        FreeEntry(entry);
        entry = next;
    }
}

// Reads from the current position an 8-byte head, "DT01" and a little-endian block size that
// counts the head itself, then the records.
DirTree* DirTree_CreateFromFile(geVFile* a_File)
{
    int32_t start = 0, fileSize = 0;
    if (!geVFile_Tell(a_File, &start) || !geVFile_Size(a_File, &fileSize))
        return nullptr;
    uint8_t head[8];
    if (!geVFile_Read(a_File, head, 8) || std::memcmp(head, "DT01", 4) != 0)
        return nullptr;
    const uint32_t blockSize = static_cast<uint32_t>(head[4]) | (static_cast<uint32_t>(head[5]) << 8) |
                               (static_cast<uint32_t>(head[6]) << 16) |
                               (static_cast<uint32_t>(head[7]) << 24);
    // The block must lie inside the file: its size bounds every allocation below.
    if (blockSize < 8 || static_cast<int64_t>(start) + blockSize > fileSize)
        return nullptr;
    // blockSize of at least 8 keeps this from wrapping, and blockSize within the file keeps the
    // int32_t cast for the read below in range.
    const uint32_t bodySize = blockSize - 8;
    uint8_t* body = static_cast<uint8_t*>(Mem_Allocate(bodySize));
    if (body == nullptr)
        return nullptr;
    DirTree* tree = nullptr;
    if (geVFile_Read(a_File, body, static_cast<int32_t>(bodySize)))
    {
        BlockReader reader{body, bodySize};
        tree = ParseTree(reader);
        if (tree != nullptr && reader.Left != 0) // the stated size must match the records
        {
            DirTree_Destroy(tree);
            tree = nullptr;
        }
    }
    // The tree keeps no pointers into the body, names and hints having been copied.
    Mem_Free(body);
    return tree;
}

// Reserves the 8-byte head by seeking past it, writes the records, goes back to write the head
// with the block size, then returns to the block's end, leaving the file position after the block.
int DirTree_WriteToFile(const DirTree* a_Tree, geVFile* a_File)
{
    int32_t start = 0;
    if (a_Tree == nullptr || !geVFile_Tell(a_File, &start) ||
        !geVFile_Seek(a_File, 8, VFILE_SEEK_CURRENT))
        return 0;
    // Depth first: an entry, its child list, then its next sibling; a null
    // on the stack stands for the "no entry" marker.
    PointerStack pending;
    if (!pending.Push(const_cast<DirTree*>(a_Tree)))
        return 0;
    while (pending.Count > 0)
    {
        const DirTree* entry = static_cast<const DirTree*>(pending.Pop());
        if (entry == nullptr)
        {
            if (!WriteU32(a_File, kEntryNone))
                return 0;
            continue;
        }
        // Siblings go on before children, so children are written first; a null pushed here later
        // writes the "no entry" marker.
        if (!WriteEntry(a_File, entry) || !pending.Push(entry->Siblings) ||
            !pending.Push(entry->Children))
            return 0;
    }
    int32_t end = 0;
    if (!geVFile_Tell(a_File, &end) || !geVFile_Seek(a_File, start, VFILE_SEEK_START))
        return 0;
    uint8_t head[8] = {'D', 'T', '0', '1'};
    // The size spans head and records, which is the span DirTree_CreateFromFile checks against the
    // file.
    PutU32(head + 4, static_cast<uint32_t>(end - start));
    if (!geVFile_Write(a_File, head, 8) || !geVFile_Seek(a_File, end, VFILE_SEEK_START))
        return 0;
    return 1;
}

// Writes the tree into a new memory file and reports that file's size.
int DirTree_GetWrittenSize(const DirTree* a_Tree, int32_t* a_Size)
{
    VFile_MemoryBlock block = {nullptr, 0};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block,
                                          VFILE_OPEN_CREATE);
    if (file == nullptr)
        return 0;
    const int ok = DirTree_WriteToFile(a_Tree, file) && geVFile_Size(file, a_Size);
    geVFile_Close(file);
    return ok ? 1 : 0;
}

// Walks one component at a time from a_Tree, matching names without ASCII case; an empty path
// returns a_Tree itself. "maps/" finds maps, while "/maps" and "maps//x" return null.
DirTree* DirTree_FindExact(const DirTree* a_Tree, const char* a_Path)
{
    if (a_Tree == nullptr || a_Path == nullptr)
        return nullptr;
    const DirTree* current = a_Tree;
    const char* p = a_Path;
    while (*p != '\0')
    {
        size_t length = 0;
        while (p[length] != '\0' && !IsSeparator(p[length]))
            ++length;
        if (length == 0)
            return nullptr; // leading or doubled separator
        const DirTree* child = current->Children;
        while (child != nullptr && !SameComponent(child->Name, p, length))
            child = child->Siblings;
        if (child == nullptr)
            return nullptr;
        current = child;
        p += length;
        if (*p != '\0')
            ++p; // one separator; a trailing one ends the path
    }
    return const_cast<DirTree*>(current);
}

// Only the last component is created; every folder before it must exist and be a directory. "x"
// goes under the root, "a/b" under a, while "/b" and "a/" fail.
DirTree* DirTree_AddFile(DirTree* a_Tree, const char* a_Path, int a_IsDirectory)
{
    if (a_Tree == nullptr || a_Path == nullptr)
        return nullptr;
    const size_t length = std::strlen(a_Path);
    size_t cut = length;
    while (cut > 0 && !IsSeparator(a_Path[cut - 1]))
        --cut;
    const char* leaf = a_Path + cut;
    if (*leaf == '\0')
        return nullptr;
    DirTree* parent = a_Tree;
    if (cut > 0)
    {
        if (cut >= 2 && IsSeparator(a_Path[cut - 2]))
            return nullptr; // doubled separator
        // The folder text leaves out the final separator: "a/b" gives "a".
        char* folder = CopyText(a_Path, cut - 1);
        if (folder == nullptr)
            return nullptr;
        parent = cut > 1 ? DirTree_FindExact(a_Tree, folder) : nullptr;
        Mem_Free(folder);
        // Only the last component may be new, and it goes into a directory.
        if (parent == nullptr || (parent->Attributes & VFILE_ATTRIB_DIRECTORY) == 0)
            return nullptr;
    }
    DirTree* entry = NewEntry(leaf, std::strlen(leaf));
    if (entry == nullptr)
        return nullptr;
    if (a_IsDirectory)
        entry->Attributes = VFILE_ATTRIB_DIRECTORY;
    entry->Parent = parent;
    // The new entry goes to the head of the parent's child list; no existing entry of that name is
    // looked up.
    entry->Siblings = parent->Children;
    parent->Children = entry;
    return entry;
}

// Only an entry below a_Tree can be removed; the root, having no parent, cannot.
int DirTree_Remove(DirTree* a_Tree, DirTree* a_Entry)
{
    if (a_Tree == nullptr || a_Entry == nullptr || a_Entry->Parent == nullptr)
        return 0;
    bool inTree = false;
    for (const DirTree* ancestor = a_Entry->Parent; ancestor != nullptr; ancestor = ancestor->Parent)
        if (ancestor == a_Tree)
        {
            inTree = true;
            break;
        }
    if (!inTree)
        return 0;
    DirTree** link = &a_Entry->Parent->Children;
    while (*link != nullptr && *link != a_Entry)
        link = &(*link)->Siblings;
    if (*link == nullptr)
        return 0;
    *link = a_Entry->Siblings;
    // Cleared so that DirTree_Destroy frees only this entry and its children, not the siblings
    // after it.
    a_Entry->Siblings = nullptr;
    DirTree_Destroy(a_Entry);
    return 1;
}

void DirTree_SetFileAttributes(DirTree* a_Entry, uint32_t a_Attributes)
{
    a_Entry->Attributes = a_Attributes;
}

uint32_t DirTree_GetFileAttributes(const DirTree* a_Entry)
{
    return a_Entry->Attributes;
}

void DirTree_SetFileTime(DirTree* a_Entry, const VFile_Time* a_Time)
{
    a_Entry->Time = *a_Time;
}

void DirTree_GetFileTime(const DirTree* a_Entry, VFile_Time* a_Time)
{
    *a_Time = a_Entry->Time;
}

void DirTree_SetFileSize(DirTree* a_Entry, int32_t a_Size)
{
    a_Entry->Size = a_Size;
}

int32_t DirTree_GetFileSize(const DirTree* a_Entry)
{
    return a_Entry->Size;
}

void DirTree_SetFileOffset(DirTree* a_Entry, int32_t a_Offset)
{
    a_Entry->Offset = a_Offset;
}

int32_t DirTree_GetFileOffset(const DirTree* a_Entry)
{
    return a_Entry->Offset;
}

// Allocates the new copy before freeing the old, so a failed allocation leaves the hints as they
// were. Null data or a size of 0 clears the hints; a negative size fails.
int DirTree_SetHints(DirTree* a_Entry, const VFile_Hints* a_Hints)
{
    void* data = nullptr;
    int32_t length = 0;
    if (a_Hints->Data != nullptr && a_Hints->Size > 0)
    {
        data = Mem_Allocate(static_cast<uint32_t>(a_Hints->Size));
        if (data == nullptr)
            return 0;
        std::memcpy(data, a_Hints->Data, static_cast<size_t>(a_Hints->Size));
        length = a_Hints->Size;
    }
    else if (a_Hints->Size < 0)
    {
        return 0;
    }
    Mem_Free(a_Entry->HintsData);
    a_Entry->HintsData = data;
    a_Entry->HintsLength = length;
    return 1;
}

// Hands out the entry's own buffer, not a copy; it lives until the hints are set again or the
// entry is freed.
void DirTree_GetHints(const DirTree* a_Entry, VFile_Hints* a_Hints)
{
    a_Hints->Data = a_Entry->HintsData;
    a_Hints->Size = a_Entry->HintsLength;
}

// Needs room for the terminator: the name "abc" needs a_Size of at least 4.
int DirTree_GetName(const DirTree* a_Entry, char* a_Buffer, int32_t a_Size)
{
    const size_t length = std::strlen(a_Entry->Name);
    if (a_Size <= 0 || length >= static_cast<size_t>(a_Size))
        return 0;
    std::memcpy(a_Buffer, a_Entry->Name, length + 1);
    return 1;
}

// Splits the pattern at its last separator into a folder, found exactly, and a name pattern split
// at its last dot. "C:maps\*.bsp" searches folder "maps\" with name "*" and extension "bsp"; a
// pattern with no folder searches the children of a_Tree.
DirTree_Finder* DirTree_CreateFinder(const DirTree* a_Tree, const char* a_Pattern)
{
    if (a_Tree == nullptr || a_Pattern == nullptr)
        return nullptr;
    const char* pattern = a_Pattern;
    // A drive ("C:") is no part of a packed path.
    if (((pattern[0] >= 'A' && pattern[0] <= 'Z') || (pattern[0] >= 'a' && pattern[0] <= 'z')) &&
        pattern[1] == ':')
        pattern += 2;
    const size_t length = std::strlen(pattern);
    size_t cut = length;
    while (cut > 0 && !IsSeparator(pattern[cut - 1]))
        --cut;
    // The folder text, its separator included, must fit the folder buffer below.
    if (cut > kPatternMax)
        return nullptr;
    DirTree_Finder* finder = static_cast<DirTree_Finder*>(Mem_AllocateClear(sizeof(DirTree_Finder)));
    if (finder == nullptr)
        return nullptr;
    finder->Tag = 0x32304656u; // "VF02"
    if (!SplitName(pattern + cut, length - cut, finder->NamePattern, finder->ExtensionPattern))
    {
        Mem_Free(finder);
        return nullptr;
    }
    char folder[kPatternMax + 1];
    std::memcpy(folder, pattern, cut);
    folder[cut] = '\0';
    // DirTree_FindExact accepts the trailing separator kept in folder.
    const DirTree* directory = DirTree_FindExact(a_Tree, folder);
    if (directory == nullptr)
    {
        Mem_Free(finder);
        return nullptr;
    }
    finder->Next = directory->Children;
    return finder;
}

// Moves Next on before testing, so each child is looked at once; entries whose name or extension
// is longer than kPatternMax are skipped. Between calls the finder holds a pointer into the child
// list.
DirTree* DirTree_FinderGetNextFile(DirTree_Finder* a_Finder)
{
    if (a_Finder == nullptr)
        return nullptr;
    while (DirTree* entry = a_Finder->Next)
    {
        a_Finder->Next = entry->Siblings;
        char name[kPatternMax + 1], extension[kPatternMax + 1];
        if (SplitName(entry->Name, std::strlen(entry->Name), name, extension) &&
            PlatformMatchWildcard(a_Finder->NamePattern, name, false) &&
            PlatformMatchWildcard(a_Finder->ExtensionPattern, extension, false))
            return entry;
    }
    return nullptr;
}

// Frees only the finder; the entries it returned belong to the tree.
void DirTree_DestroyFinder(DirTree_Finder* a_Finder)
{
    Mem_Free(a_Finder);
}
