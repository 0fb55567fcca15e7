// The world builder. The rooms are cut into a grid by every box coordinate;
// each grid cell is solid or empty (with its area and the model occupying
// it). Model 0's tree is an axial k-d tree over these cells whose leaves are
// boxes of equal cells; faces are the cell sides between empty leaves and
// solid cells, attached to the node that split along their plane. Doors and
// lifts are separate models: a chain of six nodes around one solid box leaf.
#include "WorldBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "BmpImage.h"
#include "EntityData.h"
#include "LightGrid.h"
#include "MotionData.h"

namespace LevelWriter {

namespace {

// Stands in for the open ends of the two unbounded cells on each axis, and is the starting value
// for min/max searches over vertices.
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr size_t MAX_LIGHTS = 10000;
// Empty cells get keys of at least AREA_KEY_SCALE, because every empty cell ends with an area of 1
// or more, so -1 never collides with an empty key.
constexpr int32_t SOLID_KEY = -1;
// An area is recovered from a key as key / AREA_KEY_SCALE, as long as model numbers stay below the
// scale. For example, area 3 holding model 2 gives 3 × 1024 + 2 = 3074, and 3074 / 1024 = 3.
constexpr int32_t AREA_KEY_SCALE = 1024; // cell key = area * scale + model number

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Builds a unit vector on axis a with the given sign. Axis(2, -1) points down z, and Axis(a, 1) is
// the normal of every plane record.
Vec3 Axis(int a, float sign)
{
    Vec3 v;
    v[a] = sign;
    return v;
}

// Holds the cell grid shared by all stages. The x index varies fastest in the flat arrays, then y,
// then z. Every per-cell vector has n[0] × n[1] × n[2] entries.
struct Grid {
    std::array<std::vector<float>, 3> c; // sorted distinct coordinates
    // With coordinates {0, 64, 128} there are 4 cells on that axis: below 0, 0..64, 64..128 and
    // above 128. The outer two cells are never inside a box, so they stay solid.
    int n[3] = {0, 0, 0};                // cells per axis, the two unbounded ones included
    std::vector<int32_t> key;            // SOLID_KEY or area * scale + model number
    std::vector<int16_t> room;           // first room holding the cell, or -1
    std::vector<int16_t> model;          // model number occupying an empty cell, or 0
    // This is 0 for solid cells and otherwise the area number that Areas gives the cell.
    std::vector<int16_t> area;
    // The index of the world leaf covering the cell. It stays -1 until WorldTree has run.
    // DoorFacesInLeaves reads it.
    std::vector<int32_t> leaf;

    // The x index varies fastest. Cell (i, j, k) sits at (k × n[1] + j) × n[0] + i.
    size_t Index(int i, int j, int k) const
    {
        return (static_cast<size_t>(k) * n[1] + j) * n[0] + i;
    }
    size_t Index(const int p[3]) const { return Index(p[0], p[1], p[2]); }
    // Cell i spans c[i - 1] .. c[i]; cells 0 and n - 1 reach to infinity.
    float Lo(int a, int i) const { return i == 0 ? -INF : c[a][i - 1]; }
    float Hi(int a, int i) const { return i == n[a] - 1 ? INF : c[a][i]; }
    // upper_bound counts the coordinates that are <= x, so a point lying exactly on a boundary
    // belongs to the cell above it. With c = {0, 64}, x = 64 gives cell 2 and x = -5 gives cell 0.
    int CellAt(int a, float x) const
    {
        return static_cast<int>(std::upper_bound(c[a].begin(), c[a].end(), x) - c[a].begin());
    }
    // Uses the same boundary rule as CellAt: a point on a plane is tested in the cell on its upper
    // side.
    bool SolidAt(const Vec3& p) const
    {
        return key[Index(CellAt(0, p.x), CellAt(1, p.y), CellAt(2, p.z))] == SOLID_KEY;
    }
};

// A face before output. node is the tree node whose split plane it lies on, and model is 0 for
// world faces or the model number for a door, lift or plain model's side. planeSide is 1 when the
// normal points down its axis, against the plane record's normal.
struct PendingFace {
    int node = 0;
    int plane = 0;
    int planeSide = 0;
    int axis = 0;
    Vec3 normal;
    std::vector<Vec3> verts;
    int texture = 0;
    int model = 0;
};

// Ranges are in cells: lo inclusive, hi exclusive. A side whose bound is at infinity keeps
// sideNode -1.
struct WorldLeaf {
    int lo[3], hi[3];
    int32_t key;
    int sideNode[3][2]; // node that made the lower / upper bound on each axis
};

// A split taken on the way down BuildNode. The plane lies at c[axis][k], between cells k and k +
// 1.
struct PathEntry {
    int node, axis, k;
};

// Orders vertices lexicographically for the vertex map. Coordinates must compare exactly equal to
// share an index.
struct VecLess {
    bool operator()(const Vec3& a, const Vec3& b) const
    {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.z < b.z;
    }
};

// Appends the keys of from that are missing from into, keeping the order of first appearance. It
// is a linear search per key, which stays cheap because a slab holds few distinct keys.
void MergeKeys(std::vector<int32_t>& into, const std::vector<int32_t>& from)
{
    for (int32_t k : from)
        if (std::find(into.begin(), into.end(), k) == into.end())
            into.push_back(k);
}

// Holds references to the description, the output and the error string. Each stage fills members
// that later stages read, so the stages only work in the order Run calls them.
class Builder {
public:
    Builder(const Description& d, WorldData& w, std::string& error) : m_D(d), m_W(w), m_Error(error)
    {
    }

    // The order is required: areas need the grid's rooms and models, faces need the tree's
    // sideNode links, DoorFacesInLeaves needs the model faces, and Finish needs final vertices. &&
    // stops at the first stage that fails, which has set m_Error.
    bool Run()
    {
        // Every stage appends to the output vectors and takes indices from their sizes, so they
        // must start empty.
        m_W = WorldData{};
        return Validate() && Textures() && MakeGrid() && Areas() && WorldTree() && WorldFaces() && Models() &&
               DoorFacesInLeaves() && FixTJunctions() && Finish() && EntitiesAndMotions();
    }

private:
    // Returns false so that a stage can return Fail(...), or end in "ok || Fail(...)" as WorldTree
    // does.
    bool Fail(const std::string& why)
    {
        m_Error = why;
        return false;
    }

    // The description may come from the parser or be made in code: check it.
    bool Validate()
    {
        if (m_D.rooms.empty())
            return Fail("the description has no room");
        if (m_D.models.size() > static_cast<size_t>(MAX_MODELS))
            return Fail("more than 255 models");
        // The comparisons are negated so that a NaN coordinate fails as well. Each side must be at
        // least one unit long.
        auto goodBox = [](const Box& b) {
            for (int a = 0; a < 3; ++a)
                if (!(b.min[a] >= -MAX_COORDINATE && b.max[a] <= MAX_COORDINATE &&
                      b.max[a] - b.min[a] >= 1.0f))
                    return false;
            return true;
        };
        // When no textures are given, Textures adds a default one, so texture 0 still counts as
        // valid. A negative texture passes here and is read as 0 later (RoomTexture, Models).
        const int textures = static_cast<int>(std::max<size_t>(m_D.textures.size(), 1));
        for (const RoomDesc& r : m_D.rooms)
            if (!goodBox(r.box) || r.texture >= textures)
                return Fail("a room has a bad box or texture");
        // The negated test also rejects a NaN time. The name must have 1 to 63 characters.
        for (const ModelDesc& m : m_D.models)
            if (!goodBox(m.box) || m.texture >= textures || !(m.seconds > 0.001f) ||
                m.name.empty() || m.name.size() > 63)
                return Fail("model '" + m.name + "' has a bad box, texture, time or name");
        // Lighting time grows with the lights that reach each face; past this
        // many a level is a mistake rather than a plan.
        if (m_D.lights.size() > MAX_LIGHTS)
            return Fail("more than " + std::to_string(MAX_LIGHTS) + " lights");
        // Accepts radii in (0, 65536]. NaN fails the negated test.
        for (const LightDesc& l : m_D.lights)
            if (!(l.radius > 0 && l.radius <= 65536))
                return Fail("a light has a bad radius");
        for (const TextureDesc& t : m_D.textures)
            if (t.name.empty() || t.name.size() > MAX_TEXTURE_NAME)
                return Fail("a texture name must have 1 to 31 characters");
        return true;
    }

    // ---- textures ----
    bool Textures()
    {
        // The description's textures are copied so that a default can be added without touching
        // the description.
        std::vector<TextureDesc> descs = m_D.textures;
        if (descs.empty()) {
            TextureDesc t;
            t.name = "default";
            t.colorA = {150, 150, 150};
            t.colorB = {110, 110, 110};
            descs.push_back(t);
        }
        // Each texture becomes one record. pixelOffset is its byte offset into the shared pixel
        // array and palette is its index among the palettes, so textures are laid out in
        // description order.
        for (const TextureDesc& t : descs) {
            PalettedImage img;
            if (t.fromBmp) {
                if (!ReadBmpFile(t.bmpPath, img, m_Error))
                    return false;
                // v & (v - 1) is zero only for a single set bit. For example, 96 & 95 = 64 fails,
                // while 64 & 63 = 0 passes.
                auto pow2 = [](int v) { return v >= 8 && v <= 256 && (v & (v - 1)) == 0; };
                if (!pow2(img.width) || !pow2(img.height))
                    return Fail(t.bmpPath + ": texture sides must be powers of two from 8 to 256");
            } else {
                // Builds a 64×64 checkerboard of 8-pixel squares using palette indices 0 and 1.
                // Pixel (9, 0) gives (1 + 0) & 1 = 1, which is colorB.
                img.width = img.height = 64;
                img.pixels.resize(64 * 64);
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x)
                        img.pixels[y * 64 + x] = static_cast<uint8_t>(((x / 8) + (y / 8)) & 1);
                // Only palette entries 0 and 1 (RGB triples) are set, since these are the only
                // indices the checkerboard uses.
                for (int i = 0; i < 3; ++i) {
                    img.palette[i] = t.colorA[i];
                    img.palette[3 + i] = t.colorB[i];
                }
            }
            TextureRecord r;
            r.name = t.name;
            r.width = img.width;
            r.height = img.height;
            r.pixelOffset = static_cast<int32_t>(m_W.texturePixels.size());
            r.palette = static_cast<int32_t>(m_W.palettes.size());
            m_W.textures.push_back(r);
            m_W.texturePixels.insert(m_W.texturePixels.end(), img.pixels.begin(), img.pixels.end());
            m_W.palettes.push_back(img.palette);
        }
        return true;
    }

    // ---- cells ----
    bool MakeGrid()
    {
        // Every room and model box bound becomes a grid coordinate. Sorting and removing
        // duplicates makes each coordinate a cell boundary exactly once.
        for (int a = 0; a < 3; ++a) {
            std::vector<float>& c = m_G.c[a];
            for (const RoomDesc& r : m_D.rooms) {
                c.push_back(r.box.min[a]);
                c.push_back(r.box.max[a]);
            }
            for (const ModelDesc& m : m_D.models) {
                c.push_back(m.box.min[a]);
                c.push_back(m.box.max[a]);
            }
            std::sort(c.begin(), c.end());
            c.erase(std::unique(c.begin(), c.end()), c.end());
            if (c.size() > static_cast<size_t>(MAX_GRID_COORDINATES))
                return Fail("more than 256 distinct box coordinates on one axis");
            // One more cell than coordinates, for the unbounded cell at each end.
            m_G.n[a] = static_cast<int>(c.size()) + 1;
        }
        const size_t cells = static_cast<size_t>(m_G.n[0]) * m_G.n[1] * m_G.n[2];
        if (cells > MAX_GRID_CELLS)
            return Fail("too many distinct box coordinates: the grid of cells is too large");
        // All cells start solid, with no room, no model, area 0 and no leaf. Only the marks below
        // and Areas change them.
        m_G.key.assign(cells, SOLID_KEY);
        m_G.room.assign(cells, -1);
        m_G.model.assign(cells, 0);
        m_G.area.assign(cells, 0);
        m_G.leaf.assign(cells, -1);
        // Each box marks the cells it holds, the first box of a cell keeping
        // it: the work grows with the boxes' cells, not with every cell times
        // every box.
        auto mark = [&](const Box& b, auto&& take) {
            int lo[3], hi[3];
            for (int a = 0; a < 3; ++a) {
                const std::vector<float>& c = m_G.c[a];
                // Cell i lies in the box when c[i - 1] >= min and c[i] <= max.
                lo[a] = static_cast<int>(std::lower_bound(c.begin(), c.end(), b.min[a]) - c.begin()) + 1;
                // Example: c = {0, 64, 128} and a box from 0 to 128. lower_bound(0) = 0 gives lo
                // 1, and upper_bound(128) = 3 gives hi 2, so cells 1 and 2 (0..64 and 64..128) are
                // marked.
                hi[a] = static_cast<int>(std::upper_bound(c.begin(), c.end(), b.max[a]) - c.begin()) - 1;
            }
            int p[3];
            for (p[2] = lo[2]; p[2] <= hi[2]; ++p[2])
                for (p[1] = lo[1]; p[1] <= hi[1]; ++p[1])
                    for (p[0] = lo[0]; p[0] <= hi[0]; ++p[0])
                        take(m_G.Index(p));
        };
        // Rooms are marked in order, and only an unclaimed cell takes a room, so overlapping rooms
        // keep the earliest one.
        for (size_t r = 0; r < m_D.rooms.size(); ++r)
            mark(m_D.rooms[r].box, [&](size_t i) {
                if (m_G.room[i] < 0)
                    m_G.room[i] = static_cast<int16_t>(r);
            });
        // A model claims only cells already inside a room and not yet taken by an earlier model.
        // It is stored as m + 1 so that 0 means no model.
        for (size_t m = 0; m < m_D.models.size(); ++m)
            mark(m_D.models[m].box, [&](size_t i) {
                if (m_G.room[i] >= 0 && m_G.model[i] == 0)
                    m_G.model[i] = static_cast<int16_t>(m + 1);
            });
        // A model is seen through the world leaves it occupies; one that
        // occupies none would never be drawn.
        std::vector<bool> placed(m_D.models.size() + 1, false);
        // Entry 0 collects the cells without a model and is never checked.
        for (int16_t m : m_G.model)
            placed[m] = true;
        for (size_t m = 0; m < m_D.models.size(); ++m)
            if (!placed[m + 1])
                return Fail("model '" + m_D.models[m].name +
                            "' has no part inside a room (or lies inside an earlier model)");
        return true;
    }

    // Tests room rather than key, because key stays SOLID_KEY for every cell until the end of
    // Areas.
    bool IsEmpty(size_t i) const { return m_G.room[i] >= 0; }
    bool IsPortalCell(size_t i) const
    {
        return m_G.model[i] > 0 && m_D.models[m_G.model[i] - 1].kind == ModelKind::Door;
    }

    // Visits the up to six face neighbours and skips those off the grid.
    template <typename F>
    void ForNeighbours(const int p[3], F f) const
    {
        for (int a = 0; a < 3; ++a)
            for (int s = -1; s <= 1; s += 2) {
                int q[3] = {p[0], p[1], p[2]};
                q[a] += s;
                if (q[a] < 0 || q[a] >= m_G.n[a])
                    continue;
                f(q);
            }
    }

    // Areas: the empty cells split by door models; a door joins the two
    // areas it separates through an area portal.
    bool Areas()
    {
        int areas = 0;
        const size_t cells = m_G.key.size();
        std::vector<int> stack;
        int p[3];
        // The inverse of Grid::Index: i = (k × n[1] + j) × n[0] + i0.
        auto unpack = [&](size_t i, int q[3]) {
            q[0] = static_cast<int>(i % m_G.n[0]);
            q[1] = static_cast<int>((i / m_G.n[0]) % m_G.n[1]);
            q[2] = static_cast<int>(i / (static_cast<size_t>(m_G.n[0]) * m_G.n[1]));
        };
        // Each empty, non-door cell not yet numbered starts a new area, which a depth-first fill
        // spreads through face neighbours. Door cells are left out, so a door cuts the space into
        // separate areas.
        for (size_t i = 0; i < cells; ++i) {
            if (!IsEmpty(i) || IsPortalCell(i) || m_G.area[i] != 0)
                continue;
            // Areas are numbered from 1, which leaves 0 free for "no area".
            if (++areas > MAX_AREAS)
                return Fail("more than 255 areas");
            m_G.area[i] = static_cast<int16_t>(areas);
            std::vector<size_t> todo{i};
            while (!todo.empty()) {
                size_t c = todo.back();
                todo.pop_back();
                unpack(c, p);
                ForNeighbours(p, [&](const int q[3]) {
                    size_t j = m_G.Index(q);
                    if (IsEmpty(j) && !IsPortalCell(j) && m_G.area[j] == 0) {
                        m_G.area[j] = static_cast<int16_t>(areas);
                        todo.push_back(j);
                    }
                });
            }
        }
        // Non-door models keep {0, 0}, and Finish makes no portal for them.
        m_ModelAreas.assign(m_D.models.size(), {0, 0});
        for (size_t m = 0; m < m_D.models.size(); ++m) {
            if (m_D.models[m].kind != ModelKind::Door)
                continue;
            std::set<int> touching;
            int touchingDoor = 0;
            // Scans the whole grid for this door's cells. Plain empty neighbours add their area,
            // and a cell of another door is recorded as touchingDoor.
            for (size_t i = 0; i < cells; ++i) {
                if (m_G.model[i] != static_cast<int16_t>(m + 1))
                    continue;
                unpack(i, p);
                ForNeighbours(p, [&](const int q[3]) {
                    size_t j = m_G.Index(q);
                    if (IsEmpty(j) && !IsPortalCell(j))
                        touching.insert(m_G.area[j]);
                    else if (IsPortalCell(j) && m_G.model[j] != static_cast<int16_t>(m + 1))
                        touchingDoor = m_G.model[j];
                });
            }
            // Two doors side by side would leave the space between their
            // areas without a portal.
            if (touchingDoor)
                return Fail("doors '" + m_D.models[m].name + "' and '" +
                            m_D.models[touchingDoor - 1].name + "' touch");
            if (touching.size() > 2)
                return Fail("door '" + m_D.models[m].name + "' touches more than two areas");
            // A door bordering no plain empty cell gets a fresh area of its own.
            if (touching.empty()) {
                if (++areas > MAX_AREAS)
                    return Fail("more than 255 areas");
                touching.insert(areas);
            }
            // std::set is ordered, so entry 0 is the lower area. A door touching one area gets
            // that area twice, and Finish makes no portal for it.
            m_ModelAreas[m] = {*touching.begin(), *touching.rbegin()};
            // Door cells join the lower of their areas, so their keys and leaves carry that area.
            for (size_t i = 0; i < cells; ++i)
                if (m_G.model[i] == static_cast<int16_t>(m + 1))
                    m_G.area[i] = static_cast<int16_t>(*touching.begin());
        }
        m_AreaCount = areas;
        // Empty keys combine area and model. For example, area 2 holding model 5 gives 2053, and a
        // plain cell of area 2 gives 2048. Cells of different models or areas therefore never
        // share a tree leaf.
        for (size_t i = 0; i < cells; ++i)
            if (IsEmpty(i))
                m_G.key[i] = m_G.area[i] * AREA_KEY_SCALE + m_G.model[i];
        return true;
    }

    // ---- planes ----
    int PlaneIndex(int axis, float dist)
    {
        // Planes are shared per axis and exact distance. Each record's normal points up its axis,
        // and a face facing the other way uses planeSide 1.
        auto it = m_PlaneMap.find({axis, dist});
        if (it != m_PlaneMap.end())
            return it->second;
        PlaneRecord p;
        p.normal = Axis(axis, 1);
        p.distance = dist;
        p.type = axis;
        m_W.planes.push_back(p);
        int index = static_cast<int>(m_W.planes.size()) - 1;
        m_PlaneMap[{axis, dist}] = index;
        return index;
    }

    // ---- model 0 ----
    float Clamp(int a, float v) const
    {
        // Pulls the infinite ends of the outer cells back to the outermost coordinate, so that
        // node and leaf boxes stay finite.
        return std::min(std::max(v, m_G.c[a].front()), m_G.c[a].back());
    }

    // hi is exclusive, so the upper bound is the top of cell hi - 1. The whole grid gives
    // c.front() .. c.back().
    void RegionBox(const int lo[3], const int hi[3], Vec3& mn, Vec3& mx) const
    {
        for (int a = 0; a < 3; ++a) {
            mn[a] = Clamp(a, m_G.Lo(a, lo[a]));
            mx[a] = Clamp(a, m_G.Hi(a, hi[a] - 1));
        }
    }

    template <typename F>
    void ForRegion(const int lo[3], const int hi[3], F f) const
    {
        int p[3];
        for (p[2] = lo[2]; p[2] < hi[2]; ++p[2])
            for (p[1] = lo[1]; p[1] < hi[1]; ++p[1])
                for (p[0] = lo[0]; p[0] < hi[0]; ++p[0])
                    f(p);
    }

    // key is the first cell's key. The whole region is scanned even after a mismatch is found.
    bool Homogeneous(const int lo[3], const int hi[3], int32_t& key) const
    {
        key = m_G.key[m_G.Index(lo)];
        bool same = true;
        ForRegion(lo, hi, [&](const int p[3]) {
            if (m_G.key[m_G.Index(p)] != key)
                same = false;
        });
        return same;
    }

    // The split that leaves the fewest distinct cell kinds on its two sides,
    // then the most even one.
    void ChooseSplit(const int lo[3], const int hi[3], int& bestAxis, int& bestK) const
    {
        // Cost is the sum of the distinct keys on the two sides. Balance is the difference in cell
        // counts between the two sides and only breaks ties.
        long bestCost = std::numeric_limits<long>::max();
        long bestBalance = std::numeric_limits<long>::max();
        bestAxis = -1;
        bestK = -1;
        for (int a = 0; a < 3; ++a) {
            const int len = hi[a] - lo[a];
            // An axis one cell thick cannot be split. A region reaching here is not homogeneous,
            // so it holds at least two cells and some axis has len >= 2.
            if (len < 2)
                continue;
            // slab[s] lists the distinct keys in the slice s cells up from lo on axis a.
            std::vector<std::vector<int32_t>> slab(len);
            ForRegion(lo, hi, [&](const int p[3]) {
                std::vector<int32_t>& s = slab[p[a] - lo[a]];
                int32_t k = m_G.key[m_G.Index(p)];
                if (std::find(s.begin(), s.end(), k) == s.end())
                    s.push_back(k);
            });
            // back[s] counts the distinct keys in slices 0..s, and front[s] counts those in slices
            // s..len - 1. Both are built by merging in one pass each.
            std::vector<long> back(len), front(len);
            std::vector<int32_t> acc;
            for (int s = 0; s < len; ++s) {
                MergeKeys(acc, slab[s]);
                back[s] = static_cast<long>(acc.size());
            }
            acc.clear();
            for (int s = len - 1; s >= 0; --s) {
                MergeKeys(acc, slab[s]);
                front[s] = static_cast<long>(acc.size());
            }
            // A split after slice s costs back[s] + front[s + 1]. With slabs {A}, {A}, {B}, {B}, s
            // = 1 costs 1 + 1 = 2 with balance 0 and wins. The plane is then c[a][lo + 1]. Ties on
            // both cost and balance keep the earlier axis and slice.
            for (int s = 0; s + 1 < len; ++s) {
                long cost = back[s] + front[s + 1];
                long balance = std::labs(static_cast<long>(s + 1) - (len - s - 1));
                if (cost < bestCost || (cost == bestCost && balance < bestBalance)) {
                    bestCost = cost;
                    bestBalance = balance;
                    bestAxis = a;
                    bestK = lo[a] + s;
                }
            }
        }
    }

    int MakeWorldLeaf(const int lo[3], const int hi[3], int32_t key)
    {
        const int index = static_cast<int>(m_W.leaves.size());
        WorldLeaf wl;
        LeafRecord l;
        // Leaf contents, cluster and area all follow from the key. Empty leaves share the single
        // cluster 0.
        l.contents = key == SOLID_KEY ? CONTENTS_SOLID : CONTENTS_EMPTY;
        RegionBox(lo, hi, l.min, l.max);
        l.cluster = key == SOLID_KEY ? -1 : 0;
        l.area = key == SOLID_KEY ? 0 : key / AREA_KEY_SCALE;
        l.firstSide = static_cast<int32_t>(m_W.leafSides.size());
        for (int a = 0; a < 3; ++a) {
            wl.lo[a] = lo[a];
            wl.hi[a] = hi[a];
            for (int dir = 0; dir < 2; ++dir) {
                wl.sideNode[a][dir] = -1;
                // A lower bound exists when lo >= 1, at c[lo - 1]. An upper bound exists when hi
                // <= n - 1, at c[hi - 1]. The unbounded outer cells have no side there.
                const bool finite = dir == 0 ? lo[a] >= 1 : hi[a] <= m_G.n[a] - 1;
                if (!finite)
                    continue;
                const int k = dir == 0 ? lo[a] - 1 : hi[a] - 1;
                // Every finite bound of a region was made by an ancestor split on that plane.
                // Searching from the deepest entry finds the nearest one, which is the node the
                // face on that side is attached to.
                for (auto it = m_Path.rbegin(); it != m_Path.rend(); ++it)
                    if (it->axis == a && it->k == k) {
                        wl.sideNode[a][dir] = it->node;
                        break;
                    }
                // Sides face outwards: the lower bound is its plane turned around.
                m_W.leafSides.push_back({PlaneIndex(a, m_G.c[a][k]), dir == 0 ? 1 : 0});
            }
        }
        l.sideCount = static_cast<int32_t>(m_W.leafSides.size()) - l.firstSide;
        wl.key = key;
        m_W.leaves.push_back(l);
        m_WorldLeaves.push_back(wl);
        // Records which leaf covers each cell, so that DoorFacesInLeaves can find the leaves
        // around a model.
        ForRegion(lo, hi, [&](const int p[3]) { m_G.leaf[m_G.Index(p)] = index; });
        return index;
    }

    // A leaf is returned as -(index + 1), so leaf 0 becomes -1 and non-negative values are node
    // indices.
    int BuildNode(const int lo[3], const int hi[3])
    {
        int32_t key;
        if (Homogeneous(lo, hi, key))
            return -(MakeWorldLeaf(lo, hi, key) + 1);
        int a, k;
        ChooseSplit(lo, hi, a, k);
        // The node is pushed before its children so that its index is fixed. It is also put on
        // m_Path so that the leaves below can find the splits that bound them.
        const int node = static_cast<int>(m_W.nodes.size());
        NodeRecord rec;
        rec.plane = PlaneIndex(a, m_G.c[a][k]);
        RegionBox(lo, hi, rec.min, rec.max);
        m_W.nodes.push_back(rec);
        m_Path.push_back({node, a, k});
        int backHi[3] = {hi[0], hi[1], hi[2]};
        int frontLo[3] = {lo[0], lo[1], lo[2]};
        // The back part keeps cells lo..k and the front part keeps k + 1..hi. The plane's normal
        // points up the axis, so the front child (children[0]) is the higher side.
        backHi[a] = k + 1;
        frontLo[a] = k + 1;
        const int front = BuildNode(frontLo, hi);
        const int back = BuildNode(lo, backHi);
        m_Path.pop_back();
        // The node is indexed again instead of being held as a reference, because the recursion's
        // push_back calls can move the vector's storage.
        m_W.nodes[node].children[0] = front;
        m_W.nodes[node].children[1] = back;
        return node;
    }

    bool WorldTree()
    {
        const int lo[3] = {0, 0, 0};
        const int hi[3] = {m_G.n[0], m_G.n[1], m_G.n[2]};
        // The whole grid, infinite outer cells included, becomes model 0's tree. Its leaves are
        // the first m_W.leaves entries, so firstLeaf is 0.
        const int head = BuildNode(lo, hi);
        ModelRecord m;
        m.headNode = head;
        for (int a = 0; a < 3; ++a) {
            m.min[a] = m_G.c[a].front();
            m.max[a] = m_G.c[a].back();
        }
        m.firstLeaf = 0;
        m.leafCount = static_cast<int32_t>(m_W.leaves.size());
        m.clusterCount = 1;
        m_W.models.push_back(m);
        // Sized for the world leaves only. Models appends one entry for each model leaf.
        m_LeafFaces.assign(m_W.leaves.size(), {});
        // A root leaf would mean every cell has the same key, so no node exists to hold faces.
        return head >= 0 || Fail("the world has no empty space");
    }

    // Faces of one axis-aligned rectangle, cut on the FACE_SPAN grid.
    void AddRect(int node, int axis, float planeCoord, float normalSign, float b0, float b1,
                 float c0, float c1, int texture, int model, std::vector<int>* ids)
    {
        // b and c are the two other axes in cyclic order, the same order WorldFaces uses for its
        // mask.
        const int b = (axis + 1) % 3;
        const int c = (axis + 2) % 3;
        // Cuts the run at each multiple of FACE_SPAN strictly inside it. A run from 0 to 2.5 ×
        // FACE_SPAN gives 0, FACE_SPAN, 2 × FACE_SPAN and 2.5 × FACE_SPAN: three pieces. The floor
        // + 1 start skips lo itself, so no zero-width piece is made.
        auto cuts = [](float lo, float hi) {
            std::vector<float> v{lo};
            for (float x = (std::floor(lo / FACE_SPAN) + 1) * FACE_SPAN; x < hi; x += FACE_SPAN)
                v.push_back(x);
            v.push_back(hi);
            return v;
        };
        const std::vector<float> bs = cuts(b0, b1), cs = cuts(c0, c1);
        const Vec3 normal = Axis(axis, normalSign);
        for (size_t i = 0; i + 1 < bs.size(); ++i)
            for (size_t j = 0; j + 1 < cs.size(); ++j) {
                PendingFace f;
                f.node = node;
                f.plane = PlaneIndex(axis, planeCoord);
                // 0 when the face points along the plane's positive normal, otherwise 1.
                f.planeSide = normalSign > 0 ? 0 : 1;
                f.axis = axis;
                f.normal = normal;
                f.texture = texture;
                f.model = model;
                const float corners[4][2] = {
                    {bs[i], cs[j]}, {bs[i + 1], cs[j]}, {bs[i + 1], cs[j + 1]}, {bs[i], cs[j + 1]}};
                for (const auto& corner : corners) {
                    Vec3 v;
                    v[axis] = planeCoord;
                    v[b] = corner[0];
                    v[c] = corner[1];
                    f.verts.push_back(v);
                }
                // Clockwise seen from the front: (v0 - v1) x (v2 - v1) is the normal.
                if (Dot(Cross(Sub(f.verts[0], f.verts[1]), Sub(f.verts[2], f.verts[1])), normal) < 0)
                    std::reverse(f.verts.begin(), f.verts.end());
                // The caller gets the new face ids, either to list them in a leaf or to keep them
                // per model side.
                if (ids)
                    ids->push_back(static_cast<int>(m_Faces.size()));
                m_Faces.push_back(std::move(f));
            }
    }

    // Takes the room that owns the cell. A negative texture in the description becomes texture 0.
    // The cell must lie in a room.
    int RoomTexture(size_t cell) const
    {
        int t = m_D.rooms[m_G.room[cell]].texture;
        return t < 0 ? 0 : t;
    }

    // For each empty leaf, side and axis, the cells just outside that side are checked. Every
    // solid one becomes a face on that side, textured by the room on the inside, so walls take the
    // texture of the room they bound.
    bool WorldFaces()
    {
        for (size_t li = 0; li < m_WorldLeaves.size(); ++li) {
            const WorldLeaf& L = m_WorldLeaves[li];
            if (L.key == SOLID_KEY)
                continue;
            for (int a = 0; a < 3; ++a) {
                const int b = (a + 1) % 3;
                const int c = (a + 2) % 3;
                const int nb = L.hi[b] - L.lo[b];
                const int nc = L.hi[c] - L.lo[c];
                for (int dir = 0; dir < 2; ++dir) {
                    // On the lower side (dir 0), the outside cell is lo - 1 and the plane is c[lo
                    // - 1]. On the upper side, the outside cell is hi and the plane is c[hi - 1].
                    // k is the plane index in both cases.
                    const int outside = dir == 0 ? L.lo[a] - 1 : L.hi[a];
                    const int inside = dir == 0 ? L.lo[a] : L.hi[a] - 1;
                    const int k = dir == 0 ? L.lo[a] - 1 : L.hi[a] - 1;
                    // Faces go to the node that made this bound, so a face lies on its node's
                    // plane.
                    const int node = L.sideNode[a][dir];
                    if (node < 0)
                        return Fail("internal: a leaf side has no node");
                    // Mask of cell sides that face solid, by texture + 1.
                    std::vector<int> mask(static_cast<size_t>(nb) * nc, 0);
                    for (int j = 0; j < nc; ++j)
                        for (int i = 0; i < nb; ++i) {
                            int po[3], pi[3];
                            po[a] = outside;
                            pi[a] = inside;
                            po[b] = pi[b] = L.lo[b] + i;
                            po[c] = pi[c] = L.lo[c] + j;
                            if (m_G.key[m_G.Index(po)] == SOLID_KEY)
                                mask[static_cast<size_t>(j) * nb + i] = RoomTexture(m_G.Index(pi)) + 1;
                        }
                    // Greedy rectangles of equal texture.
                    for (int j = 0; j < nc; ++j)
                        for (int i = 0; i < nb; ++i) {
                            const int v = mask[static_cast<size_t>(j) * nb + i];
                            if (v == 0)
                                continue;
                            // Grows the rectangle right while the texture matches, then down while
                            // a whole row of that width matches. For rows [1,1,0] and [1,1,2], one
                            // 2×2 rectangle covers the 1s except (2,1), which becomes its own
                            // face.
                            int i1 = i;
                            while (i1 + 1 < nb && mask[static_cast<size_t>(j) * nb + i1 + 1] == v)
                                ++i1;
                            int j1 = j;
                            for (;;) {
                                if (j1 + 1 >= nc)
                                    break;
                                bool rowOk = true;
                                for (int x = i; x <= i1 && rowOk; ++x)
                                    rowOk = mask[static_cast<size_t>(j1 + 1) * nb + x] == v;
                                if (!rowOk)
                                    break;
                                ++j1;
                            }
                            // Used cells are cleared so that no cell side is emitted twice.
                            for (int y = j; y <= j1; ++y)
                                for (int x = i; x <= i1; ++x)
                                    mask[static_cast<size_t>(y) * nb + x] = 0;
                            const int ib0 = L.lo[b] + i, ib1 = L.lo[b] + i1;
                            const int ic0 = L.lo[c] + j, ic1 = L.lo[c] + j1;
                            // Cell index ib0 spans c[ib0 - 1] .. c[ib0], so the rectangle runs
                            // from c[ib0 - 1] to c[ib1]. The normal points into the leaf (+1 on
                            // its lower side), and the face ids are listed in this leaf.
                            AddRect(node, a, m_G.c[a][k], dir == 0 ? 1.0f : -1.0f,
                                    m_G.c[b][ib0 - 1], m_G.c[b][ib1], m_G.c[c][ic0 - 1],
                                    m_G.c[c][ic1], v - 1, 0, &m_LeafFaces[li]);
                        }
                }
            }
        }
        return true;
    }

    // ---- door, lift and plain models ----
    bool Models()
    {
        // Each model adds 7 leaves, 6 nodes and its side faces after model 0. Model record mi + 1
        // matches the number stored in the grid.
        for (size_t mi = 0; mi < m_D.models.size(); ++mi) {
            const ModelDesc& md = m_D.models[mi];
            const Box& B = md.box;
            const int texture = md.texture < 0 ? 0 : md.texture;
            ModelRecord m;
            m.min = B.min;
            m.max = B.max;
            for (int a = 0; a < 3; ++a)
                m.origin[a] = (B.min[a] + B.max[a]) * 0.5f;
            m.firstLeaf = static_cast<int32_t>(m_W.leaves.size());
            m.leafCount = 7;
            m.areas[0] = m_ModelAreas[mi][0];
            m.areas[1] = m_ModelAreas[mi][1];

            // Leaf 0 of the model: the solid box with its six sides.
            LeafRecord inside;
            // Only triggers get the trigger contents. Every other kind is solid inside.
            inside.contents = md.kind == ModelKind::Trigger ? CONTENTS_TRIGGER : CONTENTS_SOLID;
            inside.min = B.min;
            inside.max = B.max;
            inside.firstSide = static_cast<int32_t>(m_W.leafSides.size());
            for (int a = 0; a < 3; ++a) {
                // Each max plane faces out with side 0, and each min plane is flipped with side 1.
                m_W.leafSides.push_back({PlaneIndex(a, B.max[a]), 0});
                m_W.leafSides.push_back({PlaneIndex(a, B.min[a]), 1});
            }
            inside.sideCount = 6;
            const int insideLeaf = static_cast<int>(m_W.leaves.size());
            m_W.leaves.push_back(inside);
            m_LeafFaces.emplace_back();

            // A chain of six nodes; each sends the outside of its plane to an empty leaf.
            const int firstNode = static_cast<int>(m_W.nodes.size());
            m.headNode = firstNode;
            // The steps go x max, x min, y max, y min, z max, z min. A point passes all six only
            // when it is inside the box, so it reaches the inside leaf last.
            for (int step = 0; step < 6; ++step) {
                const int a = step / 2;
                const bool maxSide = step % 2 == 0;
                NodeRecord n;
                n.plane = PlaneIndex(a, maxSide ? B.max[a] : B.min[a]);
                // A unit wider than the box: the model's box (taken from its head
                // node) then overlaps the world leaves on both sides of a door,
                // so the model counts as visible from either area.
                for (int e = 0; e < 3; ++e) {
                    n.min[e] = B.min[e] - 1;
                    n.max[e] = B.max[e] + 1;
                }
                LeafRecord out;
                out.min = B.min;
                out.max = B.max;
                const int outLeaf = static_cast<int>(m_W.leaves.size());
                m_W.leaves.push_back(out);
                m_LeafFaces.emplace_back();
                // On a max plane, the outside is the front (positive) side, so it goes to
                // children[0] and the chain continues on the back. On a min plane the roles swap.
                const int next = step == 5 ? -(insideLeaf + 1) : firstNode + step + 1;
                n.children[0] = maxSide ? -(outLeaf + 1) : next;
                n.children[1] = maxSide ? next : -(outLeaf + 1);
                const int node = static_cast<int>(m_W.nodes.size());
                m_W.nodes.push_back(n);
                const int b = (a + 1) % 3, c = (a + 2) % 3;
                // emplace_back gives one id list per side, so model mi's sides are m_ModelFaces[mi
                // × 6] to [mi × 6 + 5].
                AddRect(node, a, maxSide ? B.max[a] : B.min[a], maxSide ? 1.0f : -1.0f, B.min[b],
                        B.max[b], B.min[c], B.max[c], texture, static_cast<int>(mi + 1),
                        &m_ModelFaces.emplace_back());
            }
            m_W.models.push_back(m);
        }
        return true;
    }

    // Model faces are stamped visible through the leaf-face lists of model 0:
    // list them in the world leaves the model occupies and those next to it.
    // A trigger's are listed nowhere, so it is never drawn.
    bool DoorFacesInLeaves()
    {
        // Scans the whole grid once per model. A std::set keeps each leaf from listing the same
        // faces twice.
        for (size_t mi = 0; mi < m_D.models.size(); ++mi) {
            if (m_D.models[mi].kind == ModelKind::Trigger)
                continue;
            std::vector<int> ids;
            for (size_t s = 0; s < 6; ++s)
                ids.insert(ids.end(), m_ModelFaces[mi * 6 + s].begin(), m_ModelFaces[mi * 6 + s].end());
            std::set<int> leaves;
            const int16_t number = static_cast<int16_t>(mi + 1);
            const int lo[3] = {0, 0, 0};
            const int hi[3] = {m_G.n[0], m_G.n[1], m_G.n[2]};
            ForRegion(lo, hi, [&](const int p[3]) {
                if (m_G.model[m_G.Index(p)] != number)
                    return;
                leaves.insert(m_G.leaf[m_G.Index(p)]);
                ForNeighbours(p, [&](const int q[3]) {
                    size_t j = m_G.Index(q);
                    // Solid neighbours are skipped because solid leaves are never drawn from.
                    if (m_G.key[j] != SOLID_KEY)
                        leaves.insert(m_G.leaf[j]);
                });
            });
            for (int l : leaves)
                m_LeafFaces[l].insert(m_LeafFaces[l].end(), ids.begin(), ids.end());
        }
        return true;
    }

    // Adds the vertices of neighbouring world faces that lie inside an edge, so
    // that faces meet without cracks.
    bool FixTJunctions()
    {
        // World vertices by the axis-parallel line they lie on (the axis the
        // line runs along and the two other coordinates), sorted along it:
        // an edge finds its inner vertices by two binary searches, where a
        // look at every vertex of its plane made large levels quadratic.
        using LineKey = std::tuple<int, float, float>;
        // Each world face vertex is registered on the three axis lines through it.
        std::map<LineKey, std::vector<Vec3>> onLine;
        auto lineOf = [](const Vec3& v, int along) {
            return LineKey{along, v[(along + 1) % 3], v[(along + 2) % 3]};
        };
        for (const PendingFace& f : m_Faces)
            if (f.model == 0)
                for (const Vec3& v : f.verts)
                    for (int a = 0; a < 3; ++a)
                        onLine[lineOf(v, a)].push_back(v);
        for (auto& [key, verts] : onLine) {
            const int along = std::get<0>(key);
            std::sort(verts.begin(), verts.end(),
                      [along](const Vec3& x, const Vec3& y) { return x[along] < y[along]; });
            // Entries on one line share their other two coordinates, so equal positions along the
            // line mean the same point.
            verts.erase(std::unique(verts.begin(), verts.end(),
                                    [along](const Vec3& x, const Vec3& y) { return x[along] == y[along]; }),
                        verts.end());
        }
        std::vector<Vec3> inner;
        for (PendingFace& f : m_Faces) {
            // Model faces are not fixed and their vertices are not registered, so only world faces
            // meet each other without cracks.
            if (f.model != 0)
                continue;
            std::vector<Vec3> out;
            const size_t n = f.verts.size();
            for (size_t i = 0; i < n; ++i) {
                const Vec3& p = f.verts[i];
                const Vec3& q = f.verts[(i + 1) % n];
                out.push_back(p);
                // Edges are axis-aligned, so at most one axis differs. along stays -1 only for a
                // repeated point, and such an edge adds nothing.
                int along = -1;
                for (int a = 0; a < 3; ++a)
                    if (p[a] != q[a])
                        along = a;
                if (along < 0)
                    continue;
                const auto line = onLine.find(lineOf(p, along));
                if (line == onLine.end())
                    continue;
                const std::vector<Vec3>& verts = line->second;
                const float lo = std::min(p[along], q[along]);
                const float hi = std::max(p[along], q[along]);
                // first skips the vertices at or below lo, and last stops before hi, so only
                // strictly inner vertices are taken. For an edge from z = 0 to z = 128 with line
                // vertices 0, 64 and 128, only 64 is added.
                const auto first = std::upper_bound(verts.begin(), verts.end(), lo,
                                                    [along](float x, const Vec3& v) { return x < v[along]; });
                const auto last = std::lower_bound(first, verts.end(), hi,
                                                   [along](const Vec3& v, float x) { return v[along] < x; });
                inner.assign(first, last);
                // The inner vertices are sorted upwards, so an edge running down takes them
                // reversed to keep the walk order.
                if (q[along] < p[along])
                    std::reverse(inner.begin(), inner.end());
                out.insert(out.end(), inner.begin(), inner.end());
            }
            // A face keeps few enough vertices for any clipper; the rare face
            // with more neighbours keeps its corners and a crack.
            if (out.size() > static_cast<size_t>(MAX_FACE_VERTICES))
                continue;
            // Start one before the second corner, so that the first three
            // vertices are never in line and give the face's normal.
            const auto corner = std::find_if(out.begin(), out.end(), [&](const Vec3& v) {
                return v.x == f.verts[1].x && v.y == f.verts[1].y && v.z == f.verts[1].z;
            });
            // For out = v0, m, v1, v2, v3, this starts at m: m, v1, v2, v3, v0. m and v1 lie on
            // one edge and v2 turns the corner. The winding is unchanged. Since out[0] is v0, the
            // vertex found is never first, and the fallback only keeps the rotation in range.
            std::rotate(out.begin(), corner == out.begin() ? out.end() - 1 : corner - 1, out.end());
            f.verts = std::move(out);
        }
        return true;
    }

    // ---- lighting ----
    bool Blocked(const Vec3& from, const Vec3& to) const
    {
        int cell[3], last[3];
        for (int a = 0; a < 3; ++a) {
            cell[a] = m_G.CellAt(a, from[a]);
            last[a] = m_G.CellAt(a, to[a]);
        }
        // Cells are boxes: a ray that starts and ends in the same empty cell
        // stays in it, so the march below can only find it clear.
        if (cell[0] == last[0] && cell[1] == last[1] && cell[2] == last[2] &&
            m_G.key[m_G.Index(cell)] != SOLID_KEY)
            return false;
        const Vec3 d = Sub(to, from);
        const float len = std::sqrt(Dot(d, d));
        // Takes one sample about every 4 units, capped at 1024. Both endpoints are skipped. A
        // 10-unit ray samples at 1/3 and 2/3, and a ray of 4 units or less takes no samples and is
        // never blocked.
        const int steps = std::min(1024, static_cast<int>(std::ceil(len / 4.0f)));
        for (int i = 1; i < steps; ++i) {
            const Vec3 p = Add(from, Scale(d, static_cast<float>(i) / steps));
            // The points move steadily along the ray, so each axis' cell is
            // found by stepping from the last one (the same cell a search of
            // the coordinates would give: i = the coordinates <= x).
            for (int a = 0; a < 3; ++a) {
                const std::vector<float>& c = m_G.c[a];
                while (cell[a] < static_cast<int>(c.size()) && p[a] >= c[cell[a]])
                    ++cell[a];
                while (cell[a] > 0 && p[a] < c[cell[a] - 1])
                    --cell[a];
            }
            // Any sample in a solid cell blocks the ray, including model cells, whose keys are not
            // SOLID_KEY.
            if (m_G.key[m_G.Index(cell)] == SOLID_KEY)
                return true;
        }
        return false;
    }

    // The light at p from the lights listed (indices into the description's
    // lights, ascending); lights out of range add nothing.
    Vec3 LightAt(const Vec3& p, const Vec3& normal, bool shadows, const std::vector<int>& lights) const
    {
        // Starts from the ambient light. The list may name lights just out of range, which the
        // distance test below drops.
        Vec3 sum = m_D.ambient;
        for (int index : lights) {
            const LightDesc& l = m_D.lights[index];
            const Vec3 to = Sub(l.position, p);
            const float dist = std::sqrt(Dot(to, to));
            if (dist >= l.radius || dist < 0.001f)
                continue;
            // normal is a unit axis vector, so dividing by dist gives the cosine of the angle to
            // the light. Light from behind the face adds nothing.
            const float cosine = Dot(normal, to) / dist;
            if (cosine <= 0)
                continue;
            if (shadows && Blocked(p, l.position))
                continue;
            // Falls off linearly to zero at the radius. Colour 200 at distance 50 of radius 200,
            // with cosine 0.5, adds 200 × 0.75 × 0.5 = 75.
            sum = Add(sum, Scale(l.color, (1 - dist / l.radius) * cosine));
        }
        for (int a = 0; a < 3; ++a)
            sum[a] = std::min(255.0f, std::max(0.0f, sum[a]));
        return sum;
    }

    int TexInfoIndex(int texture, int axis)
    {
        // One record per texture and face axis. Both axes are unit vectors without an offset, so
        // texture coordinates equal world coordinates along them.
        auto it = m_TexInfoMap.find({texture, axis});
        if (it != m_TexInfoMap.end())
            return it->second;
        TexInfoRecord t;
        // y is up: walls take v downwards, floors and ceilings run along x and z.
        if (axis == 0) {
            t.uAxis = {0, 0, 1};
            t.vAxis = {0, -1, 0};
        } else if (axis == 1) {
            t.uAxis = {1, 0, 0};
            t.vAxis = {0, 0, 1};
        } else {
            t.uAxis = {1, 0, 0};
            t.vAxis = {0, -1, 0};
        }
        t.texture = texture;
        m_W.texInfos.push_back(t);
        const int index = static_cast<int>(m_W.texInfos.size()) - 1;
        m_TexInfoMap[{texture, axis}] = index;
        return index;
    }

    int VertexIndex(const Vec3& v)
    {
        // Faces that share an exactly equal point share one vertex index.
        auto it = m_VertexMap.find(v);
        if (it != m_VertexMap.end())
            return it->second;
        m_W.vertices.push_back(v);
        const int index = static_cast<int>(m_W.vertices.size()) - 1;
        m_VertexMap[v] = index;
        return index;
    }

    bool Lightmap(const PendingFace& f, FaceRecord& rec, const std::vector<int>& lights)
    {
        const TexInfoRecord& ti = m_W.texInfos[rec.texInfo];
        float minU = INF, maxU = -INF, minV = INF, maxV = -INF;
        for (const Vec3& v : f.verts) {
            const float u = v.x * ti.uAxis.x + v.y * ti.uAxis.y + v.z * ti.uAxis.z;
            const float w = v.x * ti.vAxis.x + v.y * ti.vAxis.y + v.z * ti.vAxis.z;
            minU = std::min(minU, u);
            maxU = std::max(maxU, u);
            minV = std::min(minV, w);
            maxV = std::max(maxV, w);
        }
        // Texel bounds are floor of the minimum and ceiling of the maximum, both ends included. A
        // face from u = 0 to 2 × LIGHTMAP_TEXEL gets s0 0 and width 2 + 1 = 3.
        const int s0 = static_cast<int>(std::floor(minU / LIGHTMAP_TEXEL));
        const int t0 = static_cast<int>(std::floor(minV / LIGHTMAP_TEXEL));
        const int width = static_cast<int>(std::ceil(maxU / LIGHTMAP_TEXEL)) - s0 + 1;
        const int height = static_cast<int>(std::ceil(maxV / LIGHTMAP_TEXEL)) - t0 + 1;
        if (width > MAX_LIGHTMAP_SIDE || height > MAX_LIGHTMAP_SIDE)
            return Fail("internal: a face needs a lightmap above 18 texels");
        rec.lightOffset = static_cast<int32_t>(m_W.lightmapData.size());
        rec.lightWidth = width;
        rec.lightHeight = height;
        m_W.lightmapData.push_back(0); // the byte before the style blocks
        // normal is ±axis, so this is the face's plane coordinate on its axis and zero elsewhere.
        // Adding u and v along the two unit axes rebuilds a point on the face.
        const Vec3 base = Scale(f.normal, f.verts[0][f.axis] * f.normal[f.axis]);
        // Samples stay a unit inside the face, so that edges do not pick up
        // the shadow of the wall they meet.
        auto inside = [](float x, float lo, float hi) {
            // Clamps a sample one unit inside the span. A span of 2 units or less is sampled at
            // its middle.
            return hi - lo > 2 ? std::min(std::max(x, lo + 1), hi - 1) : (lo + hi) * 0.5f;
        };
        for (int t = 0; t < height; ++t)
            for (int s = 0; s < width; ++s) {
                const float u = inside(LIGHTMAP_TEXEL * (s0 + s), minU, maxU);
                const float v = inside(LIGHTMAP_TEXEL * (t0 + t), minV, maxV);
                Vec3 p = Add(base, Add(Scale(ti.uAxis, u), Scale(ti.vAxis, v)));
                // Samples one unit in front of the face, so the point is not inside the solid
                // behind it.
                p = Add(p, f.normal);
                const Vec3 c = LightAt(p, f.normal, m_D.shadows, lights);
                // LightAt has already clamped each channel to 0..255, so rounding fits a byte.
                // Each texel stores three bytes.
                for (int a = 0; a < 3; ++a)
                    m_W.lightmapData.push_back(static_cast<uint8_t>(std::lround(c[a])));
            }
        return true;
    }

    Vec3 VertexColor(const PendingFace& f, const Vec3& v, const std::vector<int>& lights) const
    {
        Vec3 centre;
        for (const Vec3& p : f.verts)
            centre = Add(centre, p);
        centre = Scale(centre, 1.0f / static_cast<float>(f.verts.size()));
        Vec3 p = v;
        for (int a = 0; a < 3; ++a) {
            if (a == f.axis)
                continue;
            // Moves the sample one unit towards the face's centre on each axis in its plane, where
            // the centre is more than a unit away. For a corner (0, 0, 0) of a floor at y = 0 with
            // its centre at (32, 0, 32) and normal +y, the light is taken at (1, 1, 1).
            if (centre[a] > v[a] + 1)
                p[a] += 1;
            else if (centre[a] < v[a] - 1)
                p[a] -= 1;
        }
        return LightAt(Add(p, f.normal), f.normal, m_D.shadows, lights);
    }

    bool Finish()
    {
        // Faces ordered by node, so that each node lists a run of faces.
        std::vector<int> order(m_Faces.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // stable_sort keeps creation order within a node. The output then lists each node's faces
        // as one run.
        std::stable_sort(order.begin(), order.end(),
                         [&](int x, int y) { return m_Faces[x].node < m_Faces[y].node; });
        std::vector<int> newIndex(m_Faces.size());
        // Every lit point lies within 2 units of its face (a unit in front, a
        // unit in from a corner); the grid covers the faces with a margin.
        auto faceBox = [](const PendingFace& f, float margin) {
            Box b{{INF, INF, INF}, {-INF, -INF, -INF}};
            for (const Vec3& v : f.verts)
                for (int a = 0; a < 3; ++a) {
                    b.min[a] = std::min(b.min[a], v[a] - margin);
                    b.max[a] = std::max(b.max[a], v[a] + margin);
                }
            return b;
        };
        Box bounds{{INF, INF, INF}, {-INF, -INF, -INF}};
        for (const PendingFace& f : m_Faces) {
            // The 4-unit margin holds every 2-unit face box used below.
            const Box b = faceBox(f, 4);
            for (int a = 0; a < 3; ++a) {
                bounds.min[a] = std::min(bounds.min[a], b.min[a]);
                bounds.max[a] = std::max(bounds.max[a], b.max[a]);
            }
        }
        // Built once over all faces. Each face then asks only for the lights near its own box.
        const LightGrid grid(m_D.lights, bounds);
        std::vector<int> lights;
        for (size_t i = 0; i < order.size(); ++i) {
            const PendingFace& f = m_Faces[order[i]];
            grid.LightsReaching(faceBox(f, 2), lights);
            // newIndex maps a pending face id to its output position, for the leaf face lists
            // below.
            newIndex[order[i]] = static_cast<int>(i);
            FaceRecord rec;
            rec.firstVertex = static_cast<int32_t>(m_W.faceVertices.size());
            rec.vertexCount = static_cast<int32_t>(f.verts.size());
            rec.plane = f.plane;
            rec.planeSide = f.planeSide;
            rec.texInfo = TexInfoIndex(f.texture, f.axis);
            for (const Vec3& v : f.verts) {
                m_W.faceVertices.push_back(VertexIndex(v));
                m_W.vertexColors.push_back(VertexColor(f, v, lights));
            }
            if (!Lightmap(f, rec, lights))
                return false;
            NodeRecord& node = m_W.nodes[f.node];
            // Faces come grouped by node, so the first face reached for a node starts its run.
            if (node.faceCount == 0)
                node.firstFace = static_cast<int32_t>(i);
            ++node.faceCount;
            m_W.faces.push_back(rec);
        }
        // Translates each leaf's pending ids into output indices. Model leaves have empty lists
        // and get no faces.
        for (size_t l = 0; l < m_W.leaves.size(); ++l) {
            LeafRecord& leaf = m_W.leaves[l];
            leaf.firstFace = static_cast<int32_t>(m_W.leafFaces.size());
            leaf.faceCount = static_cast<int32_t>(m_LeafFaces[l].size());
            for (int id : m_LeafFaces[l])
                m_W.leafFaces.push_back(newIndex[id]);
        }

        // Areas: 0 is the unused "no area"; each door joins its two areas.
        std::vector<std::vector<AreaPortalRecord>> portals(m_AreaCount + 1);
        // Only doors between two different areas make a portal, and the portal is listed in both
        // areas, pointing at the other one.
        for (size_t mi = 0; mi < m_D.models.size(); ++mi) {
            const auto& ar = m_ModelAreas[mi];
            if (m_D.models[mi].kind != ModelKind::Door || ar[0] == ar[1])
                continue;
            portals[ar[0]].push_back({static_cast<int32_t>(mi + 1), ar[1]});
            portals[ar[1]].push_back({static_cast<int32_t>(mi + 1), ar[0]});
        }
        // One record per area number, area 0 included, so an area number indexes this list
        // directly. Each record holds a portal count and the index of its first portal.
        for (const auto& list : portals) {
            m_W.areas.push_back({static_cast<int32_t>(list.size()),
                                 static_cast<int32_t>(m_W.areaPortals.size())});
            m_W.areaPortals.insert(m_W.areaPortals.end(), list.begin(), list.end());
        }

        // One cluster that sees itself: everything is visible from everywhere.
        m_W.clusterVisOffsets = {0};
        m_W.visData = {0x01};
        return true;
    }

    bool EntitiesAndMotions()
    {
        std::vector<EntityRecord> entities;
        // The entity step reports failure through the shared error string.
        if (!CollectEntities(m_D, entities, m_Error))
            return false;
        m_W.entityData = EncodeEntities(entities);
        m_W.motions = BuildMotionsChunk(m_D);
        return true;
    }

    // References: the description must outlive the builder, and the caller's output and error
    // string are filled in place.
    const Description& m_D;
    WorldData& m_W;
    std::string& m_Error;
    Grid m_G;
    int m_AreaCount = 0;
    // Per model, the two areas it joins. Entries stay {0, 0} for models that are not doors.
    std::vector<std::array<int, 2>> m_ModelAreas;
    std::vector<PendingFace> m_Faces;
    std::vector<std::vector<int>> m_LeafFaces; // per leaf, pending face ids
    std::vector<std::vector<int>> m_ModelFaces; // per model side, pending face ids
    std::vector<WorldLeaf> m_WorldLeaves;
    // The splits from the root down to the region BuildNode is working on. Pushed before and
    // popped after the children.
    std::vector<PathEntry> m_Path;
    // Keyed on the exact float distance, so only identical coordinates share a plane.
    std::map<std::pair<int, float>, int> m_PlaneMap;
    std::map<std::pair<int, int>, int> m_TexInfoMap;
    std::map<Vec3, int, VecLess> m_VertexMap;
};

} // namespace

// Runs every stage in order. On failure the output is reset, so the caller never sees a half-built
// world, and error holds the reason.
bool BuildWorld(const Description& d, WorldData& out, std::string& error)
{
    Builder b(d, out, error);
    if (!b.Run()) {
        out = WorldData{};
        return false;
    }
    return true;
}

} // namespace LevelWriter
