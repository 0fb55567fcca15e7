// The engine wrapper's life cycle, settings, render switches, sub-levels,
// bitmaps and gamma. Driver choice and driver safety: KovoEngine_Drivers.cpp.
#include "KovoEngine.h"

#include "World/WorldActor.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoCompareKeys.h"
#include "KovoDebugSwitches.h"
#include "KovoDriverSafety.h"
#include "KovoGlobalSettings.h"
#include "KovoPlayerProfile.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloMainWindow.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "Engine/DriverSystem.h"
#include "Engine/Engine.h"

#include <algorithm>

// m_Created is set once and FreeInstance never clears it, so a second CreateInstance after a free
// fails its assert.
CKovoEngine* CKovoEngine::m_Instance = nullptr;
bool CKovoEngine::m_Created = false;
// When false, PreselectDrivers leaves every driver as the driver system has it, whatever
// DisplayAutoSelectDriver says.
bool CKovoEngine::m_AllowAutoSelectDriver = true;

// Registered with the other resource names, so the start-up preload reads it.
static const CKovo3DBitmapFileName s_HideFogBitmapFileName("hidefog.bmp");

namespace
{
// Makes the sound system and actor-definition manager in Init. While it is null, Init fails at the
// sound system.
IKovoEngineParts* g_Parts = nullptr;
// Passed to geEngine_Create as the folder it loads drivers from.
std::string g_DriverFolder = ".";
// Cleared at each Init. It is set only when no device could be selected and the software driver's
// probe left a reason.
std::string g_DriverLoadFailure;

struct RenderSwitch
{
    const char* m_Key;
    uint32_t m_Bit;
};
// Each switch is a key in section Engine, defaulting to 1, and one engine render bit. Index 2 must
// stay RenderMirrors, because c_MirrorSwitch indexes it.
const RenderSwitch c_RenderSwitches[CKovoEngine::NR_RENDER_SWITCHES] = {
    {"RenderLightMappedWorldPolys", 1}, {"RenderActors", 2},     {"RenderMirrors", 4},
    {"RenderTransparantPolys", 8},      {"RenderNonLightMappedWorldPolys", 16},
    {"RenderUserPolys", 32},            {"RenderActorShadows", 64}};
constexpr int c_MirrorSwitch = 2;

// SetGamma clamps to this range before storing.
constexpr float c_MinGamma = 0.0f;
constexpr float c_MaxGamma = 10.0f;

bool TraceDriver()
{
    return GET_GLOBAL_SETTING_DebugDriver().GetInt() != 0;
}

void ReportError(const char* a_File, int a_Line, const std::string& a_Message)
{
    NaloReportErrorAt(a_File, a_Line, a_Message);
}
} // namespace

// ---------------------------------------------------------------- single object

CKovoEngine& CKovoEngine::Instance()
{
    // The first call creates the instance; later calls return it until FreeInstance.
    if (m_Instance == nullptr)
        return CreateInstance();
    return *m_Instance;
}

CKovoEngine& CKovoEngine::CreateInstance()
{
    NALO_ASSERT(!m_Created);
    m_Instance = new CKovoEngine();
    NALO_ASSERT(m_Instance);
    m_Created = true;
    return *m_Instance;
}

void CKovoEngine::FreeInstance(CKovoEngine& a_Engine)
{
    NALO_ASSERT(&a_Engine == m_Instance);
    delete m_Instance;
    m_Instance = nullptr;
}

void CKovoEngine::SetParts(IKovoEngineParts* a_Parts)
{
    g_Parts = a_Parts;
}

void CKovoEngine::SetDriverFolder(const std::string& a_Folder)
{
    g_DriverFolder = a_Folder;
}

const std::string& CKovoEngine::GetDriverFolder()
{
    return g_DriverFolder;
}

const std::string& CKovoEngine::GetDriverLoadFailure()
{
    return g_DriverLoadFailure;
}

// MusicVolume alone names GetPlayerIniFileName(), so it is kept with the player; the other
// settings here name no file.
CKovoEngine::CKovoEngine()
    : m_Bitmaps(CompareKeyWithBitmapName<CKovoBitmap>),
      m_SoftwareInterlaceStrategy("SoftwareInterlaceStrategy", "Engine", 0), m_Gamma("Gamma", "Engine", 1.0f),
      m_UseDirectInput("UseDirectInput", "Engine", 1), m_UseBackGroundBitmap("UseBackGroundBitmap", "Engine", 0),
      m_EffectsVolume("EffectsVolume", "Sound", 100.0f, 0.0f, 100.0f),
      m_MusicVolume("MusicVolume", "Sound", 80.0f, 0.0f, 100.0f, GetPlayerIniFileName())
{
    // Every switch starts at its file value, or 1 when the key is missing.
    for (int i = 0; i < NR_RENDER_SWITCHES; ++i)
        m_RenderSwitches[i] = std::make_unique<CNaloSetting>(c_RenderSwitches[i].m_Key, "Engine", 1);

    // The instance does not exist yet, so these first calls of the callback
    // apply nothing; the flags are applied once at the end.
    for (int i = 0; i <= c_MirrorSwitch; ++i)
        m_RenderSwitches[i]->SetChangeCallback(OnRenderSettingChanged);
    // Mirrors follow the effects level, whatever the file said.
    const int effects = GET_GLOBAL_SETTING_DisplayEffects().GetInt();
    // Mirrors are on only at the top effects level: effects >= MAX_EFFECTS gives 1, anything lower
    // 0.
    const int mirrors = effects >= MAX_EFFECTS ? 1 : 0;
    m_RenderSwitches[c_MirrorSwitch]->SetValue(NaloFormat("%d", mirrors));
    if (GET_GLOBAL_SETTING_DebugLowEndPC().GetInt() != 0)
        NaloTrace("RenderMirrors set to %d (Effects setting %d <= %d?)", mirrors, effects, MAX_EFFECTS);
    // The switches after mirrors get the same callback, registered after the mirror value is
    // forced.
    for (int i = c_MirrorSwitch + 1; i < NR_RENDER_SWITCHES; ++i)
        m_RenderSwitches[i]->SetChangeCallback(OnRenderSettingChanged);
    // All seven bits are pushed to the engine here in one pass, since the callbacks above applied
    // nothing.
    ApplyRenderFlags();

    const int displayMode = GET_GLOBAL_SETTING_DisplayMode().GetInt();
    // An out-of-range DisplayMode in the file is clamped, not rejected.
    m_DisplayMode = std::clamp(displayMode, MIN_DISPLAYMODE, MAX_DISPLAYMODE);
    SetFogAllowedChangedHandler(OnFogAllowed);
    // Install returns the link it replaces; the destructor reinstalls it.
    m_PreviousFontLink = CKovoFontEngineLink::Install(this);
}

CKovoEngine::~CKovoEngine()
{
    // A holder left at the end has been reported by its check; a destructor
    // must not throw it on.
    try
    {
        // Exit runs even when Init never succeeded.
        Exit();
    }
    catch (const std::exception&)
    {
    }
    // The fog handler is removed before the previous font link is restored.
    SetFogAllowedChangedHandler(nullptr);
    CKovoFontEngineLink::Install(m_PreviousFontLink);
}

// Only marks the distance fog as changed. Before the instance exists, or after it is freed, the
// call does nothing.
void CKovoEngine::OnFogAllowed()
{
    if (m_Instance != nullptr)
        m_Instance->m_DistanceFog.m_Changed = true;
}

// ---------------------------------------------------------------- render switches

void CKovoEngine::SetRenderFlag(uint32_t a_Bit, bool a_On)
{
    if (a_On)
        geEngine_SetRenderFlags(a_Bit);
    else
        geEngine_ClearRenderFlags(a_Bit);
}

void CKovoEngine::ApplyRenderFlags()
{
    for (int i = 0; i < NR_RENDER_SWITCHES; ++i)
        SetRenderFlag(c_RenderSwitches[i].m_Bit, m_RenderSwitches[i]->GetInt() != 0);
}

// Any one switch change reapplies all seven bits from their settings.
void CKovoEngine::OnRenderSettingChanged(CNaloSetting&)
{
    if (m_Instance != nullptr)
        m_Instance->ApplyRenderFlags();
}

// ---------------------------------------------------------------- life cycle

void CKovoEngine::PreselectDrivers()
{
    // Automatic selection needs both the setting and m_AllowAutoSelectDriver; either one off
    // leaves the drivers as they are.
    if (!GET_GLOBAL_SETTING_DisplayAutoSelectDriver().GetBool() || !m_AllowAutoSelectDriver)
    {
        if (TraceDriver())
            NaloTrace("CKovoEngine::Init(): DisplayAutoSelectDriver is OFF");
        return;
    }
    if (TraceDriver())
        NaloTrace("CKovoEngine::Init(): DisplayAutoSelectDriver is ON");
    // SoftwareOnly disables the three hardware drivers, leaving software as the only enabled one
    // among the four numbers.
    if (GET_GLOBAL_SETTING_DisplaySoftwareOnly().GetBool())
    {
        if (TraceDriver())
            NaloTrace("CKovoEngine::Init(): Disable all hardware");
        DriverSystem_EnableDriver(KOVO_DRIVER_GLIDE, 0);
        DriverSystem_EnableDriver(KOVO_DRIVER_D3D, 0);
        DriverSystem_EnableDriver(KOVO_DRIVER_D3DRGB, 0);
    }
    // When both D3D drivers are still enabled, one is dropped. Quality 1 or more keeps D3D and
    // disables D3D-RGB; quality 0 keeps D3D-RGB.
    if (DriverSystem_IsDriverEnabled(KOVO_DRIVER_D3D) && DriverSystem_IsDriverEnabled(KOVO_DRIVER_D3DRGB))
    {
        const int quality = GET_GLOBAL_SETTING_DisplayQuality().GetInt();
        NALO_ASSERT_TEXT(quality >= MIN_QUALITY && quality <= MAX_QUALITY,
                         "(int) GET_GLOBAL_SETTING_DisplayQuality() >= MIN_QUALITY && (int) "
                         "GET_GLOBAL_SETTING_DisplayQuality() <= MAX_QUALITY",
                         std::string());
        if (quality >= 1)
        {
            if (TraceDriver())
                NaloTrace("CKovoEngine::Init(): automatic selection; quality %d; prefer D3D-LM over D3D-RGB", quality);
            DriverSystem_EnableDriver(KOVO_DRIVER_D3DRGB, 0);
        }
        else
        {
            if (TraceDriver())
                NaloTrace("CKovoEngine::Init(): automatic selection; quality %d; prefer D3D-RGB over D3D-LM", quality);
            DriverSystem_EnableDriver(KOVO_DRIVER_D3D, 0);
        }
    }
}

bool CKovoEngine::StartDriver(bool& a_Crashed)
{
    a_Crashed = false;
    // The before-call sets the warning, may switch SoftwareOnly on for D3D, and enters the
    // driver's guard section. The engine call comes after it, so a crash inside leaves all three
    // behind.
    DriverQueryCallBack(true, m_CurrentDriverNumber, 99, "geEngine_SetDriverAndMode()");
    NALO_ASSERT(m_Engine);
    const bool started = geEngine_SetDriverAndMode(m_Engine, m_Driver, m_Mode) != 0;
    // Read from section Debug at each start, after the real start was attempted.
    CNaloSetting fakeCrash("DebugFakeDriverCrash", "Debug", 0);
    if (fakeCrash.GetInt() != 0)
    {
        if (GetDebugCriticalSectionSetting().GetInt() != 0)
            NaloTrace("Faking 'DebugFakeDriverCrash'");
        // The guard section stays entered, as after a real crash.
        a_Crashed = true;
        // Returns before the after-call, so the warning, the entered section and any switched
        // SoftwareOnly all remain.
        return false;
    }
    // The after-call clears the warning, restores SoftwareOnly if the probe set it, and leaves the
    // section with the outcome.
    DriverQueryCallBack(false, m_CurrentDriverNumber, started ? 1 : 0, "geEngine_SetDriverAndMode()");
    return started;
}

bool CKovoEngine::Init(HINSTANCE a_Instance, CNaloMainWindow& a_MainWindow, bool& a_UserAbort)
{
    // Both are read here for the clipping choice below and are created in section Engine at each
    // Init.
    CNaloSetting clipNonWindowed("ClipMouseCursorNonWindowedMode", "Engine", 0);
    CNaloSetting clipWindowed("ClipMouseCursorWindowedMode", "Engine", 1);
    a_UserAbort = false;
    NALO_ASSERT(!m_Initialized);
    m_hInstance = a_Instance;
    m_hWnd = a_MainWindow.GetWindowHandle();
    // Cleared first, so a failure text never outlives the Init that set it.
    g_DriverLoadFailure.clear();

    PreselectDrivers();
    if (TraceDriver())
    {
        NaloTrace("CKovoEngine::Init(): overview of disabled/enabled drivers:");
        for (int i = 0; i < KOVO_NR_DRIVERS; ++i)
            NaloTrace("  Engine Driver[ %d ] = %s", i, DriverSystem_IsDriverEnabled(i) ? "Enabled" : "Disabled");
    }
    // Actors added to worlds get their puppets and are drawn with the world.
    WorldActor_Install();
    // The probe callback is installed only around geEngine_Create, so the probes made while
    // creating the engine pass through the guard sections; it is removed right after.
    DriverSystem_SetQueryCallback(EngineCreateQueryCallBack);
    m_Engine = geEngine_Create(m_hWnd, "Mirkel Wolkenslot", g_DriverFolder.c_str(), GE_ENGINE_VERSION);
    DriverSystem_SetQueryCallback(nullptr);
    if (m_Engine == nullptr)
    {
        ReportError(__FILE__, __LINE__, "geEngine_Create() fails");
        return false;
    }
    if (!SelectDevice(a_UserAbort))
    {
        if (a_UserAbort)
            ReportError(__FILE__, __LINE__, "SelectDevice() fails (User Abort)");
        else
        {
            // With no device to select and no user abort, the warning that no display driver works
            // is stored as the message.
            GET_GLOBAL_SETTING_DisplayMessage().SetValue(GetDriverWarningText(KOVO_DRIVER_SOFTWARE));
            ReportError(__FILE__, __LINE__, "SelectDevice() fails");
            // The software driver's failed probe says why there was none to
            // choose: its file and the system's reason, the last report
            // before the failed start and so the cause the terminal names.
            if (const std::string failure = DriverSystem_GetProbeFailure(KOVO_DRIVER_SOFTWARE); !failure.empty())
            {
                g_DriverLoadFailure = "cannot load the render driver " + failure;
                ReportError(__FILE__, __LINE__, g_DriverLoadFailure);
            }
        }
        return false;
    }
    // RGB lighting is set before the driver starts and is never cleared here.
    if (m_DriverIsRGB)
        geEngine_SetRenderFlags(RENDER_FLAG_RGB_LIGHTING);
    SetShowFrameStatistics(false);

    bool crashed = false;
    // On a faked crash StartDriver already traced the reason, so only a plain failure is reported.
    if (!StartDriver(crashed))
    {
        // A driver that did not start is recorded as a failed start in its
        // guard section; the game does not run on it.
        if (!crashed)
            ReportError(__FILE__, __LINE__, "geEngine_SetDriverAndMode() fails");
        return false;
    }

    // The size is read after the driver starts, because a windowed mode has only the window's
    // client size.
    UpdateScreenSize(a_MainWindow);
    // Both cameras get the screen size; the level camera is current at first.
    m_LevelCamera = CreateNewCamera("LevelCamera", m_ScreenWidth, m_ScreenHeight);
    m_PlayerCamera = CreateNewCamera("PlayerCamera", m_ScreenWidth, m_ScreenHeight);
    m_CurrentCamera = m_LevelCamera;

    // For fullscreen the clip rectangle is inclusive: at 640x480 it is 0,0 to 639,479, with the
    // mouse centred at 320,240.
    if (m_DriverIsWindowed)
    {
        a_MainWindow.SetClippingAllowed(clipWindowed.GetInt() != 0);
        a_MainWindow.SetClipToClient(true);
        a_MainWindow.SetMouseCenterToDesktopCenter();
    }
    else
    {
        a_MainWindow.SetClippingAllowed(clipNonWindowed.GetInt() != 0);
        a_MainWindow.SetClipToClient(false);
        a_MainWindow.SetClipRect(RECT{0, 0, m_ScreenWidth - 1, m_ScreenHeight - 1});
        a_MainWindow.SetMouseCenter(m_ScreenWidth / 2, m_ScreenHeight / 2);
    }

    if (g_Parts != nullptr)
        m_SoundSystem = g_Parts->CreateSoundSystem();
    if (m_SoundSystem == nullptr)
    {
        ReportError(__FILE__, __LINE__, "cannot create m_SoundSystem");
        return false;
    }
    // A sound system that fails to initialise is only reported; Init goes on.
    if (!m_SoundSystem->Init(m_hWnd))
        ReportError(__FILE__, __LINE__, "cannot init m_SoundSystem");
    if (g_Parts != nullptr)
        m_ActorDefMgr = g_Parts->CreateActorDefMgr();
    if (m_ActorDefMgr == nullptr)
    {
        ReportError(__FILE__, __LINE__, "cannot create m_ActorDefMgr");
        return false;
    }
    m_BitmapMgr = std::make_unique<CKovoBitmapMgr>();

    // Set before SetGamma, which asserts it, and before AddBitmap.
    m_Initialized = true;
    // Each Init resets gamma to 1.0, overwriting the stored Gamma setting.
    SetGamma(1.0f);

    // The fog-hiding bitmap is added to the engine directly after creation, so it is flagged and
    // listed.
    m_HideFogBitmapHandle = m_BitmapMgr->GetOrCreateBitmapFromFileName(s_HideFogBitmapFileName);
    NALO_ASSERT(m_HideFogBitmapHandle.IsNotNull());
    NALO_ASSERT(!m_HideFogBitmapHandle->GetIsAddedToEngine());
    AddBitmap(m_HideFogBitmapHandle);
    return true;
}

void CKovoEngine::UpdateScreenSize(CNaloMainWindow& a_MainWindow)
{
    int32_t width = 0;
    int32_t height = 0;
    DriverMode_GetSize(m_Mode, &width, &height);
    // A windowed mode reports width -1; the assert ties that to the driver flag.
    NALO_ASSERT(m_DriverIsWindowed == (width == -1));
    if (m_DriverIsWindowed)
    {
        // The window is shown first so its client rectangle has a real size.
        a_MainWindow.Show();
        RECT client{};
        GetClientRect(m_hWnd, &client);
        width = client.right;
        height = client.bottom;
    }
    if (TraceDriver())
        NaloTrace("Engine Mode %ld X %ld", static_cast<long>(width), static_cast<long>(height));
    m_ScreenWidth = width;
    m_ScreenHeight = height;
}

void CKovoEngine::Exit()
{
    // Bitmaps are dropped and removed from the engine before geEngine_Free, while m_Engine still
    // exists for geEngine_RemoveBitmap.
    m_ShowBackgroundBitmap = false;
    SetBackgroundBitmap(nullptr);
    m_HideFogBitmapHandle.Release();
    RemoveAllBitmaps();
    m_SoundSystem.reset();
    m_ActorDefMgr.reset();
    m_BitmapMgr.reset();
    // Cameras are released only after the engine is freed.
    geEngine_Free(m_Engine);
    m_Engine = nullptr;
    m_CurrentCamera.Release();
    m_PlayerCamera.Release();
    m_LevelCamera.Release();
    // After the three handles are released, each camera should be held only by m_Cameras itself,
    // hence a use count of 1.
    for (int i = 0; i < m_Cameras.Count(); ++i)
        NALO_ASSERT_MSG(m_Cameras[i]->GetUseCount() == 1,
                        NaloFormat("camera %s is still in use", m_Cameras[i]->GetName().c_str()));
    RemoveAllSubLevels();
    m_Initialized = false;
}

// ---------------------------------------------------------------- accessors

int CKovoEngine::GetScreenWidth() const
{
    // Valid only between a successful Init and Exit.
    NALO_ASSERT(m_Initialized);
    return m_ScreenWidth;
}

int CKovoEngine::GetScreenHeight() const
{
    NALO_ASSERT(m_Initialized);
    return m_ScreenHeight;
}

CKovoBitmapMgr* CKovoEngine::GetBitmapMgr() const
{
    NALO_ASSERT(m_BitmapMgr);
    return m_BitmapMgr.get();
}

IKovoEngineSoundSystem* CKovoEngine::GetSoundSystem() const
{
    NALO_ASSERT(m_SoundSystem);
    return m_SoundSystem.get();
}

IKovoEngineActorDefMgr* CKovoEngine::GetActorDefMgr() const
{
    NALO_ASSERT(m_ActorDefMgr);
    return m_ActorDefMgr.get();
}

geEngine* CKovoEngine::GetEngine() const
{
    NALO_ASSERT(m_Engine);
    return m_Engine;
}

void CKovoEngine::SetShowFrameStatistics(bool a_Show)
{
    m_ShowFrameStatistics = a_Show;
    // Sends the value on to the engine at once.
    geEngine_ShowFrameStatistics(m_Engine, a_Show ? 1 : 0);
}

std::string CKovoEngine::SetLightingMode(int a_Mode)
{
    // The mode number is stored only as SoftwareInterlaceStrategy; the empty string is the result.
    m_SoftwareInterlaceStrategy.SetValue(NaloFormat("%d", a_Mode));
    return std::string();
}

bool CKovoEngine::SetGamma(float a_Gamma)
{
    NALO_ASSERT(m_Initialized);
    // A value out of range is clamped, e.g. 12.5 becomes 10. The setting stores it as text
    // ("10.000000"), and the engine receives the setting's parsed float.
    const float gamma = std::clamp(a_Gamma, c_MinGamma, c_MaxGamma);
    m_Gamma.SetValue(NaloFormat("%f", static_cast<double>(gamma)));
    NALO_ASSERT(m_Engine);
    return geEngine_SetGamma(m_Engine, m_Gamma.GetFloat()) != 0;
}

float CKovoEngine::GetGamma() const
{
    // Reads the engine's value, not the stored setting.
    float gamma = 0.0f;
    geEngine_GetGamma(GetEngine(), &gamma);
    return gamma;
}

CNaloRCPointer<CKovoCamera> CKovoEngine::CreateNewCamera(const std::string& a_Name, int a_Width, int a_Height)
{
    CNaloRCPointer<CKovoCamera> camera(new CKovoCamera(a_Name));
    // The camera is listed before Init, so it stays in m_Cameras even when Init fails.
    m_Cameras.Add(camera);
    const bool result = camera->Init(a_Width, a_Height, m_DriverIsSoftware);
    NALO_ASSERT_MSG(result, "CKovoEngine::CreateNewCamera() fails");
    return camera;
}

std::string CKovoEngine::GetDriverModeName() const
{
    // Glide is checked first, then D3D, then software. A fullscreen D3D RGB driver at 640x480
    // gives "D3DRGB-640x480".
    std::string name = m_DriverIsGlide ? "Glide" : m_DriverIsD3D ? "D3D" : m_DriverIsSoftware ? "Soft" : "???";
    if (m_DriverIsRGB)
        name += "RGB";
    if (m_DriverIsWindowed)
        name += "Win";
    return name + NaloFormat("-%dx%d", m_ScreenWidth, m_ScreenHeight);
}

// ---------------------------------------------------------------- sub-levels

bool CKovoEngine::HasSubLevel(const IKovoEngineSubLevel* a_SubLevel) const
{
    NALO_ASSERT(a_SubLevel != 0);
    // Sub-levels are compared by pointer identity.
    for (const CNaloRCPointer<IKovoEngineSubLevel>& entry : m_SubLevels)
        if (entry.Get() == a_SubLevel)
            return true;
    return false;
}

void CKovoEngine::AddSubLevel(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel)
{
    NALO_ASSERT(a_SubLevel.IsNotNull());
    // Adding a sub-level already present is asserted against, not skipped.
    for (const CNaloRCPointer<IKovoEngineSubLevel>& entry : m_SubLevels)
        NALO_ASSERT_TEXT(entry.Get() != a_SubLevel.Get(), "(*it) != a_SubLevel", std::string());
    m_SubLevels.push_back(a_SubLevel);
    NALO_ASSERT_TEXT(a_SubLevel->GetEngineWorld() != nullptr, "m_EngineWorld", std::string());
    NALO_ASSERT_TEXT(a_SubLevel->GetEngine() != nullptr, "m_Engine", std::string());
    // The engine gets the sub-level's world after it is listed here.
    geEngine_AddWorld(GetEngine(), a_SubLevel->GetEngineWorld());
}

void CKovoEngine::RemoveSubLevel(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel)
{
    NALO_ASSERT(a_SubLevel.IsNotNull());
    const auto it = std::find_if(m_SubLevels.begin(), m_SubLevels.end(),
                                 [&](const CNaloRCPointer<IKovoEngineSubLevel>& e) { return e.Get() == a_SubLevel.Get(); });
    // Removing an unknown sub-level fails the assert; the world is taken from the listed entry.
    NALO_ASSERT_TEXT(it != m_SubLevels.end(), "false", std::string());
    geEngine_RemoveWorld(GetEngine(), (*it)->GetEngineWorld());
    m_SubLevels.erase(it);
}

void CKovoEngine::RemoveAllSubLevels()
{
    // Every listed world is removed from the engine before the list is emptied.
    for (const CNaloRCPointer<IKovoEngineSubLevel>& entry : m_SubLevels)
        geEngine_RemoveWorld(GetEngine(), entry->GetEngineWorld());
    m_SubLevels.clear();
}

// ---------------------------------------------------------------- bitmaps

bool CKovoEngine::AddBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    // Adding is refused during a frame, and a bitmap may be added only once and under a name not
    // yet listed.
    NALO_ASSERT_MSG(! m_InFrame, "Engine can't add bitmaps during frame");
    NALO_ASSERT(a_Bitmap.IsNotNull());
    NALO_ASSERT(!a_Bitmap->GetIsAddedToEngine());
    NALO_ASSERT(!m_Bitmaps.Exists(a_Bitmap->GetName()));
    // A bitmap the engine refuses is neither flagged nor listed, so nothing
    // later asks the engine to remove it.
    if (!geEngine_AddBitmap(m_Engine, a_Bitmap->GetEngineBitmap()))
    {
        ReportError(__FILE__, __LINE__, NaloFormat("Cannot add bitmap %s to engine", a_Bitmap->GetName().c_str()));
        return false;
    }
    // Flagged and listed only after the engine accepts it.
    a_Bitmap->SetIsAddedToEngine(true);
    m_Bitmaps.Insert(a_Bitmap->GetName(), a_Bitmap);
    return true;
}

bool CKovoEngine::RemoveBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    NALO_ASSERT(a_Bitmap->GetIsAddedToEngine());
    NALO_ASSERT(m_Bitmaps.Exists(a_Bitmap->GetName()));
    // Held here: the list's entry may be the last other holder.
    const CNaloRCPointer<CKovoBitmap> bitmap = a_Bitmap;
    // The flag and the list entry go before the engine call, so on an engine failure the bitmap is
    // already out of the list.
    bitmap->SetIsAddedToEngine(false);
    m_Bitmaps.Remove(bitmap->GetName());
    if (!geEngine_RemoveBitmap(m_Engine, bitmap->GetEngineBitmap()))
    {
        ReportError(__FILE__, __LINE__, NaloFormat("Cannot remove bitmap %s from engine", bitmap->GetName().c_str()));
        return false;
    }
    return true;
}

void CKovoEngine::RemoveAllBitmaps()
{
    // Always takes entry 0. RemoveBitmap drops it from the list even when the engine refuses it,
    // so the loop ends.
    while (m_Bitmaps.Count() > 0)
    {
        // A copy, so the entry survives its own removal from the list.
        const CNaloRCPointer<CKovoBitmap> first = m_Bitmaps[0];
        RemoveBitmap(first);
    }
}

const CKovo3DBitmapFileName& CKovoEngine::GetHideFogBitmapFileName()
{
    return s_HideFogBitmapFileName;
}

void CKovoEngine::SetBackgroundBitmap(const CNaloFileName* a_FileName)
{
    // The file name is compared by pointer, not by text.
    if (a_FileName == m_BackgroundBitmapFileName)
        return;
    m_BackgroundBitmapFileName = a_FileName;
    // The old bitmap's handle is released, but it stays added to the engine.
    m_BackgroundBitmap.Release();
    if (a_FileName == nullptr)
    {
        m_ShowBackgroundBitmap = false;
        return;
    }
    m_BackgroundBitmap = GetBitmapMgr()->GetOrCreateBitmapFromFileName(*a_FileName);
    NALO_ASSERT(m_BackgroundBitmap.IsNotNull());
    // A bitmap the manager already had in the engine is not added again; m_ShowBackgroundBitmap is
    // left unchanged.
    if (!m_BackgroundBitmap->GetIsAddedToEngine())
        AddBitmap(m_BackgroundBitmap);
}
