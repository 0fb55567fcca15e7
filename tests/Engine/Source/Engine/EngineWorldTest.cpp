// The engine with worlds: slots and references, re-attachment at the next
// frame, the render pass, gamma for world bitmaps and the world statistics
// lines. A fake world stands in for the world modules.
#include "Bitmap.h"
#include "BitmapList.h"
#include "Camera.h"
#include "EngineTestFixture.h"
#include "EngineWorld.h"

using namespace EngineTest;
using EngineTestDrivers::DriverSetup;

struct geWorld
{
    int Refs = 1;
    int Changed = 0;
    int Attaches = 0;
    int Detaches = 0;
    int LightmapBuilds = 0;
    int LightmapDrops = 0;
    int Renders = 0;
    bool FailDetach = false;
    // World counters copied out by World_GetStatistics; the statistics test expects them printed
    // as Nodes 1/2, Leafs 3/4, Userp 5/6.
    int32_t Stats[6] = {1, 2, 3, 4, 5, 6};
    BitmapList* Bitmaps = BitmapList_Create();
    ~geWorld() { BitmapList_Destroy(Bitmaps); }
};

namespace
{
// Trace counters, zeroed by Trace_ClearStatistics. Because they are shared across tests, the
// statistics test sets them again before use.
int32_t g_Trace[3] = {7, 8, 9};
int g_LightInits = 0;
int g_LightShutdowns = 0;
int g_UserInits = 0;
int g_UserShutdowns = 0;
bool g_FailLightInit = false;
bool g_FailUserInit = false;
// The engine passed to the last World_RenderWorld call, so a test can check that the engine hands
// over itself.
geEngine* g_RenderEngine = nullptr;
} // namespace

int geWorld_AddRef(geWorld* World)
{
    ++World->Refs;
    return 1;
}
void geWorld_Free(geWorld* World)
{
    // Only drops the count: the test owns the world object, so nothing is deleted.
    --World->Refs;
}
int World_GetChangedFlag(const geWorld* World)
{
    return World->Changed;
}
void World_SetChangedFlag(geWorld* World, int Changed)
{
    World->Changed = Changed;
}
BitmapList* World_GetBitmapList(geWorld* World)
{
    return World->Bitmaps;
}
int World_AttachBitmaps(geWorld* World, DriverInterface* Driver, float Gamma)
{
    ++World->Attaches;
    // Attaching goes through the real bitmap list, so the list's bitmaps get driver handles.
    return BitmapList_AttachAll(World->Bitmaps, Driver, Gamma);
}
int World_DetachBitmaps(geWorld* World)
{
    ++World->Detaches;
    // The call is counted even when made to fail, so Detaches counts attempts, not successes.
    return World->FailDetach ? 0 : BitmapList_DetachAll(World->Bitmaps);
}
int Engine_CreateWorldLightmaps(geEngine*, geWorld* World)
{
    ++World->LightmapBuilds;
    return 1;
}
int Engine_DestroyWorldLightmaps(geEngine*, geWorld* World)
{
    ++World->LightmapDrops;
    return 1;
}
int World_RenderWorld(geEngine* Engine, geWorld* World, geCamera* Camera)
{
    g_RenderEngine = Engine;
    ++World->Renders;
    // Publishes the camera for the driver, as the render path needs.
    Camera_PublishForDriver(Camera);
    return 1;
}
void World_GetStatistics(const geWorld* World, int32_t Counters[6])
{
    for (int i = 0; i < 6; ++i)
        Counters[i] = World->Stats[i];
}
void World_ClearStatistics(geWorld* World)
{
    for (int32_t& counter : World->Stats)
        counter = 0;
}
void Trace_GetStatistics(int32_t Counters[3])
{
    for (int i = 0; i < 3; ++i)
        Counters[i] = g_Trace[i];
}
void Trace_ClearStatistics(void)
{
    for (int32_t& counter : g_Trace)
        counter = 0;
}
int Light_EngineInit(geEngine*)
{
    ++g_LightInits;
    return g_FailLightInit ? 0 : 1;
}
void Light_EngineShutdown(geEngine*)
{
    ++g_LightShutdowns;
}
void Light_SetupLightmap(DRV_LightmapRequest*, int32_t*)
{
}
int User_EngineInit(geEngine*)
{
    ++g_UserInits;
    return g_FailUserInit ? 0 : 1;
}
void User_EngineShutdown(geEngine*)
{
    ++g_UserShutdowns;
}
int User_FillRect(geEngine*, const geRect* Rect, const geRGBA*)
{
    // Succeeds only for a rectangle whose right edge is 9, so a result of 1 shows the engine
    // passed the caller's rectangle through.
    return Rect != nullptr && Rect->Right == 9;
}

namespace
{
class EngineWorlds : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // A 640x480 camera, matching the first mode of the default setup.
        const geRect rect{0, 639, 0, 479};
        m_Camera = geCamera_Create(2.0f, &rect);
    }
    void TearDown() override
    {
        geCamera_Destroy(&m_Camera);
        Fixture::TearDown();
    }
    geCamera* m_Camera = nullptr;
};

TEST_F(EngineWorlds, TheModulesStartAndEndWithTheEngine)
{
    // These counters are globals shared by all tests, so each test resets them first.
    g_LightInits = g_LightShutdowns = g_UserInits = g_UserShutdowns = 0;
    ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(g_LightInits, 1);
    EXPECT_EQ(g_UserInits, 1);
    const geRect rect{0, 9, 0, 9};
    const geRGBA colour{1, 2, 3, 4};
    EXPECT_EQ(geEngine_FillRect(m_Engine, &rect, &colour), 1);
    geEngine_Free(m_Engine);
    m_Engine = nullptr;
    EXPECT_EQ(g_LightShutdowns, 1);
    EXPECT_EQ(g_UserShutdowns, 1);
}

TEST_F(EngineWorlds, AModuleThatCannotStartFailsTheCreationCleanly)
{
    EngineTestDrivers::Install(1, DriverSetup{});
    g_LightInits = g_LightShutdowns = g_UserInits = g_UserShutdowns = 0;
    g_FailLightInit = true;
    ErrorLog_Clear();
    // With the light module failing, creation must fail, log an error and never reach the user
    // module.
    EXPECT_EQ(Create(), nullptr);
    EXPECT_GT(ErrorLog_Count(), 0);
    EXPECT_EQ(g_UserInits, 0);
    g_FailLightInit = false;
    g_FailUserInit = true;
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(g_LightShutdowns, 1); // the light module that started is ended again
    EXPECT_EQ(g_UserShutdowns, 0);
    g_FailUserInit = false;
    ASSERT_NE(Create(), nullptr); // nothing of the failed tries is left behind
    EXPECT_EQ(DriverNames().size(), 1u);
}

TEST_F(EngineWorlds, AWorldAddedTwiceNeedsTwoRemovals)
{
    ASSERT_TRUE(StartWith(DriverSetup{}));
    geWorld world;
    ASSERT_EQ(geEngine_AddWorld(m_Engine, &world), 1);
    // One add takes one reference (1 to 2) and marks the world changed, so the next frame attaches
    // it.
    EXPECT_EQ(world.Refs, 2);
    EXPECT_EQ(world.Changed, 1);
    ASSERT_EQ(geEngine_AddWorld(m_Engine, &world), 1);
    EXPECT_EQ(world.Refs, 2); // one reference per slot
    EXPECT_EQ(m_Engine->NumWorldsInUse, 1);
    // The first removal only frees the duplicate slot: the reference stays and no detach happens.
    EXPECT_EQ(geEngine_RemoveWorld(m_Engine, &world), 1);
    EXPECT_EQ(world.Refs, 2);
    EXPECT_EQ(m_Engine->NumWorldsInUse, 1);
    EXPECT_EQ(geEngine_RemoveWorld(m_Engine, &world), 1);
    // The second removal frees the last slot, drops the reference and detaches once.
    EXPECT_EQ(world.Refs, 1);
    EXPECT_EQ(world.Detaches, 1);
    EXPECT_EQ(m_Engine->NumWorldsInUse, 0);
    // A world that is in no slot cannot be removed.
    EXPECT_EQ(geEngine_RemoveWorld(m_Engine, &world), 0);
}

TEST_F(EngineWorlds, EightSlotsAtMost)
{
    ASSERT_NE(Create(), nullptr);
    geWorld worlds[9];
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(geEngine_AddWorld(m_Engine, &worlds[i]), 1);
    ErrorLog_Clear();
    // A ninth world is refused with exactly one error entry and no reference taken.
    EXPECT_EQ(geEngine_AddWorld(m_Engine, &worlds[8]), 0);
    EXPECT_EQ(ErrorLog_Count(), 1);
    EXPECT_EQ(worlds[8].Refs, 1);
    // Freeing the engine drops every world's reference.
    geEngine_Free(m_Engine);
    m_Engine = nullptr;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(worlds[i].Refs, 1);
}

TEST_F(EngineWorlds, ChangedWorldsAreReattachedAtTheNextFrame)
{
    ASSERT_TRUE(StartWith(DriverSetup{}));
    geWorld world;
    geBitmap* texture = geBitmap_CreateFromInfo(8, 8, 1, GE_PIXELFORMAT_16BIT_565_RGB);
    geBitmap_SetDriverFlags(texture, DRV_TEXTURE_3D);
    BitmapList_Add(world.Bitmaps, texture);
    ASSERT_EQ(geEngine_AddWorld(m_Engine, &world), 1);
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, m_Camera, 1), 1);
    // BeginFrame attaches the changed world, builds its lightmaps and clears its flag, which gives
    // the 3D bitmap a driver handle.
    EXPECT_EQ(world.Attaches, 1);
    EXPECT_EQ(world.LightmapBuilds, 1);
    EXPECT_EQ(world.Changed, 0);
    EXPECT_NE(geBitmap_GetDriverHandle(texture), nullptr);
    ASSERT_EQ(geEngine_RenderWorld(m_Engine, &world, m_Camera), 1);
    EXPECT_EQ(world.Renders, 1);
    EXPECT_EQ(g_RenderEngine, m_Engine);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);

    // A world that changed on its own brings a full re-attach.
    world.Changed = 1;
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, m_Camera, 1), 1);
    EXPECT_EQ(world.Detaches, 2); // the first frame's reset detached too
    // Lightmaps are dropped alongside each detach, so the two counts move together.
    EXPECT_EQ(world.LightmapDrops, 2);
    EXPECT_EQ(world.Attaches, 2);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);

    // A new driver marks the world changed; gamma reaches its bitmaps.
    Driver* d = DriverOf(1);
    ASSERT_EQ(geEngine_SetDriverAndMode(m_Engine, d, Driver_GetNextMode(d, nullptr)), 1);
    // Setting the driver and mode again flags every added world for re-attachment.
    EXPECT_EQ(world.Changed, 1);
    EXPECT_EQ(geEngine_SetGamma(m_Engine, 2.0f), 1);
    EXPECT_FLOAT_EQ(geBitmap_GetGamma(texture), 2.0f);

    // A detach that fails keeps the world in its slot.
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, m_Camera, 1), 1);
    world.FailDetach = true;
    // Mid-frame, a removal whose detach fails returns 0 and leaves the slot count unchanged.
    EXPECT_EQ(geEngine_RemoveWorld(m_Engine, &world), 0);
    EXPECT_EQ(m_Engine->NumWorldsInUse, 1);
    world.FailDetach = false;
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
    // After the frame ends and detaching works again, the same removal succeeds.
    EXPECT_EQ(geEngine_RemoveWorld(m_Engine, &world), 1);
    geBitmap_Destroy(&texture);
}

TEST_F(EngineWorlds, WorldStatisticsLinesAreQueuedAndTheCountersCleared)
{
    DriverSetup s;
    // The driver reports 20972 * 2 bytes of cache; the expected cache line below shows 2 for this
    // figure.
    s.CacheBytes = 20972 * 2;
    ASSERT_TRUE(StartWith(s));
    geWorld world;
    g_Trace[0] = 7;
    g_Trace[1] = 8;
    g_Trace[2] = 9;
    ASSERT_EQ(geEngine_AddWorld(m_Engine, &world), 1);
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, m_Camera, 1), 1);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
    ASSERT_EQ(m_Engine->NumPrinted, 8); // no cache counters
    EXPECT_STREQ(m_Engine->Printed[5].Text, "Nodes:   1/  2, Leafs:   3/  4, Userp:   5/  6");
    // The lines are 14 pixels apart: 184, 198, 212.
    EXPECT_EQ(m_Engine->Printed[5].Y, 184);
    EXPECT_STREQ(m_Engine->Printed[6].Text, "Cast:   7/  8, GetC:   9");
    EXPECT_EQ(m_Engine->Printed[6].Y, 198);
    EXPECT_STREQ(m_Engine->Printed[7].Text, "Texture cache used:    2");
    EXPECT_EQ(m_Engine->Printed[7].Y, 212);
    // Ending the frame clears both the world counters and the trace counters after printing them.
    for (int32_t counter : world.Stats)
        EXPECT_EQ(counter, 0);
    for (int32_t counter : g_Trace)
        EXPECT_EQ(counter, 0);
    EXPECT_EQ(geEngine_RemoveWorld(m_Engine, &world), 1);
}

TEST_F(EngineWorlds, AModeOfAnySizeSkipsTheSizeCheck)
{
    DriverSetup s;
    // The only mode is -1 by -1; the test expects a 2000x1500 camera to render under it.
    s.Modes = {{"Window", -1, -1}};
    ASSERT_TRUE(StartWith(s));
    geWorld world;
    const geRect big{0, 1999, 0, 1499};
    geCamera* large = geCamera_Create(2.0f, &big);
    // The world was never added here, yet rendering it still returns 1.
    EXPECT_EQ(geEngine_RenderWorld(m_Engine, &world, large), 1);
    geCamera_Destroy(&large);
}
} // namespace
