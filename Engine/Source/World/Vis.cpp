// Visibility marking, node parents and the point-in-tree lookup.
#include "Vis.h"

#include "Camera.h"
#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"

#include <cstring>

namespace
{
// Allocates a zero-filled array of a_Count elements through Mem_AllocateClear. A count of zero or
// less still gets one element, so a world with no nodes, clusters or areas gets a non-null block
// and Vis_CreateArrays does not report it as out of memory. Null comes back only when the
// allocation itself fails.
template <typename T>
T* AllocArray(int32_t a_Count)
{
    const int32_t count = a_Count > 0 ? a_Count : 1;
    return static_cast<T*>(Mem_AllocateClear(static_cast<uint32_t>(sizeof(T)) * static_cast<uint32_t>(count)));
}

// Parents of model 0's nodes and leaves; iterative so deep trees cost no stack.
void SetParents(World_BSP* a_BSP)
{
    const GBSP_BSPData& d = a_BSP->BSPData;
    // Every node and leaf first gets -1, so a root, or a node no other node lists as a child, ends
    // the upward walk in Vis_MarkVisible.
    for (int32_t i = 0; i < d.NumNodes; ++i)
        a_BSP->NodeParents[i] = -1;
    for (int32_t i = 0; i < d.NumLeaves; ++i)
        a_BSP->Leaves[i].Parent = -1;
    for (int32_t n = 0; n < d.NumNodes; ++n)
        for (int side = 0; side < 2; ++side)
        {
            // A child of zero or more is a node index; a negative child encodes leaf -(child + 1),
            // so child -1 is leaf 0 and child -5 is leaf 4.
            const int32_t child = d.Nodes[n].Children[side];
            if (child >= 0)
                a_BSP->NodeParents[child] = n;
            else
                a_BSP->Leaves[-(child + 1)].Parent = n;
        }
    // Only model 0's tree counts: other models' nodes keep their parents but
    // the walk up from a world leaf never reaches them.
}

// Walks the tree from a_Node with an explicit stack and returns true as soon as the box touches a
// leaf stamped with a_VisFrame; false comes back only after every leaf the box overlaps was
// checked. The box goes to the front child when its farthest corner is on or in front of the plane
// and to the back child when its nearest corner is behind, so a box that straddles the plane
// visits both.
bool BoxReachesVisibleLeaf(const World_BSP* a_BSP, int32_t a_Node, const Vec3d* a_Mins,
                           const Vec3d* a_Maxs, int32_t a_VisFrame)
{
    const GBSP_BSPData& d = a_BSP->BSPData;
    int32_t stack[BSP_MAX_TREE_DEPTH + 2];
    int top = 0;
    stack[top++] = a_Node;
    while (top > 0)
    {
        const int32_t node = stack[--top];
        if (node < 0)
        {
            if (a_BSP->Leaves[-(node + 1)].VisFrame == a_VisFrame)
                return true;
            continue;
        }
        const GBSP_Node& n = d.Nodes[node];
        const GBSP_Plane& p = d.Planes[n.PlaneNum];
        // The box's extreme distances from the plane.
        float front = -p.Dist;
        float back = -p.Dist;
        const float mins[3] = {a_Mins->x, a_Mins->y, a_Mins->z};
        const float maxs[3] = {a_Maxs->x, a_Maxs->y, a_Maxs->z};
        const float normal[3] = {p.Normal.x, p.Normal.y, p.Normal.z};
        for (int a = 0; a < 3; ++a)
        {
            front += normal[a] * (normal[a] >= 0.0f ? maxs[a] : mins[a]);
            back += normal[a] * (normal[a] >= 0.0f ? mins[a] : maxs[a]);
        }
        // When two more entries would not fit, the walk stops and reports the box as reaching a
        // visible leaf, so a very deep tree leads to drawing the model rather than writing past
        // the stack.
        if (top + 2 > BSP_MAX_TREE_DEPTH + 2)
            return true;
        if (front >= 0.0f)
            stack[top++] = n.Children[0];
        if (back < 0.0f)
            stack[top++] = n.Children[1];
    }
    return false;
}

// Stamps with the world's VisFrame every area reachable from a_Area through portals whose model
// has AreaOpen set. An area is stamped when it is popped, so an area pushed twice is skipped the
// second time, and out-of-range areas are ignored.
void FloodArea(geWorld* a_World, int32_t a_Area)
{
    World_BSP* bsp = a_World->CurrentBSP;
    const GBSP_BSPData& d = bsp->BSPData;
    int32_t stack[WORLD_MAX_AREAS];
    int top = 0;
    stack[top++] = a_Area;
    while (top > 0)
    {
        const int32_t area = stack[--top];
        if (area < 0 || area >= d.NumAreas || bsp->AreaVisFrame[area] == a_World->VisFrame)
            continue;
        bsp->AreaVisFrame[area] = a_World->VisFrame;
        const GBSP_Area& a = d.Areas[area];
        for (int32_t i = 0; i < a.NumAreaPortals; ++i)
        {
            const GBSP_AreaPortal& portal = d.AreaPortals[a.FirstAreaPortal + i];
            if (portal.ModelNum < 0 || portal.ModelNum >= WORLD_MAX_MODELS ||
                !bsp->Models[portal.ModelNum].AreaOpen)
                continue;
            // An area already stamped is not pushed, and while the stack holds WORLD_MAX_AREAS
            // entries no further neighbour is pushed.
            if (bsp->AreaVisFrame[portal.Area] != a_World->VisFrame && top < WORLD_MAX_AREAS)
                stack[top++] = portal.Area;
        }
    }
}
} // namespace

// Allocates the node, parent, cluster and area stamp arrays zero-filled. On any failure it logs
// WORLD_ERR_MEMORY and returns false, leaving the arrays that did allocate in BSP; DestroyWorld
// frees them through Vis_DestroyArrays.
bool Vis_CreateArrays(World_BSP* BSP)
{
    const GBSP_BSPData& d = BSP->BSPData;
    BSP->NodeVisFrame = AllocArray<int32_t>(d.NumNodes);
    BSP->NodeParents = AllocArray<int32_t>(d.NumNodes);
    BSP->ClusterVisFrame = AllocArray<int32_t>(d.NumClusters);
    BSP->AreaVisFrame = AllocArray<int32_t>(d.NumAreas);
    if (BSP->NodeVisFrame == nullptr || BSP->NodeParents == nullptr || BSP->ClusterVisFrame == nullptr ||
        BSP->AreaVisFrame == nullptr)
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        return false;
    }
    return true;
}

void Vis_DestroyArrays(World_BSP* BSP)
{
    Mem_Free(BSP->NodeVisFrame);
    Mem_Free(BSP->NodeParents);
    Mem_Free(BSP->ClusterVisFrame);
    Mem_Free(BSP->AreaVisFrame);
    BSP->NodeVisFrame = BSP->NodeParents = BSP->ClusterVisFrame = BSP->AreaVisFrame = nullptr;
}

// Fills the parent links, then marks each area as connected to itself on the diagonal of the
// WORLD_MAX_AREAS by WORLD_MAX_AREAS AreaConnections table that geWorld_LeafCanSeeLeaf reads; area
// 3, for example, sets entry 3 * WORLD_MAX_AREAS + 3. It always returns true.
bool Vis_SetupModelAreas(World_BSP* BSP)
{
    SetParents(BSP);
    for (int a = 0; a < WORLD_MAX_AREAS; ++a)
        BSP->AreaConnections[a * WORLD_MAX_AREAS + a] = 1;
    return true;
}

// Descends from Node to the back child when the point is behind the plane and to the front child
// when it is on or in front, until the index turns negative, then decodes it as leaf -(Node + 1).
// A negative start, such as the empty world's RootNode -1, yields leaf 0 without reading any node.
int32_t World_FindLeafFromNode(const World_BSP* BSP, int32_t Node, const Vec3d* Point)
{
    const GBSP_BSPData& d = BSP->BSPData;
    while (Node >= 0)
    {
        const GBSP_Node& n = d.Nodes[Node];
        Node = Plane_Distance(&d.Planes[n.PlaneNum], Point) < 0.0f ? n.Children[1] : n.Children[0];
    }
    return -(Node + 1);
}

// Restamps visibility only when the camera's leaf changed or ForceVis is set; otherwise the stamps
// from the last restamp stay and only the model and fog passes run. Each restamp increments
// VisFrame, so stamps from older passes stop matching without any clearing.
bool Vis_MarkVisible(geEngine* /*Engine*/, geWorld* World, geCamera* Camera, const Frustum_Info* Frustum)
{
    World_BSP* bsp = World->CurrentBSP;
    const GBSP_BSPData& d = bsp->BSPData;
    const Vec3d* position = Camera_GetVisibilityPosition(Camera);
    const int32_t leaf = World_FindLeafFromNode(bsp, d.Models[0].RootNode, position);

    if (leaf != World->LastCameraLeaf || World->ForceVis)
    {
        World->ForceVis = 0;
        World->LastCameraLeaf = leaf;
        ++World->VisFrame;
        const int32_t cluster = d.Leaves[leaf].Cluster;
        const int32_t row = cluster >= 0 ? d.ClusterVisOffsets[cluster] : -1;
        // A leaf with no cluster, or a cluster whose row offset is negative (as in the empty
        // world), sets VisEnabled to 0 and stamps no leaf.
        if (row < 0)
        {
            World->VisEnabled = 0;
        }
        else
        {
            const int32_t area = d.Leaves[leaf].Area;
            // Area 0 is never flooded.
            if (area != 0)
                FloodArea(World, area);
            World->VisEnabled = 1;
            const int32_t clusters = d.Models[0].NumClusters;
            // Cluster c is seen when bit c & 7 of byte c >> 3 in the camera cluster's row is set;
            // cluster 11, for example, is bit 3 of byte 1.
            for (int32_t c = 0; c < clusters; ++c)
                if (d.VisData[row + (c >> 3)] & (1 << (c & 7)))
                    bsp->ClusterVisFrame[c] = World->VisFrame;
            const GBSP_Model& world = d.Models[0];
            for (int32_t i = 0; i < world.NumLeaves; ++i)
            {
                const int32_t l = world.FirstLeaf + i;
                const GBSP_Leaf& lf = d.Leaves[l];
                // A leaf of model 0 is stamped only if its cluster was just stamped and, when the
                // file has areas, its area was flooded. When the file has no areas, only a camera
                // in area 0 lets leaves pass.
                if (lf.Cluster < 0 || bsp->ClusterVisFrame[lf.Cluster] != World->VisFrame)
                    continue;
                if (d.NumAreas > 0 && bsp->AreaVisFrame[lf.Area] != World->VisFrame)
                    continue;
                if (d.NumAreas == 0 && area != 0)
                    continue;
                // The upward walk stops at the first node already stamped in this pass, because
                // its ancestors were stamped with it, so each node is written at most once per
                // pass.
                for (int32_t p = bsp->Leaves[l].Parent; p >= 0 && bsp->NodeVisFrame[p] != World->VisFrame;
                     p = bsp->NodeParents[p])
                    bsp->NodeVisFrame[p] = World->VisFrame;
                bsp->Leaves[l].VisFrame = World->VisFrame;
                for (int32_t f = 0; f < lf.NumFaces; ++f)
                    bsp->Surfaces[d.LeafFaces[lf.FirstFace + f]].VisFrame = World->VisFrame;
            }
        }
    }

    // Model 0 is always marked. The other valid models are marked when their moved box (TMins,
    // TMaxs) reaches a visible leaf. Models get CurFrame while leaves get VisFrame, so a model's
    // mark holds for one frame even when visibility was not recomputed.
    bsp->Models[0].VisFrame = World->CurFrame;
    for (int i = 1; i < d.NumModels && i < WORLD_MAX_MODELS; ++i)
    {
        World_Model& m = bsp->Models[i];
        if (!m.Valid)
            continue;
        if (BoxReachesVisibleLeaf(bsp, d.Models[0].RootNode, &m.TMins, &m.TMaxs, World->VisFrame))
            m.VisFrame = World->CurFrame;
        m.Moved = 0;
    }

    // Fog is gathered only when a frustum is given. A volume counts when its leaf is visible, lies
    // in the camera's own area and its sphere shrunk by one unit is inside the frustum. At most
    // WORLD_MAX_VISIBLE_FOG volumes are taken, in FogList order.
    World->NumVisibleFog = 0;
    if (Frustum != nullptr)
    {
        const int32_t cameraArea = d.Leaves[leaf].Area;
        for (geFog* fog = World->FogList; fog != nullptr && World->NumVisibleFog < WORLD_MAX_VISIBLE_FOG;
             fog = fog->Next)
        {
            const int32_t fl = fog->UserData.Leaf;
            if (fl < 0 || fl >= d.NumLeaves || bsp->Leaves[fl].VisFrame != World->VisFrame)
                continue;
            if (d.Leaves[fl].Area != cameraArea)
                continue;
            if (!Frustum_SphereInside(Frustum, &fog->Pos, fog->Radius - 1.0f))
                continue;
            fog->UserData.VisFrame = World->CurFrame;
            World->VisibleFog[World->NumVisibleFog++] = fog;
        }
    }
    return true;
}
