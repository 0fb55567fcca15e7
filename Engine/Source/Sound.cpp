// The engine's sound module over the DirectSound layer. A definition is a
// channel that owns its WAV image; playing a definition that still sounds
// makes a copy (a duplicated buffer sharing the samples) chained after it,
// and copies that have finished are released at the next play.
#include "Sound.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"
#include "Engine/VFile.h"
#include "Sound/DirectSound.h"
#include "Wave.h"

namespace {

// Error numbers of the error-log entries; a bad WAV image adds its
// Wave_Result to SOUND_ERROR_WAVE.
enum SoundError
{
    SOUND_ERROR_ARGUMENT = 1,
    SOUND_ERROR_MEMORY = 2,
    SOUND_ERROR_MANAGER = 3,
    SOUND_ERROR_FILE = 4,
    SOUND_ERROR_CREATE_BUFFER = 5,
    SOUND_ERROR_FREQUENCY = 6,
    SOUND_ERROR_FILL = 7,
    SOUND_ERROR_NO_CHANNEL = 8,
    SOUND_ERROR_STATUS = 9,
    SOUND_ERROR_COPY = 10,
    SOUND_ERROR_VOLUME = 11,
    SOUND_ERROR_PAN = 12,
    SOUND_ERROR_SET_FREQUENCY = 13,
    SOUND_ERROR_POSITION = 14,
    SOUND_ERROR_PLAY = 15,
    SOUND_ERROR_STOP = 16,
    SOUND_ERROR_NOT_DEFINITION = 17,
    SOUND_ERROR_WAVE = 100,
};

constexpr DWORD kDescriptionSize = 36;
// Frequency, pan and volume control, software mixing, current-position mode 2.
constexpr DWORD kSecondaryFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                                  DSBCAPS_LOCSOFTWARE | DSBCAPS_GETCURRENTPOSITION2;

// The mode text is fixed when a manager is created; kModeNone is reported while no manager is
// current.
const char* const kModeHigh = "16bits, Stereo, 22KHz";
const char* const kModeLow = "8bits, Mono, 11KHz";
const char* const kModeNone = "Soundsystem not yet initialized.";

// A WAV file as read, owned by its definition and shared by the copies.
struct SoundImage
{
    // Bytes holds the whole file; Info locates the sample data inside it (DataOffset, DataSize)
    // and gives its format.
    uint8_t* Bytes;
    uint32_t Size;
    Wave_Info Info;
};

// A definition or one of its copies.
struct Channel
{
    LPDIRECTSOUNDBUFFER Buffer;
    // The handle given to callers, taken from the manager's counter and never 0.
    geSound Id;
    DWORD BaseFrequency; // the buffer's own rate in hertz, as created
    // Volume is the effective volume in 0..1, Pan is sent times 10000, and Frequency is a factor
    // of BaseFrequency; a new buffer starts at 1, 0 and 0, so a frequency factor of 0 on a fresh
    // channel sends nothing and leaves the buffer at its base rate.
    float Volume;        // values last applied
    float Pan;
    float Frequency;
    SoundImage* Image;
    // NextDefinition links the manager's definitions; NextCopy links a channel to the copies made
    // after it while it was sounding.
    Channel* NextDefinition;
    Channel* NextCopy;
    // Marks a channel that shares its definition's Image and must never free it.
    bool IsCopy;
};

struct SoundManager
{
    int32_t DefinitionCount;
    // The next id to hand out; TakeId keeps it from ever being 0.
    uint32_t NextId;
    LPDIRECTSOUND DirectSound;
    LPDIRECTSOUNDBUFFER Primary;
    Channel* First; // definitions, newest first
    const char* ModeText;
};

// Read only when a manager is created, so geSound_SetHighQuality must be called first to change
// that manager's mode text.
bool g_HighQuality = false;
// The manager whose mode text geSound_GetModeText reports: the one of the latest system created,
// cleared when that manager is freed.
const SoundManager* g_CurrentManager = nullptr;
// Set after the first successful open of Sound.log, so each run overwrites the previous log and
// then appends to it.
bool g_LogStarted = false;

// Formats into a 512-byte buffer, so longer messages are cut to 511 characters before they reach
// Sound.log.
void LogF(const char* a_Format, ...) __attribute__((format(printf, 1, 2)));
void LogF(const char* a_Format, ...)
{
    char text[512];
    va_list args;
    va_start(args, a_Format);
    std::vsnprintf(text, sizeof(text), a_Format, args);
    va_end(args);
    Sound_WriteLog(text);
}

// Gives the log text for a DirectSound result code; any code not listed gives "error
// unidentified".
const char* ResultText(HRESULT a_Result)
{
    switch (static_cast<uint32_t>(a_Result)) {
    case 0x80004001u: return "this function is not supported at this time";
    case 0x80004002u: return "The requested COM interface is not available. ";
    case 0x80004005u: return "An undetermined error occurred inside the DirectSound subsystem. ";
    case 0x80040110u: return "object doesn't support aggregation";
    case 0x8007000Eu: return "not enough memory free for the direct sound subsystem";
    case 0x80070057u: return "invalid parameters passed to this function";
    case 0x8878000Au: return "request failed because resources (like priority level) were already allocated";
    case 0x8878001Eu: return "The control (volume, pan, and so forth) requested by the caller is not available. ";
    case 0x88780032u: return "this function is not valid for the current state of the object";
    case 0x88780046u: return "caller doesn't have the priority level needed for this function";
    case 0x88780064u: return "specified format is not supported";
    case 0x88780078u: return "no sound driver is installed/available";
    case 0x88780082u: return "The object is already initialized. ";
    case 0x88780096u: return "The buffer memory has been lost and must be restored. ";
    case 0x887800A0u:
        return "Another application has a higher priority level, preventing this call from succeeding ";
    case 0x887800AAu: return "unitialized error ; call the initialize function first";
    default: return "error unidentified";
    }
}

// Releases the primary buffer before the device that created it, skipping fields left null by a
// failed creation. Clearing g_CurrentManager makes the mode text fall back to kModeNone.
void FreeManager(SoundManager* a_Manager)
{
    if (a_Manager->Primary != nullptr) {
        a_Manager->Primary->Release();
    }
    if (a_Manager->DirectSound != nullptr) {
        a_Manager->DirectSound->Release();
    }
    if (g_CurrentManager == a_Manager) {
        g_CurrentManager = nullptr;
    }
    Mem_Free(a_Manager);
}

// Opens the device and its primary buffer. Every failure is logged to
// Sound.log and gives null, with whatever was opened released again.
SoundManager* CreateSoundManager(HWND a_Window)
{
    const std::time_t now = std::time(nullptr);
    const char* date = std::ctime(&now);
    // ctime's text ends in a line feed, so a blank line parts the runs.
    LogF("Start run %s", date != nullptr ? date : "\n");

    LPDIRECTSOUND directSound = nullptr;
    HRESULT result = DirectSoundCreate(nullptr, &directSound, nullptr);
    if (FAILED(result) || directSound == nullptr) {
        LogF("CreateSoundManager(): DirectSoundCreate() failed (code %d, %s)", static_cast<int>(result),
             ResultText(result));
        return nullptr;
    }

    // Zero-cleared, so Primary, First and DefinitionCount start at null and zero, which
    // FreeManager relies on when a later step fails.
    SoundManager* manager = static_cast<SoundManager*>(Mem_AllocateClear(sizeof(SoundManager)));
    if (manager == nullptr) {
        Sound_WriteLog("CreateSoundManager(): DirectSoundCreate() cannot allocate struct sm");
        directSound->Release();
        return nullptr;
    }
    manager->DirectSound = directSound;
    manager->NextId = 1;
    manager->ModeText = g_HighQuality ? kModeHigh : kModeLow;

    result = directSound->SetCooperativeLevel(a_Window, DSSCL_NORMAL);
    if (FAILED(result)) {
        LogF("CreateSoundManager(): IDirectSound_SetCooperativeLevel() failed (code %d, %s)",
             static_cast<int>(result), ResultText(result));
        FreeManager(manager);
        return nullptr;
    }

    DSBUFFERDESC description{};
    description.dwSize = kDescriptionSize;
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    result = directSound->CreateSoundBuffer(&description, &manager->Primary, nullptr);
    if (FAILED(result) || manager->Primary == nullptr) {
        // A failed call may leave an unusable value in Primary; nulling it keeps FreeManager from
        // releasing it.
        manager->Primary = nullptr;
        LogF("CreateSoundManager(): IDirectSound_CreateSoundBuffer() failed (code %d, %s)",
             static_cast<int>(result), ResultText(result));
        FreeManager(manager);
        return nullptr;
    }
    return manager;
}

void FreeImage(SoundImage* a_Image)
{
    if (a_Image != nullptr) {
        Mem_Free(a_Image->Bytes);
        Mem_Free(a_Image);
    }
}

// Copies the image's samples into the whole buffer.
bool FillBuffer(LPDIRECTSOUNDBUFFER a_Buffer, const SoundImage* a_Image)
{
    // A lock of DataSize bytes from 0 may come back in two parts. part1 is cleared first and then
    // receives up to bytes1 sample bytes; part2 takes the rest, clamped to bytes2. Example: 1000
    // bytes locked as 600 + 400 are copied as 600 and then 400.
    const uint32_t size = a_Image->Info.DataSize;
    const uint8_t* samples = a_Image->Bytes + a_Image->Info.DataOffset;
    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    if (FAILED(a_Buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2, 0)) || part1 == nullptr) {
        return false;
    }
    std::memset(part1, 0, bytes1);
    const uint32_t first = bytes1 < size ? bytes1 : size;
    std::memcpy(part1, samples, first);
    if (part2 != nullptr && first < size) {
        const uint32_t rest = size - first;
        std::memcpy(part2, samples + first, rest < bytes2 ? rest : bytes2);
    }
    // Unlock must get back the same pointers and sizes that Lock returned.
    return SUCCEEDED(a_Buffer->Unlock(part1, bytes1, part2, bytes2));
}

// A new secondary buffer holding the image's samples; null after an
// error-log entry.
LPDIRECTSOUNDBUFFER CreateFilledBuffer(LPDIRECTSOUND a_DirectSound, const SoundImage* a_Image)
{
    // The parsed format is copied field by field into the WAVEFORMATEX the buffer is created with;
    // the buffer is sized to the sample data, so the whole sound fits in it once.
    const Wave_Format& f = a_Image->Info.Format;
    WAVEFORMATEX format{};
    format.wFormatTag = f.FormatTag;
    format.nChannels = f.Channels;
    format.nSamplesPerSec = f.SamplesPerSec;
    format.nAvgBytesPerSec = f.AvgBytesPerSec;
    format.nBlockAlign = f.BlockAlign;
    format.wBitsPerSample = f.BitsPerSample;
    format.cbSize = f.ExtraSize;

    DSBUFFERDESC description{};
    description.dwSize = kDescriptionSize;
    description.dwFlags = kSecondaryFlags;
    description.dwBufferBytes = a_Image->Info.DataSize;
    description.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    if (FAILED(a_DirectSound->CreateSoundBuffer(&description, &buffer, nullptr)) || buffer == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_CREATE_BUFFER);
        return nullptr;
    }
    if (!FillBuffer(buffer, a_Image)) {
        ERRORLOG_ADD(SOUND_ERROR_FILL);
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

// Hands out the current id and advances the counter, skipping 0 on wrap. Example: with NextId at
// 4294967295 that id is returned and the counter goes to 0 and then 1, so 0 keeps meaning no
// sound.
uint32_t TakeId(SoundManager* a_Manager)
{
    const uint32_t id = a_Manager->NextId++;
    if (a_Manager->NextId == 0) {
        a_Manager->NextId = 1;
    }
    return id;
}

// Id 0 never matches. The search walks each definition and then its copy chain, so ids of
// definitions and of copies are both found, at a cost that grows with the number of live channels.
Channel* FindChannel(const SoundManager* a_Manager, uint32_t a_Id)
{
    if (a_Id == 0) {
        return nullptr;
    }
    for (Channel* definition = a_Manager->First; definition != nullptr;
         definition = definition->NextDefinition) {
        for (Channel* c = definition; c != nullptr; c = c->NextCopy) {
            if (c->Id == a_Id) {
                return c;
            }
        }
    }
    return nullptr;
}

// The buffer is stopped before it is released, so a playing channel falls silent; the shared image
// is left alone.
void ReleaseChannel(Channel* a_Channel)
{
    a_Channel->Buffer->Stop();
    a_Channel->Buffer->Release();
    Mem_Free(a_Channel);
}

bool IsPlaying(const Channel* a_Channel)
{
    DWORD status = 0;
    // A failed status query counts as not playing.
    return SUCCEEDED(a_Channel->Buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}

// Releases the copies after a_Channel in its chain that no longer play.
void ReleaseFinishedCopies(Channel* a_Channel)
{
    // previous only moves past a copy that still plays; after an unlink the loop examines the new
    // successor of the same channel.
    Channel* previous = a_Channel;
    while (Channel* copy = previous->NextCopy) {
        if (IsPlaying(copy)) {
            previous = copy;
            continue;
        }
        previous->NextCopy = copy->NextCopy;
        ReleaseChannel(copy);
    }
}

// A copy of a_Channel inserted after it in the chain, with a new id.
Channel* MakeCopy(SoundManager* a_Manager, Channel* a_Channel)
{
    Channel* copy = static_cast<Channel*>(Mem_AllocateClear(sizeof(Channel)));
    if (copy == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_MEMORY);
        return nullptr;
    }
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    // Duplication is tried first, so the copy shares the samples; if it fails, a new buffer is
    // filled from the same image.
    if (SUCCEEDED(a_Manager->DirectSound->DuplicateSoundBuffer(a_Channel->Buffer, &buffer)) &&
        buffer != nullptr) {
        // A duplicate keeps the original's volume, pan and frequency.
        copy->Volume = a_Channel->Volume;
        copy->Pan = a_Channel->Pan;
        copy->Frequency = a_Channel->Frequency;
    } else {
        buffer = CreateFilledBuffer(a_Manager->DirectSound, a_Channel->Image);
        if (buffer == nullptr) {
            ERRORLOG_ADD(SOUND_ERROR_COPY);
            Mem_Free(copy);
            return nullptr;
        }
        // A new buffer starts at the values of a new definition, so the
        // caller's values all count as changed where they differ from them.
        copy->Volume = 1.0f;
        copy->Pan = 0.0f;
        copy->Frequency = 0.0f;
    }
    copy->Buffer = buffer;
    copy->Id = TakeId(a_Manager);
    // The base rate is carried over so that frequency factors scale from the same rate as on the
    // original.
    copy->BaseFrequency = a_Channel->BaseFrequency;
    copy->Image = a_Channel->Image;
    copy->IsCopy = true;
    // The copy is inserted right after a_Channel, so FindChannel and ReleaseFinishedCopies reach
    // it through that channel's chain.
    copy->NextCopy = a_Channel->NextCopy;
    a_Channel->NextCopy = copy;
    return copy;
}

// A float that must become a buffer control value: finite and within range.
bool ToControl(double a_Value, double a_Min, double a_Max, int64_t* a_Result)
{
    // NaN, infinite and out-of-range values are refused before the cast, which the language leaves
    // undefined for them; fractions are dropped, so 5000.7 becomes 5000.
    if (!std::isfinite(a_Value) || a_Value < a_Min || a_Value > a_Max) {
        return false;
    }
    *a_Result = static_cast<int64_t>(a_Value);
    return true;
}

// Sends the values that differ from the ones last applied.
bool ApplyValues(Channel* a_Channel, float a_Volume, float a_Pan, float a_Frequency)
{
    // Each value is sent only if it differs from the stored one, and stored only after the buffer
    // accepted it; a failure returns false with any earlier values in this call already applied.
    int64_t value = 0;
    if (a_Volume != a_Channel->Volume) {
        // Volume maps to hundredths of a decibel of attenuation: 1 gives 0, 0.5 gives -5000, 0
        // gives -10000.
        const float hundredths = (1.0f - a_Volume) * -10000.0f;
        if (!ToControl(hundredths, INT32_MIN, INT32_MAX, &value) ||
            FAILED(a_Channel->Buffer->SetVolume(static_cast<LONG>(value)))) {
            ERRORLOG_ADD(SOUND_ERROR_VOLUME);
            return false;
        }
        a_Channel->Volume = a_Volume;
    }
    if (a_Pan != a_Channel->Pan) {
        // A pan from -1 to 1 maps to -10000 to 10000; for example, 0.25 gives 2500.
        const float hundredths = a_Pan * 10000.0f;
        if (!ToControl(hundredths, INT32_MIN, INT32_MAX, &value) ||
            FAILED(a_Channel->Buffer->SetPan(static_cast<LONG>(value)))) {
            ERRORLOG_ADD(SOUND_ERROR_PAN);
            return false;
        }
        a_Channel->Pan = a_Pan;
    }
    if (a_Frequency != a_Channel->Frequency) {
        // The frequency is a factor of the base rate: 0.5 on a 22050 Hz buffer sends 11025, and a
        // negative factor is refused by the range check.
        const float hertz = a_Frequency * static_cast<float>(a_Channel->BaseFrequency);
        if (!ToControl(hertz, 0.0, UINT32_MAX, &value) ||
            FAILED(a_Channel->Buffer->SetFrequency(static_cast<DWORD>(value)))) {
            ERRORLOG_ADD(SOUND_ERROR_SET_FREQUENCY);
            return false;
        }
        a_Channel->Frequency = a_Frequency;
    }
    return true;
}

} // namespace

// The public handle; MasterVolume starts at 1.0 and is applied through EffectiveVolume on each
// play or modify call.
struct geSound_System
{
    SoundManager* Manager;
    float MasterVolume;
};

namespace {

// master - 1 + volume, 0 when below 0; false when above 1 (or not a number).
bool EffectiveVolume(const geSound_System* a_System, float a_Volume, float* a_Result)
{
    // Example: a master of 0.8 and a volume of 1 give 0.8; a master of 0.5 and a volume of 0.3
    // give -0.2, played as 0; a master of 1 and a volume of 1.2 give 1.2, and the call is refused.
    float volume = a_System->MasterVolume - 1.0f + a_Volume;
    if (std::isnan(volume) || volume > 1.0f) {
        return false;
    }
    if (volume < 0.0f) {
        volume = 0.0f;
    }
    *a_Result = volume;
    return true;
}

void FreeDefinition(SoundManager* a_Manager, Channel* a_Definition)
{
    // The definition is unlinked if it is found in the list. Its copies are released first, then
    // its own buffer, and the image only after every channel sharing it is gone.
    Channel** link = &a_Manager->First;
    while (*link != nullptr && *link != a_Definition) {
        link = &(*link)->NextDefinition;
    }
    if (*link == a_Definition) {
        *link = a_Definition->NextDefinition;
    }
    while (Channel* copy = a_Definition->NextCopy) {
        a_Definition->NextCopy = copy->NextCopy;
        ReleaseChannel(copy);
    }
    SoundImage* image = a_Definition->Image;
    ReleaseChannel(a_Definition);
    FreeImage(image);
    --a_Manager->DefinitionCount;
}

} // namespace

void Sound_WriteLog(const char* a_Text)
{
    // The file is opened and closed for each line, so every line reaches the disk at once; a
    // failed open drops the line and leaves g_LogStarted as it was.
    std::FILE* file = std::fopen("Sound.log", g_LogStarted ? "a" : "w");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "%s\n", a_Text != nullptr ? a_Text : "");
    std::fclose(file);
    g_LogStarted = true;
}

void geSound_SetHighQuality(int a_Flag)
{
    g_HighQuality = a_Flag != 0;
}

const char* geSound_GetModeText(void)
{
    return g_CurrentManager != nullptr ? g_CurrentManager->ModeText : kModeNone;
}

geSound_System* geSound_CreateSoundSystem(HWND a_Window)
{
    // The system is freed again if the manager fails, so a null return leaves nothing allocated.
    geSound_System* system = static_cast<geSound_System*>(Mem_AllocateClear(sizeof(geSound_System)));
    if (system == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_MEMORY);
        return nullptr;
    }
    system->Manager = CreateSoundManager(a_Window);
    if (system->Manager == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_MANAGER);
        Mem_Free(system);
        return nullptr;
    }
    system->MasterVolume = 1.0f;
    // The newest system's manager becomes current for geSound_GetModeText, replacing any earlier
    // one.
    g_CurrentManager = system->Manager;
    return system;
}

void geSound_DestroySoundSystem(geSound_System* a_System)
{
    if (a_System == nullptr) {
        return;
    }
    SoundManager* manager = a_System->Manager;
    // FreeDefinition unlinks the head each time, so the loop ends once every definition and its
    // copies are freed.
    while (manager->First != nullptr) {
        FreeDefinition(manager, manager->First);
    }
    FreeManager(manager);
    Mem_Free(a_System);
}

int geSound_SetMasterVolume(geSound_System* a_System, float a_Volume)
{
    if (a_System == nullptr) {
        return 0;
    }
    // The value is not range checked; it takes effect only on later play and modify calls, not on
    // sounds already playing.
    a_System->MasterVolume = a_Volume;
    return 1;
}

// Reads the whole file, parses it as WAV, builds and fills a buffer and records the buffer's rate
// as the base for frequency factors. Every failure adds an error entry, frees what was built and
// returns 0; on success the new definition goes to the front of the list and its id is returned.
geSound_Def geSound_LoadSoundDef(geSound_System* a_System, geVFile* a_File)
{
    if (a_System == nullptr || a_File == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_ARGUMENT);
        return 0;
    }
    SoundManager* manager = a_System->Manager;
    int32_t size = 0;
    if (!geVFile_Size(a_File, &size) || size <= 0) {
        ERRORLOG_ADD(SOUND_ERROR_FILE);
        return 0;
    }
    SoundImage* image = static_cast<SoundImage*>(Mem_AllocateClear(sizeof(SoundImage)));
    if (image == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_MEMORY);
        return 0;
    }
    image->Bytes = static_cast<uint8_t*>(Mem_Allocate(static_cast<uint32_t>(size)));
    if (image->Bytes == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_MEMORY);
        FreeImage(image);
        return 0;
    }
    image->Size = static_cast<uint32_t>(size);
    if (!geVFile_Read(a_File, image->Bytes, size)) {
        ERRORLOG_ADD(SOUND_ERROR_FILE);
        FreeImage(image);
        return 0;
    }
    const Wave_Result parsed = Wave_Parse(image->Bytes, image->Size, &image->Info);
    if (parsed != WAVE_OK) {
        ERRORLOG_ADD(SOUND_ERROR_WAVE + static_cast<int>(parsed));
        FreeImage(image);
        return 0;
    }

    LPDIRECTSOUNDBUFFER buffer = CreateFilledBuffer(manager->DirectSound, image);
    if (buffer == nullptr) {
        FreeImage(image);
        return 0;
    }
    DWORD frequency = 0;
    if (FAILED(buffer->GetFrequency(&frequency))) {
        ERRORLOG_ADD(SOUND_ERROR_FREQUENCY);
        buffer->Release();
        FreeImage(image);
        return 0;
    }
    Channel* channel = static_cast<Channel*>(Mem_AllocateClear(sizeof(Channel)));
    if (channel == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_MEMORY);
        buffer->Release();
        FreeImage(image);
        return 0;
    }
    channel->Buffer = buffer;
    channel->BaseFrequency = frequency;
    channel->Volume = 1.0f;
    channel->Pan = 0.0f;
    channel->Frequency = 0.0f;
    channel->Image = image;
    channel->Id = TakeId(manager);
    channel->NextDefinition = manager->First;
    manager->First = channel;
    ++manager->DefinitionCount;
    return channel->Id;
}

// Takes a definition's id; afterwards neither it nor any of its copies' ids are found.
int geSound_FreeSoundDef(geSound_System* a_System, geSound_Def a_Definition)
{
    if (a_System == nullptr) {
        return 0;
    }
    Channel* channel = FindChannel(a_System->Manager, a_Definition);
    if (channel == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_NO_CHANNEL);
        return 0;
    }
    // A copy does not own the image its definition still plays.
    if (channel->IsCopy) {
        ERRORLOG_ADD(SOUND_ERROR_NOT_DEFINITION);
        return 0;
    }
    FreeDefinition(a_System->Manager, channel);
    return 1;
}

// Returns the id of the channel that actually plays: a new copy's id when the found channel is
// still sounding. It returns 0 on any failure, including a volume that EffectiveVolume refuses.
geSound geSound_PlaySoundDef(geSound_System* a_System, geSound_Def a_Definition, float a_Volume,
                             float a_Pan, float a_Frequency, int a_Loop)
{
    if (a_System == nullptr) {
        return 0;
    }
    float volume = 0.0f;
    if (!EffectiveVolume(a_System, a_Volume, &volume)) {
        return 0;
    }
    SoundManager* manager = a_System->Manager;
    Channel* channel = FindChannel(manager, a_Definition);
    if (channel == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_NO_CHANNEL);
        return 0;
    }
    // Finished copies are pruned before any new copy is made, so the chain does not grow by one
    // channel on every play.
    ReleaseFinishedCopies(channel);
    DWORD status = 0;
    if (FAILED(channel->Buffer->GetStatus(&status))) {
        ERRORLOG_ADD(SOUND_ERROR_STATUS);
        return 0;
    }
    if ((status & DSBSTATUS_PLAYING) != 0) {
        channel = MakeCopy(manager, channel);
        if (channel == nullptr) {
            return 0;
        }
    }
    if (!ApplyValues(channel, volume, a_Pan, a_Frequency)) {
        return 0;
    }
    // Rewinding makes a replay of a stopped buffer start from the beginning.
    if (FAILED(channel->Buffer->SetCurrentPosition(0))) {
        ERRORLOG_ADD(SOUND_ERROR_POSITION);
        return 0;
    }
    if (FAILED(channel->Buffer->Play(0, 0, a_Loop ? DSBPLAY_LOOPING : 0))) {
        ERRORLOG_ADD(SOUND_ERROR_PLAY);
        return 0;
    }
    return channel->Id;
}

// Works on the id of a definition or of a copy; the master volume is applied again, so a changed
// master takes effect here.
int geSound_ModifySound(geSound_System* a_System, geSound a_Sound, float a_Volume, float a_Pan,
                        float a_Frequency)
{
    if (a_System == nullptr) {
        return 0;
    }
    float volume = 0.0f;
    if (!EffectiveVolume(a_System, a_Volume, &volume)) {
        return 0;
    }
    Channel* channel = FindChannel(a_System->Manager, a_Sound);
    if (channel == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_NO_CHANNEL);
        return 0;
    }
    return ApplyValues(channel, volume, a_Pan, a_Frequency) ? 1 : 0;
}

// Stopping keeps the channel; a stopped copy is released at a later play of a channel ahead of it
// in its chain.
int geSound_StopSound(geSound_System* a_System, geSound a_Sound)
{
    if (a_System == nullptr) {
        return 0;
    }
    Channel* channel = FindChannel(a_System->Manager, a_Sound);
    if (channel == nullptr) {
        ERRORLOG_ADD(SOUND_ERROR_NO_CHANNEL);
        return 0;
    }
    if (FAILED(channel->Buffer->Stop())) {
        ERRORLOG_ADD(SOUND_ERROR_STOP);
        return 0;
    }
    return 1;
}

int geSound_SoundIsPlaying(geSound_System* a_System, geSound a_Sound)
{
    if (a_System == nullptr) {
        return 0;
    }
    // A released copy's id simply no longer plays; asking is no failure.
    const Channel* channel = FindChannel(a_System->Manager, a_Sound);
    return channel != nullptr && IsPlaying(channel) ? 1 : 0;
}
