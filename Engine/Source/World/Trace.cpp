// Collision and contents queries: ray and box traces through the BSP trees of
// a world's models, box tests against actors, model pushes, leaf contents,
// and the hull traces.
//
// Rays split the segment at every node plane they cross and record the
// crossing nearest to the start that leads into blocking contents. Boxes are
// traced against the convex brushes of the leaves (their side planes moved
// outward by the box), reached by walking the tree with the bounds of the
// whole sweep. Every model is traced in its own space: the segment is taken
// into the model's space about its pivot and the hit back into the world.
#include "Trace.h"

#include "TraceWorld.h"

#include <algorithm>
#include <cmath>

namespace
{

// The sweep is stopped this short so the returned position lies just in front of the moved plane
// rather than on it; with d1 = 10 and d2 = -10 the start moves to 9.9 / 20 = 0.495 of the segment.
constexpr float c_BoxEpsilon = 0.1f;    // box traces stop this far short of a side plane
constexpr float c_PushOffset = 0.1f;    // pushed boxes are set off the plane by this much
constexpr float c_NoBoxHit = 9999.0f;   // best entry distance of a box trace before any hit
constexpr float c_NoWorldHit = 99999.0f; // best distance of a world query before any hit
// Trace_PointInLeafBrush lets a point lie up to this far in front of a leaf side and still count
// as inside the brush.
constexpr float c_PointInBrushMargin = 25.0f;
// Every user flag set, so no actor is filtered out by user flags when Trace_ModelMoveCollision
// checks whether a push is blocked.
constexpr uint32_t c_AllUserFlags = 0xFFFFFFFFu;
constexpr uint32_t c_ActorCollide = 8; // the actor flag of actors that queries see

int32_t g_Stats[3];   // hits, collision queries, contents queries
// Written by ThickChild and read back by Trace_GetThickRayResult; Found is only ever set to 1, so
// the record keeps the last pair found across calls until a later walk overwrites it.
Trace_ThickRayResult g_ThickRay;

// 0 gives x, 1 gives y and any other value gives z.
float Axis(const Vec3d& a_V, int a_Axis)
{
    return a_Axis == 0 ? a_V.x : (a_Axis == 1 ? a_V.y : a_V.z);
}

// Signed distance with the axial shortcut of plane types 0, 1 and 2.
float PlaneDistance(const GBSP_Plane& a_Plane, const Vec3d& a_P)
{
    // Types 0, 1 and 2 read one coordinate in place of the dot product; every other type uses the
    // full normal.
    if (a_Plane.Type >= 0 && a_Plane.Type <= 2)
        return Axis(a_P, a_Plane.Type) - a_Plane.Dist;
    return Vec3d_DotProduct(&a_Plane.Normal, &a_P) - a_Plane.Dist;
}

Vec3d Lerp(const Vec3d& a_A, const Vec3d& a_B, float a_T)
{
    return {a_A.x + (a_B.x - a_A.x) * a_T, a_A.y + (a_B.y - a_A.y) * a_T,
            a_A.z + (a_B.z - a_A.z) * a_T};
}

float Clamp01(float a_V)
{
    return a_V < 0.0f ? 0.0f : (a_V > 1.0f ? 1.0f : a_V);
}

// Negative child indices name leaves and non-negative ones name nodes: -1 is leaf 0 and -5 is leaf
// 4.
bool IsLeaf(int32_t a_Child)
{
    return a_Child < 0;
}

int32_t LeafOf(int32_t a_Child)
{
    return -(a_Child + 1);
}

// A plane's distance moved outward by a box standing at the point measured:
// the box corner farthest behind the plane touches the moved plane.
float OffsetDistance(const Vec3d& a_Normal, float a_Dist, const Vec3d& a_Mins, const Vec3d& a_Maxs)
{
    // Each axis subtracts the normal component times the box corner that lies farthest behind the
    // plane. For normal (1,0,0), Dist 64 and mins.x -16, the result is 64 + 16 = 80: a box origin
    // at x = 80 puts its min corner on x = 64.
    float d = a_Dist;
    for (int i = 0; i < 3; ++i)
    {
        const float n = Axis(a_Normal, i);
        d -= n * (n > 0.0f ? Axis(a_Mins, i) : Axis(a_Maxs, i));
    }
    return d;
}

// A leaf side as its outward plane (the flag turns the stored plane around).
geCollisionPlane SidePlane(const GBSP_BSPData& a_BSP, const GBSP_LeafSide& a_Side)
{
    // Side planes are shared with the nodes, so a back-facing side reuses the stored plane turned
    // around.
    const GBSP_Plane& p = a_BSP.Planes[a_Side.PlaneNum];
    geCollisionPlane out = {p.Normal, p.Dist};
    if (a_Side.PlaneSide != 0)
    {
        Vec3d_Negate(&out.Normal);
        out.Dist = -out.Dist;
    }
    return out;
}

// The box covers both ends plus the corners, padded by one unit on every axis so that touching
// sweeps still overlap.
ExtentBox SweepBounds(const Vec3d& a_Start, const Vec3d& a_End, const Vec3d& a_Mins, const Vec3d& a_Maxs)
{
    ExtentBox b;
    b.Min = {std::min(a_Start.x, a_End.x) + a_Mins.x - 1.0f, std::min(a_Start.y, a_End.y) + a_Mins.y - 1.0f,
             std::min(a_Start.z, a_End.z) + a_Mins.z - 1.0f};
    b.Max = {std::max(a_Start.x, a_End.x) + a_Maxs.x + 1.0f, std::max(a_Start.y, a_End.y) + a_Maxs.y + 1.0f,
             std::max(a_Start.z, a_End.z) + a_Maxs.z + 1.0f};
    return b;
}

// Comparisons are inclusive, so boxes that only share a face count as overlapping.
bool Overlaps(const ExtentBox& a_A, const Vec3d& a_Mins, const Vec3d& a_Maxs)
{
    return a_A.Min.x <= a_Maxs.x && a_A.Max.x >= a_Mins.x && a_A.Min.y <= a_Maxs.y &&
           a_A.Max.y >= a_Mins.y && a_A.Min.z <= a_Maxs.z && a_A.Max.z >= a_Mins.z;
}

// World point into the space of a model placed by a_XForm about a_Pivot.
Vec3d ToModel(const Xform& a_XForm, const Vec3d& a_Pivot, const Vec3d& a_World)
{
    // The pivot is removed before the inverse transform and added back afterwards, so the
    // transform turns about the pivot and not about the origin; ToWorld undoes this in the same
    // order.
    Vec3d rel, out;
    Vec3d_Subtract(&a_World, &a_Pivot, &rel);
    Xform_InverseTransform(&a_XForm, &rel, &out);
    Vec3d_Add(&out, &a_Pivot, &out);
    return out;
}

Vec3d ToWorld(const Xform& a_XForm, const Vec3d& a_Pivot, const Vec3d& a_Model)
{
    Vec3d rel, out;
    Vec3d_Subtract(&a_Model, &a_Pivot, &rel);
    Xform_Transform(&a_XForm, &rel, &out);
    Vec3d_Add(&out, &a_Pivot, &out);
    return out;
}

const Vec3d c_UnitMins = {-1.0f, -1.0f, -1.0f};
const Vec3d c_UnitMaxs = {1.0f, 1.0f, 1.0f};

// ---------------------------------------------------------------------------
// Ray through a tree

struct RayTrace
{
    const GBSP_BSPData* BSP;
    // Leaf contents that block the ray; a leaf with none of these bits is open.
    uint32_t Mask;
    // Set by the first crossing recorded; later crossings leave every recorded field alone.
    bool Recorded;
    Vec3d Impact;
    // The crossed plane turned to face the start, so the start side is the side the plane keeps.
    geCollisionPlane Plane;
    int32_t Node;
    int32_t PlaneNum;
    int32_t Side; // 1: the start lay behind the plane
};

bool RayChild(RayTrace& a_T, int32_t a_Child, const Vec3d& a_S, const Vec3d& a_E)
{
    // A leaf answers whether its contents block; RayChild's result is true as soon as any part of
    // the segment reaches a blocking leaf.
    if (IsLeaf(a_Child))
        return (static_cast<uint32_t>(a_T.BSP->Leaves[LeafOf(a_Child)].Contents) & a_T.Mask) != 0;
    const GBSP_Node& node = a_T.BSP->Nodes[a_Child];
    const GBSP_Plane& plane = a_T.BSP->Planes[node.PlaneNum];
    const float d1 = PlaneDistance(plane, a_S);
    const float d2 = PlaneDistance(plane, a_E);
    // A segment wholly on one side goes to that child unsplit; a distance of exactly zero counts
    // as in front.
    if (d1 >= 0.0f && d2 >= 0.0f)
        return RayChild(a_T, node.Children[0], a_S, a_E);
    if (d1 < 0.0f && d2 < 0.0f)
        return RayChild(a_T, node.Children[1], a_S, a_E);
    // The start's side is visited first, so the part nearest the start is searched before the far
    // part.
    const int side = d1 < 0.0f ? 1 : 0;
    // The split point, where the distance is zero: with d1 = 6 and d2 = -2 it lies 6 / 8 = 0.75
    // along the segment.
    const Vec3d mid = Lerp(a_S, a_E, d1 / (d1 - d2));
    // A blocked near part ends the search here; any crossing deeper in that part has already been
    // recorded by the deeper call.
    if (RayChild(a_T, node.Children[side], a_S, mid))
        return true;
    // When the near part is open and the far part blocks, this node's plane is where the ray first
    // enters blocking contents.
    if (!RayChild(a_T, node.Children[side ^ 1], mid, a_E))
        return false;
    // Nested calls return through this check after a deeper crossing has been recorded, so the
    // crossing deepest in the tree on the near side is kept.
    if (!a_T.Recorded)
    {
        a_T.Recorded = true;
        a_T.Impact = mid;
        a_T.Plane = {plane.Normal, plane.Dist};
        if (side != 0)
        {
            Vec3d_Negate(&a_T.Plane.Normal);
            a_T.Plane.Dist = -a_T.Plane.Dist;
        }
        a_T.Node = a_Child;
        a_T.PlaneNum = node.PlaneNum;
        a_T.Side = side;
    }
    return true;
}

// A hit needs a recorded impact: a start inside blocking contents is none.
bool TraceRay(RayTrace& a_T, int32_t a_Root, const Vec3d& a_S, const Vec3d& a_E)
{
    // Must be reset per trace, because RayChild records only while it is false.
    a_T.Recorded = false;
    return RayChild(a_T, a_Root, a_S, a_E) && a_T.Recorded;
}

// ---------------------------------------------------------------------------
// Box through a tree

struct BoxTrace
{
    const GBSP_BSPData* BSP;
    uint32_t Mask;
    Vec3d Mins, Maxs;
    // Start and end of the box origin, in the space of the model being traced.
    Vec3d Start, End;
    // Bounds of the whole sweep, used by BoxSides to pick which children to visit.
    ExtentBox Bounds;
    bool Hit;
    // Distance from Start to the nearest entry found so far; an entry at the same distance as an
    // earlier one does not replace it.
    float BestDist;
    Vec3d Impact;
    geCollisionPlane Plane;
};

// Which sides of a node's plane a box reaches: bit 0 front, bit 1 back.
int BoxSides(const GBSP_Plane& a_Plane, const Vec3d& a_Mins, const Vec3d& a_Maxs)
{
    // dFar is the distance of the box corner farthest in front of the plane and dNear that of the
    // corner farthest behind.
    float dFar, dNear;
    // For the axial types the max corner is taken as farthest in front and the min corner as
    // nearest.
    if (a_Plane.Type >= 0 && a_Plane.Type <= 2)
    {
        dFar = Axis(a_Maxs, a_Plane.Type) - a_Plane.Dist;
        dNear = Axis(a_Mins, a_Plane.Type) - a_Plane.Dist;
    }
    else
    {
        Vec3d far, near;
        for (int i = 0; i < 3; ++i)
        {
            const bool positive = Axis(a_Plane.Normal, i) >= 0.0f;
            (i == 0 ? far.x : (i == 1 ? far.y : far.z)) = positive ? Axis(a_Maxs, i) : Axis(a_Mins, i);
            (i == 0 ? near.x : (i == 1 ? near.y : near.z)) = positive ? Axis(a_Mins, i) : Axis(a_Maxs, i);
        }
        dFar = Vec3d_DotProduct(&a_Plane.Normal, &far) - a_Plane.Dist;
        dNear = Vec3d_DotProduct(&a_Plane.Normal, &near) - a_Plane.Dist;
    }
    // A box straddling the plane sets both bits, so both children are visited; a corner exactly on
    // the plane counts as in front.
    return (dFar >= 0.0f ? 1 : 0) | (dNear < 0.0f ? 2 : 0);
}

// Clips the sweep against the leaf's brush; the entry nearest the start wins.
void BoxLeaf(BoxTrace& a_T, const GBSP_Leaf& a_Leaf)
{
    // s and e shrink as each side clips them, and later sides are measured against the already
    // clipped segment.
    Vec3d s = a_T.Start, e = a_T.End;
    bool entered = false;
    geCollisionPlane entry = {};
    for (int32_t i = 0; i < a_Leaf.NumSides; ++i)
    {
        geCollisionPlane p = SidePlane(*a_T.BSP, a_T.BSP->LeafSides[a_Leaf.FirstSide + i]);
        // Moving the side outward lets the box origin be traced as a point against the enlarged
        // brush.
        p.Dist = OffsetDistance(p.Normal, p.Dist, a_T.Mins, a_T.Maxs);
        const float d1 = Vec3d_DotProduct(&p.Normal, &s) - p.Dist;
        const float d2 = Vec3d_DotProduct(&p.Normal, &e) - p.Dist;
        // A segment wholly in front of one outward side cannot touch the brush at all.
        if (d1 >= 0.0f && d2 >= 0.0f)
            return; // wholly outside this side
        if (d1 < 0.0f && d2 < 0.0f)
            continue;
        // The start lies in front of the side and the end behind it, so the segment enters here;
        // the last such side is the plane returned.
        if (d1 >= 0.0f)
        {
            // Clamp01 keeps the new start on the segment even when d1 is smaller than the epsilon.
            s = Lerp(s, e, Clamp01((d1 - c_BoxEpsilon) / (d1 - d2)));
            entered = true;
            entry = p;
        }
        else
            e = Lerp(s, e, Clamp01((d1 + c_BoxEpsilon) / (d1 - d2)));
    }
    // No side moved the start, so it was behind every side already; such a start yields no hit for
    // this brush.
    if (!entered)
        return; // the box starts inside the brush
    // Distances are measured from the unclipped start, so entries from different leaves compare
    // alike.
    const float dist = Vec3d_Distance(&s, &a_T.Start);
    if (dist < a_T.BestDist)
    {
        a_T.Hit = true;
        a_T.BestDist = dist;
        a_T.Impact = s;
        a_T.Plane = entry;
    }
}

void BoxChild(BoxTrace& a_T, int32_t a_Child)
{
    if (IsLeaf(a_Child))
    {
        const GBSP_Leaf& leaf = a_T.BSP->Leaves[LeafOf(a_Child)];
        // Leaves with no sides have no brush to clip against and are skipped even when their
        // contents match.
        if ((static_cast<uint32_t>(leaf.Contents) & a_T.Mask) != 0 && leaf.NumSides > 0)
            BoxLeaf(a_T, leaf);
        return;
    }
    const GBSP_Node& node = a_T.BSP->Nodes[a_Child];
    // The node is tested with the bounds of the whole sweep and not with the segment, so both
    // children are visited wherever the sweep straddles the plane.
    const int sides = BoxSides(a_T.BSP->Planes[node.PlaneNum], a_T.Bounds.Min, a_T.Bounds.Max);
    if (sides & 1)
        BoxChild(a_T, node.Children[0]);
    if (sides & 2)
        BoxChild(a_T, node.Children[1]);
}

bool TraceBox(BoxTrace& a_T, int32_t a_Root)
{
    // Hit and BestDist are reset here, so one BoxTrace can be reused for several traces.
    a_T.Bounds = SweepBounds(a_T.Start, a_T.End, a_T.Mins, a_T.Maxs);
    a_T.Hit = false;
    a_T.BestDist = c_NoBoxHit;
    BoxChild(a_T, a_Root);
    return a_T.Hit;
}

// ---------------------------------------------------------------------------
// Models and actors of a world

int32_t RootOf(const GBSP_BSPData& a_BSP, const Trace_ModelInfo& a_Info, bool* a_Valid)
{
    *a_Valid = a_Info.BSPModel >= 0 && a_Info.BSPModel < a_BSP.NumModels;
    // An out-of-range model index clears the flag and returns root 0, which callers must not use.
    return *a_Valid ? a_BSP.Models[a_Info.BSPModel].RootNode : 0;
}

// The world's actor a_Index where it collides, carries one of a_UserFlags
// and the callback (if any) accepts it, its box in a_Box; else null.
geActor* CandidateActor(geWorld* a_World, int32_t a_Index, uint32_t a_UserFlags, geWorld_CollisionCB a_Callback,
                        void* a_Context, ExtentBox* a_Box)
{
    // The callback runs before the box is fetched, so it also sees actors that then have no box.
    uint32_t flags = 0, userFlags = 0;
    geActor* actor = World_GetTraceActor(a_World, a_Index, &flags, &userFlags);
    if (actor == nullptr || !(flags & c_ActorCollide) || !(userFlags & a_UserFlags))
        return nullptr;
    // The callback gets a null model, which tells it that an actor is the candidate.
    if (a_Callback != nullptr && !a_Callback(nullptr, actor, a_Context))
        return nullptr;
    if (!World_GetTraceActorBox(a_World, actor, a_Box))
        return nullptr;
    return actor;
}

// One model's hit in world space.
struct ModelHit
{
    // Plane faces the start in world space and passes through Impact.
    Vec3d Impact;
    geCollisionPlane Plane;
};

// Ray (null corners) or box through one model, the result in world space.
bool TraceModel(const GBSP_BSPData& a_BSP, const Trace_ModelInfo& a_Info, const Vec3d* a_Mins,
                const Vec3d* a_Maxs, const Vec3d& a_Start, const Vec3d& a_End, uint32_t a_Mask,
                ModelHit* a_Hit)
{
    // Null corners pick the ray trace; a box needs both corners.
    bool valid;
    const int32_t root = RootOf(a_BSP, a_Info, &valid);
    if (!valid)
        return false;
    // Both ends go into the model's current space, so the model's tree can be used as stored.
    const Vec3d s = ToModel(a_Info.XForm, a_Info.Pivot, a_Start);
    const Vec3d e = ToModel(a_Info.XForm, a_Info.Pivot, a_End);
    Vec3d impact;
    Vec3d normal;
    if (a_Mins != nullptr && a_Maxs != nullptr)
    {
        BoxTrace t = {};
        t.BSP = &a_BSP;
        t.Mask = a_Mask;
        t.Mins = *a_Mins;
        t.Maxs = *a_Maxs;
        t.Start = s;
        t.End = e;
        if (!TraceBox(t, root))
            return false;
        impact = t.Impact;
        normal = t.Plane.Normal;
    }
    else
    {
        RayTrace t = {};
        t.BSP = &a_BSP;
        t.Mask = a_Mask;
        if (!TraceRay(t, root, s, e))
            return false;
        impact = t.Impact;
        normal = t.Plane.Normal;
    }
    // Only the normal is rotated, and its distance is recomputed through the world impact, which
    // gives the plane the model's translation.
    a_Hit->Impact = ToWorld(a_Info.XForm, a_Info.Pivot, impact);
    Xform_Rotate(&a_Info.XForm, &normal, &a_Hit->Plane.Normal);
    // Dist is Normal . Impact, so the plane passes through the point where the trace stopped.
    a_Hit->Plane.Dist = Vec3d_DotProduct(&a_Hit->Plane.Normal, &a_Hit->Impact);
    return true;
}

bool WorldCollision(geWorld* a_World, const Vec3d* a_Mins, const Vec3d* a_Maxs, const Vec3d* a_Front,
                    const Vec3d* a_Back, uint32_t a_Contents, uint32_t a_Flags, uint32_t a_UserFlags,
                    geWorld_CollisionCB a_Callback, void* a_Context, geCollisionInfo* a_Info)
{
    // The caller's record is cleared at once, so on every false return it stays zeroed.
    geCollisionInfo info = {};
    if (a_Info != nullptr)
        *a_Info = info;
    if (a_World == nullptr || a_Front == nullptr || a_Back == nullptr)
        return false;
    const GBSP_BSPData* bsp = World_GetTraceBSP(a_World);
    if (bsp == nullptr)
        return false;
    ++g_Stats[1];

    // A ray is traced as a point through the models but as a -1..1 box against actors and for the
    // sweep bounds.
    const bool isBox = a_Mins != nullptr && a_Maxs != nullptr;
    const Vec3d& mins = isBox ? *a_Mins : c_UnitMins;
    const Vec3d& maxs = isBox ? *a_Maxs : c_UnitMaxs;
    // Models whose world bounds miss this box are skipped without walking their trees.
    const ExtentBox sweep = SweepBounds(*a_Front, *a_Back, mins, maxs);
    const float length = Vec3d_Distance(a_Front, a_Back);
    // A single best distance is shared by actors and models, so a model must be nearer than the
    // nearest actor to replace it.
    float best = c_NoWorldHit;
    bool hit = false;

    // Actors are tested first; each one hit nearer than best lowers best inside
    // Trace_SweptBoxVsBox.
    if (a_Flags & GE_COLLIDE_ACTORS)
    {
        const int32_t count = World_GetTraceActorCount(a_World);
        for (int32_t i = 0; i < count; ++i)
        {
            ExtentBox box;
            geActor* actor = CandidateActor(a_World, i, a_UserFlags, a_Callback, a_Context, &box);
            if (actor == nullptr)
                continue;
            Vec3d impact, normal;
            float planeDist;
            // A ray gets mins -1..1 here, so a ray touching an actor within one unit of its box
            // counts as a hit.
            if (Trace_SweptBoxVsBox(&mins, &maxs, a_Front, a_Back, &box, &best, &impact, &normal, &planeDist))
            {
                hit = true;
                info.Model = nullptr;
                info.Actor = actor;
                info.Impact = impact;
                info.Plane = {normal, planeDist};
            }
        }
    }

    // Models come in the world's order, and the nearest hit over all of them wins.
    if (a_Flags & GE_COLLIDE_MODELS)
    {
        const int32_t count = World_GetTraceModelCount(a_World);
        for (int32_t i = 0; i < count; ++i)
        {
            Trace_ModelInfo model;
            World_Model* record = World_GetTraceModel(a_World, i, &model);
            if (record == nullptr)
                continue;
            // A model callback gets a null actor; rejecting a model also keeps it from counting
            // for GE_COLLIDE_NO_SUB_MODELS.
            if (a_Callback != nullptr && !a_Callback(record, nullptr, a_Context))
                continue;
            // The overlap test uses the model's world bounds against the padded sweep box.
            if (!Overlaps(sweep, model.WorldMins, model.WorldMaxs))
                continue;
            ModelHit h;
            // The caller's contents mask is what blocks inside the model's tree, so a query can
            // trace against any set of contents bits.
            if (TraceModel(*bsp, model, isBox ? &mins : nullptr, isBox ? &maxs : nullptr, *a_Front, *a_Back,
                           a_Contents, &h))
            {
                // Distance from the front, the same measure Trace_SweptBoxVsBox leaves in best.
                const float dist = Vec3d_Distance(a_Front, &h.Impact);
                if (dist < best)
                {
                    best = dist;
                    hit = true;
                    info.Model = record;
                    info.Actor = nullptr;
                    info.Impact = h.Impact;
                    info.Plane = h.Plane;
                }
            }
            // Only a model that passed the callback and the overlap test reaches this point, so
            // the walk ends after the first model actually traced.
            if (a_Flags & GE_COLLIDE_NO_SUB_MODELS)
                break;
        }
    }

    if (!hit)
        return false;
    // Ratio is the share of the segment up to the impact: a hit 25 units along a 100 unit segment
    // gives 0.25; a zero-length segment gives 0.
    info.Ratio = length > 0.0f ? Clamp01(best / length) : 0.0f;
    ++g_Stats[0];
    if (a_Info != nullptr)
        *a_Info = info;
    return true;
}

// Where a box standing at a_Pos ends when the model moves from a_From to a_To:
// false when the model does not reach it.
bool PushBox(const GBSP_BSPData& a_BSP, const Trace_ModelInfo& a_Model, const Xform& a_To,
             const Vec3d& a_Mins, const Vec3d& a_Maxs, const Vec3d& a_Pos, Vec3d* a_Pushed)
{
    bool valid;
    const int32_t root = RootOf(a_BSP, a_Model, &valid);
    if (!valid)
        return false;
    BoxTrace t = {};
    t.BSP = &a_BSP;
    // Pushes always use the blocking contents, whatever mask the caller's queries use.
    t.Mask = GE_CONTENTS_SOLID_CLIP;
    t.Mins = a_Mins;
    t.Maxs = a_Maxs;
    // The box is seen from the model: at its current transform and at the new one. Tracing from
    // the first to the second gives the path the model's brushes sweep over the box.
    t.Start = ToModel(a_Model.XForm, a_Model.Pivot, a_Pos);
    t.End = ToModel(a_To, a_Model.Pivot, a_Pos);
    if (!TraceBox(t, root))
        return false;
    // The hit is taken back into the world under the new transform, where the model will stand.
    const Vec3d impact = ToWorld(a_To, a_Model.Pivot, t.Impact);
    Vec3d normal;
    Xform_Rotate(&a_To, &t.Plane.Normal, &normal);
    // The box is set off c_PushOffset units along the hit face's normal, so it rests just in front
    // of the model's surface.
    Vec3d_AddScaled(&impact, c_PushOffset, &normal, a_Pushed);
    return true;
}

// Leaves whose brush holds the box at the point (model space) add their
// contents; leaves without sides always do.
struct ContentsWalk
{
    const GBSP_BSPData* BSP;
    // The box origin in the model's space; the side tests use this one point against sides moved
    // outward by the box.
    Vec3d Point;
    Vec3d Mins, Maxs;
    // The box at Point, used to choose children; unlike the box trace there is no padding.
    ExtentBox Bounds;
    uint32_t Contents;
};

void ContentsChild(ContentsWalk& a_W, int32_t a_Child)
{
    if (IsLeaf(a_Child))
    {
        const GBSP_Leaf& leaf = a_W.BSP->Leaves[LeafOf(a_Child)];
        // The leaf counts only when the point lies behind every moved side, so the box lies within
        // the brush.
        for (int32_t i = 0; i < leaf.NumSides; ++i)
        {
            geCollisionPlane p = SidePlane(*a_W.BSP, a_W.BSP->LeafSides[leaf.FirstSide + i]);
            p.Dist = OffsetDistance(p.Normal, p.Dist, a_W.Mins, a_W.Maxs);
            // A point exactly on a moved side counts as outside.
            if (Vec3d_DotProduct(&p.Normal, &a_W.Point) - p.Dist >= 0.0f)
                return;
        }
        // Any contents bits are added, with no mask; leaves with no sides reach this line
        // directly.
        a_W.Contents |= static_cast<uint32_t>(leaf.Contents);
        return;
    }
    const GBSP_Node& node = a_W.BSP->Nodes[a_Child];
    // Both children are visited wherever the box straddles the node's plane, so several leaves may
    // add their contents.
    const int sides = BoxSides(a_W.BSP->Planes[node.PlaneNum], a_W.Bounds.Min, a_W.Bounds.Max);
    if (sides & 1)
        ContentsChild(a_W, node.Children[0]);
    if (sides & 2)
        ContentsChild(a_W, node.Children[1]);
}

// The world the world module has made current, with null when there is none or it has no BSP data.
const GBSP_BSPData* CurrentBSP()
{
    const geWorld* world = World_GetTraceCurrentWorld();
    return world != nullptr ? World_GetTraceBSP(world) : nullptr;
}

} // namespace

int Trace_WorldCollision(geWorld* World, const Vec3d* Mins, const Vec3d* Maxs, const Vec3d* Front,
                          const Vec3d* Back, uint32_t Contents, uint32_t CollideFlags,
                          uint32_t UserFlags, geWorld_CollisionCB Callback, void* Context,
                          geCollisionInfo* Info)
{
    // The public entry converts nothing; WorldCollision does all the work.
    return WorldCollision(World, Mins, Maxs, Front, Back, Contents, CollideFlags, UserFlags, Callback,
                          Context, Info);
}

int Trace_RayCollision(geWorld* World, const Vec3d* Front, const Vec3d* Back, uint32_t CollideFlags,
                        Vec3d* Impact, geCollisionPlane* Plane, World_Model** Model, void** Mesh,
                        geActor** Actor, uint32_t UserFlags, geWorld_CollisionCB Callback,
                        void* Context)
{
    // WorldCollision clears this record at its start once the world and ends are passed, so on a
    // miss the outputs copy a zeroed record.
    geCollisionInfo info;
    const bool hit = WorldCollision(World, nullptr, nullptr, Front, Back, GE_CONTENTS_SOLID_CLIP, CollideFlags,
                                    UserFlags, Callback, Context, &info);
    if (Impact != nullptr)
        *Impact = info.Impact;
    if (Plane != nullptr)
        *Plane = info.Plane;
    if (Model != nullptr)
        *Model = info.Model;
    // There are no meshes to hit, so this output is always cleared.
    if (Mesh != nullptr)
        *Mesh = nullptr;
    if (Actor != nullptr)
        *Actor = info.Actor;
    return hit;
}

int Trace_ModelMoveCollision(geWorld* World, World_Model* Model, const Xform* NewXForm,
                              const Vec3d* Mins, const Vec3d* Maxs, const Vec3d* Pos, Vec3d* Out)
{
    // Out is set to Pos before any further check, so every later false return leaves the box where
    // it was.
    if (Pos == nullptr || Out == nullptr)
        return false;
    *Out = *Pos;
    // A missing world, model or transform returns false like a blocked push.
    if (World == nullptr || Model == nullptr || NewXForm == nullptr)
        return false;
    const GBSP_BSPData* bsp = World_GetTraceBSP(World);
    Trace_ModelInfo info;
    if (bsp == nullptr || !World_GetTraceModelInfo(World, Model, &info))
        return false;
    const bool isBox = Mins != nullptr && Maxs != nullptr;
    const Vec3d& mins = isBox ? *Mins : c_UnitMins;
    const Vec3d& maxs = isBox ? *Maxs : c_UnitMaxs;
    Vec3d pushed;
    // True with Out left at Pos: the model's move does not reach the box.
    if (!PushBox(*bsp, info, *NewXForm, mins, maxs, *Pos, &pushed))
        return true; // the model does not reach the box
    geCollisionInfo blocked;
    // The box is swept from Pos to the pushed spot against every model and every colliding actor;
    // any hit counts as blocked.
    if (WorldCollision(World, &mins, &maxs, Pos, &pushed, GE_CONTENTS_SOLID_CLIP,
                       GE_COLLIDE_MODELS | GE_COLLIDE_ACTORS, c_AllUserFlags, nullptr, nullptr, &blocked))
        return false; // pinned: something stands where the box would go
    *Out = pushed;
    return true;
}

int Trace_ActorsCollision(geWorld* World, World_Model* Model, const Xform* NewXForm,
                           geCollisionInfo* Info, Vec3d* Out)
{
    if (Info != nullptr)
        *Info = geCollisionInfo{};
    if (World == nullptr || Model == nullptr || NewXForm == nullptr)
        return false;
    const GBSP_BSPData* bsp = World_GetTraceBSP(World);
    Trace_ModelInfo info;
    if (bsp == nullptr || !World_GetTraceModelInfo(World, Model, &info))
        return false;
    // Actor boxes come in world coordinates, so a position at the origin places each box where it
    // already stands.
    const Vec3d origin = {0.0f, 0.0f, 0.0f};
    const int32_t count = World_GetTraceActorCount(World);
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t flags = 0, userFlags = 0;
        geActor* actor = World_GetTraceActor(World, i, &flags, &userFlags);
        ExtentBox box;
        if (actor == nullptr || !(flags & c_ActorCollide) || !World_GetTraceActorBox(World, actor, &box))
            continue;
        Vec3d pushed;
        // Actors come in the world's order, and the first actor the move reaches is returned, not
        // the nearest.
        if (!PushBox(*bsp, info, *NewXForm, box.Min, box.Max, origin, &pushed))
            continue;
        // Only Actor is filled in the record cleared at the start; Out gets the pushed position of
        // the actor's box origin.
        if (Info != nullptr)
            Info->Actor = actor;
        if (Out != nullptr)
            *Out = pushed;
        return true;
    }
    return false;
}

int Trace_GetContents(geWorld* World, const Vec3d* Pos, const Vec3d* Mins, const Vec3d* Maxs,
                       uint32_t CollideFlags, uint32_t UserFlags, geWorld_CollisionCB Callback,
                       void* Context, geContents* Contents)
{
    // The caller's record is cleared first, so a false return leaves it zeroed.
    geContents result = {};
    if (Contents != nullptr)
        *Contents = result;
    if (World == nullptr || Pos == nullptr)
        return false;
    const GBSP_BSPData* bsp = World_GetTraceBSP(World);
    if (bsp == nullptr)
        return false;
    ++g_Stats[2];

    const bool isBox = Mins != nullptr && Maxs != nullptr;
    const Vec3d& mins = isBox ? *Mins : c_UnitMins;
    const Vec3d& maxs = isBox ? *Maxs : c_UnitMaxs;
    // The query box in world space, from Pos plus each corner.
    Vec3d qMin, qMax;
    Vec3d_Add(Pos, &mins, &qMin);
    Vec3d_Add(Pos, &maxs, &qMax);

    if (CollideFlags & GE_COLLIDE_ACTORS)
    {
        // Both the query box and each actor box are padded by one unit, so boxes up to two units
        // apart still count as touching.
        const ExtentBox query = {{qMin.x - 1.0f, qMin.y - 1.0f, qMin.z - 1.0f},
                                 {qMax.x + 1.0f, qMax.y + 1.0f, qMax.z + 1.0f}};
        const int32_t count = World_GetTraceActorCount(World);
        for (int32_t i = 0; i < count; ++i)
        {
            ExtentBox box;
            geActor* actor = CandidateActor(World, i, UserFlags, Callback, Context, &box);
            if (actor == nullptr)
                continue;
            // The first actor that touches wins and the actor loop stops there.
            const Vec3d lo = {box.Min.x - 1.0f, box.Min.y - 1.0f, box.Min.z - 1.0f};
            const Vec3d hi = {box.Max.x + 1.0f, box.Max.y + 1.0f, box.Max.z + 1.0f};
            if (Overlaps(query, lo, hi))
            {
                result.Actor = actor;
                break;
            }
        }
    }

    if (CollideFlags & GE_COLLIDE_MODELS)
    {
        // The model bounds test uses the query box without padding.
        const ExtentBox query = {qMin, qMax};
        const int32_t count = World_GetTraceModelCount(World);
        for (int32_t i = 0; i < count; ++i)
        {
            Trace_ModelInfo model;
            World_Model* record = World_GetTraceModel(World, i, &model);
            if (record == nullptr)
                continue;
            // Model 0 is always walked, whatever its bounds; other models must overlap the query
            // box.
            if (i != 0 && !Overlaps(query, model.WorldMins, model.WorldMaxs))
                continue;
            bool valid;
            const int32_t root = RootOf(*bsp, model, &valid);
            if (valid)
            {
                // The walk uses the box where it lies in the model's own space,
                // so that a moved model is searched where its leaves are.
                ContentsWalk w = {};
                w.BSP = bsp;
                // Only the point is taken into model space; the corners stay as given, so for a
                // rotated model they are not rotated with it.
                w.Point = ToModel(model.XForm, model.Pivot, *Pos);
                w.Mins = mins;
                w.Maxs = maxs;
                Vec3d_Add(&w.Point, &mins, &w.Bounds.Min);
                Vec3d_Add(&w.Point, &maxs, &w.Bounds.Max);
                ContentsChild(w, root);
                if (w.Contents != 0)
                {
                    // The first model with contents is kept unless a later model has blocking
                    // contents; among such models the last one wins.
                    if (result.Model == nullptr || (w.Contents & GE_CONTENTS_SOLID_CLIP))
                        result.Model = record;
                    result.Contents |= w.Contents;
                }
            }
            if (CollideFlags & GE_COLLIDE_NO_SUB_MODELS)
                break;
        }
    }

    // Contents from all models are ORed, and false is returned only when neither an actor nor any
    // bits were found.
    if (result.Actor == nullptr && result.Contents == 0)
        return false;
    if (Contents != nullptr)
        *Contents = result;
    return true;
}

int Trace_SweptBoxVsBox(const Vec3d* Mins, const Vec3d* Maxs, const Vec3d* Start, const Vec3d* End,
                         const ExtentBox* Fixed, float* BestDist, Vec3d* Impact, Vec3d* Normal,
                         float* PlaneDist)
{
    if (Start == nullptr || End == nullptr || Fixed == nullptr || BestDist == nullptr)
        return false;
    // Null corners give the -1..1 box, as for rays in WorldCollision.
    const bool isBox = Mins != nullptr && Maxs != nullptr;
    const Vec3d& mins = isBox ? *Mins : c_UnitMins;
    const Vec3d& maxs = isBox ? *Maxs : c_UnitMaxs;
    // The cheap bounds test rejects fixed boxes far from the sweep before the ray test.
    const ExtentBox sweep = SweepBounds(*Start, *End, mins, maxs);
    if (!Overlaps(sweep, Fixed->Min, Fixed->Max))
        return false;
    ExtentBox widened;
    // The fixed box is grown by the moving box's corners, so the moving box's origin can be traced
    // as a ray: fixed x 0..10 with mins.x -2 and maxs.x 3 becomes -3..12.
    Vec3d_Subtract(&Fixed->Min, &maxs, &widened.Min);
    Vec3d_Subtract(&Fixed->Max, &mins, &widened.Max);
    float fraction;
    Vec3d normal;
    // ExtentBox_RayCollision gives the fraction along the segment and the face normal of the
    // widened box.
    if (!ExtentBox_RayCollision(&widened, Start, End, &fraction, &normal))
        return false;
    Vec3d dir;
    Vec3d_Subtract(End, Start, &dir);
    const float length = Vec3d_Normalize(&dir);
    // The fraction becomes a distance in world units so it can be compared with BestDist as other
    // hits measure it.
    const float dist = Clamp01(fraction) * length;
    // A hit at the same distance as the best one so far is rejected, so the earlier candidate
    // keeps it.
    if (!(dist < *BestDist))
        return false;
    *BestDist = dist;
    Vec3d impact;
    // The impact is rebuilt from the unit direction and the distance, not from the fraction
    // directly.
    Vec3d_AddScaled(Start, dist, &dir, &impact);
    if (Impact != nullptr)
        *Impact = impact;
    if (Normal != nullptr)
        *Normal = normal;
    // The plane passes through the impact of the box's origin, not through the fixed box's face.
    if (PlaneDist != nullptr)
        *PlaneDist = Vec3d_DotProduct(&impact, &normal);
    return true;
}

int Trace_RayThroughModels(geWorld* World, const Vec3d* Start, const Vec3d* End, Vec3d* Impact,
                            int32_t* Node, int32_t* PlaneIndex, int32_t* Side)
{
    if (World == nullptr || Start == nullptr || End == nullptr)
        return false;
    const GBSP_BSPData* bsp = World_GetTraceBSP(World);
    if (bsp == nullptr)
        return false;
    // Models are tried in order and the first hit returns; a later model may be nearer.
    const int32_t count = World_GetTraceModelCount(World);
    for (int32_t i = 0; i < count; ++i)
    {
        Trace_ModelInfo model;
        if (World_GetTraceModel(World, i, &model) == nullptr)
            continue;
        bool valid;
        const int32_t root = RootOf(*bsp, model, &valid);
        if (!valid)
            continue;
        RayTrace t = {};
        t.BSP = bsp;
        t.Mask = GE_CONTENTS_SOLID_CLIP;
        // TraceRay reports no hit for a start inside solid contents, so such a model is passed
        // over.
        if (!TraceRay(t, root, ToModel(model.XForm, model.Pivot, *Start), ToModel(model.XForm, model.Pivot, *End)))
            continue;
        if (Impact != nullptr)
            *Impact = ToWorld(model.XForm, model.Pivot, t.Impact);
        if (Node != nullptr)
            *Node = t.Node;
        if (PlaneIndex != nullptr)
            *PlaneIndex = t.PlaneNum;
        if (Side != nullptr)
            *Side = t.Side;
        // Node, plane index and side are those of the model's own tree and are not converted.
        return true;
    }
    return false;
}

int Trace_ShadowRay(const Vec3d* Start, const Vec3d* End)
{
    const GBSP_BSPData* bsp = CurrentBSP();
    // Only model 0 is used, so moving models cast no shadow here.
    if (bsp == nullptr || Start == nullptr || End == nullptr || bsp->NumModels < 1)
        return false;
    RayTrace t = {};
    t.BSP = bsp;
    t.Mask = GE_CONTENTS_SOLID_CLIP;
    // RayChild is called without TraceRay, so a start inside solid contents also counts as
    // blocked.
    return RayChild(t, bsp->Models[0].RootNode, *Start, *End);
}

int Trace_PointInLeafBrush(const Vec3d* Point, int32_t Leaf)
{
    const GBSP_BSPData* bsp = CurrentBSP();
    if (bsp == nullptr || Point == nullptr || Leaf < 0 || Leaf >= bsp->NumLeaves)
        return false;
    const GBSP_Leaf& leaf = bsp->Leaves[Leaf];
    // Unlike the leaf walks, the sides are not moved outward; the point is tested alone.
    for (int32_t i = 0; i < leaf.NumSides; ++i)
    {
        const geCollisionPlane p = SidePlane(*bsp, bsp->LeafSides[leaf.FirstSide + i]);
        // A distance under the margin counts as behind: a point 24 units in front of a side still
        // passes.
        if (Vec3d_DotProduct(&p.Normal, Point) - p.Dist >= c_PointInBrushMargin)
            return false;
    }
    return true;
}

// The order is hits, collision queries, contents queries.
void Trace_GetStatistics(int32_t Counters[3])
{
    for (int i = 0; i < 3; ++i)
        Counters[i] = g_Stats[i];
}

// The counters grow until cleared here.
void Trace_ClearStatistics(void)
{
    for (int i = 0; i < 3; ++i)
        g_Stats[i] = 0;
}

// ---------------------------------------------------------------------------
// Thick ray

namespace
{

bool ThickChild(const GBSP_BSPData& a_BSP, int32_t a_Child, const Vec3d& a_S, const Vec3d& a_E, float a_R,
                int a_Depth)
{
    // Leaf and node indices are checked against the counts before use.
    if (IsLeaf(a_Child))
    {
        const int32_t leaf = LeafOf(a_Child);
        // True only for a leaf with blocking contents; an out-of-range leaf counts as open.
        return leaf < a_BSP.NumLeaves &&
               (static_cast<uint32_t>(a_BSP.Leaves[leaf].Contents) & GE_CONTENTS_SOLID_CLIP) != 0;
    }
    // A bad node index or a walk deeper than BSP_MAX_TREE_DEPTH ends this branch as open.
    if (a_Child >= a_BSP.NumNodes || a_Depth > BSP_MAX_TREE_DEPTH)
        return false;
    const GBSP_Node& node = a_BSP.Nodes[a_Child];
    const float d1 = PlaneDistance(a_BSP.Planes[node.PlaneNum], a_S);
    const float d2 = PlaneDistance(a_BSP.Planes[node.PlaneNum], a_E);

    // The part with d >= -r goes in front, the part with d < r behind.
    bool front = false, back = false;
    Vec3d fs = a_S, fe = a_E, bs = a_S, be = a_E;
    // A part within the radius of the plane goes to both children, so a thick ray may visit both
    // sides of a node it never crosses.
    if (d1 >= -a_R && d2 >= -a_R)
        front = true;
    else if (d1 >= -a_R || d2 >= -a_R)
    {
        front = true;
        // The cut lies where the distance is -r. With d1 = 10, d2 = -10 and r = 2 it lies 12 / 20
        // = 0.6 along the segment, and the end beyond it is dropped.
        const Vec3d cut = Lerp(a_S, a_E, Clamp01((d1 + a_R) / (d1 - d2)));
        (d1 >= -a_R ? fe : fs) = cut;
    }
    if (d1 < a_R && d2 < a_R)
        back = true;
    else if (d1 < a_R || d2 < a_R)
    {
        back = true;
        // The back cut lies where the distance is r: with the same numbers, 8 / 20 = 0.4 along the
        // segment, and the start moves up to it.
        const Vec3d cut = Lerp(a_S, a_E, Clamp01((d1 - a_R) / (d1 - d2)));
        (d1 < a_R ? be : bs) = cut;
    }
    // Since a node always returns false, frontHit and backHit can only be true when that child is
    // itself a solid leaf.
    const bool frontHit = front && ThickChild(a_BSP, node.Children[0], fs, fe, a_R, a_Depth + 1);
    const bool backHit = back && ThickChild(a_BSP, node.Children[1], bs, be, a_R, a_Depth + 1);
    // The pair recorded is a back child that is a solid leaf beside a front child that is not.
    // Calls record after their children, so an outer node writes last and its pair is the one
    // kept.
    if (!frontHit && backHit)
    {
        g_ThickRay.Found = 1;
        g_ThickRay.Start = bs;
        g_ThickRay.End = be;
        g_ThickRay.PlaneNum = node.PlaneNum;
    }
    // At a node the result is always false; only the global record tells whether a solid part was
    // found.
    return false;
}

} // namespace

int Trace_ThickRay(int32_t Node, const Vec3d* Start, const Vec3d* End, float Radius)
{
    const GBSP_BSPData* bsp = CurrentBSP();
    if (bsp == nullptr || Start == nullptr || End == nullptr)
        return false;
    // Node is the root of the walk, so any subtree of the current world can be traced; a negative
    // Node tests that leaf directly.
    return ThickChild(*bsp, Node, *Start, *End, Radius, 0);
}

// Copies the whole record, so a Found of 1 may come from an earlier call.
void Trace_GetThickRayResult(Trace_ThickRayResult* Result)
{
    if (Result != nullptr)
        *Result = g_ThickRay;
}
