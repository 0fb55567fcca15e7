// Reading the chunks of a BSP world file into GBSP_BSPData. Each chunk's data
// is read whole (after checking it fits in what is left of the file) and
// decoded field by field; nothing is copied from file bytes into a struct.
#include "GBSPFile.h"

#include "Actor/Motion.h"
#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"
#include "Engine/VFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Element sizes the reader demands, by chunk type; 0 where the size is not
// checked (the motions chunk).
constexpr int32_t kElementSize[GBSP_CHUNK_MOTIONS + 1] = {
    28, 80, 44, 12, 60, 4, 8, 8, 8, 16, 20, 36, 4, 4, 12, 12, 1, 64, 52, 1, 1, 1, 44, 768, 0};

// Size of the line and word buffers used for the motions chunk's text lines.
constexpr int32_t kMotionLineSize = 200;

// Checked by the compiler like printf. Unlike the check code's Fault, it returns nothing and takes
// the error number to log.
void Fail(int32_t a_Number, const char* a_Format, ...) __attribute__((format(printf, 2, 3)));

// Formats into 160 bytes, cutting longer messages short, and logs the result under a_Number.
void Fail(int32_t a_Number, const char* a_Format, ...)
{
    char message[160];
    va_list args;
    va_start(args, a_Format);
    std::vsnprintf(message, sizeof message, a_Format, args);
    va_end(args);
    ErrorLog_Add(a_Number, "BSP", __FILE__, __LINE__, message, nullptr);
}

// Bytes from the file's position to its end.
int64_t Remaining(geVFile* a_File)
{
    int32_t size = 0, position = 0;
    // A failed size or position query, or a position past the end, counts as 0 bytes left, so
    // every non-empty chunk is then refused.
    if (!geVFile_Size(a_File, &size) || !geVFile_Tell(a_File, &position) || position > size)
        return 0;
    return static_cast<int64_t>(size) - position;
}

// A cursor over one chunk's bytes, decoding little-endian fields.
class Cursor
{
public:
    // Does no bounds checking. Each caller must hand it a block long enough for all it reads, and
    // each decoder must stay within its element's Size bytes.
    explicit Cursor(const uint8_t* a_Data) : m_Data(a_Data) {}

    // Assembles the word one byte at a time, least significant first, so the result does not
    // depend on the host's byte order: bytes 01 00 00 00 give 1 and FF FF FF FF give -1.
    int32_t I32()
    {
        const uint8_t* b = m_Data + m_Pos;
        m_Pos += 4;
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    float F32()
    {
        // memcpy carries the 32 bits over unchanged as a float, without a value conversion and
        // without breaking aliasing rules.
        const uint32_t bits = static_cast<uint32_t>(I32());
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    // Reads x, y and z in that order, 12 bytes in all.
    Vec3d Vec()
    {
        Vec3d v;
        v.x = F32();
        v.y = F32();
        v.z = F32();
        return v;
    }
    void Bytes(void* a_Out, size_t a_Count)
    {
        std::memcpy(a_Out, m_Data + m_Pos, a_Count);
        m_Pos += a_Count;
    }
    void Skip(size_t a_Count) { m_Pos += a_Count; }

private:
    const uint8_t* m_Data;
    size_t m_Pos = 0;
};

// Reads count × size bytes of chunk data into a new block (null for none).
bool ReadChunkBytes(geVFile* a_File, const GBSP_ChunkHeader& a_Chunk, uint8_t** a_Data)
{
    *a_Data = nullptr;
    // Size and Elements are non-negative here, because BSP_ReadChunk checks them first, and their
    // product is formed in 64 bits. For example, 100 elements of 28 bytes need 2800 bytes and are
    // refused before any allocation when fewer remain. A total that passes fits in what is left of
    // an int32-sized file, so the narrowing casts below keep its value.
    const int64_t total = static_cast<int64_t>(a_Chunk.Size) * a_Chunk.Elements;
    // An empty chunk reads nothing and leaves *a_Data null.
    if (total == 0)
        return true;
    if (total > Remaining(a_File))
    {
        Fail(BSP_ERR_READ, "chunk %d: %d elements of %d bytes pass the end of the file", a_Chunk.Type,
             a_Chunk.Elements, a_Chunk.Size);
        return false;
    }
    uint8_t* data = static_cast<uint8_t*>(Mem_Allocate(static_cast<uint32_t>(total)));
    if (data == nullptr)
    {
        Fail(BSP_ERR_READ, "chunk %d: out of memory", a_Chunk.Type);
        return false;
    }
    // The block is freed on a short read, so a failure leaves nothing allocated.
    if (!geVFile_Read(a_File, data, static_cast<int32_t>(total)))
    {
        Mem_Free(data);
        Fail(BSP_ERR_READ, "chunk %d: short read", a_Chunk.Type);
        return false;
    }
    *a_Data = data;
    return true;
}

// A second chunk of a type whose array was read would replace (and leak) it.
bool RepeatedChunk(const GBSP_ChunkHeader& a_Chunk, const void* a_Array)
{
    // Only a non-null array counts as read. A chunk of zero elements leaves its array null, so a
    // later chunk of that type is accepted.
    if (a_Array == nullptr)
        return false;
    Fail(BSP_ERR_CHUNK, "chunk %d appears twice", a_Chunk.Type);
    return true;
}

// An array of count decoded records; false when it would not fit in memory.
template <typename T>
bool AllocateArray(int32_t a_Count, T** a_Array, int32_t a_Type)
{
    *a_Array = nullptr;
    // Zero records leave the array null, which RepeatedChunk treats as not yet read.
    if (a_Count == 0)
        return true;
    // Mem_AllocateClear takes a 32-bit size, so the byte count is formed in 64 bits and refused
    // above UINT32_MAX. The block is zeroed, so any field a decoder leaves unset reads as 0.
    const uint64_t bytes = static_cast<uint64_t>(a_Count) * sizeof(T);
    if (bytes > UINT32_MAX)
    {
        Fail(BSP_ERR_CHUNK, "chunk %d: %d elements are too many", a_Type, a_Count);
        return false;
    }
    *a_Array = static_cast<T*>(Mem_AllocateClear(static_cast<uint32_t>(bytes)));
    if (*a_Array == nullptr)
    {
        Fail(BSP_ERR_CHUNK, "chunk %d: out of memory", a_Type);
        return false;
    }
    return true;
}

// Reads a chunk's data and decodes each element with a_Decode.
template <typename T, typename Decode>
bool ReadRecords(geVFile* a_File, const GBSP_ChunkHeader& a_Chunk, T** a_Array, int32_t* a_Count,
                 Decode a_Decode)
{
    // The repeat test comes before any read, so the array already stored is neither replaced nor
    // leaked.
    if (RepeatedChunk(a_Chunk, *a_Array))
        return false;
    uint8_t* bytes = nullptr;
    if (!ReadChunkBytes(a_File, a_Chunk, &bytes))
        return false;
    T* array = nullptr;
    if (!AllocateArray(a_Chunk.Elements, &array, a_Chunk.Type))
    {
        Mem_Free(bytes);
        return false;
    }
    // Each element gets its own cursor at i × Size bytes. A decoder's skips therefore never carry
    // into the next element, and bytes it leaves unread are ignored.
    for (int32_t i = 0; i < a_Chunk.Elements; ++i)
    {
        Cursor cursor(bytes + static_cast<size_t>(i) * static_cast<size_t>(a_Chunk.Size));
        a_Decode(cursor, array[i]);
    }
    // The raw bytes are freed once decoded. The array and count are stored only on success, so a
    // failure leaves both fields as they were.
    Mem_Free(bytes);
    *a_Array = array;
    *a_Count = a_Chunk.Elements;
    return true;
}

// Byte chunks are kept exactly as read, in one block, with the element count as their size.
bool ReadBytes(geVFile* a_File, const GBSP_ChunkHeader& a_Chunk, uint8_t** a_Array, int32_t* a_Count)
{
    if (RepeatedChunk(a_Chunk, *a_Array))
        return false;
    if (!ReadChunkBytes(a_File, a_Chunk, a_Array))
        return false;
    *a_Count = a_Chunk.Elements;
    return true;
}

// Decodes the fields in file order and skips words the loader does not keep. The two areas are the
// ones CheckModels later bounds by the area count.
void DecodeModel(Cursor& c, GBSP_Model& m)
{
    m.RootNode = c.I32();
    c.Skip(4);
    m.Mins = c.Vec();
    m.Maxs = c.Vec();
    m.Origin = c.Vec();
    c.Skip(8);
    m.FirstLeaf = c.I32();
    m.NumLeaves = c.I32();
    c.Skip(4);
    m.NumClusters = c.I32();
    m.Areas[0] = c.I32();
    m.Areas[1] = c.I32();
    m.Motion = nullptr; // the file's word is ignored
}

// In the file the face count comes before the first face.
void DecodeNode(Cursor& c, GBSP_Node& n)
{
    n.Children[0] = c.I32();
    n.Children[1] = c.I32();
    n.NumFaces = c.I32();
    n.FirstFace = c.I32();
    n.PlaneNum = c.I32();
    n.Mins = c.Vec();
    n.Maxs = c.Vec();
}

// The leaf's faces are a run in the leaf-face list and its sides a run in the leaf sides;
// CheckLeaves bounds both later.
void DecodeLeaf(Cursor& c, GBSP_Leaf& l)
{
    l.Contents = c.I32();
    l.Mins = c.Vec();
    l.Maxs = c.Vec();
    l.FirstFace = c.I32();
    l.NumFaces = c.I32();
    c.Skip(8);
    l.Cluster = c.I32();
    l.Area = c.I32();
    l.FirstSide = c.I32();
    l.NumSides = c.I32();
}

void DecodeFace(Cursor& c, GBSP_Face& f)
{
    f.FirstVert = c.I32();
    f.NumVerts = c.I32();
    f.PlaneNum = c.I32();
    f.PlaneSide = c.I32();
    f.TexInfo = c.I32();
    f.LightOfs = c.I32();
    // Only the low 16 bits of each lightmap size are kept, so both lie in 0 to 65535 and the
    // lightmap byte count in CheckFaces stays within 64 bits.
    f.LWidth = c.I32() & 0xFFFF;
    f.LHeight = c.I32() & 0xFFFF;
    // Four style bytes; BSP_FaceStyleCount stops counting at the first 255.
    c.Bytes(f.LTypes, 4);
}

void DecodeTexInfo(Cursor& c, GBSP_TexInfo& t)
{
    t.Vecs[0] = c.Vec();
    t.Vecs[1] = c.Vec();
    t.Shift[0] = c.F32();
    t.Shift[1] = c.F32();
    t.DrawScale[0] = c.F32();
    t.DrawScale[1] = c.F32();
    t.Flags = c.I32();
    c.Skip(8);
    t.Alpha = c.F32();
    c.Skip(4);
    t.Texture = c.I32();
}

void DecodeTexture(Cursor& c, GBSP_Texture& t)
{
    // The name is copied raw; CheckTextures later requires a zero byte inside it.
    c.Bytes(t.Name, sizeof t.Name);
    t.Flags = c.I32();
    t.Width = c.I32();
    t.Height = c.I32();
    t.Offset = c.I32();
    t.PaletteIndex = c.I32();
}

// Fills every entry of Textures in order, one 32-bit word each.
void DecodeSky(Cursor& c, GBSP_Sky& s)
{
    s.Axis = c.Vec();
    s.Dpm = c.F32();
    for (int32_t& texture : s.Textures)
        texture = c.I32();
    s.DrawScale = c.F32();
}

// The header and sky chunks fill inline records: exactly one element.
template <typename T, typename Decode>
bool ReadSingle(geVFile* a_File, const GBSP_ChunkHeader& a_Chunk, T* a_Record, Decode a_Decode)
{
    // The header and sky are plain fields of GBSP_BSPData, not arrays, so any other count is
    // refused before anything is read.
    if (a_Chunk.Elements != 1)
    {
        Fail(BSP_ERR_CHUNK, "chunk %d: %d elements, one expected", a_Chunk.Type, a_Chunk.Elements);
        return false;
    }
    uint8_t* bytes = nullptr;
    if (!ReadChunkBytes(a_File, a_Chunk, &bytes))
        return false;
    Cursor cursor(bytes);
    a_Decode(cursor, *a_Record);
    Mem_Free(bytes);
    return true;
}

// One word and what follows it, as "%s" would take it.
const char* SplitWord(const char* a_Line, char* a_Word, size_t a_WordSize)
{
    // Skips the whitespace characters listed, then copies the word, keeping at most a_WordSize - 1
    // characters but consuming all of it. With "  NumMotions 3" the word is "NumMotions" and the
    // returned pointer is at " 3".
    const char* p = a_Line;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    size_t length = 0;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != '\v' && *p != '\f')
    {
        if (length + 1 < a_WordSize)
            a_Word[length++] = *p;
        ++p;
    }
    a_Word[length] = '\0';
    return p;
}

// A line "Key value" whose key is exactly a_Key and whose value reads as "%i".
bool ReadKeyInt(geVFile* a_File, const char* a_Key, int32_t* a_Value)
{
    char line[kMotionLineSize] = {};
    if (!geVFile_ReadLine(a_File, line, sizeof line))
        return false;
    char word[kMotionLineSize];
    const char* rest = SplitWord(line, word, sizeof word);
    // The key must match exactly, so a longer word, or one cut short by the buffer, fails.
    if (std::strcmp(word, a_Key) != 0)
        return false;
    // errno is cleared first so that ERANGE can only come from this call. Base 0 reads the way %i
    // does: "12" is 12, "0x10" is 16 and "010" is 8. Leading spaces are skipped, and text after
    // the number is ignored.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(rest, &end, 0);
    // No digits, overflow of long long, or a value outside int32_t each make the line fail.
    if (end == rest || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    *a_Value = static_cast<int32_t>(value);
    return true;
}

// The motions chunk: text lines after its header, with one motion file after
// each "ModelNum" line. Its header's size and count are ignored.
bool ReadMotions(GBSP_BSPData* a_BSP, geVFile* a_File)
{
    // The models chunk must be read before this one: with NumModels 0, every ModelNum is refused.
    char line[kMotionLineSize] = {};
    char word[kMotionLineSize];
    if (!geVFile_ReadLine(a_File, line, sizeof line))
    {
        Fail(BSP_ERR_MOTIONS, "motions: no first line");
        return false;
    }
    SplitWord(line, word, sizeof word);
    if (std::strcmp(word, "Engine_Motion_File") != 0)
    {
        Fail(BSP_ERR_MOTIONS, "motions: the first word is not Engine_Motion_File");
        return false;
    }
    int32_t count = 0;
    // A count of 0 or less reads no motions and succeeds.
    if (!ReadKeyInt(a_File, "NumMotions", &count))
    {
        Fail(BSP_ERR_MOTIONS, "motions: no NumMotions line");
        return false;
    }
    // Motions already attached when a later motion fails stay in their models, and BSP_FreeData
    // destroys them.
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t model = 0;
        if (!ReadKeyInt(a_File, "ModelNum", &model))
        {
            Fail(BSP_ERR_MOTIONS, "motions: no ModelNum line for motion %d", i);
            return false;
        }
        if (model < 0 || model >= a_BSP->NumModels)
        {
            Fail(BSP_ERR_MOTIONS, "motions: ModelNum %d names no model (%d models read)", model,
                 a_BSP->NumModels);
            return false;
        }
        // The motion is read from the file's current position, right after its ModelNum line, so
        // each motion must end where the next ModelNum line begins.
        geMotion* motion = geMotion_CreateFromFile(a_File);
        if (motion == nullptr)
        {
            Fail(BSP_ERR_MOTIONS, "motions: the motion of model %d cannot be read", model);
            return false;
        }
        // A model named twice keeps its later motion.
        if (a_BSP->Models[model].Motion != nullptr)
            geMotion_Destroy(&a_BSP->Models[model].Motion);
        a_BSP->Models[model].Motion = motion;
    }
    return true;
}

} // namespace

bool BSP_ReadChunk(GBSP_BSPData* a_BSP, GBSP_ChunkHeader* a_Chunk, geVFile* a_File)
{
    // Every chunk starts with a 12-byte header holding type, element size and count. A failed
    // header read returns false without a log entry.
    uint8_t raw[12];
    if (!geVFile_Read(a_File, raw, sizeof raw))
        return false;
    Cursor header(raw);
    a_Chunk->Type = header.I32();
    a_Chunk->Size = header.I32();
    a_Chunk->Elements = header.I32();

    const int32_t type = a_Chunk->Type;
    // The end marker is accepted without any check of its size or count.
    if (type == BSP_CHUNK_END)
        return true;
    // A type outside the known range returns false without a log entry.
    if (type < 0 || type > GBSP_CHUNK_MOTIONS)
        return false;

    // The motions chunk is text and is read before the size and count checks, so its header's
    // values are never used.
    if (type == GBSP_CHUNK_MOTIONS)
        return ReadMotions(a_BSP, a_File);

    // The element size must equal the table's value for the type. With the count checked
    // non-negative next, ReadChunkBytes can rely on both.
    if (a_Chunk->Size != kElementSize[type])
    {
        Fail(BSP_ERR_CHUNK, "chunk %d: element size %d, %d expected", type, a_Chunk->Size, kElementSize[type]);
        return false;
    }
    if (a_Chunk->Elements < 0)
    {
        Fail(BSP_ERR_CHUNK, "chunk %d: negative count %d", type, a_Chunk->Elements);
        return false;
    }

    GBSP_BSPData& bsp = *a_BSP;
    const GBSP_ChunkHeader& chunk = *a_Chunk;
    switch (type)
    {
    case GBSP_CHUNK_HEADER:
        if (!ReadSingle(a_File, chunk, &bsp.Header, [](Cursor& c, GBSP_Header& h) {
                c.Bytes(h.Tag, 5);
                c.Skip(3);
                h.Version = c.I32();
            }))
            return false;
        // The 5 bytes compared include the literal's terminating zero, so the tag must be GBSP
        // followed by a zero byte.
        if (std::memcmp(bsp.Header.Tag, "GBSP", 5) != 0)
        {
            Fail(BSP_ERR_TAG, "header: the tag is not GBSP");
            return false;
        }
        if (bsp.Header.Version != BSP_VERSION)
        {
            Fail(BSP_ERR_VERSION, "header: version %d, %d expected", bsp.Header.Version, BSP_VERSION);
            return false;
        }
        return true;
    case GBSP_CHUNK_MODELS:
        // The count is capped before any read or allocation.
        if (chunk.Elements > BSP_MAX_MODELS)
        {
            Fail(BSP_ERR_CHUNK, "models: %d, at most %d", chunk.Elements, BSP_MAX_MODELS);
            return false;
        }
        return ReadRecords(a_File, chunk, &bsp.Models, &bsp.NumModels, DecodeModel);
    case GBSP_CHUNK_NODES:
        return ReadRecords(a_File, chunk, &bsp.Nodes, &bsp.NumNodes, DecodeNode);
    case GBSP_CHUNK_HULL_NODES:
        return ReadRecords(a_File, chunk, &bsp.HullNodes, &bsp.NumHullNodes, [](Cursor& c, GBSP_HullNode& n) {
            n.Children[0] = c.I32();
            n.Children[1] = c.I32();
            n.PlaneNum = c.I32();
        });
    case GBSP_CHUNK_LEAVES:
        return ReadRecords(a_File, chunk, &bsp.Leaves, &bsp.NumLeaves, DecodeLeaf);
    case GBSP_CHUNK_CLUSTERS:
        return ReadRecords(a_File, chunk, &bsp.ClusterVisOffsets, &bsp.NumClusters,
                           [](Cursor& c, int32_t& v) { v = c.I32(); });
    case GBSP_CHUNK_AREAS:
        // Area numbers index fixed-size tables, so the area count is capped before reading.
        if (chunk.Elements > BSP_MAX_AREAS)
        {
            Fail(BSP_ERR_CHUNK, "areas: %d, at most %d", chunk.Elements, BSP_MAX_AREAS);
            return false;
        }
        return ReadRecords(a_File, chunk, &bsp.Areas, &bsp.NumAreas, [](Cursor& c, GBSP_Area& a) {
            a.NumAreaPortals = c.I32();
            a.FirstAreaPortal = c.I32();
        });
    case GBSP_CHUNK_AREA_PORTALS:
        return ReadRecords(a_File, chunk, &bsp.AreaPortals, &bsp.NumAreaPortals,
                           [](Cursor& c, GBSP_AreaPortal& p) {
                               p.ModelNum = c.I32();
                               p.Area = c.I32();
                           });
    case GBSP_CHUNK_LEAF_SIDES:
        return ReadRecords(a_File, chunk, &bsp.LeafSides, &bsp.NumLeafSides, [](Cursor& c, GBSP_LeafSide& s) {
            s.PlaneNum = c.I32();
            s.PlaneSide = c.I32();
        });
    case GBSP_CHUNK_UNNAMED_9:
        return ReadRecords(a_File, chunk, &bsp.Unnamed9, &bsp.NumUnnamed9, [](Cursor& c, GBSP_Unnamed9& u) {
            for (int32_t& word : u.Words)
                word = c.I32();
        });
    case GBSP_CHUNK_PLANES:
        return ReadRecords(a_File, chunk, &bsp.Planes, &bsp.NumPlanes, [](Cursor& c, GBSP_Plane& p) {
            p.Normal = c.Vec();
            p.Dist = c.F32();
            p.Type = c.I32();
        });
    case GBSP_CHUNK_FACES:
        return ReadRecords(a_File, chunk, &bsp.Faces, &bsp.NumFaces, DecodeFace);
    case GBSP_CHUNK_LEAF_FACES:
        return ReadRecords(a_File, chunk, &bsp.LeafFaces, &bsp.NumLeafFaces,
                           [](Cursor& c, int32_t& v) { v = c.I32(); });
    case GBSP_CHUNK_FACE_VERTS:
        return ReadRecords(a_File, chunk, &bsp.FaceVerts, &bsp.NumFaceVerts,
                           [](Cursor& c, int32_t& v) { v = c.I32(); });
    case GBSP_CHUNK_VERTS:
        return ReadRecords(a_File, chunk, &bsp.Verts, &bsp.NumVerts, [](Cursor& c, Vec3d& v) { v = c.Vec(); });
    case GBSP_CHUNK_VERT_COLORS:
        return ReadRecords(a_File, chunk, &bsp.VertColors, &bsp.NumVertColors,
                           [](Cursor& c, Vec3d& v) { v = c.Vec(); });
    case GBSP_CHUNK_ENTITY_DATA:
        return ReadBytes(a_File, chunk, &bsp.EntityData, &bsp.EntityDataSize);
    case GBSP_CHUNK_TEXINFOS:
        return ReadRecords(a_File, chunk, &bsp.TexInfos, &bsp.NumTexInfos, DecodeTexInfo);
    case GBSP_CHUNK_TEXTURES:
        return ReadRecords(a_File, chunk, &bsp.Textures, &bsp.NumTextures, DecodeTexture);
    case GBSP_CHUNK_TEX_DATA:
        return ReadBytes(a_File, chunk, &bsp.TexData, &bsp.TexDataSize);
    case GBSP_CHUNK_LIGHT_DATA:
        return ReadBytes(a_File, chunk, &bsp.LightData, &bsp.LightDataSize);
    case GBSP_CHUNK_VIS_DATA:
        return ReadBytes(a_File, chunk, &bsp.VisData, &bsp.VisDataSize);
    case GBSP_CHUNK_SKY:
        return ReadSingle(a_File, chunk, &bsp.Sky, DecodeSky);
    case GBSP_CHUNK_PALETTES:
        return ReadRecords(a_File, chunk, &bsp.Palettes, &bsp.NumPalettes,
                           [](Cursor& c, GBSP_Palette& p) { c.Bytes(p.Rgb, sizeof p.Rgb); });
    // A type in range without a case is refused without a log entry.
    default:
        return false;
    }
}

// Reads chunks until the end marker or the first failure, and runs BSP_CheckData only when every
// chunk was read. On failure, the arrays read so far stay in a_BSP.
bool BSP_ReadAllChunks(geVFile* a_File, GBSP_BSPData* a_BSP)
{
    // Without a sky chunk the sky box has no faces.
    for (int32_t& texture : a_BSP->Sky.Textures)
        texture = -1;
    bool ok = true;
    for (;;)
    {
        GBSP_ChunkHeader chunk;
        if (!BSP_ReadChunk(a_BSP, &chunk, a_File))
        {
            ok = false;
            break;
        }
        if (chunk.Type == BSP_CHUNK_END)
            break;
    }
    if (ok)
        ok = BSP_CheckData(a_BSP);
    if (!ok)
        Fail(BSP_ERR_READ, "the world file cannot be read");
    return ok;
}

void BSP_FreeData(GBSP_BSPData* a_BSP)
{
    if (a_BSP == nullptr)
        return;
    // Motions are destroyed before Models is freed, since they are reached through it.
    for (int32_t i = 0; i < a_BSP->NumModels; ++i)
        if (a_BSP->Models[i].Motion != nullptr)
            geMotion_Destroy(&a_BSP->Models[i].Motion);
    Mem_Free(a_BSP->Models);
    Mem_Free(a_BSP->Nodes);
    Mem_Free(a_BSP->HullNodes);
    Mem_Free(a_BSP->Leaves);
    Mem_Free(a_BSP->ClusterVisOffsets);
    Mem_Free(a_BSP->Areas);
    Mem_Free(a_BSP->AreaPortals);
    Mem_Free(a_BSP->LeafSides);
    Mem_Free(a_BSP->Unnamed9);
    Mem_Free(a_BSP->Planes);
    Mem_Free(a_BSP->Faces);
    Mem_Free(a_BSP->LeafFaces);
    Mem_Free(a_BSP->FaceVerts);
    Mem_Free(a_BSP->Verts);
    Mem_Free(a_BSP->VertColors);
    Mem_Free(a_BSP->EntityData);
    Mem_Free(a_BSP->TexInfos);
    Mem_Free(a_BSP->Textures);
    Mem_Free(a_BSP->TexData);
    Mem_Free(a_BSP->LightData);
    Mem_Free(a_BSP->VisData);
    Mem_Free(a_BSP->Palettes);
    // Zeroing the whole struct leaves every pointer null and every count 0.
    std::memset(a_BSP, 0, sizeof *a_BSP);
}

// One bit per cluster, rounded up to whole bytes: 20 clusters give 3 bytes, 8 give 1 and 0 give 0.
int32_t BSP_VisRowBytes(const GBSP_BSPData* a_BSP)
{
    return (a_BSP->NumClusters + 7) / 8;
}

// Counts the leading styles up to the first 255 or BSP_MAX_STYLES_PER_FACE, whichever comes first:
// LTypes of 0, 5, 255, 7 give 2.
int32_t BSP_FaceStyleCount(const GBSP_Face* a_Face)
{
    int32_t count = 0;
    while (count < BSP_MAX_STYLES_PER_FACE && a_Face->LTypes[count] != 255)
        ++count;
    return count;
}
