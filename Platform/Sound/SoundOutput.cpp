// The mixer's two sinks: an SDL2 audio device or the null sink.
#include "SoundOutput.h"

#include <SDL.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "PlatformSound.h"

namespace {

bool EnvIs(const char* a_Name, const char* a_Value)
{
    const char* v = std::getenv(a_Name);
    // The comparison ignores case, and an unset variable never matches.
    return v != nullptr && SDL_strcasecmp(v, a_Value) == 0;
}

bool Exists(const std::string& a_Path)
{
    struct stat st;
    return ::stat(a_Path.c_str(), &st) == 0;
}

// True when the folder holds an entry whose name starts with "pcmC", the prefix of ALSA PCM device
// nodes. An unreadable or missing folder counts as none.
bool HasAlsaPcm(const std::string& a_Folder)
{
    DIR* dir = ::opendir(a_Folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, "pcmC", 4) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool MachineMayPlay()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or empty XDG_RUNTIME_DIR falls back to /run/user/<uid>, for example /run/user/1000.
    const std::string runtimeFolder = runtime != nullptr && runtime[0] != '\0'
                                          ? std::string(runtime)
                                          : "/run/user/" + std::to_string(::getuid());
    return SoundOutputMayExist("/dev", "/run", runtimeFolder, std::getenv("PULSE_SERVER"));
}

} // namespace

bool SoundOutputMayExist(const std::string& a_DevFolder, const std::string& a_RunFolder,
                         const std::string& a_RuntimeFolder, const char* a_PulseServer)
{
    // A non-empty PULSE_SERVER counts as a listener without any file being checked.
    if (a_PulseServer != nullptr && a_PulseServer[0] != '\0') {
        return true;
    }
    return Exists(a_RuntimeFolder + "/pulse/native") || Exists(a_RuntimeFolder + "/pipewire-0") ||
           Exists(a_RunFolder + "/pulse/native") || HasAlsaPcm(a_DevFolder + "/snd") ||
           Exists(a_DevFolder + "/dsp");
}

std::shared_ptr<SoundOutput> SoundOutput::Open()
{
    std::shared_ptr<SoundOutput> out(new SoundOutput());
    // The rate is set before any early return, so every null sink runs at
    // PLATFORM_SOUND_NULL_RATE.
    out->m_Mixer.SetOutputRate(PLATFORM_SOUND_NULL_RATE);
    // A deterministic null sink wherever no listener exists: the dummy and
    // disk drivers would consume audio on their own thread by the wall clock.
    if (EnvIs("KOVO_SOUND_SINK", "null") || EnvIs("SDL_AUDIODRIVER", "dummy") ||
        EnvIs("SDL_AUDIODRIVER", "disk")) {
        return out;
    }
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    // When no driver is named, SDL is started only if the machine has something to play through.
    if ((asked == nullptr || asked[0] == '\0') && !MachineMayPlay()) {
        return out;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return out;
    }
    // Recorded so that Close quits the audio subsystem exactly once, on the failure paths below as
    // well.
    out->m_SdlAudioInit = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    // A dummy or disk driver that SDL picked by itself is treated as no device: Close quits SDL
    // audio and the null sink remains.
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
        out->Close();
        return out;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SoundOutput::Callback;
    want.userdata = out.get();
    SDL_AudioSpec have;
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        out->Close();
        return out;
    }
    out->m_Mixer.SetOutputRate(static_cast<uint32_t>(have.freq));
    out->m_Device = device;
    // Playback is unpaused only after the rate and device are stored, so the first callback
    // already mixes at the device's rate.
    SDL_PauseAudioDevice(device, 0);
    return out;
}

SoundOutput::~SoundOutput()
{
    Close();
}

void SoundOutput::Close()
{
    if (m_Device != 0) {
        // Waits for a running callback; the mutex must not be held here.
        SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }
    if (m_SdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SdlAudioInit = false;
    }
}

void SoundOutput::Callback(void* a_User, uint8_t* a_Stream, int a_Length)
{
    SoundOutput* self = static_cast<SoundOutput*>(a_User);
    // Each frame is two 16-bit samples, 4 bytes; for example, 4096 bytes is 1024 frames.
    const uint32_t frames = static_cast<uint32_t>(a_Length) / 4;
    // The same mutex the DirectSound layer takes, so no voice changes in the middle of a block.
    std::lock_guard<std::mutex> lock(self->m_Mutex);
    self->m_Mixer.Mix(reinterpret_cast<int16_t*>(a_Stream), frames);
}
