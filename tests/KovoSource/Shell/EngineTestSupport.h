// Test helpers of the engine wrapper: recording stand-ins for the parts other
// subsystems build (sound system, managers, cameras, bitmaps, sub-levels), a
// temporary program folder holding render-driver libraries, and a trace
// collector.
#pragma once

#include "EngineDriverInfo.h"
#include "IKovoEngineParts.h"
#include "IKovoEngineSubLevel.h"

#include "NaloTrace.h"

#include "Bitmap/Bitmap.h"

#include "UtilityTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace enginetest
{
// A driver entry as the engine would give it, without engine handles.
inline CEngineDriverInfo MakeDriver(const std::string& a_Name, const std::string& a_File, std::vector<std::string> a_Modes)
{
    CEngineDriverInfo info;
    info.m_EngineName = a_Name;
    info.m_DriverName = a_Name;
    info.Classify(a_File);
    info.m_ModeName = std::move(a_Modes);
    info.m_Modes.assign(info.m_ModeName.size(), nullptr);
    return info;
}

class TestBitmap : public IKovoEngineBitmap
{
public:
    // a_Refused: no engine bitmap, so the engine refuses it.
    TestBitmap(const std::string& a_Name, bool a_Refused) : m_Name(a_Name)
    {
        if (!a_Refused)
            m_Bitmap = geBitmap_CreateFromInfo(8, 8, 1, GE_PIXELFORMAT_16BIT_565_RGB);
    }
    ~TestBitmap() override
    {
        if (m_Bitmap != nullptr)
            geBitmap_Destroy(&m_Bitmap);
    }
    const std::string& GetName() const override { return m_Name; }
    geBitmap* GetGeBitmap() const override { return m_Bitmap; }
    bool GetIsAddedToEngine() const override { return m_Added; }
    void SetIsAddedToEngine(bool a_Added) override { m_Added = a_Added; }

private:
    std::string m_Name;
    geBitmap* m_Bitmap = nullptr;
    bool m_Added = false;
};

class TestCamera : public IKovoEngineCamera
{
public:
    TestCamera(const std::string& a_Name, int a_Width, int a_Height) : m_Name(a_Name), m_Width(a_Width), m_Height(a_Height) {}
    const std::string& GetName() const override { return m_Name; }
    geCamera* GetGeCamera() const override { return nullptr; }
    std::string m_Name;
    int m_Width;
    int m_Height;
};

class TestSubLevel : public IKovoEngineSubLevel
{
public:
    TestSubLevel(geWorld* a_World, geEngine* a_Engine) : m_World(a_World), m_Engine(a_Engine) {}
    geWorld* GetEngineWorld() const override { return m_World; }
    geEngine* GetEngine() const override { return m_Engine; }
    geWorld* m_World;
    geEngine* m_Engine;
};

inline int g_SoundInits = 0;
inline bool g_SoundInitResult = true;

class TestSoundSystem : public IKovoEngineSoundSystem
{
public:
    bool Init(HWND) override
    {
        ++g_SoundInits;
        return g_SoundInitResult;
    }
};

class TestActorDefMgr : public IKovoEngineActorDefMgr
{
};

// Bitmaps by file name, made at the first request; names starting with
// "refused" get no engine bitmap.
class TestBitmapMgr : public IKovoEngineBitmapMgr
{
public:
    CNaloRCPointer<IKovoEngineBitmap> GetOrCreateBitmapFromFileName(const std::string& a_FileName) override
    {
        for (const CNaloRCPointer<IKovoEngineBitmap>& bitmap : m_Bitmaps)
            if (bitmap->GetName() == a_FileName)
                return bitmap;
        CNaloRCPointer<IKovoEngineBitmap> bitmap(new TestBitmap(a_FileName, a_FileName.rfind("refused", 0) == 0));
        m_Bitmaps.push_back(bitmap);
        return bitmap;
    }
    std::vector<CNaloRCPointer<IKovoEngineBitmap>> m_Bitmaps;
};

class TestParts : public IKovoEngineParts
{
public:
    std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() override
    {
        return m_NoSoundSystem ? nullptr : std::make_unique<TestSoundSystem>();
    }
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override { return std::make_unique<TestActorDefMgr>(); }
    std::unique_ptr<IKovoEngineBitmapMgr> CreateBitmapMgr() override { return std::make_unique<TestBitmapMgr>(); }
    CNaloRCPointer<IKovoEngineCamera> CreateCamera(geEngine*, const std::string& a_Name, int a_Width, int a_Height) override
    {
        return CNaloRCPointer<IKovoEngineCamera>(new TestCamera(a_Name, a_Width, a_Height));
    }
    bool m_NoSoundSystem = false;
};

inline std::vector<std::string> g_Traces;
inline void CollectTrace(const char* a_Text)
{
    std::string line = a_Text != nullptr ? a_Text : "";
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    g_Traces.push_back(line);
}

inline bool Traced(const std::string& a_Line)
{
    for (const std::string& line : g_Traces)
        if (line == a_Line)
            return true;
    return false;
}

// The driver libraries a test puts into its program folder.
enum DriverSet : unsigned
{
    SOFTWARE = 1,
    GLIDE = 2,
    D3D = 4
};

// A temporary program folder (the working directory) with the chosen
// render-driver libraries in it.
class EngineFolder : public kovotest::TempFolderTest
{
protected:
    void PutDrivers(unsigned a_Set)
    {
        if (a_Set & SOFTWARE)
            std::filesystem::copy_file(SOFTDRV_LIBRARY, m_Folder / "SoftDrv.so");
        if (a_Set & GLIDE)
            std::filesystem::copy_file(SHELL_GLIDE_DRIVER, m_Folder / "GlideDrv.so");
        if (a_Set & D3D)
            std::filesystem::copy_file(SHELL_D3D_DRIVER, m_Folder / "D3DDrv.so");
    }
    std::string Dareved() const { return kovotest::ReadFile(m_Folder / "DAREVED.INI"); }
    std::string Startup() const { return kovotest::ReadFile(m_Folder / "Settings" / "Startup.INI"); }
    std::string Computer() const { return kovotest::ReadFile(m_Folder / "Settings" / "Computer.ini"); }
    std::string Player() const { return kovotest::ReadFile(m_Folder / "Settings" / "Player1.ini"); }
    void Write(const std::string& a_Name, const std::string& a_Text) const
    {
        kovotest::WriteFile(m_Folder / a_Name, a_Text);
    }
};
} // namespace enginetest
