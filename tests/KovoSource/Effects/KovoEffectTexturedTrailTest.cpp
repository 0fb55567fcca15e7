// Textured trails: when points are fixed, the camera-facing quads with their
// texture coordinates and age fade, pruning of faded points, the default
// texture, and the misuses that are failed checks.
#include "EffectsTestSupport.h"

#include "KovoEffectTexturedTrail.h"

using namespace effectstest;

namespace
{
class KovoEffectTexturedTrail : public EffectsTest
{
};

Vec3d At(float a_X)
{
    return Vec3d{a_X, 40.0f, 200.0f};
}
} // namespace

TEST_F(KovoEffectTexturedTrail, PointsAreFixedOnlyPastTheirDistanceOrTime)
{
    Run([] {
        Start start;
        struct Case
        {
            float MinLength;
            int32_t SegmentTime;
            // Positions at times 0, 10, 20, ...
            std::vector<float> Xs;
            int Count;
        };
        const Case cases[] = {
            {-1.0f, -1, {0, 50, 100, 400}, 2},   // both off: first point to the owner
            {32.0f, -1, {0, 32, 64, 65}, 3},     // 32 is not farther than 32; 65 - 32 is
            {-1.0f, 10, {0, 1}, 2},              // 10 ms is not older than 10
            {-1.0f, 10, {0, 1, 2}, 3},           // 20 ms is
            {-1.0f, 15, {0, 1, 2, 3, 4}, 4},     // at 20 and again at 40
            {0.0f, 0, {0, 100, 200}, 2},         // 0 is off as well
        };
        for (const Case& c : cases)
        {
            CKovoEffectTexturedTrail trail("trail");
            trail.m_MinSegmentLength = c.MinLength;
            trail.m_SegmentTime = c.SegmentTime;
            trail.DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel>(), start.m_SubLevel);
            int32_t now = 0;
            for (float x : c.Xs)
            {
                trail.DoOnFrameCall(now, 10, At(x), At(x));
                now += 10;
            }
            EXPECT_EQ(trail.GetSegmentCount(), c.Count) << c.MinLength << " " << c.SegmentTime;
            EXPECT_EQ(trail.GetSegment(0).Position.x, 0.0f);
            EXPECT_EQ(trail.GetLastSegment().Position.x, c.Xs.back());
            trail.DoOnSubLevelChange(start.m_SubLevel, CNaloRCPointer<CKovoSubLevel>());
        }

        CKovoEffectTexturedTrail trail("placed");
        trail.AddPoint(5, At(9)); // fewer than two points: nothing
        EXPECT_EQ(trail.GetSegmentCount(), 0);
        trail.DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel>(), start.m_SubLevel);
        trail.DoOnFrameCall(0, 0, At(0), At(0));
        trail.AddPoint(30, At(30));
        ASSERT_EQ(trail.GetSegmentCount(), 3);
        EXPECT_EQ(trail.GetSecondLastSegment().Time, 30);
        EXPECT_EQ(trail.GetLastSegment().Position.x, 30.0f);
        EXPECT_ASSERTION(trail.GetSegment(3), "a_Index>=0 && a_Index<GetSegmentCount()");
        trail.DoOnSubLevelChange(start.m_SubLevel, CNaloRCPointer<CKovoSubLevel>());
    });
}

TEST_F(KovoEffectTexturedTrail, SegmentsAreCameraFacingQuadsThatFadeWithAgeAndFadedPointsArePruned)
{
    Run([] {
        Start start;
        start.Look(200.0f, 40.0f, 400.0f); // looking along -z
        CKovoEffectTexturedTrail trail("trail");
        trail.m_SegmentTime = 100;
        trail.m_Color[0] = 200.0f;
        trail.m_Color[1] = 100.0f;
        trail.m_Color[2] = 50.0f;
        trail.SetWidth(2.0f);
        trail.DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel>(), start.m_SubLevel);

        // Born at x 100; then one frame per 50 ms moving 10 units along +x.
        for (int32_t now = 0; now <= 250; now += 50)
            trail.DoOnFrameCall(now, 50, At(100.0f + now / 5.0f), At(100.0f + now / 5.0f));
        // Points fixed at 0, 150 (older than 100 at 150), and the head at 250.
        ASSERT_EQ(trail.GetSegmentCount(), 3);
        EXPECT_EQ(trail.GetSegment(1).Time, 150);

        g_Polys.clear();
        trail.DoOnRender();
        ASSERT_EQ(g_Polys.size(), 2u);
        // First segment: its newer point's age (250 - 150); the second, the
        // older point's age (250 - 150) as well.
        const Poly& first = g_Polys[0];
        ASSERT_EQ(first.Verts.size(), 4u);
        EXPECT_NE(first.Bitmap, nullptr);
        EXPECT_EQ(first.Type, GE_TEXTURED_POLY);
        EXPECT_EQ(first.Flags, 1u);
        EXPECT_EQ(first.Scale, 1.0f);
        const float expected = (1.0f - 100.0f / 300.0f) * 255.0f;
        // Newer point - side, + side, older + side, - side; the side points up.
        const float corners[4][5] = {{130, 38, 1, 1, 0}, {130, 42, 1, 0, 0}, {100, 42, 0, 0, 0}, {100, 38, 0, 1, 0}};
        for (int v = 0; v < 4; ++v)
        {
            EXPECT_NEAR(first.Verts[v].X, corners[v][0], 1e-4f) << v;
            EXPECT_NEAR(first.Verts[v].Y, corners[v][1], 1e-4f) << v;
            EXPECT_EQ(first.Verts[v].u, corners[v][2]) << v;
            EXPECT_EQ(first.Verts[v].v, corners[v][3]) << v;
            EXPECT_NEAR(first.Verts[v].a, expected, 1e-3f);
            EXPECT_EQ(first.Verts[v].r, 200.0f);
            EXPECT_EQ(first.Verts[v].g, 100.0f);
            EXPECT_EQ(first.Verts[v].b, 50.0f);
        }
        EXPECT_NEAR(g_Polys[1].Verts[0].a, expected, 1e-3f);
        EXPECT_TRUE(start.m_SubLevel->GetBitmapHasBeenAdded(trail.GetBitmap()));
        EXPECT_EQ(trail.GetBitmap()->GetName(), "TrailNeutral.bmp");

        // The owner's alpha scales the fade.
        trail.m_Alpha = 127.5f;
        g_Polys.clear();
        trail.DoOnRender();
        ASSERT_EQ(g_Polys.size(), 2u);
        EXPECT_NEAR(g_Polys[0].Verts[0].a, expected * 0.5f, 1e-3f);

        // Moving on for a second: the old points fade out and are pruned,
        // keeping one faded point before the first visible segment.
        trail.m_Alpha = 255.0f;
        for (int32_t now = 300; now <= 1200; now += 50)
        {
            trail.DoOnFrameCall(now, 50, At(100.0f + now / 5.0f), At(100.0f + now / 5.0f));
            trail.DoOnRender();
        }
        ASSERT_GE(trail.GetSegmentCount(), 4);
        g_Polys.clear();
        trail.DoOnRender();
        const int32_t head = trail.GetLastSegment().Time;
        // The point before the first visible segment has faded to alpha 5 or below.
        EXPECT_GE(head - trail.GetSegment(0).Time, 294) << "the first point has faded";
        EXPECT_LT(head - trail.GetSegment(1).Time, 300) << "the next one starts the visible part";

        // A whole trail faded, or an owner alpha of 0: nothing drawn, nothing pruned.
        trail.m_Alpha = 0.0f;
        const int count = trail.GetSegmentCount();
        g_Polys.clear();
        trail.DoOnRender();
        EXPECT_TRUE(g_Polys.empty());
        EXPECT_EQ(trail.GetSegmentCount(), count);
        trail.DoOnSubLevelChange(start.m_SubLevel, CNaloRCPointer<CKovoSubLevel>());
    });
}

TEST_F(KovoEffectTexturedTrail, ATrailOfTwoEqualPointsIsAFlatQuadAndMisusesAreFailedChecks)
{
    Run([] {
        Start start;
        start.Look(200.0f, 40.0f, 400.0f);
        CKovoEffectTexturedTrail trail("lost");
        EXPECT_ASSERTION(trail.DoOnFrameCall(0, 0, At(0), At(0)), "m_SubLevel.IsNotNull()");
        EXPECT_ASSERTION(trail.DoOnRender(), "m_SubLevel.IsNotNull()");
        trail.m_FadeOutTime = 0;
        trail.DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel>(), start.m_SubLevel);
        trail.DoOnFrameCall(0, 0, At(7), At(7));
        g_Polys.clear();
        trail.DoOnRender();
        ASSERT_EQ(g_Polys.size(), 1u);
        EXPECT_EQ(g_Polys[0].Verts[0].Y, 40.0f) << "no side";
        EXPECT_NEAR(g_Polys[0].Verts[0].a, 255.0f, 1e-3f) << "no fading";

        CNaloRCPointer<CKovoSubLevel> other(new CKovoSubLevel("Other"));
        EXPECT_ASSERTION(trail.DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel>(), other),
                         "m_SubLevel.IsNull() || m_SubLevel==a_NewSubLevel");
        EXPECT_ASSERTION(trail.DoOnSubLevelChange(other, CNaloRCPointer<CKovoSubLevel>()),
                         "(a_OldSubLevel==m_SubLevel) || (m_SubLevel.IsNull())");
        trail.DoOnSubLevelChange(start.m_SubLevel, CNaloRCPointer<CKovoSubLevel>());
    });
}
