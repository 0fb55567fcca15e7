// Texture animators in a generated level on the running engine wrapper with
// SoftDrv, in a child process each (the wrapper lives once per run): the
// text scroller redraws its texture every 100 ms shifted by its step, the
// bitmap scroller's cell copies its bitmap through the animator, the liquid
// waves while its texture is on screen, and leaving the sub-level gives
// every texture back as it was.
#include "TextureAnimatorTestSupport.h"
#include "WorldTestSupport.h"

#include "KovoActorDefMgr.h"
#include "KovoAnimationCell.h"
#include "KovoClock.h"
#include "KovoEffectLiquid.h"
#include "KovoEngine.h"
#include "KovoGOFactoryTemplate.h"
#include "KovoSubLevel.h"
#include "KovoTextureBitmapScrollAnimator.h"
#include "KovoTextureTextScrollAnimator.h"

#include "EngineTestSupport.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "AssertTestSupport.h"

#include "Camera.h"
#include "Engine/Engine.h"
#include "Engine/Xform.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

using namespace gametest;
using namespace texanimtest;

namespace
{
// Room A is all "water", room B all "board"; a stone corridor joins them.
const char* const c_Rooms = "texture water bmp water.bmp\n"
                            "texture board bmp board.bmp\n"
                            "texture stone checker 90 90 90 120 120 120\n"
                            "room 0 0 0 256 128 256 water\n"
                            "corridor 256 0 0 384 128 128 stone\n"
                            "room 384 0 0 640 128 256 board\n"
                            "start 64 40 128 0\n"
                            "class TextureProbe Origin:point TextureName:string\n"
                            "entity TextureProbe Origin=\"0 0 0\" TextureName=water\n"
                            "entity TextureProbe Origin=\"0 0 0\" TextureName=board\n";
// The solid colour of board.bmp; its low byte 0x30 is below Lit's 0xC0 threshold, so the untouched
// board texture counts zero lit pixels, which the text scroller test asserts before anything is
// drawn.
constexpr uint32_t BOARD = 0x303030;

// Reads its texture as the sub-level lets it go; it is made before the
// animators, so the sub-level removes it after them.
struct KovoTextureProbeEntity
{
    // Each field here has an entry in c_ProbeFields giving its kind, and the TextureProbe class
    // line in the level declares the same two fields.
    Vec3d Origin;
    const char* TextureName;
};
// The field table that, together with the struct size, makes up the probe's entity layout; its
// entries name the struct members they describe.
const geEntity_FieldLayout c_ProbeFields[] = {
    GE_ENTITY_FIELD(KovoTextureProbeEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoTextureProbeEntity, TextureName, ENTITY_KIND_STRING),
};
// The field count comes from std::size, so adding a row to c_ProbeFields keeps the count right.
const CEntityLayout c_ProbeLayout = {c_ProbeFields, static_cast<int32_t>(std::size(c_ProbeFields)),
                                     sizeof(KovoTextureProbeEntity)};
// Ties the level's TextureProbe entity lines to this layout; Start registers a factory under this
// name so each such line becomes a CTextureProbe.
const CEntityName c_ProbeName("TextureProbe", &c_ProbeLayout);
// Texture name to the pixels the probe read when it left a sub-level. It is global because it is
// written during Start::End and read afterwards, when no object is left to ask; a later exit for
// the same name overwrites the entry.
std::map<std::string, std::vector<uint32_t>> g_AtExit;

class CTextureProbe : public CRecordingGO
{
public:
    using CRecordingGO::CRecordingGO;
    // Copies the entity's TextureName into the probe's own string, so only that name is kept from
    // the entity.
    static CKovoGO* CreateFromEntity(KovoTextureProbeEntity* a_Entity)
    {
        auto* probe = new CTextureProbe(CKovoGO::MakeUniqueName("Probe"));
        probe->m_TextureName = a_Entity->TextureName;
        return probe;
    }

protected:
    // Records only on leaving (a_Old set): entering a sub-level passes no old one and writes
    // nothing. The texture is looked up by name in the old sub-level's world.
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel>) override
    {
        if (a_Old.IsNotNull())
            g_AtExit[m_TextureName] =
                ReadTexture(geWorld_GetBitmapByName(a_Old->GetEngineWorld(), m_TextureName.c_str()));
    }

private:
    // The texture name that DoOnSubLevelChange uses both to find the bitmap and as the key in
    // g_AtExit.
    std::string m_TextureName;
};

// The bitmap scroller's cell as the animator sees it: each action copies the
// source from the scroll position to the target, then moves one pixel on.
class CStepCell : public CKovoAnimationCell
{
public:
    // Keeps its own copy of the setup, so the ScrollX it advances belongs to this cell alone; the
    // start time goes to the base cell.
    explicit CStepCell(const CKovoTextureBitmapScrollCellSetup& a_Setup)
        : CKovoAnimationCell(a_Setup.StartTime), m_Setup(a_Setup)
    {
    }
    // The context is the animator that runs this cell; the blit goes through the animator so its
    // texture handling is what the test exercises.
    void DoOnFrameCall(int32_t, int32_t, bool, CKovoGO* a_Context) override
    {
        auto* animator = dynamic_cast<CKovoTextureAnimator*>(a_Context);
        ASSERT_NE(animator, nullptr);
        animator->BlitBitmapToTexture(*m_Setup.SourceFileName, m_Setup.DestinationX, m_Setup.DestinationY,
                                      m_Setup.ScrollX, m_Setup.ScrollY, 0, 0, true);
        ++m_Setup.ScrollX;
    }
    // Returning false keeps the cell running for the whole test.
    bool CanEndWhileAlive(int32_t) override { return false; }
    const char* GetClassName() const override { return "CStepCell"; }

private:
    CKovoTextureBitmapScrollCellSetup m_Setup;
};
// Has the maker signature the scroller takes in SetScrollCellMaker; each call hands a new cell to
// the caller.
CKovoAnimationCell* MakeStepCell(const CKovoTextureBitmapScrollCellSetup& a_Setup)
{
    return new CStepCell(a_Setup);
}

// Loading a sub-level preloads actor definitions: the real manager.
class RealActorParts : public enginetest::TestParts
{
public:
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override
    {
        return std::make_unique<CKovoActorDefMgr>();
    }
};

// The test's clock value, starting at 50000 ms; only Frame moves it, so time passes exactly as
// each test dictates.
DWORD g_Now = 50000;
// Installed as CKovoClock's time source in Start and removed again in End.
DWORD Now()
{
    return g_Now;
}

// The engine wrapper on SoftDrv, the level with the given entities loaded
// through the animators' factories, the clock in the test's hand.
class Start
{
public:
    explicit Start(const std::string& a_Entities)
    {
        // Failed checks are recorded rather than stopping the child, so a test can go on and
        // report them.
        SetNaloAssertHandler(kovotest::RecordingHandler);
        CKovoApplicationLink::Install(&m_Application);
        CKovoGameLink::Install(&m_Game);
        CKovoClock::SetTimeSource(Now);
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        // Every factory is registered before the sub-level loads, because loading turns each
        // entity line into an object through the factory registered for its class name.
        m_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplate<CTextureProbe, KovoTextureProbeEntity>(c_ProbeName));
        m_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplate<CKovoEffectLiquid, KovoEffectLiquidEntity>(
            CKovoEffectLiquid::GetEntityName()));
        m_Game.m_Factories.emplace_back(
            new CKovoGOFactoryTemplate<CKovoTextureBitmapScrollAnimator, KovoTextureBitmapScrollerEntity>(
                CKovoTextureBitmapScrollAnimator::GetEntityName()));
        m_Game.m_Factories.emplace_back(
            new CKovoGOFactoryTemplate<CKovoTextureTextScrollAnimator, KovoTextureTextScrollerEntity>(
                CKovoTextureTextScrollAnimator::GetEntityName()));
        // The parts must be set before Instance().Init, which asks them for the actor definition
        // manager.
        CKovoEngine::SetParts(&m_Parts);
        m_Window = &CNaloMainWindow::CreateInstance();
        m_Window->Create(nullptr, "Mirkel", 400, 300, false);
        bool userAbort = false;
        // Tests assert m_Ready before going on, as nothing after this is usable if Init failed.
        m_Ready = CKovoEngine::Instance().Init(nullptr, *m_Window, userAbort);
        // The bitmap files are written before the level, because c_Rooms names water.bmp and
        // board.bmp as the sources of its textures.
        enginetest::WriteRegisteredWorldBitmaps();
        WriteCoordinateBmp("water.bmp");
        // A 128 x 32 board texture; the text scroller test asserts exactly these sizes.
        EXPECT_TRUE(BmpWriter::WriteFile("board.bmp", BmpWriter::Solid24(128, 32, BOARD)));
        worldtest::WriteLevel("Test.bsp", std::string(c_Rooms) + c_Classes + a_Entities);
        // Load builds the world and turns the entity lines into objects through the factories
        // above.
        m_SubLevel = new CKovoSubLevel("SubLevel1_1", "Test.bsp");
        m_SubLevel->Load();
    }
    // Exiting the sub-level first lets each object, the probe among them, see the change while the
    // world still exists; the engine and links are torn down in reverse order of Start.
    void End()
    {
        m_SubLevel->Exit();
        m_SubLevel.Release();
        CKovoEngine::FreeInstance(CKovoEngine::Instance());
        CKovoEngine::SetParts(nullptr);
        CKovoClock::SetTimeSource(nullptr);
        CKovoGameLink::Install(nullptr);
        CKovoApplicationLink::Install(nullptr);
    }
    // Looks the bitmap up by name in the sub-level's world on each call, so it reflects whatever
    // the animators did to it.
    geBitmap* Texture(const char* a_Name) const
    {
        return geWorld_GetBitmapByName(m_SubLevel->GetEngineWorld(), a_Name);
    }
    // The game's frame: the clock moves on, the objects are called, the
    // world is drawn from a_Eye looking along a_Yaw; the picture shown.
    std::vector<uint32_t> Frame(int32_t a_Milliseconds, const Vec3d& a_Eye, float a_Yaw)
    {
        // The clock moves before OnFrameCall so objects see the elapsed time in this very frame;
        // e.g. five frames of 20 ms reach a 100 ms interval on the fifth.
        g_Now += static_cast<DWORD>(a_Milliseconds);
        m_SubLevel->OnFrameCall();
        return Render(a_Eye, a_Yaw);
    }
    std::vector<uint32_t> Render(const Vec3d& a_Eye, float a_Yaw)
    {
        CKovoEngine& engine = CKovoEngine::Instance();
        // The right and bottom edges are inclusive, hence the -1 on width and height.
        const geRect rect{0, engine.GetScreenWidth() - 1, 0, engine.GetScreenHeight() - 1};
        geCamera* camera = geCamera_Create(2.0f, &rect);
        Xform look;
        // The rotation is set before the translation, which then places the eye at a_Eye.
        Xform_SetYRotation(&look, a_Yaw);
        Xform_SetTranslation(&look, a_Eye.x, a_Eye.y, a_Eye.z);
        geCamera_SetWorldSpaceXForm(camera, &look);
        // A frame is begun, the world rendered and the frame ended before the picture can be read
        // back; the camera is destroyed each time, so every Render starts from a fresh one.
        EXPECT_TRUE(geEngine_BeginFrame(engine.GetEngine(), camera, 1));
        EXPECT_TRUE(geEngine_RenderWorld(engine.GetEngine(), m_SubLevel->GetEngineWorld(), camera));
        EXPECT_TRUE(geEngine_EndFrame(engine.GetEngine()));
        geCamera_Destroy(&camera);
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        // Reads the picture last shown on screen; the sizes are not used, as tests compare whole
        // vectors.
        EXPECT_TRUE(enginetest::ReadShownPicture(pixels, width, height));
        return pixels;
    }

    CRecordingApplication m_Application;
    CRecordingGame m_Game;
    RealActorParts m_Parts;
    CNaloMainWindow* m_Window = nullptr;
    bool m_Ready = false;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
};

// Eyes: in room A looking at its far wall, in room B looking along +x.
const Vec3d c_InWater = {128.0f, 64.0f, 230.0f};
// Inside room B, which spans x 384 to 640 in c_Rooms.
const Vec3d c_InBoard = {450.0f, 64.0f, 128.0f};
constexpr float c_AlongMinusZ = 0.0f;
// Minus a quarter turn in radians.
constexpr float c_AlongPlusX = -1.5707963f;

// Counts pixels whose low byte exceeds 0xC0, so text drawn brightly on the board shows up against
// the board's own colour.
int Lit(const std::vector<uint32_t>& a_Pixels)
{
    int count = 0;
    for (const uint32_t pixel : a_Pixels)
        count += (pixel & 0xFF) > 0xC0 ? 1 : 0;
    return count;
}

// The summed brightness of a picture: lightmaps darken what the texture holds.
int64_t Brightness(const std::vector<uint32_t>& a_Pixels)
{
    // Sums the three colour bytes of every pixel; only the comparison between two pictures
    // matters.
    int64_t sum = 0;
    for (const uint32_t pixel : a_Pixels)
        sum += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum;
}

// Gives each test a folder in which PutDrivers and RunInChild run.
class KovoTextureAnimatorEngine : public enginetest::EngineFolder
{
};
} // namespace

// The text scroller draws HELLO on the board texture, moving 4 pixels each time, and the probe
// checks the board is given back on exit.
TEST_F(KovoTextureAnimatorEngine, TextScrollerRedrawsEvery100msShiftedByItsStepAndGivesTheTextureBack)
{
    PutDrivers(enginetest::SOFTWARE);
    // The child's result must be 0 for the test to pass; each test needs its own child, since the
    // engine wrapper is made once per run.
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
                  Start start("entity TextureTextScroller NaloName=Banner GroupName=Signs Origin=\"500 64 128\" "
                              "XStep=4 YStep=0 TextureName=board FontName=Arial Text=HELLO Active=1\n");
                  ASSERT_TRUE(start.m_Ready);
                  auto* banner = dynamic_cast<CKovoTextureTextScrollAnimator*>(
                      start.m_SubLevel->FindGameObjectByNaloName("Banner"));
                  ASSERT_NE(banner, nullptr);
                  ASSERT_TRUE(banner->GetFont().IsNotNull());
                  EXPECT_EQ(banner->GetGroupName(), "Signs");
                  int width = 0, height = 0;
                  // Read before the first frame, this is the board as the animator found it, both
                  // for the edge check below and for the comparison on exit.
                  const std::vector<uint32_t> saved = ReadTexture(start.Texture("board"), width, height);
                  ASSERT_EQ(width, 128);
                  ASSERT_EQ(height, 32);
                  EXPECT_EQ(Lit(saved), 0);
                  // Rendered without a frame call, this shows the wall before any text is drawn.
                  const std::vector<uint32_t> blank = start.Render(c_InBoard, c_AlongPlusX);

                  // The first frame draws the text at offset 0; the shown wall brightens.
                  const std::vector<uint32_t> first = start.Frame(0, c_InBoard, c_AlongPlusX);
                  const std::vector<uint32_t> drawn = ReadTexture(start.Texture("board"));
                  // More than 100 pixels are above Lit's threshold once the text is drawn.
                  EXPECT_GT(Lit(drawn), 100);
                  EXPECT_GT(Brightness(first), Brightness(blank));
                  // Nothing changes until 100 ms have passed.
                  std::vector<uint32_t> shown;
                  // Four frames of 20 ms make 80 ms, short of the 100 ms interval, so neither
                  // texture nor picture may change.
                  for (int frame = 0; frame < 4; ++frame)
                      shown = start.Frame(20, c_InBoard, c_AlongPlusX);
                  EXPECT_EQ(ReadTexture(start.Texture("board")), drawn);
                  EXPECT_EQ(shown, first);

                  // Every 100 ms the text sits 4 pixels further left.
                  std::vector<uint32_t> previous = drawn;
                  // One more 20 ms frame brings the time since the last redraw to 100 ms, so each
                  // pass begins with exactly one redraw.
                  for (int action = 1; action <= 3; ++action)
                  {
                      // The picture must differ from the last one, showing the shown wall follows
                      // the texture.
                      const std::vector<uint32_t> moved = start.Frame(20, c_InBoard, c_AlongPlusX);
                      const std::vector<uint32_t> now = ReadTexture(start.Texture("board"));
                      EXPECT_NE(moved, shown) << action;
                      for (int y = 0; y < height; ++y)
                          for (int x = 0; x < width; ++x)
                          {
                              // With the text 4 pixels further left, pixel x takes what pixel x +
                              // 4 held; the last 4 columns have nothing to the right and show the
                              // saved board, so each redraw starts from the saved picture.
                              const uint32_t expected = x + 4 < width ? previous[static_cast<size_t>(y * width + x + 4)]
                                                                      : saved[static_cast<size_t>(y * width + x)];
                              ASSERT_EQ(now[static_cast<size_t>(y * width + x)], expected)
                                  << "action " << action << " at " << x << "," << y;
                          }
                      previous = now;
                      for (int frame = 0; frame < 4; ++frame)
                          shown = start.Frame(20, c_InBoard, c_AlongPlusX);
                      // Again four 20 ms frames leave the texture unchanged between redraws.
                      EXPECT_EQ(ReadTexture(start.Texture("board")), now);
                  }

                  // Leaving the sub-level gives the texture back byte for byte.
                  start.End();
                  // The probe read the board as the sub-level let it go during End; it must equal
                  // the pixels read before the first frame.
                  EXPECT_EQ(g_AtExit["board"], saved);
                  // No errors may have been reported to the application during the whole run.
                  EXPECT_TRUE(start.m_Application.m_Errors.empty());
              }),
              0);
}

// A step cell copies an 8 x 8 red bitmap onto the board through the bitmap scroller, one pixel
// further each time.
TEST_F(KovoTextureAnimatorEngine, BitmapScrollerCellCopiesItsBitmapOverTheSavedTexture)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
                  // Written before Start so the scroller finds clouds.bmp when its entity becomes
                  // an object.
                  enginetest::WriteBitmap(".", "clouds.bmp", 8, 8, 0xFF0000);
                  // Set before Start because the scroller asks for its cell while the entity line
                  // is turned into an object.
                  CKovoTextureBitmapScrollAnimator::SetScrollCellMaker(MakeStepCell);
                  Start start("entity TextureBitmapScroller NaloName=Sign Origin=\"500 64 128\" TargetX=3 TargetY=2 "
                              "XPeriod=1 TextureName=board BitmapName=clouds Active=1\n");
                  ASSERT_TRUE(start.m_Ready);
                  int width = 0, height = 0;
                  const std::vector<uint32_t> saved = ReadTexture(start.Texture("board"), width, height);
                  // The wall before any copy, rendered without a frame call.
                  const std::vector<uint32_t> blank = start.Render(c_InBoard, c_AlongPlusX);

                  // The window lands at the target; each later copy, one pixel
                  // narrower, first puts the saved picture back.
                  for (int action = 0; action < 3; ++action)
                  {
                      // The first action comes with the first frame call; with XPeriod 1 the later
                      // ones need 100 ms each.
                      const std::vector<uint32_t> shown = start.Frame(action == 0 ? 0 : 100, c_InBoard, c_AlongPlusX);
                      EXPECT_NE(shown, blank);
                      const std::vector<uint32_t> now = ReadTexture(start.Texture("board"));
                      for (int y = 0; y < height; ++y)
                          for (int x = 0; x < width; ++x)
                          {
                              // Red covers x from the target 3 up to 3 + 8 - action, and y from 2
                              // to 9; e.g. on action 2 only x 3 to 8 are red and x 9 and 10 show
                              // the saved board again.
                              const bool red = x >= 3 && x < 3 + 8 - action && y >= 2 && y < 10;
                              ASSERT_EQ(now[static_cast<size_t>(y * width + x)],
                                        red ? 0xFF0000u : saved[static_cast<size_t>(y * width + x)])
                                  << "action " << action << " at " << x << "," << y;
                          }
                  }
                  start.End();
                  EXPECT_EQ(g_AtExit["board"], saved);
                  // Clears the maker so no later loading picks up MakeStepCell.
                  CKovoTextureBitmapScrollAnimator::SetScrollCellMaker(nullptr);
              }),
              0);
}

// The liquid waves the water texture only while it is drawn, once more than 200 ms have passed,
// advancing its phases by the time elapsed.
TEST_F(KovoTextureAnimatorEngine, LiquidWavesEvery200msWhileOnScreenAndStopsWhenNot)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
                  // The amplitudes are in pixels and the speeds in radians per second, as the
                  // phase sums below show.
                  Start start("entity EffectLiquid NaloName=Pool Origin=\"128 10 128\" HorizontalAmplitude=3 "
                              "VerticalAmplitude=5 HorizontalSpeed=2 VerticalSpeed=3 TextureName=water Active=1\n");
                  ASSERT_TRUE(start.m_Ready);
                  auto* liquid = dynamic_cast<CKovoEffectLiquid*>(start.m_SubLevel->FindGameObjectByNaloName("Pool"));
                  ASSERT_NE(liquid, nullptr);
                  ASSERT_TRUE(liquid->GetInitialized());
                  geWorld* world = start.m_SubLevel->GetEngineWorld();
                  const std::vector<uint32_t> saved = ReadTexture(start.Texture("water"));
                  // The liquid's saved copy must start from the untouched coordinate picture so
                  // the rotations below can be measured against it.
                  ASSERT_EQ(saved, CoordinatePicture());

                  // The first call comes before any frame was drawn: nothing moves.
                  std::vector<uint32_t> shown = start.Frame(0, c_InWater, c_AlongMinusZ);
                  // After the first frame the water texture counts as visible, but the liquid had
                  // no drawn frame before its call.
                  EXPECT_TRUE(geWorld_BitmapWasVisible(world, start.Texture("water")));
                  EXPECT_EQ(ReadTexture(start.Texture("water")), saved);
                  double horizontal = 0.0, vertical = 0.0;
                  // Calls come when more than 200 ms have passed, here every
                  // 220 ms, and each steps by those 220 ms.
                  for (int call = 1; call <= 2; ++call)
                  {
                      // Ten 20 ms frames reach 200 ms, not more, so picture and phases stay put;
                      // the eleventh brings 220 ms and one call.
                      std::vector<uint32_t> before = shown;
                      for (int frame = 0; frame < 10; ++frame)
                      {
                          shown = start.Frame(20, c_InWater, c_AlongMinusZ);
                          EXPECT_EQ(shown, before) << "call " << call << " frame " << frame;
                      }
                      shown = start.Frame(20, c_InWater, c_AlongMinusZ);
                      EXPECT_NE(shown, before) << call;
                      // Each call advances a phase by its speed times the 220 ms elapsed: 0.44
                      // horizontally and 0.66 vertically per call.
                      horizontal += 0.22 * 2.0;
                      vertical += 0.22 * 3.0;
                      EXPECT_NEAR(liquid->GetLiquid().HorizontalPhase, horizontal, 1e-4);
                      EXPECT_NEAR(liquid->GetLiquid().VerticalPhase, vertical, 1e-4);
                      // Finds for each column and row of the 16 x 16 texture how far it was
                      // rotated from the saved picture.
                      const Rotations rotations = FindRotations(saved, ReadTexture(start.Texture("water")), 16, 16);
                      ASSERT_TRUE(rotations.Found) << call;
                      // Columns follow the vertical wave with amplitude 5, rows the horizontal one
                      // with amplitude 3.
                      EXPECT_TRUE(IsWave(rotations.Columns, vertical, 5));
                      EXPECT_TRUE(IsWave(rotations.Rows, horizontal, 3));
                  }

                  // Looking into the other room, the texture is not drawn and stays as it is.
                  start.Render(c_InBoard, c_AlongPlusX);
                  EXPECT_FALSE(geWorld_BitmapWasVisible(world, start.Texture("water")));
                  const std::vector<uint32_t> still = ReadTexture(start.Texture("water"));
                  // 22 frames make 440 ms, two calls' worth, yet neither texture nor phase may
                  // move.
                  for (int frame = 0; frame < 22; ++frame)
                      start.Frame(20, c_InBoard, c_AlongPlusX);
                  EXPECT_EQ(ReadTexture(start.Texture("water")), still);
                  EXPECT_NEAR(liquid->GetLiquid().VerticalPhase, vertical, 1e-4);

                  // Seen again, it goes on by one call's time.
                  start.Render(c_InWater, c_AlongMinusZ);
                  for (int frame = 0; frame < 11; ++frame)
                      start.Frame(20, c_InWater, c_AlongMinusZ);
                  // Eleven 20 ms frames give exactly one call of 220 ms, however much time passed
                  // while the water was hidden.
                  vertical += 0.22 * 3.0;
                  EXPECT_NEAR(liquid->GetLiquid().VerticalPhase, vertical, 1e-4);
                  EXPECT_NE(ReadTexture(start.Texture("water")), still);

                  start.End();
                  // The water is given back as the coordinate picture read at the start.
                  EXPECT_EQ(g_AtExit["water"], saved);
              }),
              0);
}
