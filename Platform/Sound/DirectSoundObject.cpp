// The DirectSound device, DirectSoundCreate and the null-sink controls.
#include "DirectSoundObject.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "DirectSoundBufferObject.h"
#include "PlatformSound.h"

namespace {

// These are test switches. DirectSoundCreate reads the override, and NoDevice reads the flag.
std::atomic<bool> g_SimulateNoDevice{false};
std::atomic<PlatformDirectSoundCreateFn> g_CreateOverride{nullptr};
std::mutex g_CurrentMutex;
// g_Current is the most recently constructed device that still exists, guarded by g_CurrentMutex.
DirectSoundObject* g_Current = nullptr;

bool NoDevice()
{
    if (g_SimulateNoDevice) {
        return true;
    }
    // If the variable is unset, empty or "0", a device exists. Any other value, such as "1", makes
    // creation fail.
    const char* env = std::getenv("KOVO_NO_SOUND_DEVICE");
    return env != nullptr && env[0] != '\0' && std::strcmp(env, "0") != 0;
}

DirectSoundObject* Implementation(LPDIRECTSOUND a_Device)
{
    // Returns null when a_Device is null or is not a DirectSoundObject.
    return dynamic_cast<DirectSoundObject*>(a_Device);
}

} // namespace

DirectSoundObject::DirectSoundObject(std::shared_ptr<SoundOutput> a_Output) : m_Output(std::move(a_Output))
{
    std::lock_guard<std::mutex> lock(g_CurrentMutex);
    // A newly constructed device replaces any earlier one as current.
    g_Current = this;
}

DirectSoundObject::~DirectSoundObject()
{
    {
        std::lock_guard<std::mutex> lock(g_CurrentMutex);
        // The pointer is cleared only if it still points here, so destroying an older device
        // leaves a newer one current.
        if (g_Current == this) {
            g_Current = nullptr;
        }
    }
    // The device keeps only a raw pointer to its primary. Detaching it means the buffer's
    // destructor skips ForgetPrimary, and SetFormat then returns DSERR_PRIOLEVELNEEDED.
    if (m_Primary != nullptr) {
        m_Primary->DetachOwner();
    }
    // Buffers still held by their users stay valid objects, but nothing
    // plays them any more.
    m_Output->Close();
}

ULONG DirectSoundObject::AddRef()
{
    return ++m_Refs;
}

ULONG DirectSoundObject::Release()
{
    const ULONG left = --m_Refs;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT DirectSoundObject::CreateSoundBuffer(LPCDSBUFFERDESC a_Desc, LPDIRECTSOUNDBUFFER* a_Buffer,
                                             LPUNKNOWN a_Outer)
{
    if (a_Buffer == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *a_Buffer = nullptr;
    if (a_Outer != nullptr) {
        return DSERR_NOAGGREGATION;
    }
    if (a_Desc == nullptr ||
        (a_Desc->dwSize != 20 && a_Desc->dwSize != 36 && a_Desc->dwSize != sizeof(DSBUFFERDESC))) {
        return DSERR_INVALIDPARAM;
    }
    const DWORD flags = a_Desc->dwFlags;
    // Asking for both hardware and software location is contradictory.
    if ((flags & DSBCAPS_LOCHARDWARE) != 0 && (flags & DSBCAPS_LOCSOFTWARE) != 0) {
        return DSERR_INVALIDPARAM;
    }
    // Hardware mixing, 3-D, effects and position notification do not exist here.
    if ((flags & (DSBCAPS_LOCHARDWARE | DSBCAPS_CTRL3D | DSBCAPS_CTRLFX | DSBCAPS_CTRLPOSITIONNOTIFY)) != 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    if ((flags & DSBCAPS_PRIMARYBUFFER) != 0) {
        if (a_Desc->dwBufferBytes != 0 || a_Desc->lpwfxFormat != nullptr ||
            (flags & DSBCAPS_CTRLFREQUENCY) != 0) {
            return DSERR_INVALIDPARAM;
        }
        // There is one primary per device. A repeated request adds a reference to the same object.
        if (m_Primary != nullptr) {
            m_Primary->AddRef();
            *a_Buffer = m_Primary;
            return DS_OK;
        }
        DirectSoundBufferObject* primary = nullptr;
        const HRESULT result = DirectSoundBufferObject::CreatePrimary(this, m_Output, flags, &primary);
        if (SUCCEEDED(result)) {
            // The caller's reference owns the primary. The device keeps only this pointer, which
            // ForgetPrimary clears when the buffer is destroyed.
            m_Primary = primary;
            *a_Buffer = primary;
        }
        return result;
    }
    if (a_Desc->lpwfxFormat == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    DirectSoundBufferObject* buffer = nullptr;
    const HRESULT result = DirectSoundBufferObject::CreateSecondary(
        this, m_Output, flags, a_Desc->dwBufferBytes, *a_Desc->lpwfxFormat, &buffer);
    if (SUCCEEDED(result)) {
        *a_Buffer = buffer;
    }
    return result;
}

HRESULT DirectSoundObject::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER a_Original,
                                                LPDIRECTSOUNDBUFFER* a_Duplicate)
{
    if (a_Duplicate == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *a_Duplicate = nullptr;
    DirectSoundBufferObject* original = dynamic_cast<DirectSoundBufferObject*>(a_Original);
    // Only buffers created by this device can be duplicated.
    if (original == nullptr || original->Owner() != this) {
        return DSERR_INVALIDPARAM;
    }
    if (original->IsPrimary()) {
        return DSERR_INVALIDCALL;
    }
    DirectSoundBufferObject* copy = nullptr;
    const HRESULT result = DirectSoundBufferObject::Duplicate(*original, &copy);
    if (SUCCEEDED(result)) {
        *a_Duplicate = copy;
    }
    return result;
}

HRESULT DirectSoundObject::SetCooperativeLevel(HWND /*a_Window*/, DWORD a_Level)
{
    // The window is ignored. The level is stored for SetFormat's priority check.
    if (a_Level < DSSCL_NORMAL || a_Level > DSSCL_WRITEPRIMARY) {
        return DSERR_INVALIDPARAM;
    }
    m_Level = a_Level;
    return DS_OK;
}

HRESULT DirectSoundCreate(LPCGUID a_Device, LPDIRECTSOUND* a_DirectSound, LPUNKNOWN a_Outer)
{
    // An installed override takes over the whole call, including the argument checks below.
    if (PlatformDirectSoundCreateFn create = g_CreateOverride.load()) {
        return create(a_Device, a_DirectSound, a_Outer);
    }
    if (a_DirectSound == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *a_DirectSound = nullptr;
    if (a_Outer != nullptr) {
        return DSERR_NOAGGREGATION;
    }
    // Only the default device exists.
    if (a_Device != nullptr || NoDevice()) {
        return DSERR_NODRIVER;
    }
    try {
        *a_DirectSound = new DirectSoundObject(SoundOutput::Open());
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}

void PlatformSoundSimulateNoDevice(bool a_NoDevice)
{
    g_SimulateNoDevice = a_NoDevice;
}

void PlatformSoundSetCreateOverride(PlatformDirectSoundCreateFn a_Create)
{
    g_CreateOverride = a_Create;
}

LPDIRECTSOUND PlatformSoundCurrentDevice()
{
    std::lock_guard<std::mutex> lock(g_CurrentMutex);
    return g_Current;
}

bool PlatformSoundIsNullSink(LPDIRECTSOUND a_Device)
{
    DirectSoundObject* device = Implementation(a_Device);
    return device != nullptr && device->Output().IsNull();
}

DWORD PlatformSoundOutputRate(LPDIRECTSOUND a_Device)
{
    DirectSoundObject* device = Implementation(a_Device);
    if (device == nullptr) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(device->Output().Mutex());
    return device->Output().Mixer().OutputRate();
}

HRESULT PlatformSoundMix(LPDIRECTSOUND a_Device, DWORD a_Frames, int16_t* a_Out)
{
    DirectSoundObject* device = Implementation(a_Device);
    if (device == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // On-demand mixing is allowed only on the null sink. Any other output returns
    // DSERR_INVALIDCALL.
    if (!device->Output().IsNull()) {
        return DSERR_INVALIDCALL;
    }
    std::lock_guard<std::mutex> lock(device->Output().Mutex());
    device->Output().Mixer().Mix(a_Out, a_Frames);
    return DS_OK;
}
