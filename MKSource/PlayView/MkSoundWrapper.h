// The hero's script sounds: one voice file at a time from the voices folder,
// played once at full volume without a position. A new request stops the
// sound it played before, so the level script's voices never overlap.
#pragma once

#include "IMkSoundWrapper.h"

#include "KovoSound.h"
#include "KovoSoundDef.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <string>

class CNaloFolderName;

class CMkSoundWrapper : public CNaloObject, public IMkSoundWrapper
{
public:
    // The folder outlives the wrapper (the game's voices folder).
    explicit CMkSoundWrapper(const CNaloFolderName& a_VoicesFolder);
    // Releases the sound, then the definition.
    ~CMkSoundWrapper() override;

    CMkSoundWrapper(const CMkSoundWrapper&) = delete;
    CMkSoundWrapper& operator=(const CMkSoundWrapper&) = delete;

    // LoadSound, then PlayLoadedSound; false when loading failed.
    bool PlaySound(const std::string& a_FileName) override;
    // Stops the held sound and loads the file's definition: true when one is
    // held afterwards. Sound off, no sound system, a name that leaves the
    // folder or a file that cannot be had hold none.
    bool LoadSound(const std::string& a_FileName);
    // Starts the loaded definition unless a sound is still held.
    void PlayLoadedSound(const std::string& a_FileName);
    // Stops and releases the held sound.
    void ReleaseSound();

    CNaloRCPointer<CKovoSound> GetSound() const { return m_Sound; }
    CNaloRCPointer<CKovoSoundDef> GetSoundDef() const { return m_SoundDef; }

private:
    const CNaloFolderName& m_VoicesFolder;
    CNaloRCPointer<CKovoSoundDef> m_SoundDef;
    CNaloRCPointer<CKovoSound> m_Sound;
};
