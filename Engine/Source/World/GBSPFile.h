// The BSP world file and the arrays it leaves in memory: geometry, tree,
// visibility, lighting, textures, entity data and the door motions.
//
// The reader decodes every record field by field into the structs below and,
// once the end chunk is read, checks every cross-reference (tree children,
// plane, face, leaf, vertex, cluster, area and texture indices, offsets into
// the byte arrays, lightmap sizes). Code that runs on loaded data may trust:
// - every index named in a comment below lies inside its array;
// - model trees are trees: from the head nodes of all models, every node is
//   reached at most once, no deeper than BSP_MAX_TREE_DEPTH;
// - a face has 3 to BSP_MAX_FACE_VERTS vertices and its light styles are
//   below BSP_MAX_LIGHT_STYLES until the first 255;
// - a face with a lightmap offset has all its style blocks inside LightData;
//   every face whose texture info lacks flag 0x8000 has a lightmap of at most
//   BSP_MAX_LIGHTMAP_SIZE texels on each side;
// - visibility rows of BSP_VisRowBytes bytes lie inside VisData, and model
//   0's cluster count is at most NumClusters;
// - area numbers are below NumAreas, or 0 when the file has no areas;
//   NumAreas and NumModels are at most 256;
// - texture pixels (mip level 0) lie inside TexData.
#pragma once

#include "Engine/Vec3d.h"

#include <cstdint>

struct geVFile;
struct geMotion;

// Error numbers of the world file reader's error-log entries.
constexpr int32_t BSP_ERR_TAG = 53;         // header tag is not "GBSP"
constexpr int32_t BSP_ERR_VERSION = 54;     // header version is not 15
constexpr int32_t BSP_ERR_READ = 55;        // reading the chunks failed
constexpr int32_t BSP_ERR_MOTIONS = 117;    // the motions chunk is malformed
constexpr int32_t BSP_ERR_CHUNK = 118;      // a chunk's element size, count or data is wrong
constexpr int32_t BSP_ERR_WORLD_READ = 18;  // world creation: the file could not be read

constexpr int32_t BSP_VERSION = 15;
constexpr int32_t BSP_CHUNK_END = 0xFFFF;

// Limits of the fixed arrays of the world and its lighting.
constexpr int32_t BSP_MAX_MODELS = 256;
constexpr int32_t BSP_MAX_AREAS = 256;
constexpr int32_t BSP_MAX_LIGHTMAP_SIZE = 18;
constexpr int32_t BSP_MAX_LIGHT_STYLES = 12;
constexpr int32_t BSP_MAX_FACE_VERTS = 64;
constexpr int32_t BSP_MAX_TREE_DEPTH = 2048;
constexpr int32_t BSP_MAX_STYLES_PER_FACE = 4;

// Chunk types.
enum GBSP_ChunkType : int32_t
{
    GBSP_CHUNK_HEADER = 0,
    GBSP_CHUNK_MODELS = 1,
    GBSP_CHUNK_NODES = 2,
    GBSP_CHUNK_HULL_NODES = 3,
    GBSP_CHUNK_LEAVES = 4,
    GBSP_CHUNK_CLUSTERS = 5,
    GBSP_CHUNK_AREAS = 6,
    GBSP_CHUNK_AREA_PORTALS = 7,
    GBSP_CHUNK_LEAF_SIDES = 8,
    GBSP_CHUNK_UNNAMED_9 = 9,
    GBSP_CHUNK_PLANES = 10,
    GBSP_CHUNK_FACES = 11,
    GBSP_CHUNK_LEAF_FACES = 12,
    GBSP_CHUNK_FACE_VERTS = 13,
    GBSP_CHUNK_VERTS = 14,
    GBSP_CHUNK_VERT_COLORS = 15,
    GBSP_CHUNK_ENTITY_DATA = 16,
    GBSP_CHUNK_TEXINFOS = 17,
    GBSP_CHUNK_TEXTURES = 18,
    GBSP_CHUNK_TEX_DATA = 19,
    GBSP_CHUNK_LIGHT_DATA = 20,
    GBSP_CHUNK_VIS_DATA = 21,
    GBSP_CHUNK_SKY = 22,
    GBSP_CHUNK_PALETTES = 23,
    GBSP_CHUNK_MOTIONS = 24,
};

struct GBSP_ChunkHeader
{
    int32_t Type;
    int32_t Size;     // element size in bytes
    int32_t Elements; // element count
};

struct GBSP_Header
{
    char Tag[5]; // "GBSP" and a zero byte
    int32_t Version;
};

// Model 0 is the static world.
struct GBSP_Model
{
    int32_t RootNode; // >= 0 a node; negative: the tree is leaf -(v + 1)
    Vec3d Mins, Maxs; // model space
    Vec3d Origin;     // the pivot about which the model turns
    int32_t FirstLeaf;
    int32_t NumLeaves;
    int32_t NumClusters; // model 0: bits in a visibility row
    int32_t Areas[2];    // the areas on either side (a door's connection)
    geMotion* Motion;    // owned; null unless the motions chunk gives one
};

// A child >= 0 is a node; a negative child v is leaf -(v + 1).
struct GBSP_Node
{
    int32_t Children[2]; // front, back
    int32_t NumFaces;
    int32_t FirstFace;
    int32_t PlaneNum;
    Vec3d Mins, Maxs;
};

// Kept for the hull traces: non-negative children name hull nodes.
struct GBSP_HullNode
{
    int32_t Children[2];
    int32_t PlaneNum;
};

struct GBSP_Leaf
{
    int32_t Contents; // 0x43 blocks collision; 0x10 makes its faces wave
    Vec3d Mins, Maxs;
    int32_t FirstFace; // into LeafFaces
    int32_t NumFaces;
    int32_t Cluster; // -1: none
    int32_t Area;
    int32_t FirstSide; // into LeafSides: the leaf's convex brush
    int32_t NumSides;
};

struct GBSP_Area
{
    int32_t NumAreaPortals;
    int32_t FirstAreaPortal;
};

struct GBSP_AreaPortal
{
    int32_t ModelNum; // the door model between the areas
    int32_t Area;     // the area on the other side
};

struct GBSP_LeafSide
{
    int32_t PlaneNum;
    int32_t PlaneSide; // non-zero: the plane turned around
};

// The unnamed chunk 9: kept, not used.
struct GBSP_Unnamed9
{
    int32_t Words[4];
};

// Types 0, 1 and 2 are the axial planes of x, y and z.
struct GBSP_Plane
{
    Vec3d Normal;
    float Dist;
    int32_t Type;
};

struct GBSP_Face
{
    int32_t FirstVert; // into FaceVerts and VertColors
    int32_t NumVerts;
    int32_t PlaneNum;
    int32_t PlaneSide; // non-zero: the face points against the plane's normal
    int32_t TexInfo;
    int32_t LightOfs; // into LightData, -1: none
    int32_t LWidth;   // the low 16 bits of the file's word
    int32_t LHeight;
    uint8_t LTypes[BSP_MAX_STYLES_PER_FACE]; // light styles; 255 ends the list
};

// Texture-info flags.
constexpr int32_t TEXINFO_MIRROR = 0x1;
constexpr int32_t TEXINFO_NO_DYNAMIC_LIGHT = 0x2;
constexpr int32_t TEXINFO_SKY = 0x4;
constexpr int32_t TEXINFO_TRANS = 0x10;
constexpr int32_t TEXINFO_GOURAUD = 0x20;
constexpr int32_t TEXINFO_NO_LIGHTMAP = 0x8000;

struct GBSP_TexInfo
{
    Vec3d Vecs[2]; // u and v axes
    float Shift[2];
    float DrawScale[2];
    int32_t Flags;
    float Alpha; // 0..255
    int32_t Texture;
};

struct GBSP_Texture
{
    char Name[32]; // zero-terminated
    int32_t Flags; // bit 0: one mip level, otherwise four
    int32_t Width;
    int32_t Height;
    int32_t Offset; // into TexData
    int32_t PaletteIndex;
};

struct GBSP_Sky
{
    Vec3d Axis;
    float Dpm; // rotation speed, degrees
    int32_t Textures[6]; // -1: that face of the sky box is not drawn
    float DrawScale;
};

struct GBSP_Palette
{
    uint8_t Rgb[256][3];
};

// Every array of the file with its count; the header and sky inline.
struct GBSP_BSPData
{
    GBSP_Header Header;

    GBSP_Model* Models;
    int32_t NumModels;
    GBSP_Node* Nodes;
    int32_t NumNodes;
    GBSP_HullNode* HullNodes;
    int32_t NumHullNodes;
    GBSP_Leaf* Leaves;
    int32_t NumLeaves;
    int32_t* ClusterVisOffsets; // offset of each cluster's row in VisData, -1: none
    int32_t NumClusters;
    GBSP_Area* Areas;
    int32_t NumAreas;
    GBSP_AreaPortal* AreaPortals;
    int32_t NumAreaPortals;
    GBSP_LeafSide* LeafSides;
    int32_t NumLeafSides;
    GBSP_Unnamed9* Unnamed9;
    int32_t NumUnnamed9;
    GBSP_Plane* Planes;
    int32_t NumPlanes;
    GBSP_Face* Faces;
    int32_t NumFaces;
    int32_t* LeafFaces; // face indices
    int32_t NumLeafFaces;
    int32_t* FaceVerts; // vertex indices
    int32_t NumFaceVerts;
    Vec3d* Verts;
    int32_t NumVerts;
    Vec3d* VertColors; // red, green, blue 0..255; one per FaceVerts entry
    int32_t NumVertColors;
    uint8_t* EntityData;
    int32_t EntityDataSize;
    GBSP_TexInfo* TexInfos;
    int32_t NumTexInfos;
    GBSP_Texture* Textures;
    int32_t NumTextures;
    uint8_t* TexData; // 8-bit palette indices
    int32_t TexDataSize;
    uint8_t* LightData;
    int32_t LightDataSize;
    uint8_t* VisData;
    int32_t VisDataSize;

    GBSP_Sky Sky;

    GBSP_Palette* Palettes;
    int32_t NumPalettes;
};

// Reads chunks into a zeroed record until the end chunk, then checks every
// cross-reference. The sky's textures are -1 unless a sky chunk gives them. False (error 55 after the entry of the cause) on any
// failure; the caller then frees the partly filled record with BSP_FreeData.
bool BSP_ReadAllChunks(geVFile* a_File, GBSP_BSPData* a_BSP);

// Reads one chunk header and its data into the matching array. The end chunk
// reads only its header. A chunk whose array is already filled is refused.
bool BSP_ReadChunk(GBSP_BSPData* a_BSP, GBSP_ChunkHeader* a_Chunk, geVFile* a_File);

// Checks the cross-references of a fully read record (BSP_ReadAllChunks
// calls it); an error entry names the first fault.
bool BSP_CheckData(const GBSP_BSPData* a_BSP);

// Frees every array and every model motion and clears the record.
void BSP_FreeData(GBSP_BSPData* a_BSP);

// Bytes in one visibility row: one bit per cluster.
int32_t BSP_VisRowBytes(const GBSP_BSPData* a_BSP);

// The light styles of a face before the first 255 (0..4).
int32_t BSP_FaceStyleCount(const GBSP_Face* a_Face);
