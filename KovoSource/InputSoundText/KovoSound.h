// One sound that the sound system started: callers keep the counted pointer
// to ask whether it still plays, to stop it, or to change its volume,
// frequency or pan while it plays. A positioned sound is recomputed against
// the listener from the caller's own values.
#pragma once

#include "NaloRC.h"
#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"
#include "Sound.h"

class CKovoSoundDef;
class CKovoSoundSystem;

class CKovoSound : public CNaloRC
{
public:
    CKovoSound(geSound a_Sound, const CNaloRCPointer<CKovoSoundDef>& a_SoundDef);
    // Stops the channel first.
    ~CKovoSound() override;

    // Fails "m_Sound != 0" for a sound without a channel.
    geSound GetSound() const;
    // Unchecked: the sort key of the sound lists.
    geSound PeekSound() const { return m_Sound; }

    // Asks the engine while the sound was last seen playing; once seen
    // finished it is never asked again.
    bool IsPlaying();
    void Stop();
    // Applies the current values (with the listener for a positioned sound)
    // to the playing channel.
    void Modify();

    // Always modifies, even when the value is unchanged.
    void SetVolume(float a_Volume);
    // Modify only when the value changes.
    void SetFrequency(float a_Frequency);
    void SetPan(float a_Pan);
    // Takes effect with the next recomputation.
    void SetPosition(const Vec3d& a_Position) { m_Position = a_Position; }

    const CNaloRCPointer<CKovoSoundDef>& GetSoundDef() const { return m_SoundDef; }
    float GetLogVolume() const { return m_LogVolume; }
    float GetFrequency() const { return m_Frequency; }
    float GetPan() const { return m_Pan; }
    float GetVolume() const { return m_Volume; }
    float GetBaseFrequency() const { return m_BaseFrequency; }
    float GetBasePan() const { return m_BasePan; }
    bool GetIsPositioned() const { return m_IsPositioned; }
    bool GetUpdateEachFrame() const { return m_UpdateEachFrame; }
    bool GetIsMusic() const { return m_IsMusic; }
    const Vec3d& GetPosition() const { return m_Position; }

private:
    friend class CKovoSoundSystem;

    CKovoSoundSystem& GetSoundSystem() const;

    geSound m_Sound;
    float m_LogVolume = 1.0f;
    float m_Frequency = 0.0f;
    float m_Pan = 0.0f;
    float m_Volume = 1.0f;
    float m_BaseFrequency = 0.0f;
    float m_BasePan = 0.0f;
    bool m_IsPlaying = false;
    bool m_IsPositioned = false;
    Vec3d m_Position{0.0f, 0.0f, 0.0f};
    bool m_UpdateEachFrame = false;
    CNaloRCPointer<CKovoSoundDef> m_SoundDef;
    bool m_IsMusic = false;
};
