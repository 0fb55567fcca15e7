// Serialises WorldData field by field, little-endian, in the chunk layout of
// the world file. The motions chunk's size and count are not read by loaders;
// it is written as a byte array (size 1, count = its length) so that a loader
// that skips chunks by their header still lands on the next chunk.
#include "BspFile.h"

#include <fstream>

#include "ByteWriter.h"

namespace LevelWriter {

namespace {

// Writes a vector as three floats, 12 bytes.
void PutVec(ByteWriter& w, const Vec3& v)
{
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
}

// Writes the 12-byte chunk header. The count is narrowed to 32 bits.
void ChunkHeader(ByteWriter& w, int32_t type, int32_t size, size_t count)
{
    w.I32(type);
    w.I32(size);
    w.I32(static_cast<int32_t>(count));
}

// The size argument is only written to the header. Each caller must keep it equal to the bytes its
// put function emits per element, for example 80 for PutModel and 44 for PutNode.
template <typename T, typename F>
void Chunk(ByteWriter& w, int32_t type, int32_t size, const std::vector<T>& items, F put)
{
    ChunkHeader(w, type, size, items.size());
    for (const T& item : items)
        put(w, item);
}

void PutModel(ByteWriter& w, const ModelRecord& m)
{
    // The zero runs fill fields the loader sets up itself. The fields add up to 80 bytes: 4 + 4 +
    // 36 + 8 + 12 + 4 + 12.
    w.I32(m.headNode);
    w.Zeros(4);
    PutVec(w, m.min);
    PutVec(w, m.max);
    PutVec(w, m.origin);
    w.Zeros(8);
    w.I32(m.firstLeaf);
    w.I32(m.leafCount);
    w.Zeros(4);
    w.I32(m.clusterCount);
    w.I32(m.areas[0]);
    w.I32(m.areas[1]);
    w.Zeros(4); // the loader's motion pointer
}

void PutNode(ByteWriter& w, const NodeRecord& n)
{
    w.I32(n.children[0]);
    w.I32(n.children[1]);
    w.I32(n.faceCount);
    w.I32(n.firstFace);
    w.I32(n.plane);
    PutVec(w, n.min);
    PutVec(w, n.max);
}

// 60 bytes: contents 4, bounds 24, face range 8, eight zero bytes, then cluster, area and side
// range at 16.
void PutLeaf(ByteWriter& w, const LeafRecord& l)
{
    w.I32(l.contents);
    PutVec(w, l.min);
    PutVec(w, l.max);
    w.I32(l.firstFace);
    w.I32(l.faceCount);
    w.Zeros(8);
    w.I32(l.cluster);
    w.I32(l.area);
    w.I32(l.firstSide);
    w.I32(l.sideCount);
}

// 36 bytes: eight ints plus four one-byte light styles.
void PutFace(ByteWriter& w, const FaceRecord& f)
{
    w.I32(f.firstVertex);
    w.I32(f.vertexCount);
    w.I32(f.plane);
    w.I32(f.planeSide);
    w.I32(f.texInfo);
    w.I32(f.lightOffset);
    w.I32(f.lightWidth);
    w.I32(f.lightHeight);
    w.Bytes(f.styles.data(), 4);
}

// 64 bytes: two axes 24, four floats 16, flags 4, eight zeros, alpha 4, four zeros, texture index
// 4.
void PutTexInfo(ByteWriter& w, const TexInfoRecord& t)
{
    PutVec(w, t.uAxis);
    PutVec(w, t.vAxis);
    w.F32(t.uShift);
    w.F32(t.vShift);
    w.F32(t.uDrawScale);
    w.F32(t.vDrawScale);
    w.I32(t.flags);
    w.Zeros(8);
    w.F32(t.alpha);
    w.Zeros(4);
    w.I32(t.texture);
}

void PutTexture(ByteWriter& w, const TextureRecord& t)
{
    // FixedText keeps at most 31 characters and always ends the 32-byte name with a zero.
    w.FixedText(t.name, 32);
    w.I32(t.flags);
    w.I32(t.width);
    w.I32(t.height);
    w.I32(t.pixelOffset);
    w.I32(t.palette);
}

// Declares element size 1 and count equal to the byte length. A reader skipping size times count
// bytes therefore lands exactly on the next chunk.
void PutBytes(ByteWriter& w, int32_t type, const std::vector<uint8_t>& bytes)
{
    ChunkHeader(w, type, 1, bytes.size());
    w.Bytes(bytes.data(), bytes.size());
}

} // namespace

std::vector<uint8_t> SerializeWorld(const WorldData& world)
{
    ByteWriter w;

    // 28 bytes: the five-byte tag with its zero, three padding zeros, version 15, and sixteen
    // zeros.
    ChunkHeader(w, CHUNK_HEADER, 28, 1);
    w.Text(std::string_view("GBSP\0", 5));
    w.Zeros(3);
    w.I32(15);
    w.Zeros(16);

    // Chunks are written in this fixed order. Types 3 and 9 are never emitted.
    Chunk(w, CHUNK_MODELS, 80, world.models, PutModel);
    Chunk(w, CHUNK_NODES, 44, world.nodes, PutNode);
    Chunk(w, CHUNK_LEAVES, 60, world.leaves, PutLeaf);
    Chunk(w, CHUNK_CLUSTER_VIS, 4, world.clusterVisOffsets,
          [](ByteWriter& o, int32_t v) { o.I32(v); });
    Chunk(w, CHUNK_AREAS, 8, world.areas, [](ByteWriter& o, const AreaRecord& a) {
        o.I32(a.portalCount);
        o.I32(a.firstPortal);
    });
    Chunk(w, CHUNK_AREA_PORTALS, 8, world.areaPortals,
          [](ByteWriter& o, const AreaPortalRecord& p) {
              o.I32(p.model);
              o.I32(p.otherArea);
          });
    Chunk(w, CHUNK_LEAF_SIDES, 8, world.leafSides, [](ByteWriter& o, const LeafSideRecord& s) {
        o.I32(s.plane);
        o.I32(s.flipped);
    });
    // 20 bytes each: normal 12, distance 4, type 4.
    Chunk(w, CHUNK_PLANES, 20, world.planes, [](ByteWriter& o, const PlaneRecord& p) {
        PutVec(o, p.normal);
        o.F32(p.distance);
        o.I32(p.type);
    });
    Chunk(w, CHUNK_FACES, 36, world.faces, PutFace);
    Chunk(w, CHUNK_LEAF_FACES, 4, world.leafFaces, [](ByteWriter& o, int32_t v) { o.I32(v); });
    Chunk(w, CHUNK_FACE_VERTICES, 4, world.faceVertices,
          [](ByteWriter& o, int32_t v) { o.I32(v); });
    Chunk(w, CHUNK_VERTICES, 12, world.vertices, PutVec);
    Chunk(w, CHUNK_VERTEX_COLORS, 12, world.vertexColors, PutVec);
    PutBytes(w, CHUNK_ENTITIES, world.entityData);
    Chunk(w, CHUNK_TEXINFOS, 64, world.texInfos, PutTexInfo);
    Chunk(w, CHUNK_TEXTURES, 52, world.textures, PutTexture);
    PutBytes(w, CHUNK_TEXTURE_PIXELS, world.texturePixels);
    PutBytes(w, CHUNK_LIGHTMAPS, world.lightmapData);
    PutBytes(w, CHUNK_VIS, world.visData);

    // 44 bytes: axis 12, speed 4 and draw scale 4, which leaves 24 bytes for the sky texture
    // indices.
    ChunkHeader(w, CHUNK_SKY, 44, 1);
    PutVec(w, world.sky.axis);
    w.F32(world.sky.speed);
    for (int32_t t : world.sky.textures)
        w.I32(t);
    w.F32(world.sky.drawScale);

    // Each palette is 768 bytes, 256 red-green-blue triples, copied as they are.
    ChunkHeader(w, CHUNK_PALETTES, 768, world.palettes.size());
    for (const auto& p : world.palettes)
        w.Bytes(p.data(), p.size());

    // After the models, which the loader needs first.
    PutBytes(w, CHUNK_MOTIONS, world.motions);

    // A header with type 0xFFFF, size 0 and count 0 marks the end of the chunk list.
    ChunkHeader(w, CHUNK_END, 0, 0);
    // Moves the buffer out of the local writer instead of copying it.
    return std::move(w.Data());
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    // Truncates any existing file at that path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create '" + path + "'";
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failed write or final flush is reported and not only a failed
    // open.
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

} // namespace LevelWriter
