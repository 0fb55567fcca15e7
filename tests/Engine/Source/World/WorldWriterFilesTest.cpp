// World files from the independent level writer: every chunk the reader
// decodes equals the record the writer built, the door and lift models carry
// their motions, and the entity data becomes typed records reachable by class.
#include "Actor/Motion.h"
#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "LevelWriter.h"
#include "World/GBSPFile.h"
#include "WorldTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace WorldTest;

namespace
{

// Reads the source root from KOVO_SOURCE_DIR; when it is unset the path is taken relative to the
// working directory, so the tests then only find the examples when run from the source root.
std::string ExamplesDir()
{
    const char* source = std::getenv("KOVO_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tools/LevelWriter/examples";
}

// Keeps the parsed description, the writer's in-memory world and its serialized bytes together.
// The bytes are what gets loaded and the world is what the loaded data is compared against.
struct Level
{
    LevelWriter::Description Description;
    LevelWriter::WorldData World;
    std::vector<uint8_t> Bytes;
};

// Reads the whole example file through rdbuf, then parses, builds and serializes it. Failures are
// non-fatal EXPECTs that print the writer's error text, so serialization still runs on whatever
// the description and world hold.
Level Compile(const std::string& a_Name)
{
    Level level;
    std::ifstream in(ExamplesDir() + "/" + a_Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    EXPECT_TRUE(LevelWriter::ParseDescription(text.str(), ExamplesDir(), level.Description, error)) << error;
    EXPECT_TRUE(LevelWriter::BuildWorld(level.Description, level.World, error)) << error;
    level.Bytes = LevelWriter::SerializeWorld(level.World);
    return level;
}

// Compares each component with exact equality. Floats travel through the file as raw bits, so the
// values read back should equal the ones written, not just come close.
void ExpectVec(const Vec3d& a_Read, const LevelWriter::Vec3& a_Written, const std::string& a_What)
{
    EXPECT_EQ(a_Read.x, a_Written.x) << a_What;
    EXPECT_EQ(a_Read.y, a_Written.y) << a_What;
    EXPECT_EQ(a_Read.z, a_Written.z) << a_What;
}

// The size ASSERT returns only from this helper, so a size mismatch skips the memcmp but not the
// caller's later checks. The memcmp is skipped for size zero, where the reader's pointer need not
// point anywhere.
template <typename T>
void ExpectBytes(const uint8_t* a_Read, int32_t a_Size, const std::vector<T>& a_Written, const char* a_What)
{
    ASSERT_EQ(static_cast<size_t>(a_Size), a_Written.size()) << a_What;
    EXPECT_TRUE(a_Size == 0 || std::memcmp(a_Read, a_Written.data(), a_Written.size()) == 0) << a_What;
}

// Every array the reader fills, record by record, against the writer's records.
void ExpectSameWorld(const GBSP_BSPData& b, const LevelWriter::WorldData& w)
{
    // Each count is ASSERTed before its loop indexes the reader's array, so a short array is never
    // read past. A failed count returns from the whole function, and the chunks after it go
    // unchecked.
    ASSERT_EQ(b.NumModels, static_cast<int32_t>(w.models.size()));
    for (size_t i = 0; i < w.models.size(); ++i)
    {
        const std::string what = "model " + std::to_string(i);
        const GBSP_Model& m = b.Models[i];
        EXPECT_EQ(m.RootNode, w.models[i].headNode) << what;
        ExpectVec(m.Mins, w.models[i].min, what);
        ExpectVec(m.Maxs, w.models[i].max, what);
        ExpectVec(m.Origin, w.models[i].origin, what);
        EXPECT_EQ(m.FirstLeaf, w.models[i].firstLeaf) << what;
        EXPECT_EQ(m.NumLeaves, w.models[i].leafCount) << what;
        EXPECT_EQ(m.NumClusters, w.models[i].clusterCount) << what;
        // A model stores two area numbers; for the tiny world's door they are areas 1 and 1.
        EXPECT_EQ(m.Areas[0], w.models[i].areas[0]) << what;
        EXPECT_EQ(m.Areas[1], w.models[i].areas[1]) << what;
    }
    ASSERT_EQ(b.NumNodes, static_cast<int32_t>(w.nodes.size()));
    for (size_t i = 0; i < w.nodes.size(); ++i)
    {
        const std::string what = "node " + std::to_string(i);
        const GBSP_Node& n = b.Nodes[i];
        EXPECT_EQ(n.Children[0], w.nodes[i].children[0]) << what;
        EXPECT_EQ(n.Children[1], w.nodes[i].children[1]) << what;
        EXPECT_EQ(n.NumFaces, w.nodes[i].faceCount) << what;
        EXPECT_EQ(n.FirstFace, w.nodes[i].firstFace) << what;
        EXPECT_EQ(n.PlaneNum, w.nodes[i].plane) << what;
        ExpectVec(n.Mins, w.nodes[i].min, what);
        ExpectVec(n.Maxs, w.nodes[i].max, what);
    }
    // The writer builds no hull nodes, so the reader must report none.
    EXPECT_EQ(b.NumHullNodes, 0);
    ASSERT_EQ(b.NumLeaves, static_cast<int32_t>(w.leaves.size()));
    for (size_t i = 0; i < w.leaves.size(); ++i)
    {
        const std::string what = "leaf " + std::to_string(i);
        const GBSP_Leaf& l = b.Leaves[i];
        EXPECT_EQ(l.Contents, w.leaves[i].contents) << what;
        ExpectVec(l.Mins, w.leaves[i].min, what);
        ExpectVec(l.Maxs, w.leaves[i].max, what);
        EXPECT_EQ(l.FirstFace, w.leaves[i].firstFace) << what;
        EXPECT_EQ(l.NumFaces, w.leaves[i].faceCount) << what;
        EXPECT_EQ(l.Cluster, w.leaves[i].cluster) << what;
        EXPECT_EQ(l.Area, w.leaves[i].area) << what;
        EXPECT_EQ(l.FirstSide, w.leaves[i].firstSide) << what;
        EXPECT_EQ(l.NumSides, w.leaves[i].sideCount) << what;
    }
    // The cluster count is the number of vis offsets, one per cluster.
    ASSERT_EQ(b.NumClusters, static_cast<int32_t>(w.clusterVisOffsets.size()));
    for (size_t i = 0; i < w.clusterVisOffsets.size(); ++i)
        EXPECT_EQ(b.ClusterVisOffsets[i], w.clusterVisOffsets[i]);
    ASSERT_EQ(b.NumAreas, static_cast<int32_t>(w.areas.size()));
    for (size_t i = 0; i < w.areas.size(); ++i)
    {
        EXPECT_EQ(b.Areas[i].NumAreaPortals, w.areas[i].portalCount);
        EXPECT_EQ(b.Areas[i].FirstAreaPortal, w.areas[i].firstPortal);
    }
    ASSERT_EQ(b.NumAreaPortals, static_cast<int32_t>(w.areaPortals.size()));
    for (size_t i = 0; i < w.areaPortals.size(); ++i)
    {
        EXPECT_EQ(b.AreaPortals[i].ModelNum, w.areaPortals[i].model);
        EXPECT_EQ(b.AreaPortals[i].Area, w.areaPortals[i].otherArea);
    }
    ASSERT_EQ(b.NumLeafSides, static_cast<int32_t>(w.leafSides.size()));
    for (size_t i = 0; i < w.leafSides.size(); ++i)
    {
        EXPECT_EQ(b.LeafSides[i].PlaneNum, w.leafSides[i].plane);
        // The reader's PlaneSide is the writer's flipped flag for the side.
        EXPECT_EQ(b.LeafSides[i].PlaneSide, w.leafSides[i].flipped);
    }
    ASSERT_EQ(b.NumPlanes, static_cast<int32_t>(w.planes.size()));
    for (size_t i = 0; i < w.planes.size(); ++i)
    {
        ExpectVec(b.Planes[i].Normal, w.planes[i].normal, "plane " + std::to_string(i));
        EXPECT_EQ(b.Planes[i].Dist, w.planes[i].distance);
        EXPECT_EQ(b.Planes[i].Type, w.planes[i].type);
    }
    ASSERT_EQ(b.NumFaces, static_cast<int32_t>(w.faces.size()));
    for (size_t i = 0; i < w.faces.size(); ++i)
    {
        const std::string what = "face " + std::to_string(i);
        const GBSP_Face& f = b.Faces[i];
        EXPECT_EQ(f.FirstVert, w.faces[i].firstVertex) << what;
        EXPECT_EQ(f.NumVerts, w.faces[i].vertexCount) << what;
        EXPECT_EQ(f.PlaneNum, w.faces[i].plane) << what;
        EXPECT_EQ(f.PlaneSide, w.faces[i].planeSide) << what;
        EXPECT_EQ(f.TexInfo, w.faces[i].texInfo) << what;
        EXPECT_EQ(f.LightOfs, w.faces[i].lightOffset) << what;
        EXPECT_EQ(f.LWidth, w.faces[i].lightWidth) << what;
        EXPECT_EQ(f.LHeight, w.faces[i].lightHeight) << what;
        // The four light style bytes are compared raw; unused slots hold whatever the writer
        // stored, such as 0xFF in the tiny world.
        EXPECT_EQ(std::memcmp(f.LTypes, w.faces[i].styles.data(), 4), 0) << what;
    }
    ASSERT_EQ(b.NumLeafFaces, static_cast<int32_t>(w.leafFaces.size()));
    // The writer's range comes first, so std::equal reads exactly as many reader entries as the
    // count ASSERTed just before.
    EXPECT_TRUE(std::equal(w.leafFaces.begin(), w.leafFaces.end(), b.LeafFaces));
    ASSERT_EQ(b.NumFaceVerts, static_cast<int32_t>(w.faceVertices.size()));
    EXPECT_TRUE(std::equal(w.faceVertices.begin(), w.faceVertices.end(), b.FaceVerts));
    ASSERT_EQ(b.NumVerts, static_cast<int32_t>(w.vertices.size()));
    for (size_t i = 0; i < w.vertices.size(); ++i)
        ExpectVec(b.Verts[i], w.vertices[i], "vertex " + std::to_string(i));
    ASSERT_EQ(b.NumVertColors, static_cast<int32_t>(w.vertexColors.size()));
    for (size_t i = 0; i < w.vertexColors.size(); ++i)
        ExpectVec(b.VertColors[i], w.vertexColors[i], "colour " + std::to_string(i));
    // Entity text is compared as raw bytes, including any terminator the writer put in the chunk.
    ExpectBytes(b.EntityData, b.EntityDataSize, w.entityData, "entity data");
    ASSERT_EQ(b.NumTexInfos, static_cast<int32_t>(w.texInfos.size()));
    for (size_t i = 0; i < w.texInfos.size(); ++i)
    {
        const std::string what = "texture info " + std::to_string(i);
        const GBSP_TexInfo& t = b.TexInfos[i];
        ExpectVec(t.Vecs[0], w.texInfos[i].uAxis, what);
        ExpectVec(t.Vecs[1], w.texInfos[i].vAxis, what);
        EXPECT_EQ(t.Shift[0], w.texInfos[i].uShift) << what;
        EXPECT_EQ(t.Shift[1], w.texInfos[i].vShift) << what;
        EXPECT_EQ(t.DrawScale[0], w.texInfos[i].uDrawScale) << what;
        EXPECT_EQ(t.DrawScale[1], w.texInfos[i].vDrawScale) << what;
        EXPECT_EQ(t.Flags, w.texInfos[i].flags) << what;
        EXPECT_EQ(t.Alpha, w.texInfos[i].alpha) << what;
        EXPECT_EQ(t.Texture, w.texInfos[i].texture) << what;
    }
    ASSERT_EQ(b.NumTextures, static_cast<int32_t>(w.textures.size()));
    for (size_t i = 0; i < w.textures.size(); ++i)
    {
        const GBSP_Texture& t = b.Textures[i];
        // The name is compared up to its first NUL, so padding after it in the fixed field is
        // ignored.
        EXPECT_EQ(std::string(t.Name), w.textures[i].name);
        EXPECT_EQ(t.Flags, w.textures[i].flags);
        EXPECT_EQ(t.Width, w.textures[i].width);
        EXPECT_EQ(t.Height, w.textures[i].height);
        EXPECT_EQ(t.Offset, w.textures[i].pixelOffset);
        EXPECT_EQ(t.PaletteIndex, w.textures[i].palette);
    }
    ExpectBytes(b.TexData, b.TexDataSize, w.texturePixels, "texture pixels");
    ExpectBytes(b.LightData, b.LightDataSize, w.lightmapData, "lightmaps");
    ExpectBytes(b.VisData, b.VisDataSize, w.visData, "visibility");
    ExpectVec(b.Sky.Axis, w.sky.axis, "sky axis");
    // The reader's Dpm field holds the writer's sky speed.
    EXPECT_EQ(b.Sky.Dpm, w.sky.speed);
    EXPECT_TRUE(std::equal(w.sky.textures.begin(), w.sky.textures.end(), b.Sky.Textures));
    EXPECT_EQ(b.Sky.DrawScale, w.sky.drawScale);
    ASSERT_EQ(b.NumPalettes, static_cast<int32_t>(w.palettes.size()));
    // Each palette is 768 bytes, that is 256 RGB triples of one byte each.
    for (size_t i = 0; i < w.palettes.size(); ++i)
        EXPECT_EQ(std::memcmp(b.Palettes[i].Rgb, w.palettes[i].data(), 768), 0) << "palette " << i;
}

// The game's records of the writer's classes, as the porting rule lays them out.
struct RGBA
{
    // Four floats; the light test reads r as 255 and a as 0, so the components are not scaled to
    // the range 0 to 1.
    float r, g, b, a;
};

// The members must follow the class's fields in order and kind, as kDoorFields declares them.
// Strings arrive as char pointers, a model field as a pointer into the loaded model array, and a
// class field as a pointer to another entity's record.
struct DoorModel
{
    Vec3d Origin;
    char* NaloName;
    char* GroupName;
    GBSP_Model* Model;
    int32_t DoorType;
    int32_t StartOpen;
    int32_t OpenOnTouch;
    float CloseDelay;
    float OpenDistance;
    char* KeyName;
    int32_t Secret;
    int32_t Enabled;
    int32_t Locked;
    int32_t Debug;
    char* DoorBeforeOpenCommand;
    char* DoorAfterOpenCommand;
    char* DoorBeforeCloseCommand;
    char* DoorAfterCloseCommand;
    char* DoorIsLockedCommand;
    int32_t Reserved;
    int32_t ShowMessages;
    DoorModel* LinkedDoor;
};

// The two door members point at DoorModel records of other entities, as the Demo test checks
// against the doors' user data.
struct ElevatorModel
{
    Vec3d Origin;
    char* NaloName;
    char* GroupName;
    DoorModel* DoorAtBegin;
    DoorModel* DoorAtEnd;
    GBSP_Model* Model;
    int32_t ElevatorType;
    int32_t StartAtEnd;
    float WaitSeconds;
};

// Four fields; Version1011 is read back as 1011 in the BoxRoom test.
struct PlayerStart
{
    Vec3d Origin;
    int32_t Reserved;
    float Heading;
    int32_t Version1011;
};

// Colour is a four-float RGBA and radius a float, matching kLightFields.
struct Light
{
    Vec3d Origin;
    RGBA Color;
    float Radius;
};

// Short alias for GE_ENTITY_FIELD, used only by the four tables below and undefined right after
// them.
#define FIELD GE_ENTITY_FIELD
// One entry per member in declaration order, each with the kind the class is expected to declare.
// geEntitySet_CheckClassLayout rejects a table whose order or kind differs, as the mismatch test
// shows.
const geEntity_FieldLayout kDoorFields[] = {
    FIELD(DoorModel, Origin, ENTITY_KIND_POINT),
    FIELD(DoorModel, NaloName, ENTITY_KIND_STRING),
    FIELD(DoorModel, GroupName, ENTITY_KIND_STRING),
    FIELD(DoorModel, Model, ENTITY_KIND_MODEL),
    FIELD(DoorModel, DoorType, ENTITY_KIND_INT),
    FIELD(DoorModel, StartOpen, ENTITY_KIND_INT),
    FIELD(DoorModel, OpenOnTouch, ENTITY_KIND_INT),
    FIELD(DoorModel, CloseDelay, ENTITY_KIND_FLOAT),
    FIELD(DoorModel, OpenDistance, ENTITY_KIND_FLOAT),
    FIELD(DoorModel, KeyName, ENTITY_KIND_STRING),
    FIELD(DoorModel, Secret, ENTITY_KIND_INT),
    FIELD(DoorModel, Enabled, ENTITY_KIND_INT),
    FIELD(DoorModel, Locked, ENTITY_KIND_INT),
    FIELD(DoorModel, Debug, ENTITY_KIND_INT),
    FIELD(DoorModel, DoorBeforeOpenCommand, ENTITY_KIND_STRING),
    FIELD(DoorModel, DoorAfterOpenCommand, ENTITY_KIND_STRING),
    FIELD(DoorModel, DoorBeforeCloseCommand, ENTITY_KIND_STRING),
    FIELD(DoorModel, DoorAfterCloseCommand, ENTITY_KIND_STRING),
    FIELD(DoorModel, DoorIsLockedCommand, ENTITY_KIND_STRING),
    FIELD(DoorModel, Reserved, ENTITY_KIND_INT),
    FIELD(DoorModel, ShowMessages, ENTITY_KIND_INT),
    FIELD(DoorModel, LinkedDoor, ENTITY_KIND_CLASS),
};
const geEntity_FieldLayout kElevatorFields[] = {
    FIELD(ElevatorModel, Origin, ENTITY_KIND_POINT),
    FIELD(ElevatorModel, NaloName, ENTITY_KIND_STRING),
    FIELD(ElevatorModel, GroupName, ENTITY_KIND_STRING),
    FIELD(ElevatorModel, DoorAtBegin, ENTITY_KIND_CLASS),
    FIELD(ElevatorModel, DoorAtEnd, ENTITY_KIND_CLASS),
    FIELD(ElevatorModel, Model, ENTITY_KIND_MODEL),
    FIELD(ElevatorModel, ElevatorType, ENTITY_KIND_INT),
    FIELD(ElevatorModel, StartAtEnd, ENTITY_KIND_INT),
    FIELD(ElevatorModel, WaitSeconds, ENTITY_KIND_FLOAT),
};
const geEntity_FieldLayout kPlayerStartFields[] = {
    FIELD(PlayerStart, Origin, ENTITY_KIND_POINT),
    FIELD(PlayerStart, Reserved, ENTITY_KIND_INT),
    FIELD(PlayerStart, Heading, ENTITY_KIND_FLOAT),
    FIELD(PlayerStart, Version1011, ENTITY_KIND_INT),
};
const geEntity_FieldLayout kLightFields[] = {
    FIELD(Light, Origin, ENTITY_KIND_POINT),
    FIELD(Light, Color, ENTITY_KIND_COLOR),
    FIELD(Light, Radius, ENTITY_KIND_FLOAT),
};
#undef FIELD

// Takes the array by reference so N is deduced at compile time, which keeps the count passed to
// the layout check equal to the table's real length.
template <size_t N>
int32_t Count(const geEntity_FieldLayout (&)[N])
{
    return static_cast<int32_t>(N);
}

// SetUp clears the error log so each test's ErrorLog_Count and ErrorTexts see only its own
// messages. TearDown frees the entity table and the BSP data even after an ASSERT has ended the
// test early; both members start zeroed.
class WorldWriterFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ErrorLog_Clear(); }
    void TearDown() override
    {
        EntitySet_DestroyTable(&m_Table);
        BSP_FreeData(&m_BSP);
    }

    // The world file through a plain file, as the game opens levels.
    void LoadFromDisk(const Level& a_Level, const std::string& a_Name)
    {
        // The folder name carries the level name and the process id, so test processes running at
        // the same time do not write into one folder.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("kovo_bsp_" + a_Name + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The temporary ofstream is destroyed at the end of this statement, so the file is flushed
        // and closed before the virtual file system opens it.
        std::ofstream(folder / (a_Name + ".bsp"), std::ios::binary)
            .write(reinterpret_cast<const char*>(a_Level.Bytes.data()),
                   static_cast<std::streamsize>(a_Level.Bytes.size()));
        // Opens the folder as a plain directory system and the level file inside it, the same two
        // steps the game uses to open a level.
        geVFile* dir = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, folder.string().c_str(), nullptr,
                                             VFILE_OPEN_DIRECTORY);
        ASSERT_NE(dir, nullptr);
        geVFile* file = geVFile_Open(dir, (a_Name + ".bsp").c_str(), VFILE_OPEN_READONLY);
        ASSERT_NE(file, nullptr);
        // The result is only ASSERTed after both files are closed and the folder is removed, so a
        // failed load leaves no open handles or temporary files behind.
        const bool ok = BSP_ReadAllChunks(file, &m_BSP);
        geVFile_Close(file);
        geVFile_Close(dir);
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(ok) << ErrorTexts();
        // A good load must log nothing at all, not even messages that do not make the read fail.
        EXPECT_EQ(ErrorLog_Count(), 0) << ErrorTexts();
    }

    void BuildEntitySets()
    {
        // The models go in with their stride and count, so model-kind fields resolve to addresses
        // inside m_BSP.Models; the Demo test checks one against &m_BSP.Models[1].
        const EntitySet_Models models = {m_BSP.Models, sizeof(GBSP_Model), m_BSP.NumModels};
        ASSERT_TRUE(EntitySet_CreateTable(m_BSP.EntityData, m_BSP.EntityDataSize, &models, &m_Table))
            << ErrorTexts();
    }

    // Walks a set by passing the previous entity, starting from nullptr, and collects the entities
    // in the set's own order. A null class name selects the set of all entities.
    std::vector<geEntity*> Entities(const char* a_Class)
    {
        std::vector<geEntity*> all;
        geEntitySet* set = EntitySet_FindInTable(&m_Table, a_Class);
        for (geEntity* e = geEntitySet_GetNextEntity(set, nullptr); e != nullptr;
             e = geEntitySet_GetNextEntity(set, e))
            all.push_back(e);
        return all;
    }

    GBSP_BSPData m_BSP = {};
    EntitySet_Table m_Table = {};
};

} // namespace

// BoxRoom has one model, the world itself, and declares no motions, so that model's Motion stays
// null.
TEST_F(WorldWriterFilesTest, BoxRoomLoadsEveryChunk)
{
    const Level level = Compile("BoxRoom.level");
    LoadFromDisk(level, "BoxRoom");
    ExpectSameWorld(m_BSP, level.World);
    ASSERT_EQ(m_BSP.NumModels, 1);
    EXPECT_EQ(m_BSP.Models[0].Motion, nullptr); // "NumMotions 0"

    BuildEntitySets();
    // The lookup is by lowercase "playerstart" while the layout check below names "PlayerStart",
    // so the table finds classes without regard to letter case.
    const std::vector<geEntity*> starts = Entities("playerstart"); // letter case ignored
    ASSERT_EQ(starts.size(), 1u);
    // The layout must pass before the user data is cast to PlayerStart; otherwise the field reads
    // below would not match the record.
    ASSERT_TRUE(geEntitySet_CheckClassLayout(EntitySet_FindInTable(&m_Table, nullptr), "PlayerStart",
                                             kPlayerStartFields, Count(kPlayerStartFields), sizeof(PlayerStart)))
        << ErrorTexts();
    const auto* start = static_cast<const PlayerStart*>(geEntity_GetUserData(starts[0]));
    EXPECT_EQ(start->Origin.x, 192.0f);
    EXPECT_EQ(start->Origin.y, 32.0f);
    EXPECT_EQ(start->Version1011, 1011);
    ASSERT_EQ(Entities("light").size(), 1u);
    ASSERT_TRUE(geEntitySet_CheckClassLayout(EntitySet_FindInTable(&m_Table, "light"), "light", kLightFields,
                                             Count(kLightFields), sizeof(Light)))
        << ErrorTexts();
    const auto* light = static_cast<const Light*>(geEntity_GetUserData(Entities("light")[0]));
    EXPECT_EQ(light->Color.r, 255.0f);
    // Alpha comes back as 0, so a colour given with three components leaves the fourth at zero.
    EXPECT_EQ(light->Color.a, 0.0f);
    EXPECT_EQ(light->Radius, 400.0f);
}

TEST_F(WorldWriterFilesTest, DemoLoadsWithMotionsAndEntities)
{
    const Level level = Compile("Demo.level");
    LoadFromDisk(level, "Demo");
    ExpectSameWorld(m_BSP, level.World);

    // Description model i is BSP model i + 1 and moves by its offset over its time.
    const auto& models = level.Description.models;
    // BSP model 0 is the world itself, so there is one BSP model more than the description lists.
    ASSERT_EQ(m_BSP.NumModels, static_cast<int32_t>(models.size()) + 1);
    EXPECT_EQ(m_BSP.Models[0].Motion, nullptr);
    for (size_t i = 0; i < models.size(); ++i)
    {
        geMotion* motion = m_BSP.Models[i + 1].Motion;
        ASSERT_NE(motion, nullptr) << models[i].name;
        EXPECT_EQ(std::string(geMotion_GetName(motion)), models[i].name);
        // Both start at -1, so a call that leaves them unset fails the checks below.
        float start = -1, end = -1;
        ASSERT_TRUE(geMotion_GetTimeExtents(motion, &start, &end));
        EXPECT_EQ(start, 0.0f);
        EXPECT_EQ(end, models[i].seconds);
        Quat rotation;
        Vec3d move;
        // Channel 0 is sampled at the end time, where the translation should equal the model's
        // full offset; the rotation is not checked.
        geMotion_SampleChannelsByIndex(motion, 0, end, &rotation, &move);
        ExpectVec(move, models[i].move, models[i].name);
    }

    BuildEntitySets();
    geEntitySet* all = EntitySet_FindInTable(&m_Table, nullptr);
    ASSERT_TRUE(geEntitySet_CheckClassLayout(all, "DoorModel", kDoorFields, Count(kDoorFields), sizeof(DoorModel)))
        << ErrorTexts();
    ASSERT_TRUE(geEntitySet_CheckClassLayout(all, "ElevatorModel", kElevatorFields, Count(kElevatorFields),
                                             sizeof(ElevatorModel)))
        << ErrorTexts();

    // Doors come back in set order: the west door first, then the lift's two gates at indexes 1
    // and 2.
    const std::vector<geEntity*> doors = Entities("DoorModel");
    ASSERT_EQ(doors.size(), 3u);
    const auto* west = static_cast<const DoorModel*>(geEntity_GetUserData(doors[0]));
    EXPECT_STREQ(west->NaloName, "DoorWest");
    // The first description model is BSP model 1, since model 0 is the world.
    EXPECT_EQ(west->Model, &m_BSP.Models[1]);
    EXPECT_EQ(west->DoorType, 1);
    EXPECT_EQ(west->OpenDistance, 96.0f);
    EXPECT_EQ(west->CloseDelay, 3.0f);
    EXPECT_EQ(west->Enabled, 1);
    EXPECT_EQ(west->Origin.x, 640.0f);
    EXPECT_EQ(west->Origin.y, 80.0f);
    // A field with no key/value pair in the entity text is left zero, so its string pointer is
    // null.
    EXPECT_EQ(west->KeyName, nullptr); // no pair: zero
    EXPECT_EQ(west->LinkedDoor, nullptr);

    const std::vector<geEntity*> lifts = Entities("ElevatorModel");
    ASSERT_EQ(lifts.size(), 1u);
    const auto* lift = static_cast<const ElevatorModel*>(geEntity_GetUserData(lifts[0]));
    EXPECT_EQ(lift->Model, &m_BSP.Models[4]);
    // Class-kind fields hold the user data pointer of the linked entity, so they compare equal to
    // the doors' records.
    EXPECT_EQ(lift->DoorAtBegin, geEntity_GetUserData(doors[1]));
    EXPECT_EQ(lift->DoorAtEnd, geEntity_GetUserData(doors[2]));
    EXPECT_STREQ(lift->DoorAtBegin->NaloName, "GateLow");
    EXPECT_EQ(lift->ElevatorType, 1);
    EXPECT_EQ(lift->WaitSeconds, 2.0f);

    EXPECT_EQ(Entities("light").size(), level.Description.lights.size());
    EXPECT_EQ(Entities("PlayerStart").size(), 1u);
    // Model holders have no typedef: only in the set of all entities.
    EXPECT_EQ(EntitySet_FindInTable(&m_Table, "BspModel"), nullptr);
    int holders = 0;
    for (geEntity* e = geEntitySet_GetNextEntity(all, nullptr); e != nullptr; e = geEntitySet_GetNextEntity(all, e))
        if (const char* cls = geEntity_GetValue(e, "classname"); cls != nullptr && std::string(cls) == "BspModel")
        {
            ++holders;
            EXPECT_EQ(geEntity_GetUserData(e), nullptr);
        }
    EXPECT_EQ(holders, static_cast<int>(models.size()));
}

TEST_F(WorldWriterFilesTest, RecordStructMismatchNamesClassAndField)
{
    const Level level = Compile("Demo.level");
    LoadFromDisk(level, "Demo");
    BuildEntitySets();
    // The class to check is named by the second argument; this one set handle is used for every
    // check below, PlayerStart included.
    geEntitySet* doors = EntitySet_FindInTable(&m_Table, "DoorModel");

    // Two fields declared in the other order.
    struct Swapped
    {
        Vec3d Origin;
        char* NaloName;
        char* GroupName;
        GBSP_Model* Model;
        int32_t StartOpen;
        int32_t DoorType;
    };
    const geEntity_FieldLayout swapped[] = {
        GE_ENTITY_FIELD(Swapped, Origin, ENTITY_KIND_POINT),
        GE_ENTITY_FIELD(Swapped, NaloName, ENTITY_KIND_STRING),
        GE_ENTITY_FIELD(Swapped, GroupName, ENTITY_KIND_STRING),
        GE_ENTITY_FIELD(Swapped, Model, ENTITY_KIND_MODEL),
        GE_ENTITY_FIELD(Swapped, StartOpen, ENTITY_KIND_INT),
        GE_ENTITY_FIELD(Swapped, DoorType, ENTITY_KIND_INT),
    };
    // The log is cleared before each case so ErrorTexts shows only that check's messages.
    ErrorLog_Clear();
    // StartOpen and DoorType swap places, so the check must fail and name both the class and the
    // first field out of order.
    EXPECT_FALSE(geEntitySet_CheckClassLayout(doors, "DoorModel", swapped, 6, sizeof(Swapped)));
    EXPECT_NE(ErrorTexts().find("DoorModel"), std::string::npos) << ErrorTexts();
    EXPECT_NE(ErrorTexts().find("StartOpen"), std::string::npos) << ErrorTexts();

    // A float read as an int.
    struct WrongKind
    {
        Vec3d Origin;
        int32_t Reserved;
        // Heading is declared as an int here, while the class holds it as a float.
        int32_t Heading;
    };
    const geEntity_FieldLayout wrongKind[] = {
        GE_ENTITY_FIELD(WrongKind, Origin, ENTITY_KIND_POINT),
        GE_ENTITY_FIELD(WrongKind, Reserved, ENTITY_KIND_INT),
        GE_ENTITY_FIELD(WrongKind, Heading, ENTITY_KIND_INT),
    };
    ErrorLog_Clear();
    EXPECT_FALSE(geEntitySet_CheckClassLayout(doors, "PlayerStart", wrongKind, 3, sizeof(WrongKind)));
    EXPECT_NE(ErrorTexts().find("Heading"), std::string::npos) << ErrorTexts();

    // A record longer than the class, a field the class lacks, a class the world lacks.
    struct Longer
    {
        // The fields match PlayerStart, but the record is four bytes larger than the class, so the
        // size check fails.
        PlayerStart Start;
        int32_t Extra;
    };
    ErrorLog_Clear();
    EXPECT_FALSE(geEntitySet_CheckClassLayout(doors, "PlayerStart", kPlayerStartFields, Count(kPlayerStartFields),
                                              sizeof(Longer)));
    EXPECT_NE(ErrorTexts().find("PlayerStart"), std::string::npos) << ErrorTexts();
    // Offset 24 lies just past PlayerStart's last field: 12 bytes for Origin plus three 4-byte
    // fields. The log is not cleared first, so ErrorTexts also still holds the size message.
    const geEntity_FieldLayout extra[] = {{"Extra", 24, ENTITY_KIND_INT}};
    EXPECT_FALSE(geEntitySet_CheckClassLayout(doors, "PlayerStart", extra, 1, 4));
    EXPECT_NE(ErrorTexts().find("Extra"), std::string::npos) << ErrorTexts();
    // A class the world never defines fails even with no fields at all.
    EXPECT_FALSE(geEntitySet_CheckClassLayout(doors, "Spider", nullptr, 0, 0));
}
