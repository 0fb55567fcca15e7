// The single object through which the game uses the 3D engine: it owns the
// engine, the chosen render driver and mode, the screen size, the cameras,
// the sound system, the actor-definition and bitmap managers, the sub-levels
// whose worlds are attached, the bitmaps attached to the engine, the render
// switches of section Engine and the distance fog of the frame.
//
// Start-up order: CheckAllDriversSafety before anything else, then Instance
// and Init once the main window exists. Every probe of a render driver runs
// inside its guard section of ".\Settings\Startup.INI", so a driver that
// takes the program down is known at the next start.
#pragma once

#include "DistanceFogSettings.h"
#include "IKovoEngineParts.h"
#include "KovoBitmap.h"
#include "KovoBitmapMgr.h"
#include "KovoCamera.h"
#include "IKovoEngineSubLevel.h"
#include "KovoDriverTable.h"
#include "KovoFontEngineLink.h"

#include "NaloFloatSetting.h"
#include "NaloList.h"
#include "NaloObject.h"
#include "NaloRCPointer.h"
#include "NaloSetting.h"
#include "NaloSortedList.h"

#include "Runtime/PlatformTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct geEngine;
struct Driver;
struct DriverMode;
class CNaloMainWindow;
class CNaloFileName;
class CKovo3DBitmapFileName;

// The distance times the camera's depth scale.
float ScaleByCameraZScale(const CNaloRCPointer<CKovoCamera>& a_Camera, float a_Distance);

// Fonts reach the wrapper through their link, which the wrapper installs
// while it lives.
class CKovoEngine : public CNaloObject, public CKovoFontEngineLink
{
public:
    // Render flag bits of the seven render switches, in the order of the switches.
    static constexpr int NR_RENDER_SWITCHES = 7;
    static constexpr uint32_t RENDER_FLAG_RGB_LIGHTING = 128;
    static constexpr int DRIVER_DIALOG = 101;

    // --- the single object ---
    static CKovoEngine& Instance();
    static CKovoEngine& CreateInstance();
    static void FreeInstance(CKovoEngine& a_Engine);
    // Whether the single object has been made (and not freed); asks without making it.
    static bool Exists() { return m_Instance != nullptr; }
    // Whether the automatic driver choice may run (false: the dialog is shown).
    static bool m_AllowAutoSelectDriver;

    // Where the factory of the parts other subsystems build is taken from;
    // the caller keeps it alive while the engine wrapper lives.
    static void SetParts(IKovoEngineParts* a_Parts);
    // The folder of the render-driver libraries, "." (the program's folder) unless set.
    static void SetDriverFolder(const std::string& a_Folder);
    static const std::string& GetDriverFolder();
    // Why the last Init found no driver to start: "cannot load the render
    // driver PATH: REASON" for the software driver, the one the program
    // ships; empty otherwise. Kept in memory for a terminal whose data folder
    // takes no logs.
    static const std::string& GetDriverLoadFailure();

    // --- life cycle ---
    bool Init(HINSTANCE a_Instance, CNaloMainWindow& a_MainWindow, bool& a_UserAbort);
    void Exit();

    // --- accessors ---
    int GetScreenWidth() const override;
    int GetScreenHeight() const override;
    CNaloRCPointer<CKovoCamera> GetLevelCamera() const { return m_LevelCamera; }
    CNaloRCPointer<CKovoCamera> GetPlayerCamera() const { return m_PlayerCamera; }
    CNaloRCPointer<CKovoCamera> GetCurrentCamera() const { return m_CurrentCamera; }
    CNaloRCPointer<CKovoBitmap> GetHideFogBitmapHandle() const { return m_HideFogBitmapHandle; }
    bool GetInFrame() const override { return m_InFrame; }
    CKovoBitmapMgr* GetBitmapMgr() const;
    bool HasBitmapMgr() const { return m_BitmapMgr != nullptr; }
    IKovoEngineSoundSystem* GetSoundSystem() const;
    bool HasSoundSystem() const { return m_SoundSystem != nullptr; }
    IKovoEngineActorDefMgr* GetActorDefMgr() const;
    geEngine* GetEngine() const override;
    bool GetInitialized() const { return m_Initialized; }
    bool GetCollisionEnabled() const { return m_CollisionEnabled; }
    void SetCollisionEnabled(bool a_Enabled) { m_CollisionEnabled = a_Enabled; }
    void SetShowFrameStatistics(bool a_Show);
    bool GetShowFrameStatistics() const { return m_ShowFrameStatistics; }
    std::string SetLightingMode(int a_Mode);
    bool SetGamma(float a_Gamma);
    float GetGamma() const;
    CNaloRCPointer<CKovoCamera> CreateNewCamera(const std::string& a_Name, int a_Width, int a_Height);
    int GetDisplayMode() const { return m_DisplayMode; }
    CDistanceFogSettings& GetDistanceFog() { return m_DistanceFog; }
    CNaloSetting& GetUseDirectInput() { return m_UseDirectInput; }
    CNaloSetting& GetUseBackGroundBitmap() { return m_UseBackGroundBitmap; }
    CNaloSetting& GetSoftwareInterlaceStrategy() { return m_SoftwareInterlaceStrategy; }
    // The stored value; GetGamma asks the engine.
    CNaloSetting& GetGammaSetting() { return m_Gamma; }

    // The chosen driver.
    int GetCurrentDriverNumber() const { return m_CurrentDriverNumber; }
    bool GetDriverIsWindowed() const { return m_DriverIsWindowed; }
    bool GetDriverIsSoftware() const { return m_DriverIsSoftware; }
    bool GetDriverIsRGB() const { return m_DriverIsRGB; }
    bool GetDriverIsGlide() const { return m_DriverIsGlide; }
    bool GetDriverIsD3D() const { return m_DriverIsD3D; }
    // "Glide", "D3D", "Soft" or "???", then "RGB" and "Win" when they apply,
    // then "-%dx%d" with the screen size.
    std::string GetDriverModeName() const;

    // --- sub-levels whose worlds are attached ---
    bool HasSubLevel(const IKovoEngineSubLevel* a_SubLevel) const;
    void AddSubLevel(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel);
    void RemoveSubLevel(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel);
    void RemoveAllSubLevels();

    // --- bitmaps attached to the engine ---
    // "hidefog.bmp", drawn over the screen while distance fog is on.
    static const CKovo3DBitmapFileName& GetHideFogBitmapFileName();
    bool AddBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap);
    bool RemoveBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap);
    void RemoveAllBitmaps();
    bool HasBitmap(const std::string& a_Name) const { return m_Bitmaps.Exists(a_Name); }
    // Null: no background bitmap.
    void SetBackgroundBitmap(const CNaloFileName* a_FileName);
    void SetShowBackgroundBitmap(bool a_Show) { m_ShowBackgroundBitmap = a_Show; }

    // --- frames and 2D drawing ---
    // A frame is begun also when the engine refuses it (false): the caller
    // ends it in both cases.
    bool BeginFrame();
    bool EndFrame();
    bool RenderSubLevel(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel);
    void SetCurrentCamera(const CNaloRCPointer<CKovoCamera>& a_Camera);
    // At pixel position x, y: the whole bitmap or the source rectangle.
    bool DrawBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap, int32_t a_X, int32_t a_Y, const geRect* a_Source);
    // Stretched from (left, top) to (right, bottom), given as fractions of
    // the clip rectangle's right and bottom edges (the clip camera's, or the
    // screen); alpha 0..255. Always true, also when nothing is visible.
    bool DrawBitmapScaled(const CNaloRCPointer<CKovoBitmap>& a_Bitmap, float a_Left, float a_Right, float a_Top,
                          float a_Bottom, const geRect* a_Source, float a_Alpha, geCamera* a_ClipCamera);
    // The same with the edges in a virtual screen of 640 x 480.
    bool DrawBitmapScaled640x480(const CNaloRCPointer<CKovoBitmap>& a_Bitmap, float a_Left, float a_Right,
                                 float a_Top, float a_Bottom, const geRect* a_Source, float a_Alpha,
                                 geCamera* a_ClipCamera);
    // Line by line, 12 pixels apart, each cut at a screen width of
    // characters; only with a_Force while printing is switched off.
    void PrintText(int32_t a_X, int32_t a_Y, const std::string& a_Text, bool a_Force);
    void SetPrintTextEnabled(bool a_Enabled) { m_PrintTextEnabled = a_Enabled; }
    bool GetPrintTextEnabled() const { return m_PrintTextEnabled; }
    // The distance of printed lines in pixels.
    int32_t GetPrintLineHeight() const { return m_PrintLineHeight; }

    // --- render switches ---
    static void SetRenderFlag(uint32_t a_Bit, bool a_On);
    void ApplyRenderFlags();
    CNaloSetting& GetRenderSwitch(int a_Index) { return *m_RenderSwitches[a_Index]; }

    // --- driver and mode selection ---
    bool SelectDevice(bool& a_UserAbort);
    bool QueryDrivers(geEngine* a_Engine, geEngine*& a_DriverSystem);
    bool AutoSelectBestDriver(int& a_Driver, const char* a_SoftwareMode, const char* a_OtherMode);
    bool AutoSelectBestMode(int a_Driver, int& a_Mode, const char* a_SoftwareMode, const char* a_OtherMode);
    bool FindMode(int a_Driver, int& a_Mode, const char* a_ModeDescription);
    const CKovoDriverTable& GetDriverTable() const { return m_EngineDrivers; }

    // --- driver safety ---
    // True when the driver counts as usable; a driver whose last probe never
    // came back is switched off for the run with a_Disable (and no longer
    // allowed from then on).
    static bool CheckDriverSafety(int a_DriverNr, bool a_Disable);

private:
    CKovoEngine();
    ~CKovoEngine() override;

    // The fonts' link before this wrapper installed itself.
    CKovoFontEngineLink* m_PreviousFontLink = nullptr;

    static void OnRenderSettingChanged(CNaloSetting& a_Setting);
    static void OnFogAllowed();
    void UpdateScreenSize(CNaloMainWindow& a_MainWindow);
    // The scaled drawing with the edges already in clip-rectangle fractions
    // times a_ScaleX and a_ScaleY.
    bool DrawBitmapScaledBy(const CNaloRCPointer<CKovoBitmap>& a_Bitmap, float a_Left, float a_Right, float a_Top,
                            float a_Bottom, const geRect* a_Source, float a_Alpha, geCamera* a_ClipCamera,
                            float a_ScaleX, float a_ScaleY);
    void PreselectDrivers();
    bool StartDriver(bool& a_Crashed);

    static CKovoEngine* m_Instance;
    static bool m_Created;

    CNaloList<CNaloRCPointer<CKovoCamera>> m_Cameras;
    CNaloSortedList<CNaloRCPointer<CKovoBitmap>, std::string> m_Bitmaps;
    int32_t m_ScreenWidth = 0;
    int32_t m_ScreenHeight = 0;
    bool m_CollisionEnabled = true;
    CNaloSetting m_SoftwareInterlaceStrategy;
    std::unique_ptr<CKovoBitmapMgr> m_BitmapMgr;
    CNaloRCPointer<CKovoCamera> m_CurrentCamera;
    CNaloRCPointer<CKovoCamera> m_LevelCamera;
    CNaloRCPointer<CKovoCamera> m_PlayerCamera;
    std::vector<CNaloRCPointer<IKovoEngineSubLevel>> m_SubLevels;
    std::unique_ptr<IKovoEngineActorDefMgr> m_ActorDefMgr;
    std::unique_ptr<IKovoEngineSoundSystem> m_SoundSystem;
    geEngine* m_Engine = nullptr;
    bool m_PrintTextEnabled = true;
    int32_t m_PrintLineHeight = 12;
    bool m_ShowFrameStatistics = false;
    Driver* m_Driver = nullptr;
    DriverMode* m_Mode = nullptr;
    int32_t m_CurrentDriverNumber = -1;
    bool m_DriverIsWindowed = false;
    bool m_DriverIsSoftware = false;
    bool m_DriverIsRGB = false;
    bool m_DriverIsGlide = false;
    bool m_DriverIsD3D = false;
    bool m_Initialized = false;
    CNaloSetting m_Gamma;
    bool m_InFrame = false;
    // Display/Mode; set at construction so it holds the player's value
    // whichever way the driver is chosen.
    int32_t m_DisplayMode = 0;
    const CNaloFileName* m_BackgroundBitmapFileName = nullptr;
    bool m_ShowBackgroundBitmap = false;
    CNaloRCPointer<CKovoBitmap> m_BackgroundBitmap;
    CNaloRCPointer<CKovoBitmap> m_HideFogBitmapHandle;
    HWND m_hWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    std::unique_ptr<CNaloSetting> m_RenderSwitches[NR_RENDER_SWITCHES];
    CNaloSetting m_UseDirectInput;
    CNaloSetting m_UseBackGroundBitmap;
    CNaloFloatSetting m_EffectsVolume;
    CNaloFloatSetting m_MusicVolume;
    CDistanceFogSettings m_DistanceFog;

    // The drivers the engine found (filled once per SelectDevice).
    CKovoDriverTable m_EngineDrivers;
};
