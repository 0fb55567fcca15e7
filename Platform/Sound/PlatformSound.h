// Controls of the sound output that DirectSound itself has no call for: the
// switch that simulates a machine without a sound device, and the null sink
// that tests and headless runs drive frame by frame.
#pragma once

#include <cstdint>

#include "DirectSound.h"

// Sample rate of the null sink's output, in frames per second.
constexpr DWORD PLATFORM_SOUND_NULL_RATE = 44100;

// While set, DirectSoundCreate fails with DSERR_NODRIVER. The environment
// variable KOVO_NO_SOUND_DEVICE (any value but "0") has the same effect.
void PlatformSoundSimulateNoDevice(bool a_NoDevice);

// Replaces what DirectSoundCreate does (null restores the real device), so
// a test can hand code above this layer a device of its own that fails or
// answers as the test needs.
typedef HRESULT (*PlatformDirectSoundCreateFn)(LPCGUID a_Device, LPDIRECTSOUND* a_DirectSound, LPUNKNOWN a_Outer);
void PlatformSoundSetCreateOverride(PlatformDirectSoundCreateFn a_Create);

// The most recently created DirectSound object that is still alive, or null.
// No reference is added. Lets tests of code above this layer drive the mixer.
LPDIRECTSOUND PlatformSoundCurrentDevice();

// True when the device mixes into the null sink (no audio device, the SDL
// "dummy" driver, or KOVO_SOUND_SINK=null). Its clock only moves through
// PlatformSoundMix.
bool PlatformSoundIsNullSink(LPDIRECTSOUND a_Device);

// Output rate of the device's mixer in frames per second.
DWORD PlatformSoundOutputRate(LPDIRECTSOUND a_Device);

// Advances the null sink by a_Frames output frames: every playing buffer is
// mixed, and buffers that reach their end stop. The mixed 16-bit stereo
// samples (left, right, ...) go to a_Out when it is not null (2 * a_Frames
// values). DSERR_INVALIDCALL for a device that plays on a real audio device.
HRESULT PlatformSoundMix(LPDIRECTSOUND a_Device, DWORD a_Frames, int16_t* a_Out);
