// An effect's preloaded sound: the definition fetched when the effect enters
// its sub-level, and the sound it plays now, stopped before the next.
#pragma once

#include "KovoSound.h"
#include "KovoSoundDef.h"

#include "NaloRCPointer.h"

#include <string>

class CMkSoundSlot
{
public:
    CMkSoundSlot() = default;
    explicit CMkSoundSlot(const std::string& a_FileName) : m_FileName(a_FileName) {}
    ~CMkSoundSlot();
    CMkSoundSlot(const CMkSoundSlot&) = delete;
    CMkSoundSlot& operator=(const CMkSoundSlot&) = delete;

    void SetFileName(const std::string& a_FileName) { m_FileName = a_FileName; }
    const std::string& GetFileName() const { return m_FileName; }
    // Stops the slot's sound and preloads its definition; false (traced)
    // when the sound system is off or the file gives none.
    bool Load();
    void Stop();
    // Stops a sound still playing, then plays the file once more.
    void Play(bool a_Loop, float a_Volume, float a_Frequency);
    bool IsPlaying() const { return m_Sound.IsNotNull(); }
    bool HasDefinition() const { return m_Definition.IsNotNull(); }

private:
    CNaloRCPointer<CKovoSoundDef> m_Definition;
    CNaloRCPointer<CKovoSound> m_Sound;
    std::string m_FileName;
};
