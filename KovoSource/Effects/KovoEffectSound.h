// A level-placed sound: a sound file that plays once, loops, or plays again
// after random pauses, either everywhere at the same loudness or at the
// entity's place as heard by the listener, with an optional fade-in when it
// starts and fade-out when it is switched off. Made from "EffectSound"
// entities; the level script drives it with commands.
#pragma once

#include "KovoGameObject.h"
#include "KovoLifeTime.h"
#include "KovoSound.h"
#include "KovoSoundDef.h"

#include "EntityName.h"
#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

// The "EffectSound" record as the game reads it (checked against the world's class).
struct KovoEffectSoundEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* Text;
    int32_t Repeat;
    float MinDelay;
    float MaxDelay;
    const char* SoundFileName;
    int32_t Enabled;
    int32_t Positional;
    int32_t FadeIn;
    float FadeInTime;
    int32_t FadeOut;
    float FadeOutTime;
};

class CKovoEffectSound : public CKovoGO
{
public:
    enum FadeState
    {
        FADE_NONE = 0,
        FADE_IN = 1,
        FADE_OUT = 2
    };

    // The record is kept for the object's life; the factory corrects it.
    CKovoEffectSound(const std::string& a_Name, KovoEffectSoundEntity* a_Entity);
    ~CKovoEffectSound() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoEffectSoundEntity* a_Entity);

    Vec3d GetPosition() override;
    // The sound never moves.
    bool SetPosition(const Vec3d& a_Position) override;

    const CNaloRCPointer<CKovoSound>& GetSound() const { return m_Sound; }
    const CNaloRCPointer<CKovoSoundDef>& GetSoundDef() const { return m_SoundDef; }
    const CKovoLifeTime& GetRepeatTimer() const { return m_RepeatTimer; }
    bool GetLoop() const { return m_Loop; }
    int GetFadeState() const { return m_FadeState; }
    float GetVolume() const { return m_Volume; }
    float GetFadeInTime() const { return m_FadeInTime; }
    float GetFadeOutTime() const { return m_FadeOutTime; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    // Sound is allowed and the engine wrapper's sound system is up.
    static bool IsSoundAvailable();
    void StartFromBeginning();
    void Play();
    void DropSound();

    KovoEffectSoundEntity* m_Entity;
    CNaloRCPointer<CKovoSoundDef> m_SoundDef;
    CKovoLifeTime m_RepeatTimer{KOVOTIME_NONE};
    CNaloRCPointer<CKovoSound> m_Sound;
    bool m_Loop;
    bool m_FirstFrame = true;
    int m_FadeState = FADE_NONE;
    float m_Volume = 1.0f;
    float m_FadeInTime = 2.0f;
    float m_FadeOutTime = 2.0f;
};
