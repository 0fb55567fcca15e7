// Geometry helpers by tables: headings and angle wrapping, clock hours,
// look-at transforms, collision planes, debug line polygons in an empty
// world, and random floats from the runtime's sequence.
#include "NaloGeometry.h"

#include "NaloAssert.h"
#include "NaloException.h"

#include "PlatformRandom.h"
#include "World/User.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Pi as a float; every expected angle in the tables below is a multiple or a fraction of it.
constexpr float c_Pi = 3.14159265358979f;

// Compares the three components one by one against an absolute tolerance and tags each failure
// with a_What, so a failing table row can be told apart from the others; the tolerance is 1e-5
// unless the caller passes a looser one.
void ExpectVec(const Vec3d& a_Got, const Vec3d& a_Want, const std::string& a_What, float a_Tolerance = 1e-5f)
{
    EXPECT_NEAR(a_Got.x, a_Want.x, a_Tolerance) << a_What;
    EXPECT_NEAR(a_Got.y, a_Want.y, a_Tolerance) << a_What;
    EXPECT_NEAR(a_Got.z, a_Want.z, a_Tolerance) << a_What;
}

// The heading rows all fit atan2(-z, x) with y ignored: {0,0,-1} gives atan2(1, 0) = pi/2,
// {-1,0,-1} gives atan2(1, -1) = 0.75 pi, and {1,5,-1} gives pi/4 just as {1,0,-1} would.
TEST(NaloGeometryTest, HeadingsAndRotation)
{
    const struct
    {
        Vec3d V;
        float Heading;
    } headings[] = {
        {{1, 0, 0}, 0.0f}, {{0, 0, -1}, c_Pi / 2}, {{-1, 0, -1}, 0.75f * c_Pi}, {{0, 0, 1}, -c_Pi / 2}, {{1, 5, -1}, c_Pi / 4},
    };
    for (const auto& h : headings)
    {
        // Each row is checked three ways: the vector itself, the same offset between two points,
        // and the way back from heading to vector.
        EXPECT_NEAR(VectorToHeading(h.V), h.Heading, 1e-6f) << h.Heading;
        // The start point is away from the origin and has a non-zero y, so only the difference to
        // - from can give the expected heading.
        const Vec3d from = {10, 3, 10};
        const Vec3d to = {10 + h.V.x, 3 + h.V.y, 10 + h.V.z};
        EXPECT_NEAR(HeadingFromTo(from, to), h.Heading, 1e-6f);
        // The way back can only give a flat unit vector, so rows with a length other than 1, such
        // as {-1,0,-1}, or with a y part, such as {1,5,-1}, skip it.
        if (h.V.y == 0.0f && Vec3d_IsNormalized(&h.V))
            ExpectVec(HeadingToVector(h.Heading), h.V, "heading to vector");
    }
    Vec3d r;
    // A quarter turn about y keeps y = 2 and moves x into -z, which matches the pi/2 heading of
    // {0,0,-1} in the table.
    RotateVectorY(r, {1, 2, 0}, c_Pi / 2);
    ExpectVec(r, {0, 2, -1}, "a quarter turn takes +x to -z");
    EXPECT_NEAR(VectorToHeading(r), c_Pi / 2, 1e-6f);
    Vec3d v = {0, 0, 1};
    // One object serves as both input and output: {0,0,1} turned a quarter must come out {1,0,0},
    // with no part of the old value mixed into the new one.
    RotateVectorY(v, v, c_Pi / 2);
    ExpectVec(v, {1, 0, 0}, "result may alias the input");
}

TEST(NaloGeometryTest, AngleWrapping)
{
    const struct
    {
        float In, Out;
    } angles[] = {
        {c_Pi, c_Pi}, {-c_Pi, c_Pi}, {1.5f * c_Pi, -0.5f * c_Pi}, {0.25f, 0.25f}, {-3.5f * c_Pi, 0.5f * c_Pi},
        {100.0f, std::fmod(100.0f, 2 * c_Pi) - 2 * c_Pi}, {1.0e30f, NormalizeAngle(std::fmod(1.0e30f, 2 * c_Pi))},
    };
    // For 100, fmod(100, 2 pi) is about 5.752, still above pi, so the expected value takes off one
    // more 2 pi, to about -0.531; for 1.0e30 the expected value is itself built with
    // NormalizeAngle, so that row checks only agreement with an fmod-first reduction and the
    // range.
    for (const auto& a : angles)
    {
        const float n = NormalizeAngle(a.In);
        EXPECT_NEAR(n, a.Out, 1e-5f) << a.In;
        // The lower bound is strict and the upper one inclusive, which is why -pi maps to pi.
        EXPECT_GT(n, -c_Pi) << a.In;
        EXPECT_LE(n, c_Pi) << a.In;
    }
}

// Hours map to angles as (3 - hour) * pi / 6, then wrapped: 3 o'clock is 0, 12 is pi/2, 1.5 gives
// 1.5 * pi / 6 = pi/4, and 15 and -9 each land a whole turn away from 0.
TEST(NaloGeometryTest, ClockHours)
{
    const struct
    {
        float Hour, Angle;
    } hours[] = {
        {3, 0}, {12, c_Pi / 2}, {6, -c_Pi / 2}, {9, -c_Pi}, {0, c_Pi / 2}, {1.5f, c_Pi / 4}, {15, 0}, {-9, 0},
    };
    // Hour 9 must give -pi and not pi, since (3 - 9) * pi / 6 = -pi, so at that end this range
    // differs from NormalizeAngle's.
    for (const auto& h : hours)
        EXPECT_NEAR(ClockHourToAngle(h.Hour), h.Angle, 2e-6f) << h.Hour;

    // The inverse is hour = 3 - angle * 6 / pi, taken into [0, 12): pi/2 gives 0 rather than 12,
    // -pi/2 gives 6, and pi, -pi and 2 pi give 9, 9 and 3.
    const struct
    {
        float Angle, Hour;
    } angles[] = {
        {0, 3}, {c_Pi / 2, 0}, {-c_Pi / 2, 6}, {c_Pi, 9}, {-c_Pi, 9}, {c_Pi / 4, 1.5f}, {2 * c_Pi, 3},
    };
    for (const auto& a : angles)
    {
        const float h = AngleToClockHour(a.Angle);
        EXPECT_NEAR(h, a.Hour, 2e-5f) << a.Angle;
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 12.0f);
    }
    // Huge inputs end in range instead of looping for ever.
    const float far = ClockHourToAngle(1.0e20f);
    // Here -pi is allowed as well, as for hour 9 above.
    EXPECT_GE(far, -c_Pi);
    EXPECT_LE(far, c_Pi);
    const float hour = AngleToClockHour(-1.0e20f);
    EXPECT_GE(hour, 0.0f);
    EXPECT_LT(hour, 12.0f);
}

// Picks elements a_C, 3 + a_C and 6 + a_C of the nine-element M, which is column a_C when M is
// stored row by row; the look-at test reads the transform's axes this way.
Vec3d Column(const Xform& a_X, int a_C)
{
    return {a_X.M[a_C], a_X.M[3 + a_C], a_X.M[6 + a_C]};
}

// The third column points from the target back to the source, and the first is world up crossed
// with it: for source {0,0,10} and the origin as target, back is {0,0,1} and {0,1,0} x {0,0,1} =
// {1,0,0}. The last two rows have no direction, or one parallel to world up, and both end in the
// same frame: back {0,-1,0}, side {0,0,-1}, up {1,0,0}.
TEST(NaloGeometryTest, LookAtTransform)
{
    const struct
    {
        const char* Name;
        Vec3d Source, Target;
        Vec3d Back, Side, Up;
    } cases[] = {
        {"looking along -z", {0, 0, 10}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"looking along +x", {0, 5, 0}, {20, 5, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"source on the target", {3, 4, 5}, {3, 4, 5}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
        {"looking straight up", {0, 0, 0}, {0, 50, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        Xform x;
        // The call succeeds for every row, even for a source placed on its own target.
        EXPECT_TRUE(MakeLookAtXForm(c.Source, c.Target, x));
        ExpectVec(Column(x, 2), c.Back, std::string(c.Name) + ": third axis");
        ExpectVec(Column(x, 0), c.Side, std::string(c.Name) + ": first axis");
        ExpectVec(Column(x, 1), c.Up, std::string(c.Name) + ": second axis");
        ExpectVec(x.Translation, c.Source, std::string(c.Name) + ": translation");
        EXPECT_TRUE(Xform_IsOrthonormal(&x)) << c.Name;
    }
}

// A hit on the horizontal plane y = a_Height: the normal points straight up, the plane distance
// equals the height, and the impact point has x 5 and z 7, which the offset checks below read
// back.
geCollisionInfo Floor(float a_Height)
{
    geCollisionInfo c = {};
    c.Impact = {5, a_Height, 7};
    c.Plane = {{0, 1, 0}, a_Height};
    return c;
}

TEST(NaloGeometryTest, CollisionPlanes)
{
    const geCollisionInfo floor = Floor(2);
    const struct
    {
        Vec3d A, B;
        float Fraction;
    } lines[] = {
        {{0, 12, 0}, {0, -8, 0}, 0.5f}, {{0, 2, 0}, {0, -8, 0}, 0.0f}, {{0, 12, 0}, {4, 2, 9}, 1.0f},
        {{0, 5, 0}, {9, 5, 1}, 0.0f},  {{0, 6, 0}, {0, 4, 0}, 2.0f},
    };
    // The fraction is where along A to B the line meets y = 2: from y 12 to -8 it is (12 - 2) / 20
    // = 0.5; from 6 to 4 it is (6 - 2) / 2 = 2, past B and not clamped; a line at y 5 that runs
    // parallel to the plane gives 0.
    for (const auto& l : lines)
    {
        // Starting at -1 shows whether the call wrote the fraction at all, since 0 is itself an
        // expected result.
        float f = -1;
        PlaneLineFraction(floor, l.A, l.B, f);
        EXPECT_FLOAT_EQ(f, l.Fraction);
    }

    Vec3d p;
    OffsetImpactPoint(floor, 0.0f, p);
    ExpectVec(p, {5, 2, 7}, "offset 0");
    // The offset moves the impact along the plane normal, so 1.5 lifts y from 2 to 3.5 and leaves
    // x and z alone.
    OffsetImpactPoint(floor, 1.5f, p);
    ExpectVec(p, {5, 3.5f, 7}, "offset along the normal");

    const struct
    {
        const char* Name;
        Vec3d Velocity;
        float Factor, Restitution;
        Vec3d Out;
        float Speed;
    } bounces[] = {
        {"bounce", {3, -4, 0}, 2, 1, {3, 4, 0}, 4},
        {"bounce with restitution", {3, -4, 0}, 2, 0.5f, {1.5f, 2, 0}, 4},
        {"slide", {3, -4, 0}, 1, 1, {3, 0, 0}, 4},
        {"straight down slides to rest", {0, -10, 0}, 1, 1, {0, 0, 0}, 10},
        {"nearly flat: tiny parts snap to 0", {1000, -5, 4}, 1, 1, {1000, 0, 0}, 5},
        {"no velocity", {0, 0, 0}, 2, 1, {0, 0, 0}, 0},
    };
    // For the first rows the result is v - Factor * (v . n) * n, scaled by Restitution: {3,-4,0}
    // has v . n = -4, so factor 2 gives {3,4,0}, restitution 0.5 halves that to {1.5,2,0}, and
    // factor 1 gives {3,0,0}. The reported speed is the size of the normal part, 4 for those rows
    // and 10 straight down, not the length of v.
    for (const auto& b : bounces)
    {
        Vec3d out;
        // Starts at -1 for the same reason as the fraction, so a call that never writes the speed
        // fails even the no-velocity row, which expects 0.
        float speed = -1;
        ReflectVelocity(floor, b.Velocity, b.Factor, b.Restitution, out, speed);
        ExpectVec(out, b.Out, b.Name, 1e-3f);
        EXPECT_NEAR(speed, b.Speed, 1e-3f) << b.Name;
    }

    Vec3d slid;
    // The normal part -4 is removed, and the z part 0.05 also goes to 0.
    SlideVelocity({3, -4, 0.05f}, {0, 1, 0}, slid, 1.0f);
    ExpectVec(slid, {3, 0, 0}, "slide snaps parts below 0.1");
    Vec3d v = {0.1f, -0.1f, 0.0999f};
    // Both 0.1 and -0.1 are kept while 0.0999 is zeroed, so the test goes by magnitude, and a part
    // equal to the threshold survives.
    SnapSmallComponents(v, 0.1f);
    ExpectVec(v, {0.1f, -0.1f, 0}, "only parts strictly inside the threshold");
}

// next repeats the step state * 214013 + 2531011 and takes bits 16 to 30 of the new state, so each
// r lies in 0 to 32767.
TEST(NaloGeometryTest, RandomFloatsFollowTheRuntimeSequence)
{
    // The runtime's sequence, worked out here on its own.
    uint32_t state = 4238;
    // The lambda captures state by reference, so every call advances the one sequence, in step
    // with the PlatformSRand(4238) reseed below.
    auto next = [&state]() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    PlatformSRand(4238);
    for (int i = 0; i < 200; ++i)
    {
        const int r = next();
        const float a = -5.0f, b = 5.0f;
        // RandomFloat uses r % 10000, so its results lie on a grid with steps of (b - a) / 10000,
        // from a up to one step short of b.
        EXPECT_EQ(RandomFloat(a, b), a + static_cast<float>(r % 10000) * (b - a) * 0.0001f) << i;
    }
    PlatformSRand(4238);
    EXPECT_NEAR(RandomFloat(0, 1), 0.3878f, 1e-6f); // the first value after seed 4238 is 13878
    for (int i = 0; i < 1000; ++i)
    {
        // With a == b the span b - a is 0, so the result is exactly a, whatever r is.
        EXPECT_EQ(RandomFloat(1, 1), 1.0f);
        const float f = RandomFloat(0, 1);
        EXPECT_GE(f, 0.0f);
        // r % 10000 is at most 9999, so the largest value is 0.9999 and 1 is never reached.
        EXPECT_LT(f, 1.0f);
    }
}

// At 50 percent, red, green and blue are halved and alpha stays at 128.
TEST(NaloGeometryTest, ColoursAndMatrices)
{
    geRGBA out;
    ScaleColorPercent(out, {200, 100, 50, 128}, 50.0f);
    EXPECT_FLOAT_EQ(out.r, 100.0f);
    EXPECT_FLOAT_EQ(out.g, 50.0f);
    EXPECT_FLOAT_EQ(out.b, 25.0f);
    EXPECT_FLOAT_EQ(out.a, 128.0f);

    // Static, so the lambda below can set it without capturing anything.
    static std::string s_Failed;
    const NaloAssertHandlerFunc old = GetNaloAssertHandler();
    // The handler records the failed expression and throws, so a failed assert leaves
    // ScaleColorPercent at once instead of going on.
    SetNaloAssertHandler([](const char* a_Expression, const char*, int, const std::string&) {
        s_Failed = a_Expression;
        throw CNaloException(a_Expression);
    });
    // 100.5 lies just past the allowed range of 0 to 100.
    EXPECT_THROW(ScaleColorPercent(out, {1, 1, 1, 1}, 100.5f), CNaloException);
    // The previous handler is put back before s_Failed is checked, so later tests run with it
    // whatever this check finds.
    SetNaloAssertHandler(old);
    // The handler receives the assert's condition as source text.
    EXPECT_EQ(s_Failed, "a_Percentage >= 0.0f && a_Percentage <= 100.0f");

    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The call only has to run without an assert for the identity matrix.
    TraceMatrix3(m);
    EXPECT_EQ(TimeWave(), 0.0f);
}

// Each test gets a new world with nothing in it, so user-poly counts start at 0.
class NaloLinePolysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World = geWorld_Create(nullptr);
        ASSERT_NE(m_World, nullptr);
    }
    void TearDown() override
    {
        // The global line-poly list is unset before the world is freed, so a test that stops early
        // at a failed ASSERT does not leave it pointing at that test's local list.
        SetLinePolyList(nullptr);
        geWorld_Free(m_World);
    }

    // A failed fetch counts as a test failure, but a zeroed vertex is still returned, so the
    // checks that follow still run and report.
    geUserPolyVertex VertexOf(geUserPoly* a_Poly, int a_I)
    {
        geUserPolyVertex v = {};
        EXPECT_TRUE(geUserPoly_GetVertex(a_Poly, a_I, &v));
        return v;
    }

    // Position must match within 1e-5; the colour parts must match exactly.
    void ExpectCorner(geUserPoly* a_Poly, int a_I, const Vec3d& a_P, const geRGBA& a_C, const std::string& a_What)
    {
        const geUserPolyVertex v = VertexOf(a_Poly, a_I);
        ExpectVec({v.X, v.Y, v.Z}, a_P, a_What);
        EXPECT_EQ(v.r, a_C.r) << a_What;
        EXPECT_EQ(v.g, a_C.g) << a_What;
        EXPECT_EQ(v.b, a_C.b) << a_What;
        EXPECT_EQ(v.a, a_C.a) << a_What;
    }

    geWorld* m_World = nullptr;
};

TEST_F(NaloLinePolysTest, LinesArePrismsOfThreeQuads)
{
    const geRGBA red = {255, 0, 0, 255}, blue = {0, 0, 255, 128};
    const struct
    {
        const char* Name;
        Vec3d Start, End;
        Vec3d P[3]; // corners at the start; the end's are these plus end - start
    } lines[] = {
        {"along +x", {0, 0, 0}, {10, 0, 0}, {{0, -2, 0}, {0, 1, 1}, {0, 1, -1}}},
        {"straight up", {0, 0, 0}, {0, 10, 0}, {{0, 0, -2}, {1, 0, 1}, {-1, 0, 1}}},
        {"straight down", {0, 10, 0}, {0, 0, 0}, {{0, 10, -2}, {-1, 10, 1}, {1, 10, 1}}},
    };
    // Width 2 gives a triangle across the line, with one corner a full width away on one side and
    // two at half width on the other, as {0,-2,0}, {0,1,1}, {0,1,-1} along +x; start corners take
    // the start colour red and end corners the end colour blue. Straight down swaps the x of the
    // two half-width corners against straight up, so the triangle turns with the line's direction.
    for (const auto& l : lines)
    {
        CNaloUserPolyList list;
        AddLinePolys(m_World, l.Start, l.End, red, blue, 2.0f, &list);
        // An ASSERT here stops the whole test, since the corner checks below index three faces.
        ASSERT_EQ(list.Count(), 3) << l.Name;
        Vec3d d;
        // d = end - start moves each start corner onto its end corner.
        Vec3d_Subtract(&l.End, &l.Start, &d);
        Vec3d q[3];
        for (int i = 0; i < 3; ++i)
            Vec3d_Add(&l.P[i], &d, &q[i]);
        const std::string n = l.Name;
        // (P0, Q0, Q1, P1), (P2, Q2, Q1, P1), (P0, Q0, Q2, P2)
        const int order[3][4] = {{0, 0, 1, 1}, {2, 2, 1, 1}, {0, 0, 2, 2}};
        // Corners 0 and 3 are start corners in red and corners 1 and 2 are end corners in blue, so
        // each face is a quad that runs out along the line and back.
        for (int f = 0; f < 3; ++f)
        {
            ExpectCorner(list[f], 0, l.P[order[f][0]], red, n + " face " + std::to_string(f) + " corner 0");
            ExpectCorner(list[f], 1, q[order[f][1]], blue, n + " face " + std::to_string(f) + " corner 1");
            ExpectCorner(list[f], 2, q[order[f][2]], blue, n + " face " + std::to_string(f) + " corner 2");
            ExpectCorner(list[f], 3, l.P[order[f][3]], red, n + " face " + std::to_string(f) + " corner 3");
        }
        // The polygons are also in the world, so each is removed here, and the count after the
        // loop shows that none was left behind.
        for (int f = 0; f < list.Count(); ++f)
            geWorld_RemoveUserPoly(m_World, list[f]);
    }
    EXPECT_EQ(geWorld_GetUserPolyCount(m_World), 0);
}

TEST_F(NaloLinePolysTest, FramePolygonsListsAndBoxes)
{
    const geRGBA white = {255, 255, 255, 255};
    // With no list, the three polygons go to the world alone.
    AddLinePolys(m_World, {0, 0, 0}, {5, 5, 5}, white, white, 1.0f, nullptr);
    EXPECT_EQ(geWorld_GetUserPolyCount(m_World), 3) << "one frame's polygons, kept by the world";

    CNaloUserPolyList list;
    // SetLinePolyList returns the list it replaces, none at first; from here on, lines drawn
    // without their own list go into &list.
    EXPECT_EQ(SetLinePolyList(&list), nullptr);
    EXPECT_EQ(GetLinePolyList(), &list);
    AddLinePolysRGB(m_World, {0, 0, 0}, {10, 0, 0}, 10, 20, 30, 40, 50, 60);
    ASSERT_EQ(list.Count(), 3);
    // The RGB form takes the start and end colours as three parts each, with alpha 255; the -0.64
    // corner, against -2 for width 2 above, shows that it draws with width 0.64.
    ExpectCorner(list[0], 0, {0, -0.64f, 0}, {10, 20, 30, 255}, "RGB line start");
    ExpectCorner(list[0], 1, {10, -0.64f, 0}, {40, 50, 60, 255}, "RGB line end");

    const ExtentBox box = {{-1, 0, -1}, {1, 2, 1}};
    // Twelve box edges, each drawn as a three-quad line, make 36 polygons, added after the 3 from
    // the RGB line.
    AddBoxLinesRGB(m_World, {10, 0, 10}, box, 1, 2, 3);
    ASSERT_EQ(list.Count(), 3 + 36);
    // The first edge joins the first two bottom corners.
    const geUserPolyVertex a = VertexOf(list[3], 0), b = VertexOf(list[3], 1);
    // The first edge spans the box's x extent of 2, from -1 to 1, at one height and depth.
    EXPECT_NEAR(b.X - a.X, 2.0f, 1e-5f);
    EXPECT_NEAR(b.Y - a.Y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.Z - a.Z, 0.0f, 1e-5f);
    // Unsetting returns &list, and the count shows that the 3 + 36 in the list are in the world
    // too, beside the first line's 3.
    EXPECT_EQ(SetLinePolyList(nullptr), &list);
    EXPECT_EQ(geWorld_GetUserPolyCount(m_World), 3 + 3 + 36);

    // The colour form with a null list adds another 36 to the world alone.
    AddBoxLinePolys(m_World, {0, 0, 0}, box, white, 1.0f, nullptr);
    EXPECT_EQ(geWorld_GetUserPolyCount(m_World), 3 + 3 + 36 + 36);
}

} // namespace
