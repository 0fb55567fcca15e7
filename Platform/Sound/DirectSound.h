// DirectSound-shaped sound output: a device object, secondary sound buffers
// filled through Lock/Unlock and played, looped, attenuated, panned and
// resampled by the project's own mixer (SDL2 audio, or a null sink headless).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/PlatformTypes.h"

// Result codes.
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DSERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x88780082u);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x887800A0u);
constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AAu);

// Cooperative levels.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Buffer capability flags (DSBUFFERDESC::dwFlags).
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_CTRLFX = 0x00000200;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr DWORD DSBCAPS_MUTE3DATMAXDISTANCE = 0x00020000;
constexpr DWORD DSBCAPS_LOCDEFER = 0x00040000;

// Play, lock and status flags.
constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;

// Ranges: volume and pan in hundredths of a decibel, frequency in hertz.
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

constexpr WORD WAVE_FORMAT_PCM = 1;

// The wave format as the "fmt " chunk of a WAV file carries it. Filled field
// by field by whoever reads a file; its in-memory layout is the host's.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

// Buffer description. dwSize may be the 20- or 36-byte size that Windows
// callers pass, or sizeof(DSBUFFERDESC).
struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
typedef DSBUFFERDESC* LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

// A sound buffer. Reference counted: Release at zero stops and frees it; the
// sample memory lives on while a duplicate still shares it.
struct IDirectSoundBuffer {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Play and write cursors in bytes (the mixer reads nothing past the play
    // cursor ahead of time, so both are the same here).
    virtual HRESULT GetCurrentPosition(LPDWORD a_PlayCursor, LPDWORD a_WriteCursor) = 0;
    virtual HRESULT GetFormat(LPWAVEFORMATEX a_Format, DWORD a_SizeAllocated, LPDWORD a_SizeWritten) = 0;
    virtual HRESULT GetVolume(LONG* a_Volume) = 0;
    virtual HRESULT GetPan(LONG* a_Pan) = 0;
    virtual HRESULT GetFrequency(LPDWORD a_Frequency) = 0;
    virtual HRESULT GetStatus(LPDWORD a_Status) = 0;
    // Hands out one or two pointers (the second when the region wraps) to a
    // copy of the region; the data reaches the buffer at Unlock.
    virtual HRESULT Lock(DWORD a_Offset, DWORD a_Bytes, LPVOID* a_Ptr1, LPDWORD a_Bytes1,
                         LPVOID* a_Ptr2, LPDWORD a_Bytes2, DWORD a_Flags) = 0;
    virtual HRESULT Play(DWORD a_Reserved, DWORD a_Priority, DWORD a_Flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD a_NewPosition) = 0;
    virtual HRESULT SetFormat(LPCWAVEFORMATEX a_Format) = 0;
    virtual HRESULT SetVolume(LONG a_Volume) = 0;
    virtual HRESULT SetPan(LONG a_Pan) = 0;
    virtual HRESULT SetFrequency(DWORD a_Frequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(LPVOID a_Ptr1, DWORD a_Bytes1, LPVOID a_Ptr2, DWORD a_Bytes2) = 0;
    virtual HRESULT Restore() = 0;

protected:
    ~IDirectSoundBuffer() = default;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

// The sound device.
struct IDirectSound {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC a_Desc, LPDIRECTSOUNDBUFFER* a_Buffer,
                                      LPUNKNOWN a_Outer) = 0;
    virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER a_Original,
                                         LPDIRECTSOUNDBUFFER* a_Duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND a_Window, DWORD a_Level) = 0;

protected:
    ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

// Opens the default output device (a_Device must be null). Fails with
// DSERR_NODRIVER while no sound device is simulated (see PlatformSound.h).
HRESULT DirectSoundCreate(LPCGUID a_Device, LPDIRECTSOUND* a_DirectSound, LPUNKNOWN a_Outer);
