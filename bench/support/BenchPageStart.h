// The start the display and page benchmarks share: a folder of the
// process's own with SoftDrv and a player profile (entered, removed at
// exit), the engine wrapper at 640 x 480 chosen through the driver dialog,
// no sound and no actor definitions, and an empty sub-level over a world of
// the benchmark's own for the pictures.
#pragma once

#include "IKovoEngineParts.h"
#include "KovoDriverDialog.h"
#include "KovoEngine.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "Window/PlatformDialog.h"
#include "World/World.h"

#include "WorldSubLevel.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace benchpages
{
class CNoSound : public IKovoEngineSoundSystem
{
public:
    bool Init(HWND) override { return false; }
};

class CNoActors : public IKovoEngineActorDefMgr
{
};

class CBenchParts : public IKovoEngineParts
{
public:
    std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() override { return std::make_unique<CNoSound>(); }
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override { return std::make_unique<CNoActors>(); }
};

// A sub-level over a world of the benchmark's own.
using CBenchSubLevel = CWorldSubLevel;

// "<temp>/<a_Tag>_<pid>" with SoftDrv and a machine profile that asks for
// the driver dialog, entered now and removed at exit; returns the folder.
inline std::filesystem::path EnterPageFolder(const std::string& a_Tag)
{
    static std::filesystem::path s_Folder;
    s_Folder = std::filesystem::temp_directory_path() / (a_Tag + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(s_Folder / "Settings");
    std::filesystem::copy_file(SOFTDRV_LIBRARY, s_Folder / "SoftDrv.so",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(s_Folder);
    std::atexit([] { std::filesystem::remove_all(s_Folder); });
    std::ofstream(s_Folder / "Settings" / "Computer.ini") << "[Display]\r\nAutoSelectDriver=0\r\n";
    return s_Folder;
}

// The engine wrapper on SoftDrv at 640 x 480 (the dialog's answer) with an
// empty sub-level named a_Name added; null (with a_Error) when it does not
// start so.
inline CNaloRCPointer<CBenchSubLevel> StartAt640(IKovoEngineParts& a_Parts, const std::string& a_Name,
                                                 std::string& a_Error)
{
    CNaloFileSystem::Instance()->SetBaseFolder(".");
    CKovoEngine::SetParts(&a_Parts);
    PlatformSetDialogScript([](HWND a_Dialog) {
        PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1);
        PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, 5);
        PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
    });
    CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
    window.Create(nullptr, "Mirkel", 400, 300, false);
    bool userAbort = false;
    CKovoEngine& engine = CKovoEngine::Instance();
    if (!engine.Init(nullptr, window, userAbort) || engine.GetScreenWidth() != 640)
    {
        a_Error = "the engine wrapper does not start at 640 x 480 (" + std::to_string(engine.GetScreenWidth()) + ")";
        return CNaloRCPointer<CBenchSubLevel>();
    }
    CNaloRCPointer<CBenchSubLevel> subLevel(new CBenchSubLevel(a_Name, geWorld_Create(nullptr), engine.GetEngine()));
    engine.AddSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(subLevel.Get()));
    return subLevel;
}
} // namespace benchpages
