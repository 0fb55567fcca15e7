// A sound name as a level script may give it, Volume.ini and the WAV file of
// that name (the input split at its first two zero bytes) through the
// definition manager and a play into the null sink: no failed check, a name
// that is not a plain file name never loads, and a definition's volume
// always lies inside 0..1.
#include "FuzzInputFile.h"
#include "KovoSoundSystem.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"

#include "Sound/PlatformSound.h"

#include "Runtime/PlatformProfile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
void Ignore(const char*, int, const std::string&)
{
}

std::filesystem::path DataFolder()
{
    SetNaloReportErrorAtHook(&Ignore);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return FuzzDataFolder("sounddef");
}

// Splits off the part up to the next zero byte.
std::string Take(const uint8_t*& a_Data, size_t& a_Size)
{
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(a_Data, 0, a_Size));
    const size_t length = zero != nullptr ? static_cast<size_t>(zero - a_Data) : a_Size;
    std::string part(reinterpret_cast<const char*>(a_Data), length);
    const size_t used = zero != nullptr ? length + 1 : length;
    a_Data += used;
    a_Size -= used;
    return part;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::filesystem::path folder = DataFolder();
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        // What the input makes the settings write reaches the files once, at its end.
        CPlatformProfileBurst settingsBurst;
        const std::string name = Take(a_Data, a_Size);
        const std::string volumes = Take(a_Data, a_Size);
        std::filesystem::remove_all("Settings");
        std::filesystem::remove_all("Sounds");
        std::filesystem::create_directory("Settings");
        std::filesystem::create_directory("Sounds");
        WriteFuzzInputFile("Settings/Volume.ini", reinterpret_cast<const uint8_t*>(volumes.data()), volumes.size());
        const bool plain = CKovoSoundDef::IsValidFileName(name);
        if (plain)
            WriteFuzzInputFile("Sounds/" + name, a_Data, a_Size); // may fail for a name the host refuses
        CNaloIniFileSystem::DeleteInstance();
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        try
        {
            static CKovoSoundSystem* s_System = [] {
                auto* system = new CKovoSoundSystem;
                if (!system->Init(nullptr) || !system->GetIsInitialized())
                    std::abort();
                return system;
            }();
            CNaloRCPointer<CKovoSoundDef> def = s_System->GetSoundDefMgr().GetOrCreateSoundDef(name);
            if (def.IsNotNull())
            {
                if (!plain || !(def->GetVolume() >= 0.0f && def->GetVolume() <= 1.0f) || def->GetDefinition() == 0)
                    std::abort();
                CNaloRCPointer<CKovoSound> sound = s_System->PlaySoundDef(def, false, 2.0f, 1.0f, 0.0f);
                std::vector<int16_t> out(2 * 256);
                PlatformSoundMix(PlatformSoundCurrentDevice(), 256, out.data());
                if (sound.IsNotNull())
                    sound->Stop();
            }
            def.Release();
            s_System->RemoveUnusedSounds(false);
            if (s_System->GetSoundDefMgr().GetSoundDefCount() != 0)
                std::abort();
        }
        catch (const CNaloException&)
        {
            std::abort();
        }
    }
    // What the settings keep of this input goes now: an input that ends with
    // more blocks than it began with has libFuzzer run it again for leaks.
    CNaloIniFileSystem::DeleteInstance();
    std::filesystem::current_path(old);
    return 0;
}
