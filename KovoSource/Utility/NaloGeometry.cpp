// Headings, clock hours, look-at transforms, collision planes, debug line
// polygons and random floats.
#include "NaloGeometry.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

#include "PlatformRandom.h"
#include "World/User.h"

#include <cmath>

namespace
{

constexpr float c_Pi = 3.14159265358979f;
constexpr float c_TwoPi = 2.0f * c_Pi;
// Beyond this a float no longer changes by adding 2 pi; such values are
// reduced with the remainder first, so the wrapping loops always end.
constexpr float c_LargeAngle = 1.0e6f;

// This is null until SetLinePolyList is called, so the RGB helpers add polygons that last one
// frame until a list is set.
CNaloUserPolyList* g_LinePolyList;
float g_WaveTime; // nothing sets it

bool IsSet(const void* a_Address)
{
    return a_Address != nullptr;
}

Vec3d Scaled(const Vec3d& a_V, float a_S)
{
    return {a_V.x * a_S, a_V.y * a_S, a_V.z * a_S};
}

Vec3d Sum(const Vec3d& a_A, const Vec3d& a_B)
{
    return {a_A.x + a_B.x, a_A.y + a_B.y, a_A.z + a_B.z};
}

bool NearZero(const Vec3d& a_V, float a_Tolerance)
{
    return std::fabs(a_V.x) <= a_Tolerance && std::fabs(a_V.y) <= a_Tolerance && std::fabs(a_V.z) <= a_Tolerance;
}

// Xform's 3 x 3 part is stored row by row, so element (row, column) sits at 3 * row + column.
// Column 2 is therefore written to M[2], M[5] and M[8].
void SetColumn(Xform& a_X, int a_Column, const Vec3d& a_V)
{
    a_X.M[a_Column] = a_V.x;
    a_X.M[3 + a_Column] = a_V.y;
    a_X.M[6 + a_Column] = a_V.z;
}

geUserPolyVertex Vertex(const Vec3d& a_P, const geRGBA& a_Color)
{
    return {a_P.x, a_P.y, a_P.z, 0.0f, 0.0f, a_Color.r, a_Color.g, a_Color.b, a_Color.a};
}

// With no list, the polygon is drawn for this frame only. Otherwise a lasting polygon is created
// and appended. If creation fails, nothing is added.
void AddPoly(geWorld* a_World, const geUserPolyVertex (&a_Verts)[4], CNaloUserPolyList* a_List)
{
    constexpr uint32_t c_RenderFlags = GE_RENDER_DO_NOT_OCCLUDE_OTHERS;
    if (a_List == nullptr)
    {
        geWorld_AddUserPolyForFrame(a_World, a_Verts, 4, nullptr, GE_GOURAUD_POLY, c_RenderFlags, 1.0f);
        return;
    }
    geUserPoly* poly = geWorld_CreateUserPoly(a_World, a_Verts, 4, nullptr, GE_GOURAUD_POLY, c_RenderFlags, 1.0f);
    if (poly != nullptr)
        a_List->Add(poly);
}

// The components are not clamped. Alpha is always 255.
geRGBA Rgb(int a_R, int a_G, int a_B)
{
    return {static_cast<float>(a_R), static_cast<float>(a_G), static_cast<float>(a_B), 255.0f};
}

} // namespace

// The y component is ignored. For example, (0, 0, -1) gives atan2(1, 0) = pi/2 and (1, 0, 0) gives
// 0.
float VectorToHeading(const Vec3d& a_V)
{
    return std::atan2(-a_V.z, a_V.x);
}

float HeadingFromTo(const Vec3d& a_From, const Vec3d& a_To)
{
    Vec3d d;
    Vec3d_Subtract(&a_To, &a_From, &d);
    return VectorToHeading(d);
}

// This is the inverse of VectorToHeading: a unit vector in the XZ plane.
Vec3d HeadingToVector(float a_Heading)
{
    return {std::cos(a_Heading), 0.0f, -std::sin(a_Heading)};
}

// v is copied first, so a_Result may be the same object as a_V. Rotating (1, 0, 0) by pi/2 gives
// (0, 0, -1), which raises its heading from 0 to pi/2.
void RotateVectorY(Vec3d& a_Result, const Vec3d& a_V, float a_Angle)
{
    const float c = std::cos(a_Angle), s = std::sin(a_Angle);
    const Vec3d v = a_V;
    a_Result = {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

float NormalizeAngle(float a_Angle)
{
    // Angles beyond 12 are first reduced with fmod. fmod keeps the sign, so the result lies in
    // (-2pi, 2pi) and each loop below runs at most once. For example, 100 becomes about 5.752,
    // then -0.531.
    if (std::fabs(a_Angle) > 12.0f)
        a_Angle = std::fmod(a_Angle, c_TwoPi);
    // The loops use <= on one side and > on the other, which gives the half-open range: -pi
    // becomes pi, while pi stays.
    while (a_Angle <= -c_Pi)
        a_Angle += c_TwoPi;
    while (a_Angle > c_Pi)
        a_Angle -= c_TwoPi;
    return a_Angle;
}

float ClockHourToAngle(float a_Hour)
{
    // Hour 3 gives 0. Hour 12 gives -1.5 pi, which the loop raises to pi/2. Hour 9 gives exactly
    // -pi and stays there, because the loops use strict comparisons.
    float a = (3.0f - a_Hour) * c_Pi / 6.0f;
    if (std::fabs(a) > c_LargeAngle)
        a = std::fmod(a, c_TwoPi);
    while (a < -c_Pi)
        a += c_TwoPi;
    while (a > c_Pi)
        a -= c_TwoPi;
    return a;
}

float AngleToClockHour(float a_Angle)
{
    // Angle pi/2 gives 3 - 3 = 0, so hour 12 comes back as 0. Angle -pi/2 gives 6.
    float h = 3.0f - a_Angle * 6.0f / c_Pi;
    if (std::fabs(h) > c_LargeAngle)
        h = std::fmod(h, 12.0f);
    while (h < 0.0f)
        h += 12.0f;
    while (h >= 12.0f)
        h -= 12.0f;
    return h;
}

bool MakeLookAtXForm(const Vec3d& a_Source, const Vec3d& a_Target, Xform& a_Out)
{
    NALO_ASSERT_TEXT(IsSet(&a_Source), "&a_Source != 0", std::string());
    NALO_ASSERT_TEXT(IsSet(&a_Target), "&a_Target != 0", std::string());
    NALO_ASSERT_TEXT(IsSet(&a_Out), "&a_Out != 0", std::string());
    Vec3d d;
    // d points from the target to the source. When the two points are within 0.05 on every axis, y
    // is forced to -1, so after normalising the axis points almost straight down.
    Vec3d_Subtract(&a_Source, &a_Target, &d);
    if (NearZero(d, 0.05f))
        d.y = -1.0f;
    Xform_SetIdentity(&a_Out);
    Vec3d_Normalize(&d);
    SetColumn(a_Out, 2, d);

    const Vec3d yAxis = {0.0f, 1.0f, 0.0f}, xAxis = {1.0f, 0.0f, 0.0f};
    Vec3d side;
    // Crossing with +Y gives the side axis. When d is almost vertical that cross product nearly
    // vanishes, so +X is crossed with d instead.
    Vec3d_CrossProduct(&yAxis, &d, &side);
    Vec3d_Normalize(&side);
    if (NearZero(side, 0.05f))
    {
        Vec3d_CrossProduct(&xAxis, &d, &side);
        Vec3d_Normalize(&side);
    }
    SetColumn(a_Out, 0, side);

    Vec3d up;
    // up = d x side completes the frame. The columns 0, 1 and 2 hold side, up and d, and the
    // translation is the source.
    Vec3d_CrossProduct(&d, &side, &up);
    Vec3d_Normalize(&up);
    SetColumn(a_Out, 1, up);
    a_Out.Translation = a_Source;
    return true;
}

void PlaneLineFraction(const geCollisionInfo& a_Collision, const Vec3d& a_A, const Vec3d& a_B, float& a_Result)
{
    // These are the signed distances of a and b from the plane. The result is da / (da - db): for
    // da = 2 and db = -2 it is 0.5. Equal distances return 0 instead of dividing by zero.
    const float da = Vec3d_DotProduct(&a_A, &a_Collision.Plane.Normal) - a_Collision.Plane.Dist;
    const float db = Vec3d_DotProduct(&a_B, &a_Collision.Plane.Normal) - a_Collision.Plane.Dist;
    a_Result = da == db ? 0.0f : da / (da - db);
}

void OffsetImpactPoint(const geCollisionInfo& a_Collision, float a_Distance, Vec3d& a_Result)
{
    a_Result = a_Collision.Impact;
    if (a_Distance != 0.0f)
        a_Result = Sum(a_Result, Scaled(a_Collision.Plane.Normal, a_Distance));
}

void ReflectVelocity(const geCollisionInfo& a_Collision, const Vec3d& a_Velocity, float a_Factor,
                     float a_Restitution, Vec3d& a_ResultVelocity, float& a_ResultSpeed)
{
    const Vec3d& n = a_Collision.Plane.Normal;
    Vec3d u = a_Velocity;
    // u becomes the unit direction and speed its length. k is the cosine between the direction and
    // the normal, negative when moving into the plane.
    const float speed = Vec3d_Normalize(&u);
    const float k = Vec3d_DotProduct(&u, &n);
    // r = u - f k n. For u = (0, -1, 0), n = (0, 1, 0) and f = 2, k is -1 and r is (0, 1, 0).
    // Snapping acts on this unit vector before it is scaled by speed times restitution.
    Vec3d r = Sum(u, Scaled(n, -a_Factor * k));
    SnapSmallComponents(r, 0.01f);
    a_ResultVelocity = Scaled(r, speed * a_Restitution);
    a_ResultSpeed = speed * std::fabs(k);
}

void SlideVelocity(const Vec3d& a_Velocity, const Vec3d& a_Normal, Vec3d& a_Result, float a_Factor)
{
    // This works on the unscaled velocity, so the 0.1 snap threshold is in velocity units, unlike
    // the unit-vector snap in ReflectVelocity.
    const float k = Vec3d_DotProduct(&a_Velocity, &a_Normal);
    a_Result = Sum(a_Velocity, Scaled(a_Normal, -a_Factor * k));
    SnapSmallComponents(a_Result, 0.1f);
}

void SnapSmallComponents(Vec3d& a_V, float a_Threshold)
{
    // The comparisons are strict: a component exactly at plus or minus the threshold is kept.
    for (float* c : {&a_V.x, &a_V.y, &a_V.z})
        if (*c > -a_Threshold && *c < a_Threshold)
            *c = 0.0f;
}

void AddLinePolys(geWorld* a_World, const Vec3d& a_Start, const Vec3d& a_End, const geRGBA& a_StartColor,
                  const geRGBA& a_EndColor, float a_Width, CNaloUserPolyList* a_List)
{
    Vec3d d, dir;
    Vec3d_Subtract(&a_End, &a_Start, &d);
    dir = d;
    Vec3d_Normalize(&dir);

    // The helper axis is +Y or -Y, taking the sign of dir.y. When dir lies within 0.1 of it, a Z
    // axis is used instead so that r does not vanish. r and s are both perpendicular to dir.
    Vec3d up = {0.0f, dir.y < 0.0f ? -1.0f : 1.0f, 0.0f};
    if (Vec3d_Compare(&dir, &up, 0.1f))
        up = {0.0f, 0.0f, dir.z < 0.0f ? -1.0f : 1.0f};
    Vec3d r, s;
    Vec3d_CrossProduct(&dir, &up, &r);
    Vec3d_Normalize(&r);
    Vec3d_CrossProduct(&dir, &r, &s);
    Vec3d_Normalize(&s);

    const float h = a_Width * 0.5f;
    // These are the triangular cross-section at the start: p[0] lies a full width along s, while
    // p[1] and p[2] lie half a width back along s and half a width either way along r. q is the
    // same triangle moved to the end. Only the three sides are drawn, not the end caps.
    const Vec3d p[3] = {Sum(a_Start, Scaled(s, a_Width)), Sum(Sum(a_Start, Scaled(s, -h)), Scaled(r, h)),
                        Sum(Sum(a_Start, Scaled(s, -h)), Scaled(r, -h))};
    const Vec3d q[3] = {Sum(p[0], d), Sum(p[1], d), Sum(p[2], d)};
    auto P = [&](int i) { return Vertex(p[i], a_StartColor); };
    auto Q = [&](int i) { return Vertex(q[i], a_EndColor); };
    const geUserPolyVertex faces[3][4] = {
        {P(0), Q(0), Q(1), P(1)},
        {P(2), Q(2), Q(1), P(1)},
        {P(0), Q(0), Q(2), P(2)},
    };
    for (const auto& face : faces)
        AddPoly(a_World, face, a_List);
}

void AddLinePolysRGB(geWorld* a_World, const Vec3d& a_Start, const Vec3d& a_End, int a_R1, int a_G1, int a_B1,
                     int a_R2, int a_G2, int a_B2)
{
    AddLinePolys(a_World, a_Start, a_End, Rgb(a_R1, a_G1, a_B1), Rgb(a_R2, a_G2, a_B2), 0.64f, g_LinePolyList);
}

void AddBoxLinePolys(geWorld* a_World, const Vec3d& a_Position, const ExtentBox& a_Box, const geRGBA& a_Color,
                     float a_Width, CNaloUserPolyList* a_List)
{
    // The box is placed at the position. The bottom ring lies at lo.y and the top ring at hi.y,
    // with the corners in order around the ring.
    const Vec3d lo = Sum(a_Position, a_Box.Min), hi = Sum(a_Position, a_Box.Max);
    const Vec3d bottom[4] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}};
    Vec3d top[4];
    for (int i = 0; i < 4; ++i)
        top[i] = {bottom[i].x, hi.y, bottom[i].z};
    // Each corner adds its bottom edge, its top edge and its vertical edge: 4 x 3 = 12 edges, each
    // a prism of three polygons.
    for (int i = 0; i < 4; ++i)
    {
        const int next = (i + 1) % 4;
        AddLinePolys(a_World, bottom[i], bottom[next], a_Color, a_Color, a_Width, a_List);
        AddLinePolys(a_World, top[i], top[next], a_Color, a_Color, a_Width, a_List);
        AddLinePolys(a_World, bottom[i], top[i], a_Color, a_Color, a_Width, a_List);
    }
}

void AddBoxLinesRGB(geWorld* a_World, const Vec3d& a_Position, const ExtentBox& a_Box, int a_R, int a_G, int a_B)
{
    AddBoxLinePolys(a_World, a_Position, a_Box, Rgb(a_R, a_G, a_B), 0.64f, g_LinePolyList);
}

// The previous list is returned so that a caller can restore it afterwards.
CNaloUserPolyList* SetLinePolyList(CNaloUserPolyList* a_List)
{
    CNaloUserPolyList* previous = g_LinePolyList;
    g_LinePolyList = a_List;
    return previous;
}

CNaloUserPolyList* GetLinePolyList()
{
    return g_LinePolyList;
}

float RandomFloat(float a_A, float a_B)
{
    // For example, a = 0, b = 1 and r = 12345 give 2345 x 0.0001 = 0.2345.
    const int r = PlatformRand();
    return a_A + static_cast<float>(r % 10000) * (a_B - a_A) * 0.0001f;
}

void ScaleColorPercent(geRGBA& a_Result, const geRGBA& a_Color, float a_Percentage)
{
    NALO_ASSERT(a_Percentage >= 0.0f && a_Percentage <= 100.0f);
    const float k = a_Percentage * 0.01f;
    a_Result = {a_Color.r * k, a_Color.g * k, a_Color.b * k, a_Color.a};
}

void TraceMatrix3(const float a_Matrix[9])
{
    // The matrix is stored row by row, so row r is a_Matrix[3r], a_Matrix[3r + 1] and a_Matrix[3r
    // + 2].
    for (int row = 0; row < 3; ++row)
        NaloTrace("%8.2f %8.2f %8.2f", static_cast<double>(a_Matrix[row * 3]),
                  static_cast<double>(a_Matrix[row * 3 + 1]), static_cast<double>(a_Matrix[row * 3 + 2]));
}

float TimeWave()
{
    return std::sin(c_TwoPi * (g_WaveTime - std::floor(g_WaveTime)));
}
