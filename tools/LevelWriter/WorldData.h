// The records of a world file as the level writer builds them, one struct per
// record kind, in the field order of the file. Serialising is field by field
// (BspFile.cpp); nothing here is ever copied to the file as raw memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "LevelDescription.h"

namespace LevelWriter {

struct ModelRecord {
    int32_t headNode = -1;
    Vec3 min, max;
    Vec3 origin; // pivot
    int32_t firstLeaf = 0;
    int32_t leafCount = 0;
    int32_t clusterCount = 0;
    int32_t areas[2] = {0, 0};
};

struct NodeRecord {
    int32_t children[2] = {0, 0}; // front, back; negative v = leaf -(v + 1)
    int32_t faceCount = 0;
    int32_t firstFace = 0;
    int32_t plane = 0;
    Vec3 min, max;
};

struct LeafRecord {
    int32_t contents = 0;
    Vec3 min, max;
    int32_t firstFace = 0; // into the leaf-face list
    int32_t faceCount = 0;
    int32_t cluster = -1;
    int32_t area = 0;
    int32_t firstSide = 0;
    int32_t sideCount = 0;
};

struct LeafSideRecord {
    int32_t plane = 0;
    int32_t flipped = 0; // non-zero: the side is the plane turned around
};

struct PlaneRecord {
    Vec3 normal;
    float distance = 0;
    int32_t type = 6;
};

struct FaceRecord {
    int32_t firstVertex = 0; // into the face-vertex index list and the colours
    int32_t vertexCount = 0;
    int32_t plane = 0;
    int32_t planeSide = 0; // non-zero: the face points against the plane's normal
    int32_t texInfo = 0;
    int32_t lightOffset = -1;
    int32_t lightWidth = 0;
    int32_t lightHeight = 0;
    std::array<uint8_t, 4> styles{0, 255, 255, 255};
};

struct TexInfoRecord {
    Vec3 uAxis, vAxis;
    float uShift = 0, vShift = 0;
    float uDrawScale = 1, vDrawScale = 1;
    int32_t flags = 0;
    float alpha = 255;
    int32_t texture = 0;
};

struct TextureRecord {
    std::string name; // at most 31 characters
    int32_t flags = 1; // one mip level
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixelOffset = 0;
    int32_t palette = 0;
};

struct AreaRecord {
    int32_t portalCount = 0;
    int32_t firstPortal = 0;
};

struct AreaPortalRecord {
    int32_t model = 0;
    int32_t otherArea = 0;
};

struct SkyRecord {
    Vec3 axis{0, 1, 0};
    float speed = 0;
    std::array<int32_t, 6> textures{-1, -1, -1, -1, -1, -1};
    float drawScale = 1;
};

struct WorldData {
    std::vector<ModelRecord> models;
    std::vector<NodeRecord> nodes;
    std::vector<LeafRecord> leaves;
    std::vector<int32_t> clusterVisOffsets;
    std::vector<AreaRecord> areas;
    std::vector<AreaPortalRecord> areaPortals;
    std::vector<LeafSideRecord> leafSides;
    std::vector<PlaneRecord> planes;
    std::vector<FaceRecord> faces;
    std::vector<int32_t> leafFaces;
    std::vector<int32_t> faceVertices;
    std::vector<Vec3> vertices;
    std::vector<Vec3> vertexColors; // one per face-vertex index entry
    std::vector<uint8_t> entityData;
    std::vector<TexInfoRecord> texInfos;
    std::vector<TextureRecord> textures;
    std::vector<uint8_t> texturePixels;
    std::vector<uint8_t> lightmapData;
    std::vector<uint8_t> visData;
    SkyRecord sky;
    std::vector<std::array<uint8_t, 768>> palettes;
    std::vector<uint8_t> motions; // the motions chunk's bytes after its header
};

} // namespace LevelWriter
