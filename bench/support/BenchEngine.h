// The start the game-layer benchmarks share: a folder of the process's own
// with SoftDrv (entered, removed at exit), the bitmaps every world loads,
// the engine wrapper in a window on a clock the benchmark drives, and the
// generated room the effects are measured in. Each benchmark starts it once,
// outside the timing.
#pragma once

#include "Kovo3DBitmapFileName.h"
#include "KovoActorDefMgr.h"
#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoGameLink.h"
#include "KovoSubLevel.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "BmpWriter/BmpWriter.h"
#include "Engine/Xform.h"
#include "LevelWriter.h"
#include "NSLinkTable.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace benchengine
{
// The game clock, which stands still unless the benchmark moves it.
inline DWORD g_Now = 0;
inline DWORD Now()
{
    return g_Now;
}

class CNoSound : public IKovoEngineSoundSystem
{
public:
    bool Init(HWND) override { return false; }
};

// Real actor definitions, no sound.
class CSilentParts : public IKovoEngineParts
{
public:
    std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() override { return std::make_unique<CNoSound>(); }
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override { return std::make_unique<CKovoActorDefMgr>(); }
};

// A game with a script environment and no factories: the level's own
// objects are not measured.
class CBenchGame : public CKovoGameLink
{
public:
    CNSLinkTable& GetScriptEnv() override { return m_ScriptEnv; }
    CNSLinkTable m_ScriptEnv;
};

// "<temp>/<a_Tag>_<pid>" with the folders a run reads and SoftDrv, entered
// now and removed at exit.
inline void EnterBenchFolder(const std::string& a_Tag)
{
    static std::filesystem::path s_Folder;
    s_Folder = std::filesystem::temp_directory_path() / (a_Tag + "_" + std::to_string(::getpid()));
    for (const char* sub : {"Levels", "Bitmaps", "Actors", "Settings", "Sounds"})
        std::filesystem::create_directories(s_Folder / sub);
    std::filesystem::copy_file(SOFTDRV_LIBRARY, s_Folder / "SoftDrv.so",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(s_Folder);
    std::atexit([] { std::filesystem::remove_all(s_Folder); });
}

// A grey picture for every registered world bitmap; false (with a_Error)
// when one cannot be written.
inline bool WriteWorldBitmaps(std::string& a_Error)
{
    for (int i = 0; i < CNaloFileSystem::Instance()->GetFileNameCount(); ++i)
        if (const auto* name = dynamic_cast<const CKovo3DBitmapFileName*>(CNaloFileSystem::Instance()->GetFileName(i)))
            if (!BmpWriter::WriteFile("Bitmaps/" + name->GetName(), BmpWriter::Solid24(8, 8, 0x808080)))
            {
                a_Error = "cannot write Bitmaps/" + name->GetName();
                return false;
            }
    return true;
}

// "Bitmaps/NAME.bmp" in one colour with a round alpha map "NAME_a.bmp".
inline void WriteRoundPicture(const std::string& a_Name, uint32_t a_Color)
{
    constexpr int size = 32;
    std::vector<uint32_t> round(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int dx = 2 * x + 1 - size;
            const int dy = 2 * y + 1 - size;
            round[static_cast<size_t>(y * size + x)] = dx * dx + dy * dy <= size * size ? 0xFFFFFF : 0;
        }
    BmpWriter::WriteFile("Bitmaps/" + a_Name + ".bmp", BmpWriter::Solid24(size, size, a_Color));
    BmpWriter::WriteFile("Bitmaps/" + a_Name + "_a.bmp", BmpWriter::Make24(size, size, round));
}

// The engine wrapper on the benchmark's clock in a window of the size;
// false (with a_Error) when it does not start.
inline bool StartEngine(IKovoEngineParts& a_Parts, CKovoGameLink& a_Game, int a_Width, int a_Height,
                        std::string& a_Error)
{
    CKovoClock::SetTimeSource(Now);
    CNaloFileSystem::Instance()->SetBaseFolder(".");
    CKovoGameLink::Install(&a_Game);
    CKovoEngine::SetParts(&a_Parts);
    CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
    window.Create(nullptr, "Mirkel", a_Width, a_Height, false);
    bool userAbort = false;
    if (CKovoEngine::Instance().Init(nullptr, window, userAbort))
        return true;
    a_Error = "the engine wrapper does not start";
    return false;
}

// A room of 1024 x 192 x 1536 with one light, the software driver in a
// window of 640 x 480, the camera looking down the room along -z from near
// its end. a_Pictures are written as round pictures before the start.
class CBenchRoom
{
public:
    static constexpr float c_CameraZ = 1500.0f;

    CBenchRoom(const std::string& a_Tag, std::initializer_list<std::pair<const char*, uint32_t>> a_Pictures)
    {
        g_Now = 100000;
        EnterBenchFolder(a_Tag);
        std::vector<uint8_t> bytes;
        if (!LevelWriter::CompileLevel("room 0 0 0 1024 192 1536\n"
                                       "ambient 160 160 160\n"
                                       "light 512 150 700 255 255 255 1600\n"
                                       "start 512 40 1400 0\n",
                                       ".", bytes, m_Error))
            return;
        std::ofstream("Levels/Room.bsp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!WriteWorldBitmaps(m_Error))
            return;
        for (const auto& [name, color] : a_Pictures)
            WriteRoundPicture(name, color);
        std::ofstream("Settings/Computer.ini") << "[Display]\r\nForceSelectWindowedMode=1\r\n";
    }

    // Starts the engine wrapper and loads the room; what the benchmark
    // needs in the folder is written before.
    void Start()
    {
        if (!m_Error.empty() || !StartEngine(m_Parts, m_Game, 640, 480, m_Error))
            return;
        m_SubLevel = new CKovoSubLevel("Room", "Room.bsp");
        m_SubLevel->Load();
        Xform look;
        Xform_SetIdentity(&look);
        Xform_Translate(&look, 512.0f, 60.0f, c_CameraZ);
        CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
        camera->SetTransform(look);
        camera->SetPosition(512.0f, 60.0f, c_CameraZ);
    }

    // a_Step ms of game time, then the room updated, drawn and rendered.
    void Frame(int a_Step)
    {
        g_Now += static_cast<DWORD>(a_Step);
        m_SubLevel->OnFrameCall();
        m_SubLevel->OnRender();
        CKovoEngine& engine = CKovoEngine::Instance();
        engine.BeginFrame();
        engine.RenderSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get()));
        engine.EndFrame();
    }

    CBenchGame m_Game;
    CSilentParts m_Parts;
    std::string m_Error;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
};
} // namespace benchengine
