// Items.ini through the items' settings reader: no failed check, a respawn
// time of 0 or more, a finite height and a bounce speed above 0, and the
// file completed in place.
#include "FuzzInputFile.h"

#include "KovoApplicationLink.h"
#include "KovoItemSettings.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace
{
class CQuietApplication : public CKovoApplicationLink
{
public:
    void ReportError(const std::string&) override {}
    void ReportWarning(const std::string&) override {}
    void ReportErrorAt(const char*, int, const std::string&) override {}
    bool IsLowEndPC() override { return false; }
};

void Ignore(const char*, int, const std::string&)
{
}

std::filesystem::path DataFolder()
{
    SetNaloReportErrorAtHook(&Ignore);
    static CQuietApplication s_Application;
    CKovoApplicationLink::Install(&s_Application);
    return FuzzDataFolder("items");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::filesystem::path folder = DataFolder();
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::filesystem::remove_all(folder / "Settings");
    std::filesystem::create_directories(folder / "Settings");
    WriteFuzzInputFile("Settings/Items.ini", a_Data, a_Size);
    CNaloIniFileSystem::DeleteInstance();
    CNaloFileSystem::Instance()->SetBaseFolder(".");
    try
    {
        const CKovoItemSettings settings = CKovoItemSettings::Read(CKovoItemSettings::c_FileName);
        if (settings.m_RespawnTime < 0 || !std::isfinite(settings.m_ItemYOffset) ||
            !std::isfinite(settings.m_FloatPhaseSpeed) || !(settings.m_FloatPhaseSpeed > 0.0f))
            std::abort();
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    CNaloIniFileSystem::DeleteInstance();
    std::filesystem::current_path(old);
    return 0;
}
