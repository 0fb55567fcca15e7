// A small reader of world files for the level writer's tests, written from
// the file format on its own: it shares no code or constants with the writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TestBsp {

// Holds three floats used as positions, normals and bounding corners. operator[] maps 0 to x, 1 to
// y and any other index to z.
struct V3 {
    float x, y, z;
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

// Builds a little-endian 32-bit integer from the four bytes at o. For example, bytes 01 02 00 00
// give 513. b.at throws std::out_of_range when any byte lies past the end.
inline int32_t I32(const std::vector<uint8_t>& b, size_t o)
{
    return static_cast<int32_t>(static_cast<uint32_t>(b.at(o)) | (static_cast<uint32_t>(b.at(o + 1)) << 8) |
                                (static_cast<uint32_t>(b.at(o + 2)) << 16) |
                                (static_cast<uint32_t>(b.at(o + 3)) << 24));
}
inline float F32(const std::vector<uint8_t>& b, size_t o)
{
    // Copies the bits of the same four bytes into a float, which avoids reading through a pointer
    // of another type.
    uint32_t u = static_cast<uint32_t>(I32(b, o));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
// Reads x at o, y at o+4 and z at o+8.
inline V3 Vec(const std::vector<uint8_t>& b, size_t o) { return {F32(b, o), F32(b, o + 4), F32(b, o + 8)}; }

// One chunk: a 12-byte header of type, element size and element count, followed by size*count
// bytes of elements.
struct Chunk {
    int32_t type, size, count;
    size_t data; // offset of the first element
};

struct Plane { V3 n; float d; int32_t type; };
struct Node { int32_t front, back, faceCount, firstFace, plane; V3 mn, mx; };
struct Leaf { int32_t contents; V3 mn, mx; int32_t firstFace, faceCount, cluster, area, firstSide, sideCount; };
struct Face { int32_t firstVert, vertCount, plane, side, texInfo, lightOfs, lightW, lightH; uint8_t styles[4]; };
struct TexInfo { V3 u, v; float us, vs, uScale, vScale; int32_t flags; float alpha; int32_t texture; };
struct Texture { std::string name; int32_t flags, w, h, offset, palette; };
struct Model { int32_t head; V3 mn, mx, origin; int32_t firstLeaf, leafCount, clusters, area0, area1; };

// Holds the decoded file. Load fills each vector from one chunk type, and a vector stays empty
// when its chunk is absent. The paired vectors (sidePlane/sideFlip,
// areaPortalCount/areaFirstPortal, portalModel/portalArea) are filled from one two-field record
// each, so each pair has equal length.
struct File {
    std::vector<uint8_t> bytes;
    std::vector<Chunk> chunks;
    std::vector<Plane> planes;
    std::vector<Node> nodes;
    std::vector<Leaf> leaves;
    std::vector<int32_t> sidePlane, sideFlip;
    std::vector<Face> faces;
    std::vector<int32_t> leafFaces, faceVerts, visOffsets;
    std::vector<V3> verts, colors;
    std::vector<TexInfo> texInfos;
    std::vector<Texture> textures;
    std::vector<Model> models;
    std::vector<int32_t> areaPortalCount, areaFirstPortal, portalModel, portalArea;
    std::vector<uint8_t> entities, pixels, lightmaps, vis, motions;
    // Counts the 768-byte palette records.
    size_t paletteCount = 0;

    // Returns the first chunk of the given type, or nullptr; every decoder in Load ignores later
    // chunks of the same type.
    const Chunk* Find(int32_t type) const
    {
        for (const Chunk& c : chunks)
            if (c.type == type)
                return &c;
        return nullptr;
    }
};

// Walks the chunks and decodes the records; returns an explanation on failure.
inline std::string Load(const std::vector<uint8_t>& bytes, File& f)
{
    // Reset so nothing from an earlier load survives. Chunk offsets index f.bytes, which holds its
    // own copy of the input.
    f = File{};
    f.bytes = bytes;
    size_t pos = 0;
    for (;;) {
        // Every chunk needs its full 12-byte header, the end chunk included, before any field is
        // read.
        if (pos + 12 > bytes.size())
            return "chunk header past the end";
        Chunk c{I32(bytes, pos), I32(bytes, pos + 4), I32(bytes, pos + 8), pos + 12};
        f.chunks.push_back(c);
        // Type 0xFFFF ends the list. Its size and count are never used, and its header must be the
        // last 12 bytes of the file.
        if (c.type == 0xFFFF) {
            if (c.data != bytes.size())
                return "bytes after the end chunk";
            break;
        }
        // Computed in 64 bits so two large int32 fields cannot overflow the product. For example,
        // size 20 and count 3 with data at 112 need the file to reach byte 172.
        const uint64_t len = static_cast<uint64_t>(c.size) * static_cast<uint64_t>(c.count);
        // Negative sizes or counts are refused here, before len is used to move on.
        if (c.size < 0 || c.count < 0 || c.data + len > bytes.size())
            return "chunk " + std::to_string(c.type) + " past the end";
        // The next header follows the elements at once, with no padding or alignment.
        pos = c.data + len;
    }
    // Decodes every element of one chunk type, passing fn each element's byte offset. A missing
    // chunk counts as success with no records. An element size other than the expected one fails
    // without decoding anything.
    auto each = [&](int32_t type, int32_t size, auto fn) -> bool {
        const Chunk* c = f.Find(type);
        if (!c)
            return true;
        if (c->size != size)
            return false;
        for (int32_t i = 0; i < c->count; ++i)
            fn(c->data + static_cast<size_t>(i) * size);
        return true;
    };
    const std::vector<uint8_t>& b = f.bytes;
    // Every decoder still runs after a failure; the failures only decide which message is
    // returned.
    bool ok = true;
    // Models are 80 bytes; bytes 4–7, 44–51, 60–63 and 76–79 are never read.
    ok &= each(1, 80, [&](size_t o) {
        f.models.push_back({I32(b, o), Vec(b, o + 8), Vec(b, o + 20), Vec(b, o + 32), I32(b, o + 52),
                            I32(b, o + 56), I32(b, o + 64), I32(b, o + 68), I32(b, o + 72)});
    });
    // Nodes are 44 bytes: two children, face range and plane, then the bounds at 20 and 32. A
    // negative child is a leaf, as FindLeaf decodes.
    ok &= each(2, 44, [&](size_t o) {
        f.nodes.push_back({I32(b, o), I32(b, o + 4), I32(b, o + 8), I32(b, o + 12), I32(b, o + 16),
                           Vec(b, o + 20), Vec(b, o + 32)});
    });
    // Leaves are 60 bytes; bytes 36–43 are not read.
    ok &= each(4, 60, [&](size_t o) {
        f.leaves.push_back({I32(b, o), Vec(b, o + 4), Vec(b, o + 16), I32(b, o + 28), I32(b, o + 32),
                            I32(b, o + 44), I32(b, o + 48), I32(b, o + 52), I32(b, o + 56)});
    });
    ok &= each(5, 4, [&](size_t o) { f.visOffsets.push_back(I32(b, o)); });
    ok &= each(6, 8, [&](size_t o) {
        f.areaPortalCount.push_back(I32(b, o));
        f.areaFirstPortal.push_back(I32(b, o + 4));
    });
    ok &= each(7, 8, [&](size_t o) {
        f.portalModel.push_back(I32(b, o));
        f.portalArea.push_back(I32(b, o + 4));
    });
    ok &= each(8, 8, [&](size_t o) {
        f.sidePlane.push_back(I32(b, o));
        f.sideFlip.push_back(I32(b, o + 4));
    });
    // Planes are 20 bytes: the normal, the distance, then the axis type that PlaneDist switches
    // on.
    ok &= each(10, 20, [&](size_t o) { f.planes.push_back({Vec(b, o), F32(b, o + 12), I32(b, o + 16)}); });
    ok &= each(11, 36, [&](size_t o) {
        // Faces are eight integers followed by four style bytes. b[] is unchecked, but each() only
        // visits offsets that the walk above proved lie inside the file.
        Face fc{I32(b, o), I32(b, o + 4), I32(b, o + 8), I32(b, o + 12), I32(b, o + 16), I32(b, o + 20),
                I32(b, o + 24), I32(b, o + 28), {b[o + 32], b[o + 33], b[o + 34], b[o + 35]}};
        f.faces.push_back(fc);
    });
    ok &= each(12, 4, [&](size_t o) { f.leafFaces.push_back(I32(b, o)); });
    ok &= each(13, 4, [&](size_t o) { f.faceVerts.push_back(I32(b, o)); });
    ok &= each(14, 12, [&](size_t o) { f.verts.push_back(Vec(b, o)); });
    ok &= each(15, 12, [&](size_t o) { f.colors.push_back(Vec(b, o)); });
    ok &= each(16, 1, [&](size_t o) { f.entities.push_back(b[o]); });
    // Texture infos are 64 bytes; bytes 44–51 and 56–59 are not read.
    ok &= each(17, 64, [&](size_t o) {
        f.texInfos.push_back({Vec(b, o), Vec(b, o + 12), F32(b, o + 24), F32(b, o + 28), F32(b, o + 32),
                              F32(b, o + 36), I32(b, o + 40), F32(b, o + 52), I32(b, o + 60)});
    });
    ok &= each(18, 52, [&](size_t o) {
        // The name is a 32-byte field, cut at the first zero byte, or kept at 32 characters when
        // there is none.
        std::string name(reinterpret_cast<const char*>(&b[o]), strnlen(reinterpret_cast<const char*>(&b[o]), 32));
        f.textures.push_back({name, I32(b, o + 32), I32(b, o + 36), I32(b, o + 40), I32(b, o + 44), I32(b, o + 48)});
    });
    ok &= each(19, 1, [&](size_t o) { f.pixels.push_back(b[o]); });
    ok &= each(20, 1, [&](size_t o) { f.lightmaps.push_back(b[o]); });
    ok &= each(21, 1, [&](size_t o) { f.vis.push_back(b[o]); });
    // Palettes are only counted, never decoded.
    ok &= each(23, 768, [&](size_t) { ++f.paletteCount; });
    if (const Chunk* m = f.Find(24)) {
        // Size and count are not part of the format here; the text starts at once.
        f.motions.assign(b.begin() + static_cast<long>(m->data),
                         b.begin() + static_cast<long>(m->data) + static_cast<long>(m->size) * m->count);
    }
    // An empty string means success, so callers compare the result with "".
    return ok ? "" : "a chunk has the wrong element size";
}

// Gives the signed distance of v from the plane. Types 0, 1 and 2 read one coordinate directly and
// ignore the normal; any other type uses the full dot product. For example, type 1 with d 4 and
// v.y 6 gives 2.
inline float PlaneDist(const Plane& p, const V3& v)
{
    switch (p.type) {
    case 0: return v.x - p.d;
    case 1: return v.y - p.d;
    case 2: return v.z - p.d;
    default: return p.n.x * v.x + p.n.y * v.y + p.n.z * v.z - p.d;
    }
}

// The leaf a point falls in, walking from a head node (distance >= 0: front).
inline int FindLeaf(const File& f, int32_t node, const V3& p)
{
    // Caps the walk at 100,000 steps, so a cycle among the nodes returns -1 instead of looping
    // forever.
    int guard = 0;
    while (node >= 0) {
        // -1 also reports a child index past the node list. A bad plane index makes planes.at
        // throw instead.
        if (++guard > 100000 || node >= static_cast<int32_t>(f.nodes.size()))
            return -1;
        const Node& n = f.nodes[node];
        node = PlaneDist(f.planes.at(n.plane), p) >= 0 ? n.front : n.back;
    }
    // A negative child -(k+1) names leaf k, so child -1 is leaf 0 and -3 is leaf 2.
    return -(node + 1);
}

} // namespace TestBsp
