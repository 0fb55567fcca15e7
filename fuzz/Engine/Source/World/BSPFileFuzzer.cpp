// Fuzzes the world file reader: whatever loads is walked the way the world
// code walks it (trees, leaves, faces, lightmaps, visibility rows, textures),
// trusting the load-time checks, and its entity data is built into sets.
#include "Engine/VFile.h"
#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "World/GBSPFile.h"

#include <cstring>

namespace
{

// Touches every element that an index of the record names.
uint32_t Walk(const GBSP_BSPData& b)
{
    // Each touched value is added into sum, which the caller stores in a volatile, so every read
    // here stays a real memory access.
    uint32_t sum = 0;
    for (int32_t m = 0; m < b.NumModels; ++m)
    {
        const GBSP_Model& model = b.Models[m];
        // Leaf ranges are read as the load-time checks left them; FirstLeaf 3 with NumLeaves 2
        // touches leaves 3 and 4.
        for (int32_t l = model.FirstLeaf; l < model.FirstLeaf + model.NumLeaves; ++l)
            sum += static_cast<uint32_t>(b.Leaves[l].Contents);
        for (int32_t side = 0; side < 2; ++side)
            sum += static_cast<uint32_t>(model.Areas[side]);
        // Depth-first down the tree with a fixed stack, as deep as the limit allows.
        int32_t stack[BSP_MAX_TREE_DEPTH + 2];
        int32_t top = 0;
        stack[top++] = model.RootNode;
        while (top > 0)
        {
            const int32_t child = stack[--top];
            // A negative child names a leaf as -(child + 1): -1 is leaf 0 and -5 is leaf 4.
            if (child < 0)
            {
                sum += static_cast<uint32_t>(b.Leaves[-(child + 1)].Area);
                continue;
            }
            const GBSP_Node& node = b.Nodes[child];
            sum += static_cast<uint32_t>(b.Planes[node.PlaneNum].Type);
            for (int32_t f = node.FirstFace; f < node.FirstFace + node.NumFaces; ++f)
                sum += static_cast<uint32_t>(b.Faces[f].NumVerts);
            // Children are pushed only while two slots remain in the fixed stack, so a deeper
            // subtree is skipped rather than written past the array.
            if (top + 2 <= BSP_MAX_TREE_DEPTH + 2)
            {
                stack[top++] = node.Children[0];
                stack[top++] = node.Children[1];
            }
        }
    }
    // Each cluster whose offset is 0 or more has a row of rowBytes bytes in VisData, starting at
    // that offset.
    const int32_t rowBytes = BSP_VisRowBytes(&b);
    for (int32_t l = 0; l < b.NumLeaves; ++l)
    {
        const GBSP_Leaf& leaf = b.Leaves[l];
        for (int32_t i = leaf.FirstFace; i < leaf.FirstFace + leaf.NumFaces; ++i)
            sum += static_cast<uint32_t>(b.Faces[b.LeafFaces[i]].PlaneNum);
        for (int32_t i = leaf.FirstSide; i < leaf.FirstSide + leaf.NumSides; ++i)
            sum += static_cast<uint32_t>(b.Planes[b.LeafSides[i].PlaneNum].Type);
        // A cluster of -1, or an offset of -1, means there is no row to read.
        if (leaf.Cluster >= 0 && b.ClusterVisOffsets[leaf.Cluster] >= 0)
            for (int32_t i = 0; i < rowBytes; ++i)
                sum += b.VisData[b.ClusterVisOffsets[leaf.Cluster] + i];
    }
    for (int32_t a = 0; a < b.NumAreas; ++a)
        for (int32_t p = b.Areas[a].FirstAreaPortal; p < b.Areas[a].FirstAreaPortal + b.Areas[a].NumAreaPortals; ++p)
            sum += static_cast<uint32_t>(b.Models[b.AreaPortals[p].ModelNum].NumLeaves);
    for (int32_t f = 0; f < b.NumFaces; ++f)
    {
        const GBSP_Face& face = b.Faces[f];
        for (int32_t v = face.FirstVert; v < face.FirstVert + face.NumVerts; ++v)
        {
            const Vec3d& point = b.Verts[b.FaceVerts[v]];
            // VertColors is indexed by the face-vertex slot v, not by the vertex number that
            // FaceVerts gives.
            sum += static_cast<uint32_t>(point.x != 0) + static_cast<uint32_t>(b.VertColors[v].y != 0);
        }
        const GBSP_TexInfo& texInfo = b.TexInfos[face.TexInfo];
        const GBSP_Texture& texture = b.Textures[texInfo.Texture];
        // Reads the last byte of the texture's pixels: Offset 100 with a 16 by 16 texture reads
        // byte 100 + 256 - 1 = 355.
        sum += b.TexData[texture.Offset + texture.Width * texture.Height - 1];
        sum += b.Palettes[texture.PaletteIndex].Rgb[255][2] + static_cast<uint32_t>(std::strlen(texture.Name));
        if (face.LightOfs >= 0)
        {
            const int32_t styles = BSP_FaceStyleCount(&face);
            const int32_t texels = face.LWidth * face.LHeight;
            if (styles > 0 && texels > 0)
                sum += b.LightData[face.LightOfs + styles * texels * 3];
        }
    }
    // A negative entry is a sky slot with no texture.
    for (int32_t t : b.Sky.Textures)
        if (t >= 0)
            sum += static_cast<uint32_t>(b.Textures[t].Width);
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // The 1 MB cap keeps the size inside the int32_t that the memory block holds.
    if (a_Size > 1 << 20)
        return 0;
    // An empty input points the block at s_Empty, so its data pointer is a real address even when
    // the size is 0.
    static uint8_t s_Empty = 0;
    VFile_MemoryBlock block = {a_Size > 0 ? const_cast<uint8_t*>(a_Data) : &s_Empty, static_cast<int32_t>(a_Size)};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    GBSP_BSPData bsp = {};
    // Walk runs only on a successful read, while BSP_FreeData below runs either way, so a partly
    // read file is freed too.
    if (BSP_ReadAllChunks(file, &bsp))
    {
        volatile uint32_t sink = Walk(bsp);
        (void)sink;
        // The model table is passed as a pointer, the size of one element and a count.
        const EntitySet_Models models = {bsp.Models, sizeof(GBSP_Model), bsp.NumModels};
        EntitySet_Table table;
        // The table is destroyed only when it was created.
        if (EntitySet_CreateTable(bsp.EntityData, bsp.EntityDataSize, &models, &table))
            EntitySet_DestroyTable(&table);
    }
    BSP_FreeData(&bsp);
    geVFile_Close(file);
    return 0;
}
