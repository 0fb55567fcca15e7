// A DirectSound buffer: the primary buffer (nominal output format, master
// volume and pan) or a secondary buffer whose voice the mixer plays.
// Internal to Platform/Sound.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "DirectSound.h"
#include "SoundMixer.h"
#include "SoundOutput.h"

class DirectSoundObject;

class DirectSoundBufferObject final : public IDirectSoundBuffer {
public:
    // A secondary buffer of a_Bytes bytes (zeroed) in a checked format.
    static HRESULT CreateSecondary(DirectSoundObject* a_Owner, std::shared_ptr<SoundOutput> a_Output,
                                   DWORD a_Flags, DWORD a_Bytes, const WAVEFORMATEX& a_Format,
                                   DirectSoundBufferObject** a_Result);
    static HRESULT CreatePrimary(DirectSoundObject* a_Owner, std::shared_ptr<SoundOutput> a_Output,
                                 DWORD a_Flags, DirectSoundBufferObject** a_Result);
    // A buffer sharing the original's samples, with its format, controls,
    // volume, pan and frequency, stopped at position 0.
    static HRESULT Duplicate(const DirectSoundBufferObject& a_Original,
                             DirectSoundBufferObject** a_Result);

    // PCM formats the mixer plays: DS_OK, DSERR_BADFORMAT or DSERR_INVALIDPARAM.
    static HRESULT CheckFormat(const WAVEFORMATEX& a_Format);

    bool IsPrimary() const { return m_Primary; }
    DirectSoundObject* Owner() const { return m_Owner; }
    // The owner is gone: the primary buffer forgets it.
    void DetachOwner() { m_Owner = nullptr; }

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCurrentPosition(LPDWORD a_PlayCursor, LPDWORD a_WriteCursor) override;
    HRESULT GetFormat(LPWAVEFORMATEX a_Format, DWORD a_SizeAllocated, LPDWORD a_SizeWritten) override;
    HRESULT GetVolume(LONG* a_Volume) override;
    HRESULT GetPan(LONG* a_Pan) override;
    HRESULT GetFrequency(LPDWORD a_Frequency) override;
    HRESULT GetStatus(LPDWORD a_Status) override;
    HRESULT Lock(DWORD a_Offset, DWORD a_Bytes, LPVOID* a_Ptr1, LPDWORD a_Bytes1, LPVOID* a_Ptr2,
                 LPDWORD a_Bytes2, DWORD a_Flags) override;
    HRESULT Play(DWORD a_Reserved, DWORD a_Priority, DWORD a_Flags) override;
    HRESULT SetCurrentPosition(DWORD a_NewPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX a_Format) override;
    HRESULT SetVolume(LONG a_Volume) override;
    HRESULT SetPan(LONG a_Pan) override;
    HRESULT SetFrequency(DWORD a_Frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID a_Ptr1, DWORD a_Bytes1, LPVOID a_Ptr2, DWORD a_Bytes2) override;
    HRESULT Restore() override;

private:
    DirectSoundBufferObject(DirectSoundObject* a_Owner, std::shared_ptr<SoundOutput> a_Output,
                            DWORD a_Flags, bool a_Primary);
    ~DirectSoundBufferObject();

    std::atomic<ULONG> m_Refs{1};
    DirectSoundObject* m_Owner;
    std::shared_ptr<SoundOutput> m_Output;
    DWORD m_Flags;
    bool m_Primary;
    DWORD m_Bytes = 0;
    SoundVoice m_Voice;

    // The region handed out by Lock; written back at Unlock.
    bool m_Locked = false;
    DWORD m_LockOffset = 0;
    DWORD m_LockBytes1 = 0;
    DWORD m_LockBytes2 = 0;
    std::vector<uint8_t> m_LockCopy;
};
