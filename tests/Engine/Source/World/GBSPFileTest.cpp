// The world file reader against small files laid out by hand: what each
// chunk decodes to, the format's errors, damaged and truncated files and
// corrupt cross-references.
#include "World/GBSPFile.h"

#include "Actor/Motion.h"
#include "WorldTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace WorldTest;

namespace
{

// Each test starts with an empty error log and ends with BSP_FreeData on the shared record, so
// arrays left by the last load, whether it passed or failed, are released.
class BSPFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ErrorLog_Clear(); }
    void TearDown() override { BSP_FreeData(&m_BSP); }

    // Frees the previous result and clears the log before reading, so the record and the error
    // entries afterwards belong to this load alone; several loads in one test depend on that.
    // EXPECT_NE is used rather than ASSERT_NE because gtest's ASSERT macros only work in functions
    // returning void.
    bool Load(const std::vector<uint8_t>& a_Bytes)
    {
        BSP_FreeData(&m_BSP);
        ErrorLog_Clear();
        geVFile* file = OpenBytes(a_Bytes);
        EXPECT_NE(file, nullptr);
        const bool ok = BSP_ReadAllChunks(file, &m_BSP);
        // The file is closed whether or not reading succeeded; only the bool goes back to the
        // caller.
        geVFile_Close(file);
        return ok;
    }

    // Loading fails, the last entry is error 55 and an entry a_Cause (when
    // given) comes before it.
    void ExpectFailure(const std::vector<uint8_t>& a_Bytes, int32_t a_Cause, const std::string& a_What)
    {
        EXPECT_FALSE(Load(a_Bytes)) << a_What;
        const std::vector<int32_t> numbers = ErrorNumbers();
        ASSERT_FALSE(numbers.empty()) << a_What;
        EXPECT_EQ(numbers.back(), BSP_ERR_READ) << a_What;
        if (a_Cause != 0)
        {
            // The search stops one short of the end so the final BSP_ERR_READ entry is not taken
            // as the cause; a cause of BSP_ERR_READ itself therefore needs a second READ entry
            // earlier in the log.
            EXPECT_NE(std::find(numbers.begin(), numbers.end() - 1, a_Cause), numbers.end() - 1)
                << a_What << "\n" << ErrorTexts();
        }
        // Releases whatever partial arrays the failed load filled, so the next ExpectFailure in
        // the same test starts from an empty record.
        BSP_FreeData(&m_BSP);
    }

    // Zero-initialised so the first BSP_FreeData, in Load, meets null pointers and zero counts.
    GBSP_BSPData m_BSP = {};
};

// Writes a 12-byte chunk header of type, element size and element count, then the payload. Size
// and count are not checked against the payload, so tests can write chunks whose header disagrees
// with their data. Chunk(1, 80, 1, model) is 12 + 80 = 92 bytes.
std::vector<uint8_t> Chunk(int32_t a_Type, int32_t a_Size, int32_t a_Count, const std::vector<uint8_t>& a_Data = {})
{
    Bytes b;
    b.I32(a_Type);
    b.I32(a_Size);
    b.I32(a_Count);
    b.Raw(a_Data.data(), a_Data.size());
    return b.Data();
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> a_Parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : a_Parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The 28-byte header record is 5 tag bytes including the zero, 3 bytes of padding, the version and
// 16 unused bytes (5 + 3 + 4 + 16 = 28). As a chunk it spans file bytes 0..39: chunk header 0..11,
// tag 12..16, padding 17..19, version 20..23 and tail 24..39, the layout FlippedHeaderBytes walks.
std::vector<uint8_t> HeaderChunk(int32_t a_Version = 15)
{
    Bytes b;
    b.Text(std::string("GBSP\0", 5));
    b.Zeros(3);
    b.I32(a_Version);
    b.Zeros(16);
    return Chunk(0, 28, 1, b.Data());
}

// The end chunk is type 0xFFFF with zero size and count: 12 bytes and no payload.
const std::vector<uint8_t> kEnd = Chunk(0xFFFF, 0, 0);

// Replaces the first occurrence of a text of the same length.
void ReplaceText(std::vector<uint8_t>& a_Data, const std::string& a_Old, const std::string& a_New)
{
    auto at = std::search(a_Data.begin(), a_Data.end(), a_Old.begin(), a_Old.end());
    ASSERT_NE(at, a_Data.end()) << a_Old;
    // Saves the bytes after the match first, because erasing from the match to the end would
    // otherwise lose them; the new text then goes between the head and the saved tail.
    std::vector<uint8_t> tail(at + static_cast<std::ptrdiff_t>(a_Old.size()), a_Data.end());
    a_Data.erase(at, a_Data.end());
    a_Data.insert(a_Data.end(), a_New.begin(), a_New.end());
    a_Data.insert(a_Data.end(), tail.begin(), tail.end());
}

} // namespace

TEST_F(BSPFileTest, GoldenWorldDecodesEveryChunk)
{
    Bytes tiny = TinyWorld();
    ASSERT_TRUE(Load(tiny.Data())) << ErrorTexts();
    EXPECT_EQ(ErrorLog_Count(), 0);

    // Five bytes, so the tag's terminating zero is compared as well.
    EXPECT_EQ(std::memcmp(m_BSP.Header.Tag, "GBSP", 5), 0);
    EXPECT_EQ(m_BSP.Header.Version, 15);

    ASSERT_EQ(m_BSP.NumModels, 2);
    const GBSP_Model& world = m_BSP.Models[0];
    EXPECT_EQ(world.RootNode, 0);
    EXPECT_EQ(world.Mins.y, -64.0f);
    EXPECT_EQ(world.Maxs.z, 64.0f);
    EXPECT_EQ(world.NumLeaves, 2);
    EXPECT_EQ(world.NumClusters, 1);
    EXPECT_EQ(world.Motion, nullptr); // the file's word is not a motion
    const GBSP_Model& door = m_BSP.Models[1];
    // A negative root names a leaf as -(n + 1), so -3 is leaf 2, the door's FirstLeaf. In the same
    // way node 0's children -1 and -2 are the world's leaves 0 and 1, which makes the three leaves
    // checked below.
    EXPECT_EQ(door.RootNode, -3);
    EXPECT_EQ(door.Origin.y, 16.0f);
    EXPECT_EQ(door.FirstLeaf, 2);
    EXPECT_EQ(door.Areas[0], 1);
    ASSERT_NE(door.Motion, nullptr);
    EXPECT_STREQ(geMotion_GetName(door.Motion), "door");

    ASSERT_EQ(m_BSP.NumNodes, 1);
    EXPECT_EQ(m_BSP.Nodes[0].Children[0], -1);
    EXPECT_EQ(m_BSP.Nodes[0].Children[1], -2);
    EXPECT_EQ(m_BSP.Nodes[0].NumFaces, 1);
    EXPECT_EQ(m_BSP.Nodes[0].Maxs.x, 64.0f);
    EXPECT_EQ(m_BSP.NumHullNodes, 0);
    EXPECT_EQ(m_BSP.HullNodes, nullptr);

    ASSERT_EQ(m_BSP.NumLeaves, 3);
    EXPECT_EQ(m_BSP.Leaves[0].Contents, 0);
    EXPECT_EQ(m_BSP.Leaves[0].Cluster, 0);
    EXPECT_EQ(m_BSP.Leaves[0].Area, 1);
    EXPECT_EQ(m_BSP.Leaves[0].NumSides, 1);
    EXPECT_EQ(m_BSP.Leaves[1].Contents, 1);
    // Cluster -1 is accepted here, while CorruptIndicesFailAtLoad shows -2 refused.
    EXPECT_EQ(m_BSP.Leaves[1].Cluster, -1);
    EXPECT_EQ(m_BSP.Leaves[1].Maxs.y, 0.0f);

    ASSERT_EQ(m_BSP.NumClusters, 1);
    EXPECT_EQ(m_BSP.ClusterVisOffsets[0], 0);
    ASSERT_EQ(m_BSP.NumAreas, 2);
    EXPECT_EQ(m_BSP.Areas[1].NumAreaPortals, 1);
    ASSERT_EQ(m_BSP.NumAreaPortals, 1);
    EXPECT_EQ(m_BSP.AreaPortals[0].ModelNum, 1);
    EXPECT_EQ(m_BSP.AreaPortals[0].Area, 1);
    ASSERT_EQ(m_BSP.NumLeafSides, 1);
    EXPECT_EQ(m_BSP.LeafSides[0].PlaneSide, 1);

    ASSERT_EQ(m_BSP.NumPlanes, 1);
    EXPECT_EQ(m_BSP.Planes[0].Normal.y, 1.0f);
    EXPECT_EQ(m_BSP.Planes[0].Type, 1);

    ASSERT_EQ(m_BSP.NumFaces, 1);
    const GBSP_Face& face = m_BSP.Faces[0];
    EXPECT_EQ(face.NumVerts, 3);
    EXPECT_EQ(face.LightOfs, 0);
    EXPECT_EQ(face.LWidth, 2); // low 16 bits of 0x50002
    EXPECT_EQ(face.LHeight, 2);
    EXPECT_EQ(face.LTypes[0], 0);
    EXPECT_EQ(face.LTypes[1], 255);
    // With style 0 first and 255 in the second slot, the style count is 1.
    EXPECT_EQ(BSP_FaceStyleCount(&face), 1);

    ASSERT_EQ(m_BSP.NumLeafFaces, 1);
    ASSERT_EQ(m_BSP.NumFaceVerts, 3);
    EXPECT_EQ(m_BSP.FaceVerts[2], 2);
    ASSERT_EQ(m_BSP.NumVerts, 3);
    EXPECT_EQ(m_BSP.Verts[2].z, 32.0f);
    ASSERT_EQ(m_BSP.NumVertColors, 3);
    EXPECT_EQ(m_BSP.VertColors[1].y, 255.0f);

    ASSERT_EQ(m_BSP.EntityDataSize, 4);
    ASSERT_EQ(m_BSP.NumTexInfos, 1);
    const GBSP_TexInfo& texInfo = m_BSP.TexInfos[0];
    EXPECT_EQ(texInfo.Vecs[1].z, 1.0f);
    EXPECT_EQ(texInfo.Shift[0], 0.5f);
    EXPECT_EQ(texInfo.Shift[1], 0.25f);
    EXPECT_EQ(texInfo.DrawScale[1], 2.0f);
    EXPECT_EQ(texInfo.Flags, TEXINFO_TRANS);
    EXPECT_EQ(texInfo.Alpha, 128.0f);
    EXPECT_EQ(texInfo.Texture, 0);

    ASSERT_EQ(m_BSP.NumTextures, 1);
    EXPECT_STREQ(m_BSP.Textures[0].Name, "stone");
    EXPECT_EQ(m_BSP.Textures[0].Flags, 1);
    EXPECT_EQ(m_BSP.Textures[0].Width, 2);
    ASSERT_EQ(m_BSP.TexDataSize, 4);
    EXPECT_EQ(m_BSP.TexData[3], 0xFF);
    ASSERT_EQ(m_BSP.LightDataSize, 13);
    // Index 1 + 3 * 3 + 2 = 12 is the last of the 13 light bytes: one leading byte, then texel 3
    // of the 2 x 2 lightmap, third channel. 1 + 2 * 2 * 3 = 13 is why LightDataSize is 13.
    EXPECT_EQ(m_BSP.LightData[1 + 3 * 3 + 2], 0xC0);
    ASSERT_EQ(m_BSP.VisDataSize, 1);
    // With one cluster a visibility row is one byte, the whole of VisDataSize.
    EXPECT_EQ(BSP_VisRowBytes(&m_BSP), 1);

    EXPECT_EQ(m_BSP.Sky.Axis.y, 1.0f);
    EXPECT_EQ(m_BSP.Sky.Dpm, 15.0f);
    EXPECT_EQ(m_BSP.Sky.Textures[0], 0);
    // -1 marks a sky face with no texture; SmallestFiles shows it as the value a file without a
    // sky chunk gets.
    EXPECT_EQ(m_BSP.Sky.Textures[5], -1);
    EXPECT_EQ(m_BSP.Sky.DrawScale, 1.5f);

    ASSERT_EQ(m_BSP.NumPalettes, 1);
    EXPECT_EQ(m_BSP.Palettes[0].Rgb[10][0], 10);
    EXPECT_EQ(m_BSP.Palettes[0].Rgb[10][1], 245);
    EXPECT_EQ(m_BSP.Palettes[0].Rgb[10][2], 7);

    // After freeing, pointers are null and counts zero, which makes TearDown's second BSP_FreeData
    // on the same record harmless.
    BSP_FreeData(&m_BSP);
    EXPECT_EQ(m_BSP.Models, nullptr);
    EXPECT_EQ(m_BSP.NumModels, 0);
}

TEST_F(BSPFileTest, SmallestFiles)
{
    // The end chunk alone: empty arrays and no error; the sky has no faces.
    ASSERT_TRUE(Load(kEnd));
    EXPECT_EQ(ErrorLog_Count(), 0);
    EXPECT_EQ(m_BSP.NumModels, 0);
    EXPECT_EQ(m_BSP.Models, nullptr);
    EXPECT_EQ(m_BSP.Sky.Textures[0], -1);

    // Header, one model that is a single leaf, that leaf, end: 216 bytes.
    Bytes model;
    // RootNode -1 makes the model a single leaf, leaf 0; the 76 zero bytes fill out the 80-byte
    // record.
    model.I32(-1);
    model.Zeros(76);
    Bytes leaf;
    // The leaf's cluster field sits at byte 44 of its 60-byte record (44 + 4 + 12); it is set to
    // -1, the value checked below.
    leaf.Zeros(44);
    leaf.I32(-1);
    leaf.Zeros(12);
    const std::vector<uint8_t> smallest =
        Join({HeaderChunk(), Chunk(1, 80, 1, model.Data()), Chunk(4, 60, 1, leaf.Data()), kEnd});
    // 40 for the header chunk, 12 + 80 for the model, 12 + 60 for the leaf and 12 for the end
    // chunk: 216.
    ASSERT_EQ(smallest.size(), 216u);
    ASSERT_TRUE(Load(smallest)) << ErrorTexts();
    EXPECT_EQ(m_BSP.NumModels, 1);
    EXPECT_EQ(m_BSP.Models[0].RootNode, -1);
    EXPECT_EQ(m_BSP.NumLeaves, 1);
    EXPECT_EQ(m_BSP.Leaves[0].Cluster, -1);
}

TEST_F(BSPFileTest, FormatErrors)
{
    // Only version 15 is accepted; the numbers on either side of it are both refused.
    ExpectFailure(Join({HeaderChunk(14), kEnd}), BSP_ERR_VERSION, "version 14");
    ExpectFailure(Join({HeaderChunk(16), kEnd}), BSP_ERR_VERSION, "version 16");
    std::vector<uint8_t> badTag = Join({HeaderChunk(), kEnd});
    // File byte 16 is the fifth tag byte, its zero, because the 12-byte chunk header comes first.
    badTag[12 + 4] = 'X'; // the tag's zero byte is compared too
    ExpectFailure(badTag, BSP_ERR_TAG, "tag");
    // The element size is checked against the model record size of 80 even when the count is 0 and
    // no data follows.
    ExpectFailure(Join({HeaderChunk(), Chunk(1, 76, 0), kEnd}), BSP_ERR_CHUNK, "models of 76 bytes");
    // Type 14 is the vertex chunk, as "repeated vertices" below shows; a negative count is
    // refused.
    ExpectFailure(Join({Chunk(14, 12, -1), kEnd}), BSP_ERR_CHUNK, "negative count");
    // The inline header and sky records take exactly one element.
    Bytes twoHeaders;
    // Skips the 12-byte chunk header so only the 28-byte record is copied; two copies make 56
    // bytes under a count of 2.
    twoHeaders.Raw(HeaderChunk().data() + 12, 28);
    twoHeaders.Raw(HeaderChunk().data() + 12, 28);
    ExpectFailure(Join({Chunk(0, 28, 2, twoHeaders.Data()), kEnd}), BSP_ERR_CHUNK, "header count 2");
    ExpectFailure(Join({Chunk(22, 44, 0), kEnd}), BSP_ERR_CHUNK, "sky count 0");
    ExpectFailure(Join({Chunk(22, 44, 2, std::vector<uint8_t>(88)), kEnd}), BSP_ERR_CHUNK, "sky count 2");
    // Unknown types fail without an entry of their own.
    for (int32_t type : {25, -1, 65534, 0x10000})
    {
        EXPECT_FALSE(Load(Join({Chunk(type, 0, 0), kEnd})));
        // The log holds only the final BSP_ERR_READ. 25 lies past the known types, and -1, 65534
        // and 0x10000 sit around the end type 0xFFFF without matching it.
        EXPECT_EQ(ErrorNumbers(), std::vector<int32_t>{BSP_ERR_READ}) << type;
    }
    // A count far beyond the file fails before anything is allocated.
    ExpectFailure(Join({Chunk(20, 1, 0x7FFFFFFF), kEnd}), BSP_ERR_READ, "huge byte count");
    // 36 bytes times 0x7FFFFFFF is about 7.7e10, more than a 32-bit byte count can hold.
    ExpectFailure(Join({Chunk(11, 36, 0x7FFFFFFF), kEnd}), BSP_ERR_READ, "huge face count");
    // A second chunk of one type would replace the first.
    ExpectFailure(Join({Chunk(14, 12, 1, std::vector<uint8_t>(12)), Chunk(14, 12, 1, std::vector<uint8_t>(12)), kEnd}),
                  BSP_ERR_CHUNK, "repeated vertices");
    // The fixed model records and area table take 256 each.
    ExpectFailure(Join({Chunk(1, 80, 257, std::vector<uint8_t>(257 * 80)), kEnd}), BSP_ERR_CHUNK, "257 models");
    ExpectFailure(Join({Chunk(6, 8, 257, std::vector<uint8_t>(257 * 8)), kEnd}), BSP_ERR_CHUNK, "257 areas");
    // No end chunk.
    ExpectFailure(HeaderChunk(), 0, "no end chunk");
}

TEST_F(BSPFileTest, AcceptedVariants)
{
    // Chunks in any order; the motions chunk's size and count are ignored.
    Bytes tiny = TinyWorld();
    std::vector<uint8_t> data = tiny.Data();
    // The bytes before the "chunk1" mark are the header chunk that TinyWorld begins with. They are
    // moved in front of the last 12 bytes, the end chunk, so the header comes after every other
    // chunk while the end chunk stays last.
    const size_t header = tiny.Marks().at("chunk1");
    std::vector<uint8_t> reordered(data.begin() + static_cast<std::ptrdiff_t>(header), data.end());
    reordered.insert(reordered.end() - 12, data.begin(), data.begin() + static_cast<std::ptrdiff_t>(header));
    ASSERT_TRUE(Load(reordered)) << ErrorTexts();
    EXPECT_EQ(m_BSP.Header.Version, 15);

    // The mark points at the motions chunk's count; the 4 bytes before it are the size field. Both
    // get values no other chunk would be allowed.
    PatchI32(data, tiny.Marks().at("count24") - 4, 12345);
    PatchI32(data, tiny.Marks().at("count24"), -7);
    ASSERT_TRUE(Load(data)) << ErrorTexts();
    EXPECT_NE(m_BSP.Models[1].Motion, nullptr);

    // "NumMotions 0" ends the chunk.
    Bytes none;
    // Zero motions end the text, and with no models chunk there is no ModelNum to resolve.
    none.Text("Engine_Motion_File 1.0\nNumMotions 0\n");
    ASSERT_TRUE(Load(Join({Chunk(24, 1, 1, none.Data()), kEnd}))) << ErrorTexts();
}

TEST_F(BSPFileTest, MotionsChunkErrors)
{
    struct Case
    {
        const char* Old;
        const char* New;
    } cases[] = {
        {"ModelNum 1", "ModelNum 2"},           // no model 2
        {"ModelNum 1", "ModelNum -"},           // no number
        {"ModelNum 1", "Modelnum 1"},           // key words keep their case
        {"NumMotions 1", "NumMotions x"},       // no number
        {"Engine_Motion_File", "Engine_Motion_Filf"},
        {"MOTN", "MOTX"},                       // the motion cannot be read
    };
    for (const Case& c : cases)
    {
        // A fresh copy per case, so each edit is the only damage in its file.
        std::vector<uint8_t> data = TinyWorld().Data();
        ReplaceText(data, c.Old, c.New);
        ExpectFailure(data, BSP_ERR_MOTIONS, c.New);
    }
    {
        std::vector<uint8_t> data = TinyWorld().Data();
        // Kept out of the table because the replacement is one byte longer than the text it
        // replaces; the newline ties the match to the whole line "ModelNum 1".
        ReplaceText(data, "ModelNum 1\n", "ModelNum -1\n");
        ExpectFailure(data, BSP_ERR_MOTIONS, "ModelNum -1");
    }
    // Motions before the models chunk name no model.
    Bytes motions;
    // The chunks below write size and count 0 for the motions chunk, since the reader ignores
    // both.
    motions.Text("Engine_Motion_File 1.0\nNumMotions 1\nModelNum 0\n");
    motions.Text(TinyMotionText());
    Bytes model;
    model.I32(-1);
    model.Zeros(76);
    Bytes leaf;
    leaf.Zeros(44);
    leaf.I32(-1);
    leaf.Zeros(12);
    // The same three chunks as the passing load below, only with motions first. The models must
    // already be read when a ModelNum is resolved.
    ExpectFailure(Join({Chunk(24, 0, 0, motions.Data()), Chunk(1, 80, 1, model.Data()), Chunk(4, 60, 1, leaf.Data()),
                        kEnd}),
                  BSP_ERR_MOTIONS, "motions first");
    ASSERT_TRUE(Load(Join({Chunk(1, 80, 1, model.Data()), Chunk(4, 60, 1, leaf.Data()),
                           Chunk(24, 0, 0, motions.Data()), kEnd})))
        << ErrorTexts();
    EXPECT_NE(m_BSP.Models[0].Motion, nullptr);
}

TEST_F(BSPFileTest, ModelNamedTwiceKeepsItsLaterMotion)
{
    Bytes motions;
    motions.Text("Engine_Motion_File 1.0\nNumMotions 2\nModelNum 0\n");
    motions.Text(TinyMotionText());
    motions.Text("ModelNum 0\n");
    std::string second = TinyMotionText();
    // Renames the second motion so the test can tell which of the two the model keeps.
    second.replace(second.find("door"), 4, "gate");
    motions.Text(second);
    Bytes model;
    model.I32(-1);
    model.Zeros(76);
    Bytes leaf;
    leaf.Zeros(44);
    leaf.I32(-1);
    leaf.Zeros(12);
    ASSERT_TRUE(Load(Join({Chunk(1, 80, 1, model.Data()), Chunk(4, 60, 1, leaf.Data()),
                           Chunk(24, 0, 0, motions.Data()), kEnd})))
        << ErrorTexts();
    EXPECT_STREQ(geMotion_GetName(m_BSP.Models[0].Motion), "gate"); // the first is freed, not leaked
}

TEST_F(BSPFileTest, EveryTruncatedPrefixFailsCleanly)
{
    const std::vector<uint8_t> data = TinyWorld().Data();
    // Every length from 0, the empty file, to one byte short of the whole must fail and leave at
    // least one log entry. BSP_FreeData then releases whatever each partial load built.
    for (size_t length = 0; length < data.size(); ++length)
    {
        const std::vector<uint8_t> prefix(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(Load(prefix)) << length;
        EXPECT_GT(ErrorLog_Count(), 0) << length;
        BSP_FreeData(&m_BSP);
    }
    // The untruncated file still loads, so the failures above come from the truncation alone.
    EXPECT_TRUE(Load(data));
}

TEST_F(BSPFileTest, FlippedHeaderBytes)
{
    // The first chunk header and the header record: type, size and count,
    // tag, padding, version and the unused tail.
    const std::vector<uint8_t> data = TinyWorld().Data();
    // 40 bytes: the 12-byte chunk header and the 28-byte record after it.
    for (size_t at = 0; at < 40; ++at)
    {
        std::vector<uint8_t> flipped = data;
        flipped[at] ^= 0xFF;
        // Flipping the padding bytes 17..19 or the unused tail 24..39 still leaves a loadable
        // file.
        const bool ignored = (at >= 17 && at < 20) || at >= 24;
        // Bytes 0..3 are the chunk type. Once flipped it names no known type, which logs only the
        // final BSP_ERR_READ.
        int32_t expected = BSP_ERR_READ;
        if (at >= 4 && at < 12)
            expected = BSP_ERR_CHUNK; // element size, count
        else if (at >= 12 && at < 17)
            expected = BSP_ERR_TAG;
        else if (at >= 20 && at < 24)
            expected = BSP_ERR_VERSION;
        if (ignored)
        {
            EXPECT_TRUE(Load(flipped)) << at << "\n" << ErrorTexts();
        }
        else
        {
            EXPECT_FALSE(Load(flipped)) << at;
            ASSERT_GT(ErrorLog_Count(), 0) << at;
            // front() is the first entry logged, the cause, not the closing BSP_ERR_READ.
            EXPECT_EQ(ErrorNumbers().front(), expected) << at << "\n" << ErrorTexts();
        }
        BSP_FreeData(&m_BSP);
    }
}

TEST_F(BSPFileTest, FlippedChunkHeaderBytesNeverPassUnnoticed)
{
    // Every byte of every chunk header, flipped: the file loads or fails with
    // an entry; ASan and the leak check watch the rest.
    Bytes tiny = TinyWorld();
    for (const auto& [name, offset] : tiny.Marks())
    {
        // Only marks named "chunk..." sit on chunk headers; the other marks are field offsets.
        if (name.rfind("chunk", 0) != 0)
            continue;
        for (size_t at = offset; at < offset + 12; ++at)
        {
            // All eight bits, then the lowest and the highest bit alone, each in a fresh copy.
            for (uint8_t mask : {0xFF, 0x01, 0x80})
            {
                std::vector<uint8_t> flipped = tiny.Data();
                flipped[at] ^= mask;
                // A flip may leave a loadable file, for instance in the motions chunk, whose size
                // and count are ignored; only a failure with an empty log counts as wrong.
                if (!Load(flipped))
                {
                    EXPECT_GT(ErrorLog_Count(), 0) << name << " byte " << at;
                }
                BSP_FreeData(&m_BSP);
            }
        }
    }
}

TEST_F(BSPFileTest, CorruptIndicesFailAtLoad)
{
    struct Case
    {
        const char* Field;
        int32_t Value;
    } cases[] = {
        {"node.front", 1},          // no node 1
        {"node.back", -4},          // no leaf 3
        {"node.front", 0},          // the node is its own child: a loop
        {"node.plane", 1},          {"node.plane", -1},
        {"node.numFaces", 2},       // faces 0 + 2 of 1
        {"model0.head", 1},         {"model0.head", -4},
        {"model0.firstLeaf", 2},    // leaves 2 + 2 of 3
        {"model0.clusters", 2},     // more bits than clusters
        {"model1.area0", 2},        // areas 0 and 1 only
        {"model1.head", 0},         // shares model 0's tree
        {"leaf0.firstFace", 1},     {"leaf0.cluster", 1},
        {"leaf0.cluster", -2},      {"leaf0.area", 2},
        {"leaf0.area", -1},         {"leaf0.firstSide", 1},
        {"cluster0", 1},            // the row passes the visibility data
        {"cluster0", -5},           {"area1.firstPortal", 1},
        {"portal.model", 2},        {"portal.area", 5},
        {"leafSide.plane", 3},      {"face.firstVert", 1},     // vertices 1 + 3 of 3
        {"face.numVerts", 2},       {"face.numVerts", 4},
        {"face.numVerts", 1000},    {"face.plane", 9},
        {"face.texInfo", 1},        {"face.lightOfs", 1},      // 1 + 13 bytes of 13
        {"face.lightOfs", -2},      {"face.lightWidth", 19},   // past the fixed lightmap buffers
        {"face.lightWidth", 3},     // 3 x 2 texels pass the data
        {"face.styles", -62464},    // bytes 00 0C FF FF: style 12 second
        {"leafFace0", 1},           {"faceVert0", 3},
        {"faceVert0", -1},          {"texInfo.texture", 1},
        {"texture.offset", 1},      {"texture.width", 0},
        {"texture.width", 3},       {"texture.palette", 1},
        {"sky.texture0", 1},        {"sky.texture0", -2},
    };
    // Built once. Each case copies its bytes, overwrites the 32-bit field at its named mark and
    // must fail with BSP_ERR_CHUNK as the cause.
    Bytes tiny = TinyWorld();
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data = tiny.Data();
        PatchI32(data, tiny.Marks().at(c.Field), c.Value);
        ExpectFailure(data, BSP_ERR_CHUNK, std::string(c.Field) + " = " + std::to_string(c.Value));
    }
    // A texture name without its terminating zero.
    std::vector<uint8_t> data = tiny.Data();
    // Fills the whole 32-byte name field, so no zero byte ends the name inside it.
    std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(tiny.Marks().at("texture.name")), 32, 'a');
    ExpectFailure(data, BSP_ERR_CHUNK, "texture name");
    // Vertex colours must match the face-vertex list.
    data = tiny.Data();
    // Chunk 15 holds the vertex colours, three of them like the face-vertex list. Its count
    // becomes 2 while the payload still holds three colours, so only the failure itself is
    // checked, not a cause.
    PatchI32(data, tiny.Marks().at("count15"), 2);
    ExpectFailure(data, 0, "two colours for three entries");
}

TEST_F(BSPFileTest, FacesWithoutLightmapMayCarryAnyLightmapSize)
{
    // Texture-info flag 0x8000: the stored size is never used.
    Bytes tiny = TinyWorld();
    std::vector<uint8_t> data = tiny.Data();
    // The field 20 bytes before the texture index is the texture-info flags, TEXINFO_TRANS in the
    // golden file; it is replaced by TEXINFO_NO_LIGHTMAP alone.
    PatchI32(data, tiny.Marks().at("texInfo.texture") - 20, TEXINFO_NO_LIGHTMAP);
    // A light offset of -1 and a width of 300; CorruptIndicesFailAtLoad refuses a width of 19 on a
    // face with a lightmap.
    PatchI32(data, tiny.Marks().at("face.lightOfs"), -1);
    PatchI32(data, tiny.Marks().at("face.lightWidth"), 300);
    ASSERT_TRUE(Load(data)) << ErrorTexts();
    // The width is kept as read, not clamped.
    EXPECT_EQ(m_BSP.Faces[0].LWidth, 300);
}

TEST_F(BSPFileTest, DeepOrSharedTreesAreRefused)
{
    // A chain of nodes deeper than the limit, each with a leaf on one side.
    auto chain = [](int32_t a_Depth) {
        // Node i's front child is node i + 1, and the last node's front child is leaf 0 (-1).
        // Every back child is leaf 0, and the remaining words and 24 zero bytes fill the 44-byte
        // node record.
        Bytes nodes;
        for (int32_t i = 0; i < a_Depth; ++i)
        {
            nodes.I32(i + 1 < a_Depth ? i + 1 : -1);
            nodes.I32(-1);
            nodes.I32(0);
            nodes.I32(0);
            nodes.I32(0);
            nodes.Zeros(24);
        }
        Bytes model;
        // RootNode 0 starts the tree at the head of the chain.
        model.I32(0);
        model.Zeros(76);
        Bytes leaf;
        leaf.Zeros(44);
        leaf.I32(-1);
        leaf.Zeros(12);
        // One 20-byte plane of normal, distance and type, the plane 0 that every node names.
        Bytes plane;
        plane.Vec(1, 0, 0);
        plane.F32(0);
        plane.I32(0);
        return Join({Chunk(1, 80, 1, model.Data()), Chunk(2, 44, a_Depth, nodes.Data()),
                     Chunk(4, 60, 1, leaf.Data()), Chunk(10, 20, 1, plane.Data()), kEnd});
    };
    // A chain of exactly BSP_MAX_TREE_DEPTH nodes loads, and one more node is refused.
    ASSERT_TRUE(Load(chain(BSP_MAX_TREE_DEPTH))) << ErrorTexts();
    ExpectFailure(chain(BSP_MAX_TREE_DEPTH + 1), BSP_ERR_CHUNK, "too deep");
}

TEST_F(BSPFileTest, HullNodesAndTheUnnamedChunkAreKept)
{
    // The only plane, z = 8 with type 2; the hull nodes below refer to it as index 0.
    Bytes plane;
    plane.Vec(0, 0, 1);
    plane.F32(8);
    plane.I32(2);
    // A 12-byte hull node: front child, back child -1 and plane index.
    auto hull = [](int32_t a_Front, int32_t a_Plane) {
        Bytes b;
        b.I32(a_Front);
        b.I32(-1);
        b.I32(a_Plane);
        return b.Data();
    };
    Bytes unnamed;
    for (int32_t i = 1; i <= 4; ++i)
        unnamed.I32(i);
    // A plane, a hull node and chunk 9 load on their own, without models or leaves.
    ASSERT_TRUE(Load(Join({Chunk(10, 20, 1, plane.Data()), Chunk(3, 12, 1, hull(-1, 0)),
                           Chunk(9, 16, 1, unnamed.Data()), kEnd})))
        << ErrorTexts();
    ASSERT_EQ(m_BSP.NumHullNodes, 1);
    EXPECT_EQ(m_BSP.HullNodes[0].Children[0], -1);
    // Chunk 9's four words are kept as one 16-byte element.
    ASSERT_EQ(m_BSP.NumUnnamed9, 1);
    EXPECT_EQ(m_BSP.Unnamed9[0].Words[3], 4);
    // Front child 1 names a second hull node that the file does not have.
    ExpectFailure(Join({Chunk(10, 20, 1, plane.Data()), Chunk(3, 12, 1, hull(1, 0)), kEnd}), BSP_ERR_CHUNK,
                  "hull child");
    // Plane index 1, with only plane 0 in the file.
    ExpectFailure(Join({Chunk(10, 20, 1, plane.Data()), Chunk(3, 12, 1, hull(-1, 1)), kEnd}), BSP_ERR_CHUNK,
                  "hull plane");
}
