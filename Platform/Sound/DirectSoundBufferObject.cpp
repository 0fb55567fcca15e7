// Sound buffers: format checks, Lock/Unlock through a copy of the region,
// play state and the controls, all under the output's mutex.
#include "DirectSoundBufferObject.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "DirectSoundObject.h"

namespace {

// Primary format of a device at the normal cooperative level.
WAVEFORMATEX DefaultPrimaryFormat()
{
    // Stereo 8-bit at 22050 Hz, which passes CheckFormat: nBlockAlign is 2 * 8 / 8 = 2 and
    // nAvgBytesPerSec is 22050 * 2 = 44100. GetFormat on the primary buffer returns this until
    // SetFormat replaces it.
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 22050;
    f.wBitsPerSample = 8;
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = 44100;
    return f;
}

} // namespace

// m_Refs starts at 1, so the creator holds the first reference and its Release deletes the object.
DirectSoundBufferObject::DirectSoundBufferObject(DirectSoundObject* a_Owner,
                                                 std::shared_ptr<SoundOutput> a_Output, DWORD a_Flags,
                                                 bool a_Primary)
    : m_Owner(a_Owner), m_Output(std::move(a_Output)), m_Flags(a_Flags), m_Primary(a_Primary)
{
}

DirectSoundBufferObject::~DirectSoundBufferObject()
{
    // The primary buffer's voice is never added to the mixer. Instead the owner drops its pointer,
    // so a later primary request creates a new buffer, and the master volume and pan go back to 0
    // so a released primary leaves no attenuation behind.
    if (m_Primary) {
        if (m_Owner != nullptr) {
            m_Owner->ForgetPrimary();
        }
        std::lock_guard<std::mutex> lock(m_Output->Mutex());
        m_Output->Mixer().SetMaster(0, 0);
        return;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    // Removing the voice under the mutex keeps the mixer from reaching m_Voice after this object
    // is freed.
    m_Output->Mixer().RemoveVoice(&m_Voice);
}

HRESULT DirectSoundBufferObject::CheckFormat(const WAVEFORMATEX& a_Format)
{
    if (a_Format.wFormatTag != WAVE_FORMAT_PCM) {
        return DSERR_BADFORMAT;
    }
    if ((a_Format.nChannels != 1 && a_Format.nChannels != 2) ||
        (a_Format.wBitsPerSample != 8 && a_Format.wBitsPerSample != 16)) {
        return DSERR_BADFORMAT;
    }
    if (a_Format.nSamplesPerSec < DSBFREQUENCY_MIN || a_Format.nSamplesPerSec > DSBFREQUENCY_MAX) {
        return DSERR_BADFORMAT;
    }
    // Examples: stereo 16-bit needs 4 and mono 8-bit needs 1. A mismatch gives DSERR_INVALIDPARAM
    // rather than DSERR_BADFORMAT.
    if (a_Format.nBlockAlign != a_Format.nChannels * a_Format.wBitsPerSample / 8) {
        return DSERR_INVALIDPARAM;
    }
    return DS_OK;
}

HRESULT DirectSoundBufferObject::CreateSecondary(DirectSoundObject* a_Owner,
                                                 std::shared_ptr<SoundOutput> a_Output, DWORD a_Flags,
                                                 DWORD a_Bytes, const WAVEFORMATEX& a_Format,
                                                 DirectSoundBufferObject** a_Result)
{
    const HRESULT check = CheckFormat(a_Format);
    if (FAILED(check)) {
        return check;
    }
    // The size must hold at least one frame. It need not be a multiple of nBlockAlign.
    if (a_Bytes < DSBSIZE_MIN || a_Bytes > DSBSIZE_MAX || a_Bytes < a_Format.nBlockAlign) {
        return DSERR_INVALIDPARAM;
    }
    DirectSoundBufferObject* buffer = new (std::nothrow)
        DirectSoundBufferObject(a_Owner, std::move(a_Output), a_Flags, false);
    if (buffer == nullptr) {
        return DSERR_OUTOFMEMORY;
    }
    try {
        // Zeroed bytes are already silence for signed 16-bit samples. Only 8-bit needs the refill
        // below.
        buffer->m_Voice.m_Data = std::make_shared<std::vector<uint8_t>>(a_Bytes, uint8_t{0});
    } catch (const std::bad_alloc&) {
        delete buffer;
        return DSERR_OUTOFMEMORY;
    }
    // 8-bit PCM is unsigned: its silence is 128.
    if (a_Format.wBitsPerSample == 8) {
        std::fill(buffer->m_Voice.m_Data->begin(), buffer->m_Voice.m_Data->end(), uint8_t{128});
    }
    buffer->m_Bytes = a_Bytes;
    buffer->m_Voice.m_Format = a_Format;
    // No extra format bytes are kept, so cbSize is cleared whatever the caller passed.
    buffer->m_Voice.m_Format.cbSize = 0;
    // Integer division: 1001 bytes at nBlockAlign 4 gives 250 frames, and the trailing byte is
    // never played.
    buffer->m_Voice.m_Frames = a_Bytes / a_Format.nBlockAlign;
    // Playback starts at the format's rate until SetFrequency changes it.
    buffer->m_Voice.m_Frequency = a_Format.nSamplesPerSec;
    {
        std::lock_guard<std::mutex> lock(buffer->m_Output->Mutex());
        // The voice reaches the mixer last, under the output's mutex, after its data, format,
        // frame count and frequency are set.
        buffer->m_Output->Mixer().AddVoice(&buffer->m_Voice);
    }
    *a_Result = buffer;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::CreatePrimary(DirectSoundObject* a_Owner,
                                               std::shared_ptr<SoundOutput> a_Output, DWORD a_Flags,
                                               DirectSoundBufferObject** a_Result)
{
    DirectSoundBufferObject* buffer = new (std::nothrow)
        DirectSoundBufferObject(a_Owner, std::move(a_Output), a_Flags, true);
    if (buffer == nullptr) {
        return DSERR_OUTOFMEMORY;
    }
    buffer->m_Voice.m_Format = DefaultPrimaryFormat();
    *a_Result = buffer;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::Duplicate(const DirectSoundBufferObject& a_Original,
                                           DirectSoundBufferObject** a_Result)
{
    DirectSoundBufferObject* buffer = new (std::nothrow)
        DirectSoundBufferObject(a_Original.m_Owner, a_Original.m_Output, a_Original.m_Flags, false);
    if (buffer == nullptr) {
        return DSERR_OUTOFMEMORY;
    }
    // The copy shares a_Original's output, so this one lock also covers reading the original's
    // voice.
    std::lock_guard<std::mutex> lock(buffer->m_Output->Mutex());
    buffer->m_Bytes = a_Original.m_Bytes;
    buffer->m_Voice = a_Original.m_Voice;
    // Whatever the original is doing, the duplicate starts stopped and not looping at frame 0.
    buffer->m_Voice.m_Playing = false;
    buffer->m_Voice.m_Looping = false;
    buffer->m_Voice.m_Position = 0;
    buffer->m_Output->Mixer().AddVoice(&buffer->m_Voice);
    *a_Result = buffer;
    return DS_OK;
}

ULONG DirectSoundBufferObject::AddRef()
{
    return ++m_Refs;
}

ULONG DirectSoundBufferObject::Release()
{
    // The decrement is atomic, so only the call that brings the count to zero deletes.
    const ULONG left = --m_Refs;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT DirectSoundBufferObject::GetCurrentPosition(LPDWORD a_PlayCursor, LPDWORD a_WriteCursor)
{
    if (m_Primary) {
        return DSERR_INVALIDCALL;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    // The upper 32 bits of m_Position are the frame index and the low bits are dropped. Frame 100
    // at nBlockAlign 4 gives byte 400, which is reported for both cursors.
    const DWORD play = static_cast<DWORD>(m_Voice.m_Position >> 32) * m_Voice.m_Format.nBlockAlign;
    if (a_PlayCursor != nullptr) {
        *a_PlayCursor = play;
    }
    if (a_WriteCursor != nullptr) {
        *a_WriteCursor = play;
    }
    return DS_OK;
}

HRESULT DirectSoundBufferObject::GetFormat(LPWAVEFORMATEX a_Format, DWORD a_SizeAllocated,
                                           LPDWORD a_SizeWritten)
{
    // A null format is a size query. It needs a_SizeWritten to return the size.
    if (a_Format == nullptr) {
        if (a_SizeWritten == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        *a_SizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    // Only the whole structure is copied out, never part of it.
    if (a_SizeAllocated < sizeof(WAVEFORMATEX)) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    *a_Format = m_Voice.m_Format;
    if (a_SizeWritten != nullptr) {
        *a_SizeWritten = sizeof(WAVEFORMATEX);
    }
    return DS_OK;
}

HRESULT DirectSoundBufferObject::GetVolume(LONG* a_Volume)
{
    if (a_Volume == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // The control must have been asked for in the creation flags, even when the pointer is valid.
    if ((m_Flags & DSBCAPS_CTRLVOLUME) == 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    *a_Volume = m_Voice.m_Volume;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::GetPan(LONG* a_Pan)
{
    if (a_Pan == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if ((m_Flags & DSBCAPS_CTRLPAN) == 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    *a_Pan = m_Voice.m_Pan;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::GetFrequency(LPDWORD a_Frequency)
{
    if (a_Frequency == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // A primary buffer never offers frequency control, whatever its flags.
    if (m_Primary || (m_Flags & DSBCAPS_CTRLFREQUENCY) == 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    *a_Frequency = m_Voice.m_Frequency;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::GetStatus(LPDWORD a_Status)
{
    if (a_Status == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    // The primary reports the mixer as a whole: playing and looping while any voice plays,
    // otherwise 0.
    if (m_Primary) {
        *a_Status = m_Output->Mixer().AnyPlaying() ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
        return DS_OK;
    }
    DWORD status = 0;
    // Looping is reported only while playing. Stop clears both flags.
    if (m_Voice.m_Playing) {
        status |= DSBSTATUS_PLAYING;
        if (m_Voice.m_Looping) {
            status |= DSBSTATUS_LOOPING;
        }
    }
    *a_Status = status;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::Lock(DWORD a_Offset, DWORD a_Bytes, LPVOID* a_Ptr1, LPDWORD a_Bytes1,
                                      LPVOID* a_Ptr2, LPDWORD a_Bytes2, DWORD a_Flags)
{
    if (m_Primary) {
        return DSERR_PRIOLEVELNEEDED;
    }
    if (a_Ptr1 == nullptr || a_Bytes1 == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    // Only one region can be locked at a time. A second Lock before Unlock fails.
    if (m_Locked) {
        return DSERR_INVALIDCALL;
    }
    // The write cursor equals the play cursor here, so this flag replaces a_Offset with the play
    // position in bytes.
    if ((a_Flags & DSBLOCK_FROMWRITECURSOR) != 0) {
        a_Offset = static_cast<DWORD>(m_Voice.m_Position >> 32) * m_Voice.m_Format.nBlockAlign;
    }
    if ((a_Flags & DSBLOCK_ENTIREBUFFER) != 0) {
        a_Bytes = m_Bytes;
    }
    // These checks run after the flags are applied, so DSBLOCK_ENTIREBUFFER always passes the size
    // test with an offset below m_Bytes.
    if (a_Offset >= m_Bytes || a_Bytes == 0 || a_Bytes > m_Bytes) {
        return DSERR_INVALIDPARAM;
    }
    // The region wraps at the end. With m_Bytes 1000, offset 800 and 300 bytes, the first part is
    // 200 bytes and the second is 100 bytes from the start.
    DWORD first = std::min(a_Bytes, m_Bytes - a_Offset);
    DWORD second = a_Bytes - first;
    // Without second-part outputs the wrapped part is dropped: in the example only 200 bytes are
    // locked.
    if (a_Ptr2 == nullptr || a_Bytes2 == nullptr) {
        second = 0;
    }
    try {
        m_LockCopy.resize(static_cast<size_t>(first) + second);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    // The copy starts with the current bytes, so any part the caller leaves untouched is written
    // back unchanged.
    const std::vector<uint8_t>& data = *m_Voice.m_Data;
    std::memcpy(m_LockCopy.data(), data.data() + a_Offset, first);
    if (second != 0) {
        std::memcpy(m_LockCopy.data() + first, data.data(), second);
    }
    // The region is recorded so that Unlock can check the pointers it gets back and knows where to
    // write.
    m_Locked = true;
    m_LockOffset = a_Offset;
    m_LockBytes1 = first;
    m_LockBytes2 = second;
    *a_Ptr1 = m_LockCopy.data();
    *a_Bytes1 = first;
    if (a_Ptr2 != nullptr) {
        *a_Ptr2 = second != 0 ? m_LockCopy.data() + first : nullptr;
    }
    if (a_Bytes2 != nullptr) {
        *a_Bytes2 = second;
    }
    return DS_OK;
}

HRESULT DirectSoundBufferObject::Unlock(LPVOID a_Ptr1, DWORD a_Bytes1, LPVOID a_Ptr2, DWORD a_Bytes2)
{
    if (m_Primary) {
        return DSERR_INVALIDCALL;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    if (!m_Locked) {
        return DSERR_INVALIDCALL;
    }
    // The caller must return the exact pointers Lock handed out. The counts may be smaller than
    // locked, and each part is then written from its start.
    if (a_Ptr1 != m_LockCopy.data() || a_Bytes1 > m_LockBytes1 ||
        (a_Ptr2 != nullptr && (m_LockBytes2 == 0 || a_Ptr2 != m_LockCopy.data() + m_LockBytes1)) ||
        (a_Ptr2 == nullptr && a_Bytes2 != 0) || a_Bytes2 > m_LockBytes2) {
        return DSERR_INVALIDPARAM;
    }
    std::vector<uint8_t>& data = *m_Voice.m_Data;
    // The buffer's samples change only here. Until Unlock, the mixer keeps playing the previous
    // contents.
    std::memcpy(data.data() + m_LockOffset, m_LockCopy.data(), a_Bytes1);
    if (a_Bytes2 != 0) {
        std::memcpy(data.data(), m_LockCopy.data() + m_LockBytes1, a_Bytes2);
    }
    // The lock ends even when fewer bytes than were locked came back.
    m_Locked = false;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::Play(DWORD a_Reserved, DWORD a_Priority, DWORD a_Flags)
{
    // Both reserved and priority must be zero.
    if (a_Reserved != 0 || a_Priority != 0) {
        return DSERR_INVALIDPARAM;
    }
    // Play does nothing on a primary buffer and still succeeds.
    if (m_Primary) {
        return DS_OK;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    m_Voice.m_Playing = true;
    // The position is left alone, so Play on a playing buffer only updates the looping flag, and
    // Play after Stop resumes where it stopped.
    m_Voice.m_Looping = (a_Flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::SetCurrentPosition(DWORD a_NewPosition)
{
    if (m_Primary) {
        return DSERR_INVALIDCALL;
    }
    // The position must lie inside the buffer; m_Bytes itself is out of range.
    if (a_NewPosition >= m_Bytes) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    // The position rounds down to a frame, and the fraction bits become zero. Byte 403 at
    // nBlockAlign 4 becomes frame 100, which reads back as 400.
    m_Voice.m_Position = static_cast<uint64_t>(a_NewPosition / m_Voice.m_Format.nBlockAlign) << 32;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::SetFormat(LPCWAVEFORMATEX a_Format)
{
    // Only the primary buffer's format can be set.
    if (!m_Primary) {
        return DSERR_INVALIDCALL;
    }
    if (a_Format == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // SetFormat needs DSSCL_PRIORITY or higher. It also fails once the owning device has detached
    // this buffer.
    if (m_Owner == nullptr || m_Owner->CooperativeLevel() < DSSCL_PRIORITY) {
        return DSERR_PRIOLEVELNEEDED;
    }
    const HRESULT check = CheckFormat(*a_Format);
    if (FAILED(check)) {
        return check;
    }
    // The mixer keeps the device's rate; the primary format is what callers read back.
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    m_Voice.m_Format = *a_Format;
    m_Voice.m_Format.cbSize = 0;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::SetVolume(LONG a_Volume)
{
    if ((m_Flags & DSBCAPS_CTRLVOLUME) == 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (a_Volume > DSBVOLUME_MAX || a_Volume < DSBVOLUME_MIN) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    m_Voice.m_Volume = a_Volume;
    // On the primary buffer the volume becomes the mixer's master setting, together with the
    // current pan.
    if (m_Primary) {
        m_Output->Mixer().SetMaster(m_Voice.m_Volume, m_Voice.m_Pan);
    }
    return DS_OK;
}

HRESULT DirectSoundBufferObject::SetPan(LONG a_Pan)
{
    if ((m_Flags & DSBCAPS_CTRLPAN) == 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (a_Pan < DSBPAN_LEFT || a_Pan > DSBPAN_RIGHT) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    m_Voice.m_Pan = a_Pan;
    if (m_Primary) {
        m_Output->Mixer().SetMaster(m_Voice.m_Volume, m_Voice.m_Pan);
    }
    return DS_OK;
}

HRESULT DirectSoundBufferObject::SetFrequency(DWORD a_Frequency)
{
    if (m_Primary || (m_Flags & DSBCAPS_CTRLFREQUENCY) == 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    // DSBFREQUENCY_ORIGINAL (0) is accepted outside the range and means the format's own rate.
    if (a_Frequency != DSBFREQUENCY_ORIGINAL &&
        (a_Frequency < DSBFREQUENCY_MIN || a_Frequency > DSBFREQUENCY_MAX)) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    // Example: SetFrequency(0) on a 22050 Hz buffer sets the frequency to 22050.
    m_Voice.m_Frequency = a_Frequency == DSBFREQUENCY_ORIGINAL ? m_Voice.m_Format.nSamplesPerSec : a_Frequency;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::Stop()
{
    if (m_Primary) {
        return DS_OK;
    }
    std::lock_guard<std::mutex> lock(m_Output->Mutex());
    // The position is kept, so the next Play continues from here.
    m_Voice.m_Playing = false;
    m_Voice.m_Looping = false;
    return DS_OK;
}

HRESULT DirectSoundBufferObject::Restore()
{
    // Buffers are never marked lost here, so there is nothing to restore.
    return DS_OK;
}
