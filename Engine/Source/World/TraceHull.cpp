// Hull traces: rays and boxes through trees of hull nodes, where leaf code -1
// is solid and every other leaf code open; and the box-shaped hull.
#include "Trace.h"

namespace
{

float Axis(const Vec3d& a_V, int a_Axis)
{
    return a_Axis == 0 ? a_V.x : (a_Axis == 1 ? a_V.y : a_V.z);
}

Vec3d Lerp(const Vec3d& a_A, const Vec3d& a_B, float a_T)
{
    return {a_A.x + (a_B.x - a_A.x) * a_T, a_A.y + (a_B.y - a_A.y) * a_T,
            a_A.z + (a_B.z - a_A.z) * a_T};
}

// One trace through a hull tree: HullChild reads the tree and box fields and stores the impact,
// plane and plane index once, the first time it finds the segment entering solid.
struct HullWalk
{
    const GBSP_HullNode* Nodes;
    int32_t NumNodes;
    const GBSP_Plane* Planes;
    int32_t NumPlanes;
    const Vec3d* Mins; // both null: a ray
    const Vec3d* Maxs;
    bool Recorded;
    Vec3d Impact;
    geCollisionPlane Plane;
    int32_t PlaneNum;
};

// Every node plane is taken as a general plane, moved outward by the box.
bool HullChild(HullWalk& a_W, int32_t a_Node, const Vec3d& a_S, const Vec3d& a_E, int a_Depth)
{
    // Returns whether the segment reaches solid. Leaf -1 is solid and other negative codes are
    // open; a bad node or plane index, or depth past BSP_MAX_TREE_DEPTH, also counts as open.
    if (a_Node < 0)
        return a_Node == -1;
    if (a_Node >= a_W.NumNodes || a_Depth > BSP_MAX_TREE_DEPTH)
        return false;
    const GBSP_HullNode& node = a_W.Nodes[a_Node];
    if (node.PlaneNum < 0 || node.PlaneNum >= a_W.NumPlanes)
        return false;
    geCollisionPlane p = {a_W.Planes[node.PlaneNum].Normal, a_W.Planes[node.PlaneNum].Dist};
    // Moves the plane out by the box corner nearest it, so the box centre can be traced as a
    // point. Normal (1,0,0), Dist 10 and Mins.x -16 give Dist 26, where the box's low face reaches
    // x = 10.
    if (a_W.Mins != nullptr && a_W.Maxs != nullptr)
        for (int i = 0; i < 3; ++i)
        {
            const float n = Axis(p.Normal, i);
            p.Dist -= n * (n > 0.0f ? Axis(*a_W.Mins, i) : Axis(*a_W.Maxs, i));
        }
    const float d1 = Vec3d_DotProduct(&p.Normal, &a_S) - p.Dist;
    const float d2 = Vec3d_DotProduct(&p.Normal, &a_E) - p.Dist;
    if (d1 >= 0.0f && d2 >= 0.0f)
        return HullChild(a_W, node.Children[0], a_S, a_E, a_Depth + 1);
    if (d1 < 0.0f && d2 < 0.0f)
        return HullChild(a_W, node.Children[1], a_S, a_E, a_Depth + 1);
    // The segment crosses here: side is the child holding the start, and the split is at t =
    // d1/(d1-d2), so d1 3 and d2 -1 give t 0.75.
    const int side = d1 < 0.0f ? 1 : 0;
    const Vec3d mid = Lerp(a_S, a_E, d1 / (d1 - d2));
    // Solid in the start half ends the walk. A start already inside solid returns true with
    // nothing recorded.
    if (HullChild(a_W, node.Children[side], a_S, mid, a_Depth + 1))
        return true;
    if (!HullChild(a_W, node.Children[side ^ 1], mid, a_E, a_Depth + 1))
        return false;
    // The far half reaches solid. An entry already recorded deeper in it is the first one;
    // otherwise mid is, with the plane flipped to face a start lying behind it.
    if (!a_W.Recorded)
    {
        a_W.Recorded = true;
        a_W.Impact = mid;
        a_W.Plane = p;
        if (side != 0)
        {
            Vec3d_Negate(&a_W.Plane.Normal);
            a_W.Plane.Dist = -a_W.Plane.Dist;
        }
        a_W.PlaneNum = node.PlaneNum;
    }
    return true;
}

} // namespace

int Trace_HullTrace(const GBSP_HullNode* Nodes, int32_t NumNodes, const GBSP_Plane* Planes,
                     int32_t NumPlanes, const Vec3d* Mins, const Vec3d* Maxs, const Vec3d* Start,
                     const Vec3d* End, const Xform* XForm, Vec3d* Impact, geCollisionPlane* Plane)
{
    // True only for a recorded entry into solid. A start inside solid, or a null Nodes, Planes,
    // Start, End or XForm, gives false.
    if (Nodes == nullptr || Planes == nullptr || Start == nullptr || End == nullptr || XForm == nullptr)
        return false;
    HullWalk w = {Nodes, NumNodes, Planes, NumPlanes, Mins, Maxs, false, {}, {}, -1};
    // Only the translation places the hull; its rotation is not used.
    const Vec3d& t = XForm->Translation;
    // Traces in hull space by shifting the ends by minus the translation, then shifts the results
    // back.
    Vec3d s, e;
    Vec3d_Subtract(Start, &t, &s);
    Vec3d_Subtract(End, &t, &e);
    if (!HullChild(w, 0, s, e, 0) || !w.Recorded)
        return false;
    if (Impact != nullptr)
        Vec3d_Add(&w.Impact, &t, Impact);
    if (Plane != nullptr)
    {
        *Plane = w.Plane;
        // Moving a plane by t adds Normal dot t to Dist: normal (0,0,1), Dist 5 and t (0,0,100)
        // give 105.
        Plane->Dist += Vec3d_DotProduct(&w.Plane.Normal, &t);
    }
    return true;
}

int Trace_HullRay(const GBSP_HullNode* Nodes, int32_t NumNodes, const GBSP_Plane* Planes,
                   int32_t NumPlanes, const Vec3d* Start, const Vec3d* End, Vec3d* Impact,
                   int32_t* PlaneIndex)
{
    if (Nodes == nullptr || Planes == nullptr || Start == nullptr || End == nullptr)
        return false;
    HullWalk w = {Nodes, NumNodes, Planes, NumPlanes, nullptr, nullptr, false, {}, {}, -1};
    // Reports the tree plane index rather than a plane copy; PlaneNum -1 means nothing was
    // recorded.
    if (!HullChild(w, 0, *Start, *End, 0) || !w.Recorded || w.PlaneNum < 0)
        return false;
    if (Impact != nullptr)
        *Impact = w.Impact;
    if (PlaneIndex != nullptr)
        *PlaneIndex = w.PlaneNum;
    return true;
}

int Hull_FromBox(const Vec3d* Mins, const Vec3d* Maxs, GBSP_HullNode Nodes[6], GBSP_Plane Planes[6])
{
    // Plane axis faces +axis at Mins and plane axis+3 faces -axis at -Maxs, so only points inside
    // the box are in front of all six.
    for (int k = 0; k < 2; ++k)
        for (int axis = 0; axis < 3; ++axis)
        {
            const int i = axis + 3 * k;
            GBSP_Plane& p = Planes[i];
            p.Normal = {0.0f, 0.0f, 0.0f};
            const float sign = k == 0 ? 1.0f : -1.0f;
            (axis == 0 ? p.Normal.x : (axis == 1 ? p.Normal.y : p.Normal.z)) = sign;
            p.Dist = k == 0 ? Axis(*Mins, axis) : -Axis(*Maxs, axis);
            // Type 6 lies outside 0 to 2, so Hull_PointContents tests these planes by the full dot
            // product.
            p.Type = 6;
        }
    for (int i = 0; i < 6; ++i)
    {
        Nodes[i].PlaneNum = i;
        // Being in front of each plane leads to the next, and past the sixth to leaf -2; being
        // behind any plane leads to leaf -1.
        Nodes[i].Children[0] = i < 5 ? i + 1 : -2;
        Nodes[i].Children[1] = -1;
    }
    return true;
}

int32_t Hull_PointContents(const GBSP_HullNode* Nodes, int32_t NumNodes, const GBSP_Plane* Planes,
                           int32_t NumPlanes, int32_t Node, const Vec3d* Point)
{
    // A chain longer than the node count has a cycle: taken as solid.
    for (int32_t steps = 0; Node >= 0; ++steps)
    {
        // Descends from Node to a leaf and returns its code. Null input, a bad index, or more
        // steps than nodes returns -1.
        if (Nodes == nullptr || Planes == nullptr || Point == nullptr || Node >= NumNodes || steps > NumNodes)
            return -1;
        const GBSP_HullNode& n = Nodes[Node];
        if (n.PlaneNum < 0 || n.PlaneNum >= NumPlanes)
            return -1;
        const GBSP_Plane& p = Planes[n.PlaneNum];
        // Types 0 to 2 are axial, so the matching coordinate alone gives the distance.
        const float d = p.Type >= 0 && p.Type <= 2 ? Axis(*Point, p.Type) - p.Dist
                                                   : Vec3d_DotProduct(&p.Normal, Point) - p.Dist;
        Node = d < 0.0f ? n.Children[1] : n.Children[0];
    }
    return Node;
}
