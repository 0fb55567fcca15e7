// The load-time check of a world file's cross-references: every index and
// range one array holds into another, offsets into the byte arrays, and the
// shape of the model trees. After it passes, the world code indexes the
// arrays without further checks.
#include "GBSPFile.h"

#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

// Declared with the printf format attribute so the compiler checks each caller's arguments against
// its format string.
bool Fault(const char* a_Format, ...) __attribute__((format(printf, 1, 2)));

// Formats the message into a 160-byte buffer, cutting longer text short, logs it under
// BSP_ERR_CHUNK and returns false so that a check can end with return Fault(...).
bool Fault(const char* a_Format, ...)
{
    char message[160];
    va_list args;
    va_start(args, a_Format);
    std::vsnprintf(message, sizeof message, a_Format, args);
    va_end(args);
    ErrorLog_Add(BSP_ERR_CHUNK, "BSP", __FILE__, __LINE__, message, nullptr);
    return false;
}

// Half-open range: a_Count itself is out of range, and no index passes when a_Count is 0 or
// negative.
bool InRange(int32_t a_Index, int32_t a_Count)
{
    return a_Index >= 0 && a_Index < a_Count;
}

// first and count name a run of entries inside an array of a_Size.
bool RunInRange(int32_t a_First, int32_t a_Count, int32_t a_Size)
{
    // The sum is formed in 64 bits so a huge first plus count cannot wrap. An empty run may start
    // at a_Size: first 10, count 0 and size 10 pass, while first 8, count 3 and size 10 fail.
    return a_First >= 0 && a_Count >= 0 && static_cast<int64_t>(a_First) + a_Count <= a_Size;
}

// Area numbers index the world's 256 × 256 connection table and its area
// stamps; area 0 is allowed in a file without areas.
bool AreaInRange(const GBSP_BSPData& a_BSP, int32_t a_Area)
{
    // With NumAreas 0 only area 0 passes; with 4 areas, 0 to 3 pass and 4 fails.
    return a_BSP.NumAreas == 0 ? a_Area == 0 : InRange(a_Area, a_BSP.NumAreas);
}

// A child of 0 or more is a node index, and a negative child c names leaf -(c + 1), so -1 is leaf
// 0 and -3 is leaf 2. The negation is done in 64 bits so that INT32_MIN does not overflow.
bool ChildInRange(const GBSP_BSPData& a_BSP, int32_t a_Child)
{
    return a_Child >= 0 ? a_Child < a_BSP.NumNodes : -(static_cast<int64_t>(a_Child) + 1) < a_BSP.NumLeaves;
}

// Checks each model's root, its leaf run and both of its area numbers, then model 0's cluster
// count. A negative RootNode names a leaf and must name one that exists.
bool CheckModels(const GBSP_BSPData& b)
{
    for (int32_t i = 0; i < b.NumModels; ++i)
    {
        const GBSP_Model& m = b.Models[i];
        if (!ChildInRange(b, m.RootNode))
            return Fault("model %d: head node %d names no node or leaf", i, m.RootNode);
        if (!RunInRange(m.FirstLeaf, m.NumLeaves, b.NumLeaves))
            return Fault("model %d: leaves %d + %d pass the %d leaves", i, m.FirstLeaf, m.NumLeaves, b.NumLeaves);
        for (int32_t side = 0; side < 2; ++side)
            if (!AreaInRange(b, m.Areas[side]))
                return Fault("model %d: area %d names no area (%d areas)", i, m.Areas[side], b.NumAreas);
    }
    // Only model 0's cluster count is bounded, from 0 to the number of entries in the cluster
    // chunk.
    if (b.NumModels > 0 && (b.Models[0].NumClusters < 0 || b.Models[0].NumClusters > b.NumClusters))
        return Fault("model 0: cluster count %d, the file has %d clusters", b.Models[0].NumClusters, b.NumClusters);
    return true;
}

// Checks the render nodes' children, planes and face runs, then the hull nodes. CheckTrees indexes
// nodes through these children and relies on their being in range.
bool CheckNodes(const GBSP_BSPData& b)
{
    for (int32_t i = 0; i < b.NumNodes; ++i)
    {
        const GBSP_Node& n = b.Nodes[i];
        for (int32_t side = 0; side < 2; ++side)
            if (!ChildInRange(b, n.Children[side]))
                return Fault("node %d: child %d names no node or leaf", i, n.Children[side]);
        if (!InRange(n.PlaneNum, b.NumPlanes))
            return Fault("node %d: plane %d out of range (%d planes)", i, n.PlaneNum, b.NumPlanes);
        if (!RunInRange(n.FirstFace, n.NumFaces, b.NumFaces))
            return Fault("node %d: faces %d + %d pass the %d faces", i, n.FirstFace, n.NumFaces, b.NumFaces);
    }
    for (int32_t i = 0; i < b.NumHullNodes; ++i)
    {
        const GBSP_HullNode& n = b.HullNodes[i];
        // Hull-node children are bounded only from above here, so a negative child passes.
        for (int32_t side = 0; side < 2; ++side)
            if (n.Children[side] >= b.NumHullNodes)
                return Fault("hull node %d: child %d out of range", i, n.Children[side]);
        if (!InRange(n.PlaneNum, b.NumPlanes))
            return Fault("hull node %d: plane %d out of range", i, n.PlaneNum);
    }
    return true;
}

// Walks every model's tree without recursion: a node met twice (a loop or a
// node shared between parents) or a tree deeper than the limit is refused, so
// recursive walks at run time end and every node has one parent.
bool CheckTrees(const GBSP_BSPData& b)
{
    // With no nodes, CheckModels has already required every model root to be negative, so there is
    // no tree to walk.
    if (b.NumNodes == 0)
        return true;
    // seen is one array for all models, so a node reachable from two models' trees is also refused
    // as reached twice.
    uint8_t* seen = static_cast<uint8_t*>(Mem_AllocateClear(static_cast<uint32_t>(b.NumNodes)));
    struct Pending
    {
        int32_t Node;
        int32_t Depth;
    };
    // Each node is pushed at most once, so NumNodes entries suffice.
    Pending* stack = static_cast<Pending*>(Mem_Allocate(static_cast<uint32_t>(sizeof(Pending) * b.NumNodes)));
    if (seen == nullptr || stack == nullptr)
    {
        Mem_Free(seen);
        Mem_Free(stack);
        return Fault("out of memory while checking the trees");
    }
    bool ok = true;
    for (int32_t model = 0; ok && model < b.NumModels; ++model)
    {
        const int32_t root = b.Models[model].RootNode;
        // A model whose root is a leaf has no nodes to walk.
        if (root < 0)
            continue;
        int32_t top = 0;
        // A node is marked when it is pushed, not when it is popped. No node can enter the stack
        // twice, so top never passes NumNodes.
        auto push = [&](int32_t a_Node, int32_t a_Depth) {
            if (seen[a_Node])
                return Fault("model %d: node %d is reached twice", model, a_Node);
            if (a_Depth > BSP_MAX_TREE_DEPTH)
                return Fault("model %d: the tree is deeper than %d", model, BSP_MAX_TREE_DEPTH);
            seen[a_Node] = 1;
            stack[top++] = {a_Node, a_Depth};
            return true;
        };
        // The root is at depth 1 and each child is pushed one deeper. The first push beyond
        // BSP_MAX_TREE_DEPTH fails and ends the walk of every model.
        ok = push(root, 1);
        while (ok && top > 0)
        {
            const Pending p = stack[--top];
            for (int32_t side = 0; ok && side < 2; ++side)
            {
                const int32_t child = b.Nodes[p.Node].Children[side];
                // Negative children are leaves that end the branch; CheckNodes has already bounded
                // them.
                if (child >= 0)
                    ok = push(child, p.Depth + 1);
            }
        }
    }
    Mem_Free(seen);
    Mem_Free(stack);
    return ok;
}

// Checks each leaf's face and side runs, its cluster and its area, then that every leaf-face entry
// names a face and every leaf side names a plane.
bool CheckLeaves(const GBSP_BSPData& b)
{
    for (int32_t i = 0; i < b.NumLeaves; ++i)
    {
        const GBSP_Leaf& l = b.Leaves[i];
        if (!RunInRange(l.FirstFace, l.NumFaces, b.NumLeafFaces))
            return Fault("leaf %d: faces %d + %d pass the leaf-face list of %d", i, l.FirstFace, l.NumFaces,
                         b.NumLeafFaces);
        // Cluster -1 is accepted as no cluster; any other value must index the cluster chunk.
        if (l.Cluster != -1 && !InRange(l.Cluster, b.NumClusters))
            return Fault("leaf %d: cluster %d out of range (%d clusters)", i, l.Cluster, b.NumClusters);
        if (!AreaInRange(b, l.Area))
            return Fault("leaf %d: area %d names no area (%d areas)", i, l.Area, b.NumAreas);
        if (!RunInRange(l.FirstSide, l.NumSides, b.NumLeafSides))
            return Fault("leaf %d: sides %d + %d pass the %d leaf sides", i, l.FirstSide, l.NumSides, b.NumLeafSides);
    }
    for (int32_t i = 0; i < b.NumLeafFaces; ++i)
        if (!InRange(b.LeafFaces[i], b.NumFaces))
            return Fault("leaf-face entry %d: face %d out of range (%d faces)", i, b.LeafFaces[i], b.NumFaces);
    for (int32_t i = 0; i < b.NumLeafSides; ++i)
        if (!InRange(b.LeafSides[i].PlaneNum, b.NumPlanes))
            return Fault("leaf side %d: plane %d out of range", i, b.LeafSides[i].PlaneNum);
    return true;
}

bool CheckVisibility(const GBSP_BSPData& b)
{
    // Each cluster's row holds one bit per cluster. With 20 clusters a row is 3 bytes, so an
    // offset of 98 needs at least 101 bytes of visibility data. Offset -1 marks a cluster without
    // a row.
    const int64_t rowBytes = BSP_VisRowBytes(&b);
    for (int32_t i = 0; i < b.NumClusters; ++i)
    {
        const int32_t offset = b.ClusterVisOffsets[i];
        // rowBytes is 64-bit, so offset + rowBytes cannot wrap.
        if (offset != -1 && (offset < 0 || offset + rowBytes > b.VisDataSize))
            return Fault("cluster %d: visibility row at %d passes the %d bytes of data", i, offset, b.VisDataSize);
    }
    for (int32_t i = 0; i < b.NumAreas; ++i)
    {
        const GBSP_Area& a = b.Areas[i];
        if (!RunInRange(a.FirstAreaPortal, a.NumAreaPortals, b.NumAreaPortals))
            return Fault("area %d: portals %d + %d pass the %d area portals", i, a.FirstAreaPortal,
                         a.NumAreaPortals, b.NumAreaPortals);
    }
    for (int32_t i = 0; i < b.NumAreaPortals; ++i)
    {
        const GBSP_AreaPortal& p = b.AreaPortals[i];
        // Each area portal names a model and an area; both are bounded by their counts.
        if (!InRange(p.ModelNum, b.NumModels))
            return Fault("area portal %d: model %d out of range", i, p.ModelNum);
        if (!AreaInRange(b, p.Area))
            return Fault("area portal %d: area %d names no area", i, p.Area);
    }
    return true;
}

// Checks each face's vertex count and run, plane, texture info, light styles, and lightmap size
// and bytes. Then it checks every face-vertex index, and that there is exactly one vertex colour
// per face-vertex entry.
bool CheckFaces(const GBSP_BSPData& b)
{
    for (int32_t i = 0; i < b.NumFaces; ++i)
    {
        const GBSP_Face& f = b.Faces[i];
        if (f.NumVerts < 3 || f.NumVerts > BSP_MAX_FACE_VERTS)
            return Fault("face %d: %d vertices, 3 to %d allowed", i, f.NumVerts, BSP_MAX_FACE_VERTS);
        if (!RunInRange(f.FirstVert, f.NumVerts, b.NumFaceVerts))
            return Fault("face %d: vertices %d + %d pass the index list of %d", i, f.FirstVert, f.NumVerts,
                         b.NumFaceVerts);
        if (!InRange(f.PlaneNum, b.NumPlanes))
            return Fault("face %d: plane %d out of range (%d planes)", i, f.PlaneNum, b.NumPlanes);
        // TexInfo is bounded here, before the lightmap test below reads TexInfos[f.TexInfo].
        if (!InRange(f.TexInfo, b.NumTexInfos))
            return Fault("face %d: texture info %d out of range (%d)", i, f.TexInfo, b.NumTexInfos);
        // Styles end at the first 255 in LTypes, and each counted style must be below
        // BSP_MAX_LIGHT_STYLES.
        const int32_t styles = BSP_FaceStyleCount(&f);
        for (int32_t s = 0; s < styles; ++s)
            if (f.LTypes[s] >= BSP_MAX_LIGHT_STYLES)
                return Fault("face %d: light style %d, styles are below %d", i, f.LTypes[s], BSP_MAX_LIGHT_STYLES);
        // The lighting builds every lightmapped face in fixed buffers, with or
        // without stored texels.
        if (!(b.TexInfos[f.TexInfo].Flags & TEXINFO_NO_LIGHTMAP) &&
            (f.LWidth > BSP_MAX_LIGHTMAP_SIZE || f.LHeight > BSP_MAX_LIGHTMAP_SIZE))
            return Fault("face %d: lightmap %d x %d, at most %d on a side", i, f.LWidth, f.LHeight,
                         BSP_MAX_LIGHTMAP_SIZE);
        // LightOfs -1 means the face stores no texels. Otherwise it needs 1 byte plus 3 per texel
        // per style: 2 styles of 4 x 4 need 1 + 2 * 16 * 3 = 97 bytes, so LightOfs 100 needs
        // LightDataSize of at least 197. The product is formed in 64 bits, and the decoded sizes
        // are at most 65535.
        if (f.LightOfs != -1)
        {
            const int64_t end = static_cast<int64_t>(f.LightOfs) + 1 +
                                static_cast<int64_t>(styles) * f.LWidth * f.LHeight * 3;
            if (f.LightOfs < 0 || end > b.LightDataSize)
                return Fault("face %d: lightmap at %d (%d styles of %d x %d) passes the %d bytes of data", i,
                             f.LightOfs, styles, f.LWidth, f.LHeight, b.LightDataSize);
        }
    }
    for (int32_t i = 0; i < b.NumFaceVerts; ++i)
        if (!InRange(b.FaceVerts[i], b.NumVerts))
            return Fault("face-vertex entry %d: vertex %d out of range (%d vertices)", i, b.FaceVerts[i], b.NumVerts);
    if (b.NumVertColors != b.NumFaceVerts)
        return Fault("%d vertex colours for %d face-vertex entries", b.NumVertColors, b.NumFaceVerts);
    return true;
}

bool CheckTextures(const GBSP_BSPData& b)
{
    for (int32_t i = 0; i < b.NumTexInfos; ++i)
        if (!InRange(b.TexInfos[i].Texture, b.NumTextures))
            return Fault("texture info %d: texture %d out of range (%d textures)", i, b.TexInfos[i].Texture,
                         b.NumTextures);
    for (int32_t i = 0; i < b.NumTextures; ++i)
    {
        const GBSP_Texture& t = b.Textures[i];
        // A name with no zero inside its fixed array is refused, so string functions on it stop
        // inside the array.
        if (std::memchr(t.Name, '\0', sizeof t.Name) == nullptr)
            return Fault("texture %d: the name has no terminating zero", i);
        if (t.Width <= 0 || t.Height <= 0)
            return Fault("texture %d: size %d x %d", i, t.Width, t.Height);
        // Pixels take one byte each, so a 64 x 32 texture at offset 1000 needs at least 3048 bytes
        // of pixel data.
        const int64_t end = static_cast<int64_t>(t.Offset) + static_cast<int64_t>(t.Width) * t.Height;
        if (t.Offset < 0 || end > b.TexDataSize)
            return Fault("texture %d: %d x %d pixels at %d pass the %d bytes of pixel data", i, t.Width, t.Height,
                         t.Offset, b.TexDataSize);
        if (!InRange(t.PaletteIndex, b.NumPalettes))
            return Fault("texture %d: palette %d out of range (%d palettes)", i, t.PaletteIndex, b.NumPalettes);
    }
    // A sky entry of -1 is an empty side. BSP_ReadAllChunks sets every entry to -1 before reading,
    // so a file without a sky chunk passes.
    for (int32_t i = 0; i < 6; ++i)
        if (b.Sky.Textures[i] != -1 && !InRange(b.Sky.Textures[i], b.NumTextures))
            return Fault("sky: texture %d out of range (%d textures)", b.Sky.Textures[i], b.NumTextures);
    return true;
}

} // namespace

// The checks run in order and stop at the first failure. The order matters: CheckTrees walks nodes
// through the root and child indices that CheckModels and CheckNodes have already bounded.
bool BSP_CheckData(const GBSP_BSPData* a_BSP)
{
    const GBSP_BSPData& b = *a_BSP;
    return CheckModels(b) && CheckNodes(b) && CheckTrees(b) && CheckLeaves(b) && CheckVisibility(b) &&
           CheckFaces(b) && CheckTextures(b);
}
