// Engine creation, driver probing and listing, driver start and failure,
// gamma, fog and the render flag word.
#include "Camera.h"
#include "EngineTestFixture.h"
#include "EngineWorld.h"
#include "Bitmap.h"
#include "RecordingDriver.h"

#include <cstring>

using namespace EngineTest;
using EngineTestDrivers::Install;
using EngineTestDrivers::LogOf;
using EngineTestDrivers::DriverSetup;

namespace
{
using Probe = std::array<int, 3>;

// Leaves every field at its default except a single device name. Formats stay empty, so Install
// fills in the default formats.
DriverSetup Named(const char* a_Device)
{
    DriverSetup s;
    s.Devices = {a_Device};
    return s;
}

// Distinct device names for entries 0 to 3 let DriverNames show which libraries ended up listed.
void InstallAllFour()
{
    Install(0, Named("Glide device"));
    Install(1, Named("Soft device"));
    Install(2, Named("D3D device"));
    Install(3, Named("D3D RGB device"));
}

class EngineCreate : public Fixture
{
};

// 65539 is 0x10003. Versions that differ only in the low half (65538, 65540) log an entry naming
// that low half against 3, as in "2 - 3". Those whose high half differs (131075 = 0x20003, and 3)
// log an entry without that text.
TEST_F(EngineCreate, AcceptsOnlyVersion65539)
{
    struct Case
    {
        uint32_t Version;
        const char* Extra; // expected extra text, or null for none
    };
    const Case cases[] = {{65538, "2 - 3"}, {65540, "4 - 3"}, {131075, nullptr}, {3, nullptr}};
    for (const Case& c : cases)
    {
        ErrorLog_Clear();
        EXPECT_EQ(geEngine_Create(nullptr, "App", ".", c.Version), nullptr) << c.Version;
        // Each refused version adds exactly one log entry and returns a null engine.
        ASSERT_EQ(ErrorLog_Count(), 1) << c.Version;
        EXPECT_EQ(AnyErrorContains(" - "), c.Extra != nullptr) << c.Version;
        if (c.Extra != nullptr)
        {
            EXPECT_TRUE(AnyErrorContains(c.Extra)) << c.Version;
        }
    }
    // A refused creation never reaches probing, so no triple is recorded across all four cases.
    EXPECT_TRUE(Probes().empty());
    // Creating with no driver library installed still succeeds and simply lists no drivers.
    ASSERT_NE(Create(), nullptr); // no driver library at all is no failure
    EXPECT_EQ(DriverSystem_GetNextDriver(m_Engine, nullptr), nullptr);
}

TEST_F(EngineCreate, FreshEngineState)
{
    ASSERT_NE(Create(), nullptr);
    // The driver system handle handed out is the engine pointer itself.
    EXPECT_EQ(geEngine_GetDriverSystem(m_Engine), m_Engine);
    float gamma = 0.0f;
    EXPECT_EQ(geEngine_GetGamma(m_Engine, &gamma), 1);
    EXPECT_FLOAT_EQ(gamma, 1.0f);
    EXPECT_EQ(m_Engine->DisplayFrameStats, 1);
    EXPECT_EQ(m_Engine->Changed, 1);
    EXPECT_STREQ(m_Engine->AppName, "Test application");
    EXPECT_STREQ(m_Engine->DriverDirectory, "drivers");
    EXPECT_NE(m_Engine->FontBitmap, nullptr);
    // Worked values: i = 3 gives 195 + 50 = 245, and i = 4 gives 260 % 200 + 50 = 110. Every entry
    // therefore lies in 50..249, and no entry starts rising.
    for (int i = 0; i < ENGINE_WAVE_COUNT; ++i)
    {
        EXPECT_EQ(m_Engine->WaveTable.Values[i], (65 * i) % 200 + 50);
        EXPECT_EQ(m_Engine->WaveTable.Rising[i], 0);
    }
    // No driver: the frame cannot run, the engine does not stop.
    EXPECT_EQ(geEngine_BeginFrame(m_Engine, nullptr, 1), 0);
    // Frame calls report failure without a driver. Activate, notify and shutdown still return 1,
    // and freeing a null engine is accepted.
    EXPECT_EQ(geEngine_EndFrame(m_Engine), 0);
    EXPECT_EQ(geEngine_Activate(m_Engine, 1), 1);
    EXPECT_EQ(geEngine_NotifyDriver(m_Engine), 1);
    EXPECT_EQ(Engine_ShutdownDriver(m_Engine), 1);
    geEngine_Free(nullptr);
}

class DriverProbe : public Fixture
{
};

// Glide and Soft both probe successfully. Entries 2 and 3 are then never probed or hooked, which
// is why they have no triples and a hook count of 0. The error log still names both D3D files.
TEST_F(DriverProbe, GlideSuccessSkipsTheD3DLibraries)
{
    InstallAllFour();
    ASSERT_NE(Create(), nullptr);
    const std::vector<Probe> expected{{1, 0, 99}, {0, 0, 1}, {1, 1, 99}, {0, 1, 1}};
    EXPECT_EQ(Probes(), expected);
    EXPECT_EQ(LogOf(2).Hooks, 0);
    EXPECT_EQ(LogOf(3).Hooks, 0);
    EXPECT_TRUE(AnyErrorContains("D3DDrv.dll"));
    EXPECT_TRUE(AnyErrorContains("D3DDrvRGB.dll"));
    EXPECT_EQ(DriverNames(), (std::vector<std::string>{"Glide device", "Soft device"}));
    // Probing hooks each library only to list it and starts none of them, so no driver interface
    // remains attached.
    EXPECT_EQ(m_Engine->DriverInfo, nullptr); // nothing stays loaded after probing
    EXPECT_EQ(LogOf(0).Count("Start"), 0);
}

TEST_F(DriverProbe, DisabledOrFailingGlideLetsD3DBeProbed)
{
    InstallAllFour();
    // The first disable changes the state and returns 1. The repeated disable changes nothing and
    // returns 0.
    EXPECT_EQ(DriverSystem_EnableDriver(0, 0), 1);
    EXPECT_EQ(DriverSystem_EnableDriver(0, 0), 0);
    EXPECT_FALSE(DriverSystem_IsDriverEnabled(0));
    ASSERT_NE(Create(), nullptr);
    // A disabled entry is skipped entirely: no triple and no hook. Because Glide did not succeed,
    // both D3D entries are probed.
    std::vector<Probe> expected{{1, 1, 99}, {0, 1, 1}, {1, 2, 99}, {0, 2, 1}, {1, 3, 99}, {0, 3, 1}};
    EXPECT_EQ(Probes(), expected);
    EXPECT_EQ(LogOf(0).Hooks, 0);
    EXPECT_EQ(DriverNames(),
              (std::vector<std::string>{"Soft device", "D3D device", "D3D RGB device"}));
    geEngine_Free(m_Engine);
    m_Engine = nullptr;

    // Glide enabled but reporting version 100/2.
    DriverSystem_EnableDriver(0, 1);
    // SetupOf edits the installed setup in place, so the changed minor version takes effect at the
    // next DriverHook call.
    EngineTestDrivers::SetupOf(0).Minor = 2;
    Probes().clear();
    ASSERT_NE(Create(), nullptr);
    // Glide is now probed, but its version check fails and closes with 0. That failure again lets
    // entries 2 and 3 be probed.
    expected = {{1, 0, 99}, {0, 0, 0}, {1, 1, 99}, {0, 1, 1},
                {1, 2, 99}, {0, 2, 1}, {1, 3, 99}, {0, 3, 1}};
    EXPECT_EQ(Probes(), expected);
    EXPECT_EQ(DriverNames(),
              (std::vector<std::string>{"Soft device", "D3D device", "D3D RGB device"}));
}

TEST_F(DriverProbe, BrokenLibrariesAreReportedAndNotListed)
{
    struct Case
    {
        const char* What;
        void (*Break)(DriverSetup&);
    };
    // Each case breaks only entry 1 in a different way. The first case installs nothing at all.
    const Case cases[] = {
        {"missing library", nullptr},
        {"no DriverHook", [](DriverSetup& s) { s.HasHook = false; }},
        {"DriverHook fails", [](DriverSetup& s) { s.HookFails = true; }},
        {"version 100/2", [](DriverSetup& s) { s.Minor = 2; }},
        {"version 99/3", [](DriverSetup& s) { s.Major = 99; }},
        {"device listing fails", [](DriverSetup& s) { s.Modes.assign(32, {"m", 1, 1}); }},
    };
    for (const Case& c : cases)
    {
        // UninstallAll resets every instance, so the previous case's library is unregistered
        // before this case installs its own.
        EngineTestDrivers::UninstallAll();
        Probes().clear();
        ErrorLog_Clear();
        if (c.Break != nullptr)
        {
            DriverSetup s = Named("Broken");
            c.Break(s);
            Install(1, s);
        }
        ASSERT_NE(Create(), nullptr) << c.What;
        // In every case all four probes close with 0 and nothing is listed. The error log still
        // names SoftDrv.dll, even when the library is missing.
        const std::vector<Probe> expected{{1, 0, 99}, {0, 0, 0}, {1, 1, 99}, {0, 1, 0},
                                          {1, 2, 99}, {0, 2, 0}, {1, 3, 99}, {0, 3, 0}};
        EXPECT_EQ(Probes(), expected) << c.What;
        EXPECT_TRUE(DriverNames().empty()) << c.What;
        EXPECT_TRUE(AnyErrorContains("SoftDrv.dll")) << c.What;
        geEngine_Free(m_Engine);
        m_Engine = nullptr;
    }
}

TEST_F(DriverProbe, DeviceAndModeLimits)
{
    DriverSetup s;
    // The 32nd mode is refused; a driver that ignores the refusal keeps its device.
    s.Modes = {{std::string(512, 'x'), 1, 1}, {"640x480", 640, 480}}; // the first is too long
    for (int i = 0; i < 31; ++i)
        s.Modes.push_back({"Mode " + std::to_string(i), 100 + i, 100});
    // With the refusal not reported, the mode listing returns success, so the device survives with
    // its 31 modes.
    s.ModeListReportsRefusal = false;
    Install(1, s);
    // Twelve devices: the twelfth is refused and stops the listing of that library.
    DriverSetup many;
    many.Devices.clear();
    for (int i = 0; i < 12; ++i)
        many.Devices.push_back("Device " + std::to_string(i));
    // The list becomes "Device 0", the 600-character name, then "Device 1" to "Device 11". That is
    // 13 names, and the long one is passed over.
    many.Devices.insert(many.Devices.begin() + 1, std::string(600, 'y')); // passed over
    Install(2, many);
    ASSERT_NE(Create(), nullptr);

    Driver* soft = DriverOf(1);
    ASSERT_NE(soft, nullptr);
    int modes = 0;
    for (DriverMode* m = Driver_GetNextMode(soft, nullptr); m != nullptr; m = Driver_GetNextMode(soft, m))
        ++modes;
    EXPECT_EQ(modes, 31);
    const char* name = nullptr;
    DriverMode* first = Driver_GetNextMode(soft, nullptr);
    EXPECT_EQ(DriverMode_GetName(first, &name), 1);
    EXPECT_STREQ(name, "640x480");

    // One soft device plus ten of the twelve fills the eleven places.
    EXPECT_EQ(DriverNames().size(), 11u);
    EXPECT_EQ(DriverNames()[1], "Device 0");
    EXPECT_EQ(DriverNames()[10], "Device 9");
    // Entry 2's probe closes with 0 because its listing was cut short, yet its ten devices stay
    // listed. Entries 0 and 3 are not installed.
    const std::vector<Probe> expected{{1, 0, 99}, {0, 0, 0}, {1, 1, 99}, {0, 1, 1},
                                      {1, 2, 99}, {0, 2, 0}, {1, 3, 99}, {0, 3, 0}};
    EXPECT_EQ(Probes(), expected);
}

TEST_F(DriverProbe, ModeListingThatReportsTheRefusalLosesTheDevice)
{
    DriverSetup s;
    // Here the refusal of the 32nd mode is reported, which makes the mode listing fail and drops
    // the device.
    s.Modes.assign(32, {"m", 1, 1});
    s.ModeListReportsRefusal = true;
    Install(1, s);
    ASSERT_NE(Create(), nullptr);
    EXPECT_TRUE(DriverNames().empty());
}

TEST_F(DriverProbe, DriverAndModeRecords)
{
    DriverSetup s = Named("Soft device");
    // Mode sizes are kept exactly as the driver reports them, including -1 for the window mode.
    s.Modes = {{"Window", -1, -1}, {"320x200", 320, 200}};
    Install(1, s);
    ASSERT_NE(Create(), nullptr);
    Driver* d = DriverSystem_GetNextDriver(m_Engine, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(DriverSystem_GetNextDriver(m_Engine, d), nullptr);
    const char* text = nullptr;
    EXPECT_EQ(Driver_GetFileName(d, &text), 1);
    EXPECT_STREQ(text, "SoftDrv.dll");
    EXPECT_EQ(Driver_GetTableIndex(d), 1);
    // The table-index lookup matches the file name without regard to case. An unknown name gives
    // -1. The name is then restored so the record matches its table entry again.
    std::strcpy(d->FileName, "sOFTdRV.DLL");
    EXPECT_EQ(Driver_GetTableIndex(d), 1);
    std::strcpy(d->FileName, "Other.dll");
    EXPECT_EQ(Driver_GetTableIndex(d), -1);
    std::strcpy(d->FileName, "SoftDrv.dll");

    DriverMode* m = Driver_GetNextMode(d, nullptr);
    int32_t w = 0, h = 0;
    EXPECT_EQ(DriverMode_GetSize(m, &w, &h), 1);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    m = Driver_GetNextMode(d, m);
    DriverMode_GetSize(m, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(Driver_GetNextMode(d, m), nullptr);
    // Index 4 lies past the table, so it has no name, and an out-of-range index is never reported
    // as enabled.
    EXPECT_EQ(DriverSystem_GetTableName(4), nullptr);
    EXPECT_FALSE(DriverSystem_IsDriverEnabled(7));
}

class DriverStart : public Fixture
{
};

TEST_F(DriverStart, FillsTheStartRecordAndHooksTheEngineIn)
{
    DriverSetup s = Named("Soft device");
    // The start record carries the ids that the listings handed out, which start at 1, together
    // with the chosen device and mode names and sizes.
    ASSERT_TRUE(StartWith(s));
    const EngineTestDrivers::Log& log = LogOf(1);
    EXPECT_STREQ(log.StartInfo.AppName, "Test application");
    EXPECT_EQ(log.StartInfo.DriverId, 1);
    EXPECT_STREQ(log.StartInfo.DriverName, "Soft device");
    EXPECT_EQ(log.StartInfo.ModeId, 1);
    EXPECT_STREQ(log.StartInfo.ModeName, "640x480");
    EXPECT_EQ(log.StartInfo.Width, 640);
    EXPECT_EQ(log.StartInfo.Height, 480);
    EXPECT_EQ(log.StartInfo.Window, reinterpret_cast<void*>(0x1234));

    DriverInterface* record = EngineTestDrivers::RecordOf(1);
    EXPECT_EQ(m_Engine->DriverInfo, record);
    // Hook leaves SetupLightmap and DrawingRecord null. Seeing the engine's own functions here
    // shows that the engine fills them in after hooking.
    EXPECT_EQ(record->SetupLightmap, &Light_SetupLightmap);
    EXPECT_EQ(record->DrawingRecord, Engine_GetDrawingRecord());
    EXPECT_EQ(m_Engine->DriverActive, 1);
    // Stored fog (all zero) reaches the new driver.
    ASSERT_FALSE(log.Fogs.empty());
    EXPECT_EQ(log.Fogs.back().Enable, 0);
    EXPECT_EQ(log.Fogs.back().End, 0.0f);
}

TEST_F(DriverStart, ChoosesATextureFormatPerUse)
{
    DriverSetup s;
    // A use prefers a format whose flags equal its flag over an earlier one whose flags only
    // contain it. For example, the lightmap use takes 24BIT_BGR over the earlier 24BIT_RGB, and
    // the 3D use takes 565 over the earlier 3D|WORLD 555.
    s.Formats = {
        {GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_2D | DRV_TEXTURE_COLORKEY}, // screen (contains)
        {GE_PIXELFORMAT_16BIT_555_RGB, DRV_TEXTURE_3D | DRV_TEXTURE_WORLD},   // world (contains)
        {GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_3D},                       // 3D (equal)
        {GE_PIXELFORMAT_32BIT_ARGB, DRV_TEXTURE_3D | DRV_TEXTURE_COLORKEY},   // 3D alpha
        {GE_PIXELFORMAT_24BIT_RGB, DRV_TEXTURE_LIGHTMAP | DRV_TEXTURE_3D},    // lightmap (contains)
        {GE_PIXELFORMAT_24BIT_BGR, DRV_TEXTURE_LIGHTMAP},                     // lightmap (equal)
    };
    ASSERT_TRUE(StartWith(s));
    const Engine_TextureFormat* f = m_Engine->TextureFormats;
    ASSERT_TRUE(f[ENGINE_TEXTURE_WORLD].Valid);
    EXPECT_EQ(f[ENGINE_TEXTURE_WORLD].Format.PixelFormat, GE_PIXELFORMAT_16BIT_555_RGB);
    ASSERT_TRUE(f[ENGINE_TEXTURE_LIGHTMAP].Valid);
    EXPECT_EQ(f[ENGINE_TEXTURE_LIGHTMAP].Format.PixelFormat, GE_PIXELFORMAT_24BIT_BGR);
    ASSERT_TRUE(f[ENGINE_TEXTURE_3D].Valid);
    EXPECT_EQ(f[ENGINE_TEXTURE_3D].Format.PixelFormat, GE_PIXELFORMAT_16BIT_565_RGB);
    ASSERT_TRUE(f[ENGINE_TEXTURE_3D_ALPHA].Valid);
    EXPECT_EQ(f[ENGINE_TEXTURE_3D_ALPHA].Format.PixelFormat, GE_PIXELFORMAT_32BIT_ARGB);
    ASSERT_TRUE(f[ENGINE_TEXTURE_SCREEN].Valid);
    EXPECT_EQ(f[ENGINE_TEXTURE_SCREEN].Format.PixelFormat, GE_PIXELFORMAT_16BIT_565_RGB);
    // No listed format carries the palette or alpha flag, so those uses stay invalid.
    EXPECT_FALSE(f[ENGINE_TEXTURE_PALETTE].Valid);
    EXPECT_FALSE(f[ENGINE_TEXTURE_ALPHA].Valid);

    // Textures of a use in its format; a use without a format gives none.
    DRV_Texture* lightmap = Engine_CreateTexture(m_Engine, 16, 8, 1, ENGINE_TEXTURE_LIGHTMAP);
    ASSERT_NE(lightmap, nullptr);
    // The texture is created through the recording driver, which keeps the format it was given.
    EXPECT_EQ(RecordingDriver::Find(lightmap)->Format.PixelFormat, GE_PIXELFORMAT_24BIT_BGR);
    // A use without a valid format yields a null texture rather than falling back to another
    // format.
    EXPECT_EQ(Engine_CreateTexture(m_Engine, 16, 8, 1, ENGINE_TEXTURE_ALPHA), nullptr);
}

TEST_F(DriverStart, PalettizedAndSeparateAlphaFormatsGetTheirCompanions)
{
    DriverSetup s;
    s.Formats = {
        {GE_PIXELFORMAT_8BIT, DRV_TEXTURE_LIGHTMAP},
        {GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_PALETTE},
        {GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_3D | DRV_TEXTURE_SEPARATE_ALPHA},
        {GE_PIXELFORMAT_8BIT_GRAY, DRV_TEXTURE_ALPHA},
    };
    ASSERT_TRUE(StartWith(s));
    DRV_Texture* lightmap = Engine_CreateTexture(m_Engine, 8, 8, 1, ENGINE_TEXTURE_LIGHTMAP);
    ASSERT_NE(lightmap, nullptr);
    // An 8-bit lightmap gets a palette companion of 256 by 1 in the palette format.
    RecordingDriver::Texture* palette = RecordingDriver::Find(RecordingDriver::Find(lightmap)->Palette);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->Width, 256);
    EXPECT_EQ(palette->Height, 1);
    DRV_Texture* texture = Engine_CreateTexture(m_Engine, 32, 16, 2, ENGINE_TEXTURE_3D);
    ASSERT_NE(texture, nullptr);
    RecordingDriver::Texture* alpha = RecordingDriver::Find(RecordingDriver::Find(texture)->Alpha);
    ASSERT_NE(alpha, nullptr);
    // A format with DRV_TEXTURE_SEPARATE_ALPHA gets an alpha companion with the same number of
    // levels, in the alpha use's format.
    EXPECT_EQ(alpha->Levels, 2);
    EXPECT_EQ(alpha->Format.PixelFormat, GE_PIXELFORMAT_8BIT_GRAY);

    // A companion that cannot be made takes the texture with it.
    const int live = RecordingDriver::LiveTextures();
    // With the alpha format marked invalid, the companion cannot be made. The unchanged live count
    // shows that the main texture was destroyed as well.
    m_Engine->TextureFormats[ENGINE_TEXTURE_ALPHA].Valid = 0;
    EXPECT_EQ(Engine_CreateTexture(m_Engine, 32, 16, 1, ENGINE_TEXTURE_3D), nullptr);
    EXPECT_EQ(RecordingDriver::LiveTextures(), live);
}

TEST_F(DriverStart, FailingDriversAreReportedCleanly)
{
    struct Case
    {
        const char* What;
        void (*Break)(DriverSetup&);
        int Errors; // entries at least
    };
    const Case cases[] = {
        {"start fails", [](DriverSetup& s) { s.StartFails = true; }, 2},
        {"wrong version", [](DriverSetup& s) { s.Minor = 4; }, 1},
        {"no DriverHook", [](DriverSetup& s) { s.HasHook = false; }, 1},
        {"DriverHook fails", [](DriverSetup& s) { s.HookFails = true; }, 1},
        {"no texture creation", [](DriverSetup& s) { s.NoCreateTexture = true; }, 1},
    };
    for (const Case& c : cases)
    {
        Install(1, Named("Soft device"));
        ASSERT_NE(Create(), nullptr) << c.What;
        Driver* d = DriverOf(1);
        ASSERT_NE(d, nullptr);
        // Each break is applied after Create, so probing succeeds and only the start attempt meets
        // it. The "wrong version" case therefore shows that the version is checked again at start.
        c.Break(EngineTestDrivers::SetupOf(1)); // breaks after the probe
        ErrorLog_Clear();
        EXPECT_EQ(geEngine_SetDriverAndMode(m_Engine, d, Driver_GetNextMode(d, nullptr)), 0) << c.What;
        EXPECT_GE(ErrorLog_Count(), c.Errors) << c.What;
        // After a failed start, neither the interface nor the library remains attached, so frames
        // are refused.
        EXPECT_EQ(m_Engine->DriverInfo, nullptr) << c.What;
        EXPECT_EQ(m_Engine->DriverLibrary, nullptr) << c.What;
        EXPECT_EQ(geEngine_BeginFrame(m_Engine, nullptr, 1), 0) << c.What;

        // The same driver, mended, starts afterwards.
        EngineTestDrivers::SetupOf(1) = Named("Soft device");
        // Assigning the setup through SetupOf skips Install's default filling. Without this line
        // the formats would stay empty.
        EngineTestDrivers::SetupOf(1).Formats = EngineTestDrivers::DefaultFormats();
        EXPECT_EQ(geEngine_SetDriverAndMode(m_Engine, d, Driver_GetNextMode(d, nullptr)), 1) << c.What;
        geEngine_Free(m_Engine);
        m_Engine = nullptr;
        EngineTestDrivers::UninstallAll();
    }

    // A library gone since probing.
    Install(1, Named("Soft device"));
    ASSERT_NE(Create(), nullptr);
    Driver* d = DriverOf(1);
    // Unregistering after probing makes the library unloadable at start. The failure is logged
    // under the table's file name.
    EngineTestDrivers::UninstallAll();
    EXPECT_EQ(geEngine_SetDriverAndMode(m_Engine, d, Driver_GetNextMode(d, nullptr)), 0);
    EXPECT_TRUE(AnyErrorContains("SoftDrv.dll"));
    // A null driver and mode are refused with 0.
    EXPECT_EQ(geEngine_SetDriverAndMode(m_Engine, nullptr, nullptr), 0);
}

TEST_F(DriverStart, ASecondDriverReplacesTheFirst)
{
    Install(0, Named("Glide device"));
    Install(1, Named("Soft device"));
    ASSERT_NE(Create(), nullptr);
    Driver* glide = DriverOf(0);
    Driver* soft = DriverOf(1);
    ASSERT_EQ(geEngine_SetDriverAndMode(m_Engine, glide, Driver_GetNextMode(glide, nullptr)), 1);
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, nullptr, 1), 1);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
    EXPECT_NE(geBitmap_GetDriverHandle(m_Engine->FontBitmap), nullptr);

    ASSERT_EQ(geEngine_SetDriverAndMode(m_Engine, soft, Driver_GetNextMode(soft, nullptr)), 1);
    // Switching drivers shuts the first one down once. Its Reset count of 2 comes from the first
    // frame and from the shutdown.
    EXPECT_EQ(LogOf(0).Count("Shutdown"), 1);
    EXPECT_EQ(LogOf(0).Count("Reset"), 2); // the first frame's and the shutdown's
    // The font bitmap's driver handle is dropped with the old driver, and Changed is raised so the
    // new driver gets fresh resources.
    EXPECT_EQ(geBitmap_GetDriverHandle(m_Engine->FontBitmap), nullptr);
    EXPECT_EQ(m_Engine->DriverInfo, EngineTestDrivers::RecordOf(1));
    EXPECT_EQ(m_Engine->Changed, 1);
    EXPECT_EQ(Engine_ShutdownDriver(m_Engine), 1);
    EXPECT_EQ(LogOf(1).Count("Shutdown"), 1);
    EXPECT_EQ(m_Engine->DriverInfo, nullptr);
}

TEST_F(DriverStart, OperationsPassedToTheRunningDriver)
{
    ASSERT_TRUE(StartWith(Named("Soft device")));
    RecordingDriver::ClearCalls();
    EXPECT_EQ(geEngine_Activate(m_Engine, 0), 1);
    EXPECT_EQ(geEngine_ScreenShot(m_Engine, "shot.bmp"), 1);
    EXPECT_EQ(geEngine_NotifyDriver(m_Engine), 1);
    EXPECT_EQ(RecordingDriver::Calls(),
              (std::vector<std::string>{"SetActive", "ScreenShot", "Notify"}));
    geEngine_SetDriverStateWord(m_Engine, DRV_CAPS_NO_TRANSPARENCY);
    EXPECT_EQ(geEngine_GetDriverStateWord(m_Engine), DRV_CAPS_NO_TRANSPARENCY);
    // The state word is written into the second capability word, which Hook points into the
    // instance's Caps array. The first word, set from Caps0, is left at 0.
    EXPECT_EQ(EngineTestDrivers::RecordOf(1)->Capabilities[1], DRV_CAPS_NO_TRANSPARENCY);
    EXPECT_EQ(EngineTestDrivers::RecordOf(1)->Capabilities[0], 0u);
}

class EngineGammaFog : public Fixture
{
};

TEST_F(EngineGammaFog, GammaIsClampedAndOnlyRealChangesCount)
{
    ASSERT_TRUE(StartWith(Named("Soft device")));
    float gamma = 0.0f;
    EXPECT_FLOAT_EQ(m_Engine->AppliedGamma, 1.0f);
    EXPECT_EQ(geEngine_SetGamma(m_Engine, 1.005f), 1);
    geEngine_GetGamma(m_Engine, &gamma);
    // EXPECT_FLOAT_EQ tolerates only a few ULPs, so the stored gamma is 1.0, not 1.005.
    EXPECT_FLOAT_EQ(gamma, 1.0f);
    EXPECT_EQ(geEngine_SetGamma(m_Engine, 0.0f), 1);
    geEngine_GetGamma(m_Engine, &gamma);
    // A gamma of 0 is raised to 0.01.
    EXPECT_FLOAT_EQ(gamma, 0.01f);
    EXPECT_FLOAT_EQ(m_Engine->AppliedGamma, 0.01f); // the driver does no gamma: bitmaps take it
    EXPECT_EQ(geEngine_SetGamma(m_Engine, 0.05f), 1);
    // 0.05 is 0.04 from the applied 0.01, under the 0.1 step, so the bitmaps keep 0.01.
    EXPECT_FLOAT_EQ(m_Engine->AppliedGamma, 0.01f); // less than 0.1 away: the old one stays
    EXPECT_EQ(geEngine_SetGamma(m_Engine, 1.6f), 1);
    EXPECT_FLOAT_EQ(m_Engine->AppliedGamma, 1.6f);
    EXPECT_FLOAT_EQ(geBitmap_GetGamma(m_Engine->FontBitmap), 1.6f);
    // Without DRV_CAPS_HARDWARE_GAMMA, SetGamma is never called on the driver.
    EXPECT_TRUE(LogOf(1).Gammas.empty()); // no hardware gamma: not asked
}

TEST_F(EngineGammaFog, HardwareGammaLeavesTheBitmapsAlone)
{
    DriverSetup s = Named("Soft device");
    s.Caps0 = DRV_CAPS_HARDWARE_GAMMA;
    s.AcceptsGamma = true;
    ASSERT_TRUE(StartWith(s));
    EXPECT_EQ(geEngine_SetGamma(m_Engine, 2.0f), 1);
    EXPECT_FLOAT_EQ(LogOf(1).Gammas.back(), 2.0f);
    // With hardware gamma, the driver receives 2.0 and accepts it, so the bitmaps' applied gamma
    // stays at 1.0.
    EXPECT_FLOAT_EQ(m_Engine->AppliedGamma, 1.0f);
}

TEST_F(EngineGammaFog, FogIsKeptAndForwarded)
{
    Install(1, Named("Soft device"));
    ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(geEngine_SetFog(m_Engine, 1, 10.0f, 20.0f, 30.0f, 100.0f, 500.0f), 1);
    // Fog set before any driver is only stored. It reaches the driver at start, as the next
    // assertions show.
    EXPECT_TRUE(LogOf(1).Fogs.empty()); // no driver yet
    Driver* d = DriverOf(1);
    ASSERT_EQ(geEngine_SetDriverAndMode(m_Engine, d, Driver_GetNextMode(d, nullptr)), 1);
    ASSERT_FALSE(LogOf(1).Fogs.empty());
    const EngineTestDrivers::FogCall fog = LogOf(1).Fogs.back();
    EXPECT_EQ(fog.Enable, 1);
    EXPECT_EQ(fog.R, 10.0f);
    EXPECT_EQ(fog.G, 20.0f);
    EXPECT_EQ(fog.B, 30.0f);
    EXPECT_EQ(fog.Start, 100.0f);
    EXPECT_EQ(fog.End, 500.0f);
    // Once a driver runs, each fog change is forwarded at once, even a disable, and carries the
    // new values.
    EXPECT_EQ(geEngine_SetFog(m_Engine, 0, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f), 1);
    EXPECT_EQ(LogOf(1).Fogs.back().Enable, 0);
    EXPECT_EQ(LogOf(1).Fogs.back().End, 5.0f);
}

class EngineFlags : public Fixture
{
};

TEST_F(EngineFlags, RenderFlagWordAndHooks)
{
    geEngine_SetRenderFlags(1 | 4);
    // 1 | 4 = 5.
    EXPECT_EQ(geEngine_GetRenderFlagWord(), 5u);
    // The test is true if any given bit is set: 4 is set in 5, while neither 8 nor 16 is.
    EXPECT_TRUE(geEngine_TestRenderFlags(4 | 8));
    EXPECT_FALSE(geEngine_TestRenderFlags(8 | 16));
    // Toggle looks at the group as a whole: 5 has 4 set, so 4 and 8 are cleared, giving 1. Applied
    // again, none is set, so both are set, giving 1 | 4 | 8 = 13.
    geEngine_ToggleRenderFlags(4 | 8); // one set: both cleared
    EXPECT_EQ(geEngine_GetRenderFlagWord(), 1u);
    geEngine_ToggleRenderFlags(4 | 8); // none set: both set
    EXPECT_EQ(geEngine_GetRenderFlagWord(), 13u);
    geEngine_ClearRenderFlags(1 | 8);
    // Clearing 1 and 8 from 13 leaves 4, read here directly from the global word.
    EXPECT_EQ(EngineRenderFlags, 4u);

    static int s_Calls = 0;
    // The counter is static, so the lambda captures nothing and converts to a plain hook function
    // pointer.
    Engine_HookFunc hook = [] { return ++s_Calls; };
    EXPECT_EQ(Engine_CallHook(), 0);
    const Engine_HookFunc first = Engine_SetHook(hook);
    EXPECT_EQ(Engine_CallHook(), 1);
    // SetHook returns the hook it replaces. Putting the first one back makes CallHook return 0
    // again.
    EXPECT_EQ(Engine_SetHook(first), hook);
    EXPECT_EQ(Engine_CallHook(), 0);
}
} // namespace
