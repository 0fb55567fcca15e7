// Test helpers of the engine wrapper: recording stand-ins for the parts other
// subsystems build (sound system, actor-definition manager, sub-levels), a
// temporary program folder holding render-driver libraries and bitmaps, and
// a trace collector.
#pragma once

#include "EngineDriverInfo.h"
#include "IKovoEngineParts.h"
#include "IKovoEngineSubLevel.h"
#include "KovoBitmap.h"
#include "KovoEngine.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"
#include "NaloReportError.h"

#include "NaloTrace.h"

#include "Kovo3DBitmapFileName.h"
#include "WorldSubLevel.h"
#include "BmpWriter/BmpWriter.h"
#include "Library/PlatformLibrary.h"
#include "World/World.h"

#include "AssertTestSupport.h"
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

// The shared sub-level over a world, named "TestSubLevel" unless said.
class TestSubLevel : public CWorldSubLevel
{
public:
    TestSubLevel(geWorld* a_World, geEngine* a_Engine, const std::string& a_Name = "TestSubLevel")
        : CWorldSubLevel(a_Name, a_World, a_Engine)
    {
    }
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

class TestParts : public IKovoEngineParts
{
public:
    std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() override
    {
        return m_NoSoundSystem ? nullptr : std::make_unique<TestSoundSystem>();
    }
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override { return std::make_unique<TestActorDefMgr>(); }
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

// The picture the software driver (copied into the working directory)
// showed last, one 0xRRGGBB value per pixel, row by row; false when it
// cannot be read.
inline bool ReadShownPicture(std::vector<uint32_t>& a_Pixels, int32_t& a_Width, int32_t& a_Height)
{
    HMODULE library = LoadLibraryA("./SoftDrv.so");
    using GetFramebuffer = int (*)(const uint32_t**, int32_t*, int32_t*);
    auto get = library != nullptr ? reinterpret_cast<GetFramebuffer>(GetProcAddress(library, "SoftDrv_GetFramebuffer"))
                                  : nullptr;
    const uint32_t* pixels = nullptr;
    const bool read = get != nullptr && get(&pixels, &a_Width, &a_Height);
    if (read)
        a_Pixels.assign(pixels, pixels + static_cast<size_t>(a_Width) * static_cast<size_t>(a_Height));
    if (library != nullptr)
        FreeLibrary(library);
    return read;
}

// A bitmap file of one colour in the temporary folder's Bitmaps folder.
inline void WriteBitmap(const std::filesystem::path& a_Folder, const std::string& a_Name, int a_Width, int a_Height,
                        uint32_t a_Color)
{
    ASSERT_TRUE(BmpWriter::WriteFile((a_Folder / "Bitmaps" / a_Name).string(),
                                     BmpWriter::Solid24(a_Width, a_Height, a_Color)));
}

// A file for every registered world bitmap and alpha map not there yet in the
// working folder's Bitmaps folder: loading a world loads them all.
inline void WriteRegisteredWorldBitmaps()
{
    for (int i = 0; i < CNaloFileSystem::Instance()->GetFileNameCount(); ++i)
        if (const auto* name = dynamic_cast<const CKovo3DBitmapFileName*>(CNaloFileSystem::Instance()->GetFileName(i)))
            if (!std::filesystem::exists(std::filesystem::path("Bitmaps") / name->GetName()))
                WriteBitmap(std::filesystem::current_path(), name->GetName(), 8, 8, 0x404040);
}

// A temporary program folder (the working directory) with the chosen
// render-driver libraries in it, and the bitmap every engine start loads.
class EngineFolder : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        WriteBitmap(m_Folder, "hidefog.bmp", 8, 8, 0x808080);
    }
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

// Inside a child: failed checks, reports and traces are recorded, and files
// are found below the working directory.
inline void RecordChecks()
{
    SetNaloAssertHandler(kovotest::RecordingHandler);
    AddTraceSink(CollectTrace);
    kovotest::g_Reports.clear();
    g_Traces.clear();
    SetNaloReportErrorAtHook(kovotest::CollectReport);
    CNaloFileSystem::Instance()->SetBaseFolder(".");
}

inline bool Reported(const std::string& a_Text)
{
    for (const std::string& report : kovotest::g_Reports)
        if (report == a_Text)
            return true;
    return false;
}

// One start of the program inside a child: the main window and the parts.
class Start
{
public:
    explicit Start(bool a_WithParts = true)
    {
        RecordChecks();
        CKovoEngine::SetParts(a_WithParts ? &m_Parts : nullptr);
        m_Window = &CNaloMainWindow::CreateInstance();
        m_Window->Create(nullptr, "Mirkel", 400, 300, false);
    }
    bool Init()
    {
        return CKovoEngine::Instance().Init(nullptr, *m_Window, m_UserAbort);
    }
    CKovoEngine& Engine() { return CKovoEngine::Instance(); }
    bool Reported(const std::string& a_Text) const { return enginetest::Reported(a_Text); }
    void End()
    {
        CKovoEngine::FreeInstance(Engine());
        CKovoEngine::SetParts(nullptr);
    }

    TestParts m_Parts;
    CNaloMainWindow* m_Window = nullptr;
    bool m_UserAbort = true;
};
} // namespace enginetest
