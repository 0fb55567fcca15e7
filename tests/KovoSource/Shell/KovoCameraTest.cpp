// Cameras on the running engine: the settings of section "Camera-<name>"
// and what Init fixes, render rectangles, the console view, transforms and
// copies.
#include "KovoCamera.h"
#include "KovoEngine.h"

#include "EngineTestSupport.h"

#include <cmath>

using namespace enginetest;
using kovotest::RunInChild;

namespace
{
class KovoCameras : public EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(SOFTWARE);
    }
};

void ExpectRect(const geRect& a_Rect, int a_Left, int a_Right, int a_Top, int a_Bottom)
{
    EXPECT_EQ(a_Rect.Left, a_Left);
    EXPECT_EQ(a_Rect.Right, a_Right);
    EXPECT_EQ(a_Rect.Top, a_Top);
    EXPECT_EQ(a_Rect.Bottom, a_Bottom);
}
} // namespace

TEST_F(KovoCameras, InitFixesFieldOfViewAndZScaleForTheDriverKind)
{
    Write("DAREVED.INI", "[Camera-PlayerCamera]\r\nFieldOfView=1.6\r\nZScale=7\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             ASSERT_TRUE(start.Init());
                             CNaloRCPointer<CKovoCamera> player = start.Engine().GetPlayerCamera();
                             // The FieldOfView and ZScale values written above are both replaced
                             // on Init, and GetValue reports them as text with six decimals.
                             EXPECT_EQ(player->GetFieldOfViewSetting().GetValue(), "1.360000");
                             EXPECT_TRUE(Traced("NOTE: INI setting FieldOfView is ignored, always 1.360000"));
                             // The software driver set put in SetUp is why the player camera gets
                             // the 2.3 depth scale, and the trace names "software".
                             EXPECT_EQ(player->GetZScaleSetting().GetValue(), "2.300000");
                             EXPECT_TRUE(Traced("NOTE: INI setting ZScale is ignored, always 2.300000 (using software)"));
                             EXPECT_FLOAT_EQ(geCamera_GetZScale(player->GetEngineCamera()), 2.3f);

                             // A hardware driver's depth scale.
                             CNaloRCPointer<CKovoCamera> other(new CKovoCamera("Hardware"));
                             // A camera built directly and given the name "Hardware" gets the
                             // 0.092 depth scale for 3D hardware instead of the software 2.3.
                             ASSERT_TRUE(other->Init(640, 480, false));
                             EXPECT_EQ(other->GetZScaleSetting().GetValue(), "0.092000");
                             EXPECT_TRUE(
                                 Traced("NOTE: INI setting ZScale is ignored, always 0.092000 (using 3D hardware)"));
                             // A second Init on a camera that is already initialized trips the "!
                             // m_Initialized" assertion.
                             EXPECT_ASSERTION(other->Init(640, 480, false), "! m_Initialized");

                             // It stands where Init puts it until its owner moves it.
                             EXPECT_FLOAT_EQ(player->GetPosition().x, -1037.0f);
                             EXPECT_FLOAT_EQ(player->GetPosition().y, -310.0f);
                             EXPECT_FLOAT_EQ(player->GetPosition().z, 197.0f);
                             EXPECT_FLOAT_EQ(player->GetRotation().y, 4.5f);
                             const Vec3d direction = player->GetViewDirection();
                             // The view direction must be a unit vector, to within 1e-5.
                             EXPECT_NEAR(std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                                   direction.z * direction.z),
                                         1.0f, 1e-5f);
                             // GetPointAhead(10) should equal the position plus ten times the unit
                             // direction; only x and z are checked.
                             const Vec3d ahead = player->GetPointAhead(10.0f);
                             EXPECT_NEAR(ahead.x, -1037.0f + 10.0f * direction.x, 1e-3f);
                             EXPECT_NEAR(ahead.z, 197.0f + 10.0f * direction.z, 1e-3f);
                             // Both references are dropped before End, because End reports any
                             // camera whose use count is above one, as the next test shows.
                             player.Release();
                             other.Release();
                             start.End();
                         }),
              0);
    // After the child ends, DAREVED.INI holds the fixed values in place of the 1.6 and 7 that were
    // written.
    EXPECT_NE(Dareved().find("[Camera-PlayerCamera]\r\nFieldOfView=1.360000\r\nZScale=2.300000\r\n"), std::string::npos)
        << Dareved();
}

TEST_F(KovoCameras, RenderRectanglesFromThePercentageAndTheConsoleView)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             ASSERT_TRUE(start.Init());
                             CNaloRCPointer<CKovoCamera> camera = start.Engine().CreateNewCamera("Test", 640, 480);
                             // At 100 percent a 640x480 camera covers the whole screen, with
                             // inclusive right and bottom edges 639 and 479.
                             ExpectRect(camera->GetRenderRect(), 0, 639, 0, 479);
                             // Exact halves fall one pixel short.
                             camera->SetRenderRectPercentage(60.0f);
                             // At 60 percent the width is 384, leaving a 128 pixel margin: Left is
                             // 127 and Right is 512. The height is 288, leaving a 96 pixel margin:
                             // Top is 95 and Bottom is 384.
                             ExpectRect(camera->GetRenderRect(), 127, 512, 95, 384);
                             geRect clip{};
                             // The engine camera's clipping rectangle matches, so the new
                             // rectangle reaches the engine camera as well.
                             geCamera_GetClippingRect(camera->GetEngineCamera(), &clip);
                             ExpectRect(clip, 127, 512, 95, 384);
                             // Values above 100, below 0, and NaN each trip the range assertion
                             // and leave the 60 percent rectangle as it was.
                             for (const float bad : {100.5f, -1.0f, std::nanf("")})
                             {
                                 EXPECT_ASSERTION(camera->SetRenderRectPercentage(bad),
                                                  "a_RenderRectPercentage >= 0 && a_RenderRectPercentage <= 100.0f");
                                 ExpectRect(camera->GetRenderRect(), 127, 512, 95, 384);
                             }
                             // The last message names the last bad value tried, NaN, printed as
                             // "nan".
                             EXPECT_EQ(kovotest::g_LastMessage, "CKovoCamera::SetRenderRectPercentage() : invalid argument nan");

                             camera->SetRenderRectPercentage(100.0f);
                             // With console view on, the rectangle is confined to the lower half
                             // of the screen, so Top becomes 480 / 2 = 240.
                             camera->SetConsoleView(true);
                             ExpectRect(camera->GetRenderRect(), 0, 639, 240, 479);
                             // Turning console view on a second time does not confine the
                             // rectangle any further.
                             camera->SetConsoleView(true);
                             ExpectRect(camera->GetRenderRect(), 0, 639, 240, 479);
                             camera->SetConsoleView(false);
                             ExpectRect(camera->GetRenderRect(), 0, 639, 0, 479);
                             // A new percentage ends the confinement; the flag stays.
                             camera->SetConsoleView(true);
                             // At 80 percent the width is 512 and the margin is 64, giving 63 and
                             // 576. The height is 384 and the margin is 48, giving 47 and 432. The
                             // console flag still reads true.
                             camera->SetRenderRectPercentage(80.0f);
                             ExpectRect(camera->GetRenderRect(), 63, 576, 47, 432);
                             EXPECT_TRUE(camera->GetConsoleView());
                             // Turning console view off gives the full screen again, not the 80
                             // percent rectangle.
                             camera->SetConsoleView(false);
                             ExpectRect(camera->GetRenderRect(), 0, 639, 0, 479);
                             // A camera still held when the engine wrapper ends is reported.
                             start.End();
                             EXPECT_EQ(kovotest::g_LastExpression, "m_Cameras[i]->GetUseCount() == 1");
                             EXPECT_EQ(kovotest::g_LastMessage, "camera Test is still in use");
                             EXPECT_EQ(camera->GetUseCount(), 1);
                         }),
              0);
    // A camera made with CreateNewCamera also gets its own "Camera-<name>" section written to the
    // file.
    EXPECT_NE(Dareved().find("[Camera-Test]"), std::string::npos) << Dareved();
}

TEST_F(KovoCameras, CopyFromTakesPlaceViewAndSettings)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             ASSERT_TRUE(start.Init());
                             CKovoEngine& engine = start.Engine();
                             CNaloRCPointer<CKovoCamera> level = engine.GetLevelCamera();
                             CNaloRCPointer<CKovoCamera> player = engine.GetPlayerCamera();
                             player->SetPosition(10.0f, 20.0f, 30.0f);
                             player->SetRotation(Vec3d{0.1f, 0.2f, 0.3f});
                             // Rotate adds to the rotation set just before it, so y goes from 0.2
                             // to 1.2, the value checked on the copy.
                             EXPECT_TRUE(player->Rotate(0.0f, 1.0f, 0.0f));
                             EXPECT_TRUE(player->UpdateTransform());
                             player->SetZScale(3.0f);
                             player->SetFieldOfView(1.5f);
                             player->SetRenderRectPercentage(50.0f);
                             player->SetConsoleView(true);
                             // The use count is recorded so the test can show that CopyFrom keeps
                             // no extra reference to its source.
                             const int countBefore = player->GetUseCount();

                             level->CopyFrom(player);
                             EXPECT_EQ(player->GetUseCount(), countBefore);
                             EXPECT_FLOAT_EQ(level->GetPosition().y, 20.0f);
                             EXPECT_FLOAT_EQ(level->GetRotation().y, 1.2f);
                             EXPECT_FLOAT_EQ(level->GetZScale(), 3.0f);
                             EXPECT_FLOAT_EQ(level->GetFieldOfView(), 1.5f);
                             EXPECT_FLOAT_EQ(level->GetRenderRectPercentage(), 50.0f);
                             EXPECT_TRUE(level->GetConsoleView());
                             // The first nine matrix entries, the rotation part, must match
                             // exactly, and the translation carries the position.
                             for (int i = 0; i < 9; ++i)
                                 EXPECT_FLOAT_EQ(level->GetTransform().M[i], player->GetTransform().M[i]);
                             EXPECT_FLOAT_EQ(level->GetTransform().Translation.z, 30.0f);
                             // The copy takes the source's rectangle as it is, including the
                             // console confinement.
                             ExpectRect(level->GetRenderRect(), player->GetRenderRect().Left,
                                        player->GetRenderRect().Right, player->GetRenderRect().Top,
                                        player->GetRenderRect().Bottom);
                             level.Release();
                             player.Release();
                             start.End();
                         }),
              0);
}
