// Writes the world records as a BSP world file: a sequence of chunks, each a
// 12-byte header (type, element size, element count) and its elements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WorldData.h"

namespace LevelWriter {

// Chunk types and element sizes of the world file, as this writer emits them.
enum BspChunk : int32_t {
    CHUNK_HEADER = 0,
    CHUNK_MODELS = 1,
    CHUNK_NODES = 2,
    CHUNK_LEAVES = 4,
    CHUNK_CLUSTER_VIS = 5,
    CHUNK_AREAS = 6,
    CHUNK_AREA_PORTALS = 7,
    CHUNK_LEAF_SIDES = 8,
    CHUNK_PLANES = 10,
    CHUNK_FACES = 11,
    CHUNK_LEAF_FACES = 12,
    CHUNK_FACE_VERTICES = 13,
    CHUNK_VERTICES = 14,
    CHUNK_VERTEX_COLORS = 15,
    CHUNK_ENTITIES = 16,
    CHUNK_TEXINFOS = 17,
    CHUNK_TEXTURES = 18,
    CHUNK_TEXTURE_PIXELS = 19,
    CHUNK_LIGHTMAPS = 20,
    CHUNK_VIS = 21,
    CHUNK_SKY = 22,
    CHUNK_PALETTES = 23,
    CHUNK_MOTIONS = 24,
    CHUNK_END = 0xFFFF,
};

std::vector<uint8_t> SerializeWorld(const WorldData& world);

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

} // namespace LevelWriter
