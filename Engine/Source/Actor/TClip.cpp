// Triangle clipping against five planes in screen space (near, left, right,
// top, bottom). Each outside case of a plane gives at most two triangles,
// which are clipped again from the next plane on; colours and texture
// coordinates are interpolated perspective-correctly through 1/depth.
#include "TClip.h"

#include "ActorFileIO.h"
#include "Bitmap/Bitmap.h"
#include "Bitmap/DriverInterface.h"
#include "Engine/Containers.h"
#include "Engine/Mem.h"

namespace
{
// Clips projected triangles against a near depth and the four edges of a screen rectangle, then
// hands each surviving piece to the driver as a textured or coloured triangle. geClip_SetRect and
// geClip_SetBitmap fill g_State, which every clipping step reads. geClip_Triangle starts a
// recursion that finds the first plane, from a given one on, with a vertex outside it, cuts the
// triangle there and clips the pieces again from the next plane. Intersect places the new vertices
// and interpolates their attributes through 1/depth. geClip_PushState and geClip_PopState save and
// restore g_State on a heap array that exists only while something is pushed.
enum Plane
{
    PLANE_NEAR,
    PLANE_LEFT,
    PLANE_RIGHT,
    PLANE_TOP,
    PLANE_BOTTOM,
    PLANE_COUNT
};

// Depths are divided by; a depth of exactly 0 is taken as this instead.
constexpr float kSmallestDepth = 1e-6f;

// Left and Right bound x, Top and Bottom bound y, and NearZ is the smallest depth kept.
struct ClipState
{
    float Left, Right, Top, Bottom;
    float NearZ;
    DriverInterface* Driver;
    geBitmap* Bitmap;
    DRV_Texture* Texture; // textured drawing when set
};

ClipState g_State = {};
// g_Stack holds g_StackCount saved copies of g_State; it is null exactly when the count is 0,
// because the pop that reaches 0 frees it.
ClipState* g_Stack = nullptr;
int g_StackCount = 0;

// A vertex is outside only when it lies strictly beyond the plane, so a vertex exactly on an edge
// or at NearZ is kept.
bool Outside(const ScreenVertex& a_V, int a_Plane)
{
    switch (a_Plane)
    {
    case PLANE_NEAR:
        return a_V.z < g_State.NearZ;
    case PLANE_LEFT:
        return a_V.x < g_State.Left;
    case PLANE_RIGHT:
        return a_V.x > g_State.Right;
    case PLANE_TOP:
        return a_V.y < g_State.Top;
    default:
        return a_V.y > g_State.Bottom;
    }
}

// Guards the divisions in Intersect: a depth of exactly 0 gives 1e6 instead of infinity, while
// every other value, negative ones included, passes unchanged.
float Reciprocal(float a_Z)
{
    return 1.0f / (a_Z != 0.0f ? a_Z : kSmallestDepth);
}

// The point where edge a-b meets the plane.
ScreenVertex Intersect(const ScreenVertex& a_A, const ScreenVertex& a_B, int a_Plane)
{
    // Work in 1/depth, which varies linearly across the screen. f is the weight of a_A, so f = 0
    // gives a_B and f = 1 gives a_A.
    const float da = Reciprocal(a_A.z);
    const float db = Reciprocal(a_B.z);
    ScreenVertex r;
    float f;
    if (a_Plane == PLANE_NEAR)
    {
        // f solves 1/NearZ = db + f * (da - db). Example: NearZ 1, a_A.z 0.5, a_B.z 2 give da 2,
        // db 0.5 and f = 0.5 / 1.5 = 1/3.
        f = (1.0f / g_State.NearZ - db) / (da - db);
        r.x = a_B.x + f * (a_A.x - a_B.x);
        r.y = a_B.y + f * (a_A.y - a_B.y);
        r.z = g_State.NearZ;
    }
    else if (a_Plane == PLANE_LEFT || a_Plane == PLANE_RIGHT)
    {
        const float x = a_Plane == PLANE_LEFT ? g_State.Left : g_State.Right;
        // Here f is the screen-space fraction where the edge meets x; the depth comes from
        // interpolating 1/depth with the same f and inverting it.
        f = (x - a_B.x) / (a_A.x - a_B.x);
        r.x = x;
        r.y = a_B.y + f * (a_A.y - a_B.y);
        r.z = 1.0f / (db + f * (da - db));
    }
    else
    {
        const float y = a_Plane == PLANE_TOP ? g_State.Top : g_State.Bottom;
        f = (y - a_B.y) / (a_A.y - a_B.y);
        r.x = a_B.x + f * (a_A.x - a_B.x);
        r.y = y;
        r.z = 1.0f / (db + f * (da - db));
    }
    // Each attribute is weighted by its vertex's 1/depth and rescaled by the new depth, which
    // makes it perspective-correct. In the near example above, an attribute becomes 2/3 of a_A's
    // value plus 1/3 of a_B's.
    auto interpolate = [&](float a_ValueA, float a_ValueB) {
        return r.z * (f * a_ValueA * da + (1.0f - f) * a_ValueB * db);
    };
    r.u = interpolate(a_A.u, a_B.u);
    r.v = interpolate(a_A.v, a_B.v);
    r.r = interpolate(a_A.r, a_B.r);
    r.g = interpolate(a_A.g, a_B.g);
    r.b = interpolate(a_A.b, a_B.b);
    r.a = interpolate(a_A.a, a_B.a);
    return r;
}

// Copies the vertices because the draw functions take a non-const pointer, while the clipped
// pieces are const.
void Draw(const ScreenVertex* a_Vertices)
{
    ScreenVertex copy[3] = {a_Vertices[0], a_Vertices[1], a_Vertices[2]};
    if (g_State.Texture != nullptr)
        geClip_DrawTextured(copy);
    else
        geClip_DrawUntextured(copy);
}

// a_First lets pieces skip planes they already passed. Each level moves at least one plane on and
// at most doubles the pieces, so the recursion is at most five deep and one triangle ends as at
// most 32 pieces.
void ClipFromPlane(const ScreenVertex* a_V, int a_First)
{
    int plane = a_First;
    int bits = 0;
    for (; plane < PLANE_COUNT; ++plane)
    {
        // Bits 1, 2 and 4 mark v0, v1 and v2 as outside; for example, v1 and v2 outside gives 6.
        bits = (Outside(a_V[0], plane) ? 1 : 0) | (Outside(a_V[1], plane) ? 2 : 0) | (Outside(a_V[2], plane) ? 4 : 0);
        if (bits != 0)
            break;
    }
    if (plane == PLANE_COUNT)
    {
        Draw(a_V);
        return;
    }
    const ScreenVertex& v0 = a_V[0];
    const ScreenVertex& v1 = a_V[1];
    const ScreenVertex& v2 = a_V[2];
    const int next = plane + 1;
    switch (bits)
    {
    // With one vertex outside, the inside part is a quadrilateral. It is split into two triangles
    // that share the edge from the new point on v0-v2 to v1.
    case 1:
    {
        const ScreenVertex i02 = Intersect(v0, v2, plane), i01 = Intersect(v0, v1, plane);
        const ScreenVertex a[3] = {v2, i02, v1}, b[3] = {i02, i01, v1};
        ClipFromPlane(a, next);
        ClipFromPlane(b, next);
        break;
    }
    case 2:
    {
        const ScreenVertex i01 = Intersect(v0, v1, plane), i12 = Intersect(v1, v2, plane);
        const ScreenVertex a[3] = {v0, i01, v2}, b[3] = {i01, i12, v2};
        ClipFromPlane(a, next);
        ClipFromPlane(b, next);
        break;
    }
    case 4:
    {
        const ScreenVertex i12 = Intersect(v1, v2, plane), i02 = Intersect(v0, v2, plane);
        const ScreenVertex a[3] = {v1, i12, v0}, b[3] = {i12, i02, v0};
        ClipFromPlane(a, next);
        ClipFromPlane(b, next);
        break;
    }
    // With two vertices outside, one triangle is left: the inside vertex and the two points where
    // its edges cross the plane.
    case 3:
    {
        const ScreenVertex a[3] = {v2, Intersect(v0, v2, plane), Intersect(v1, v2, plane)};
        ClipFromPlane(a, next);
        break;
    }
    case 5:
    {
        const ScreenVertex a[3] = {v1, Intersect(v1, v2, plane), Intersect(v0, v1, plane)};
        ClipFromPlane(a, next);
        break;
    }
    case 6:
    {
        const ScreenVertex a[3] = {v0, Intersect(v0, v1, plane), Intersect(v0, v2, plane)};
        ClipFromPlane(a, next);
        break;
    }
    default: // all three outside
        break;
    }
}
} // namespace

// The state is reset whole, so any bitmap must be set again after this call.
void geClip_SetRect(DriverInterface* a_Driver, float a_Left, float a_Right, float a_Top, float a_Bottom,
                    float a_NearZ)
{
    g_State = {};
    g_State.Driver = a_Driver;
    g_State.Left = a_Left;
    g_State.Right = a_Right;
    g_State.Top = a_Top;
    g_State.Bottom = a_Bottom;
    g_State.NearZ = a_NearZ;
}

void geClip_SetBitmap(geBitmap* a_Bitmap)
{
    g_State.Bitmap = a_Bitmap;
    // A null bitmap leaves Texture null, which makes Draw take the coloured path.
    g_State.Texture = a_Bitmap != nullptr ? geBitmap_GetDriverHandle(a_Bitmap) : nullptr;
}

void geClip_Triangle(const ScreenVertex* a_Vertices)
{
    ClipFromPlane(a_Vertices, PLANE_NEAR);
}

// Draws nothing when no driver is set or the driver lacks the function.
void geClip_DrawTextured(ScreenVertex* a_Vertices)
{
    if (g_State.Driver != nullptr && g_State.Driver->RenderTexturedPoly != nullptr)
        g_State.Driver->RenderTexturedPoly(a_Vertices, 3, g_State.Texture, 0);
}

void geClip_DrawUntextured(ScreenVertex* a_Vertices)
{
    if (g_State.Driver != nullptr && g_State.Driver->RenderColoredPoly != nullptr)
        g_State.Driver->RenderColoredPoly(a_Vertices, 3, 0);
}

// The first push starts Containers before allocating, and each push grows the stack by one
// element.
int geClip_PushState(void)
{
    if (g_Stack == nullptr && !Containers_Start())
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "clipper state stack");
        return 0;
    }
    ClipState* stack = static_cast<ClipState*>(
        Mem_Realloc(g_Stack, static_cast<uint32_t>(g_StackCount + 1) * static_cast<uint32_t>(sizeof(ClipState))));
    if (stack == nullptr)
    {
        // Only a failed first push undoes its Containers_Start, so starts and stops stay paired
        // with the stack's existence.
        if (g_Stack == nullptr)
            Containers_Stop();
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "clipper state stack");
        return 0;
    }
    g_Stack = stack;
    g_Stack[g_StackCount++] = g_State;
    return 1;
}

int geClip_PopState(void)
{
    if (g_Stack == nullptr || g_StackCount == 0)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "clipper state stack is empty");
        return 0;
    }
    // The last pop frees the stack and stops Containers, matching the start made by the first
    // push.
    g_State = g_Stack[--g_StackCount];
    if (g_StackCount == 0)
    {
        Mem_Free(g_Stack);
        g_Stack = nullptr;
        Containers_Stop();
    }
    return 1;
}

void geClip_Nothing(void)
{
}
