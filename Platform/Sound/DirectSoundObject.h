// The DirectSound device object: cooperative level, the one primary buffer,
// creation and duplication of secondary buffers. Internal to Platform/Sound.
#pragma once

#include <atomic>
#include <memory>

#include "DirectSound.h"
#include "SoundOutput.h"

class DirectSoundBufferObject;

class DirectSoundObject final : public IDirectSound {
public:
    explicit DirectSoundObject(std::shared_ptr<SoundOutput> a_Output);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC a_Desc, LPDIRECTSOUNDBUFFER* a_Buffer,
                              LPUNKNOWN a_Outer) override;
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER a_Original,
                                 LPDIRECTSOUNDBUFFER* a_Duplicate) override;
    HRESULT SetCooperativeLevel(HWND a_Window, DWORD a_Level) override;

    DWORD CooperativeLevel() const { return m_Level; }
    SoundOutput& Output() { return *m_Output; }
    // Called by the primary buffer when it is freed.
    void ForgetPrimary() { m_Primary = nullptr; }

private:
    ~DirectSoundObject();

    std::atomic<ULONG> m_Refs{1};
    std::shared_ptr<SoundOutput> m_Output;
    DWORD m_Level = 0;
    DirectSoundBufferObject* m_Primary = nullptr;
};
