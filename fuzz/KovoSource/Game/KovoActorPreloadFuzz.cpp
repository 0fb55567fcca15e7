// The sub-level's preload scan over an actors folder the input fills: the
// game's preload patterns (the first text, one a line, "*.act" first), then
// up to eight actors, each a name, the text of its settings file and one
// byte for its actor file (none, a box, a walker or the settings text as a
// broken actor file). The scan reads the settings files of the names the
// patterns match and the particle types of every definition held; it ends
// without a failed check, and no definition gets two placeholders. The
// engine wrapper starts once, on the software driver, and the sub-level
// with its empty world is made once: every input scans into it and its
// placeholders go after the checks, so each input starts from a sub-level
// that holds nothing.
#include "FuzzInputFile.h"
#include "FuzzQuietLinks.h"
#include "FuzzReader.h"

#include "IKovoPreLoadedActor.h"
#include "KovoActorDefMgr.h"
#include "KovoActorSettings.h"
#include "KovoEngine.h"
#include "KovoEngineParts.h"
#include "KovoGameLink.h"
#include "KovoPreLoadedActor.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"
#include "NaloMainWindow.h"
#include "NaloSetting.h"

#include "ActorWriter/DemoActors.h"
#include "BmpWriter/BmpWriter.h"
#include "Runtime/PlatformProfile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class CPreloadGame : public CKovoGameLink
{
public:
    CNSLinkTable& GetScriptEnv() override { return m_ScriptEnv; }
    std::vector<std::string> GetPreloadActorFiles() override { return m_Patterns; }
    CNSLinkTable m_ScriptEnv;
    std::vector<std::string> m_Patterns;
};

CPreloadGame g_Game;
CKovoEngineParts g_Parts;
// The placeholders go into a world: an empty one serves. Held to the end
// of the process, past the engine's own teardown.
CKovoSubLevel* g_SubLevel = nullptr;

[[noreturn]] void Fail(const char*, const char*, int, const std::string&)
{
    std::abort();
}

bool Start()
{
    EnterQuietFuzzFolder("preload", "Actors");
    std::filesystem::create_directories("Bitmaps");
    std::filesystem::copy_file(SOFTDRV_LIBRARY, "SoftDrv.so");
    if (!BmpWriter::WriteFile("Bitmaps/hidefog.bmp", BmpWriter::Solid24(8, 8, 0x808080)))
        return false;
    CNaloFileSystem::Instance()->SetBaseFolder(".");
    CKovoGameLink::Install(&g_Game);
    CKovoActorSettings::InstallPreloadHook();
    CKovoPreLoadedActor::InstallFactory();
    CKovoEngine::SetParts(&g_Parts);
    CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
    window.Create(nullptr, "Mirkel", 400, 300, false);
    bool userAbort = false;
    if (!CKovoEngine::Instance().Init(nullptr, window, userAbort))
        return false;
    g_SubLevel = new CKovoSubLevel("SubLevel1_1", "Fuzz.bsp");
    g_SubLevel->AddRef();
    g_SubLevel->CreateEmptyWorld();
    // From here on a failed check is a finding.
    SetNaloAssertHandler(&Fail);
    return !g_SubLevel->GetGameObjectList().IsValid();
}

// A name the folder can hold as one file.
bool FileName(const std::string& a_Name)
{
    return !a_Name.empty() && a_Name.size() < 100 && a_Name != "." && a_Name != ".." &&
           a_Name.find_first_of("/\\") == std::string::npos;
}

// One input inside a settings burst, from the folder's files to the checks.
void RunInput(const uint8_t* a_Data, size_t a_Size)
{
    CPlatformProfileBurst settingsBurst;
    CFuzzReader input(a_Data, a_Size);
    std::filesystem::remove_all("Actors");
    std::filesystem::create_directories("Actors");
    g_Game.m_Patterns = {"*.act"};
    std::istringstream patterns(input.Text());
    for (std::string line; std::getline(patterns, line) && g_Game.m_Patterns.size() < 4;)
        if (FileName(line))
            g_Game.m_Patterns.push_back(line);
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = input.Text();
        const std::string settings = input.Text();
        const uint8_t kind = input.Next<uint8_t>() % 4;
        if (!FileName(name))
            continue;
        const std::string base = CKovoActorSettings::BaseName(name);
        if (FileName(base))
            WriteFuzzInputFile("Actors/" + base + ".ini", reinterpret_cast<const uint8_t*>(settings.data()),
                               settings.size());
        const std::string actor = "Actors/" + name;
        // The two actor files are the same for every input: built once.
        static const std::vector<uint8_t> s_Box = ActorWriter::BuildBoxActor().Write();
        static const std::vector<uint8_t> s_Walker = ActorWriter::BuildWalkerActor().Write();
        if (kind == 1 || kind == 2)
        {
            const std::vector<uint8_t>& bytes = kind == 1 ? s_Box : s_Walker;
            if (!WriteFuzzInputFile(actor, bytes.data(), bytes.size()))
                std::abort();
        }
        else if (kind == 3)
            WriteFuzzInputFile(actor, reinterpret_cast<const uint8_t*>(settings.data()), settings.size());
    }
    CKovoActorSettings::DeleteAll();
    CNaloIniFileSystem::DeleteInstance();
    try
    {
        g_SubLevel->PreloadDataAfterGameObjects();
        std::set<const CKovoActorDef*> held;
        std::vector<CKovoGO*> objects;
        for (CKovoGOListIterator it = g_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
        {
            const auto* placeholder = dynamic_cast<const IKovoPreLoadedActor*>(it.Get());
            // The scan adds placeholders only, one a definition.
            if (placeholder == nullptr || !held.insert(placeholder->GetPreloadedActorDef().Get()).second)
                std::abort();
            objects.push_back(it.Get());
        }
        for (CKovoGO* object : objects)
        {
            g_SubLevel->RemoveGameObject(object);
            delete object;
        }
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    // The definitions read from this input's actor files go with it: the
    // next input's files of the same names differ, and a kept definition
    // would make a run depend on the inputs before it.
    if (auto* manager = dynamic_cast<CKovoActorDefMgr*>(CKovoEngine::Instance().GetActorDefMgr()))
        manager->RemoveUnused();
    CKovoActorSettings::DeleteAll();
    // Its room too, for the same reason.
    std::vector<std::string>().swap(g_Game.m_Patterns);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const bool s_Ready = Start();
    if (!s_Ready)
        std::abort();
    RunInput(a_Data, a_Size);
    // The texts and names the burst kept go now, after its write, not at the
    // next input: an input that ends holding more blocks than it began with
    // is run a second time for a leak check.
    CNaloIniFileSystem::DeleteInstance();
    return 0;
}
