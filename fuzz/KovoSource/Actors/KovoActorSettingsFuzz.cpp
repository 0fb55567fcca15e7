// An actor name as a level entity gives it and the per-actor settings file
// of that name (the input split at its first zero byte) through the settings
// reader: no failed check, every value inside its range, the file written
// only inside the actors folder, and the colour animation steps through any
// letters and time.
#include "FuzzInputFile.h"

#include "KovoActorSettings.h"
#include "KovoApplicationLink.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"

#include "Runtime/PlatformProfile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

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
    return FuzzDataFolder("actorsettings");
}

bool Within(float a_Value, float a_Minimum, float a_Maximum)
{
    return a_Value >= a_Minimum && a_Value <= a_Maximum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // What the input makes the settings write reaches the files once, at its end.
    CPlatformProfileBurst settingsBurst;
    static const std::filesystem::path folder = DataFolder();
    const std::filesystem::path old = std::filesystem::current_path();
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(a_Data, 0, a_Size));
    const size_t length = zero != nullptr ? static_cast<size_t>(zero - a_Data) : a_Size;
    const std::string name(reinterpret_cast<const char*>(a_Data), length);
    const size_t used = zero != nullptr ? length + 1 : length;
    // Emptied from outside: a working folder removed under the process
    // stays a removed one, where nothing can be read or made (nor its
    // absolute path named, so settings writes would land wherever the
    // process stands when they are flushed).
    std::filesystem::current_path(old.root_path());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "actors");
    std::filesystem::current_path(folder);
    const std::string base = CKovoActorSettings::BaseName(name);
    if (!base.empty() && base.find('\0') == std::string::npos)
        WriteFuzzInputFile("actors/" + base + ".ini", a_Data + used, a_Size - used); // may fail for odd names
    CNaloIniFileSystem::DeleteInstance();
    CNaloFileSystem::Instance()->SetBaseFolder(".");
    try
    {
        CKovoActorSettings* settings = CKovoActorSettings::GetActorSettings(name);
        const CKovoActorSettingsValues& v = settings->GetValues();
        if (!Within(v.m_ActorScale, 0.0f, 10.0f) || !Within(v.m_AnimateColorTimeSeconds, 0.0f, 100.0f) ||
            !Within(v.m_ActorMinDamage, 0.0f, 1000000.0f) || v.m_ExplodeExtraSoundType < 0 ||
            v.m_ExplodeExtraSoundType > 3 || settings->GetNrParticleTypes() > 64 ||
            settings->GetFilePath().rfind(".\\actors\\", 0) != 0 ||
            settings->GetFilePath().find_first_of("/", 9) != std::string::npos)
            std::abort();
        for (int now = 1; now <= 4; ++now)
            settings->AnimateColor(now, now * 700);
        if (!Within(v.m_ActorLightingOverrideAmbientRed, 0.0f, 255.0f))
            std::abort();
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    CKovoActorSettings::DeleteAll();
    CNaloIniFileSystem::DeleteInstance();
    // Nothing may land beside the actors folder but the logs, which a
    // settings file that cannot be written starts with its report.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name != "actors" && name.rfind("KovoDebug", 0) != 0 && name.rfind("KovoError", 0) != 0)
            std::abort();
    }
    std::filesystem::current_path(old);
    return 0;
}
