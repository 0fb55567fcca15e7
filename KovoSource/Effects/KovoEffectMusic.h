// The level's music: up to seven pieces (one sound file per music type),
// switched on command with fades or a cross-fade over two channels. A state
// machine, advanced once per frame call, fades the current channel out and
// the next one in; pieces without loop (shock, victory) end by themselves
// and hand back to the other channel, which is how the combined commands play
// a jingle once and then go on with the given music. The enemies address it
// by its NaloName "muziek" with PlayAction, PlayAmbient and PlaySpecial.
#pragma once

#include "KovoGameObject.h"

#include "EntityName.h"
#include "KovoSound.h"
#include "KovoSoundDef.h"

#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CKovoSoundSystem;

// The record of an "EffectMusic" entity as the entity loader lays it out.
struct KovoEffectMusicEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    const char* ActionMusic;
    const char* AmbientMusic;
    const char* CarefulMusic;
    const char* EerieMusic;
    const char* ShockMusic;
    const char* SpecialMusic;
    const char* VictoryMusic;
    int32_t Enabled;
    int32_t CrossFade;
    // Seconds; taken only when greater than 0.
    float FadeInTime;
    float FadeOutTime;
};
static_assert(offsetof(KovoEffectMusicEntity, NaloName) == 16);
static_assert(offsetof(KovoEffectMusicEntity, VictoryMusic) == 80);
static_assert(offsetof(KovoEffectMusicEntity, FadeOutTime) == 100);

class CKovoEffectMusic : public CKovoGO
{
public:
    enum MusicType : int32_t
    {
        MT_NONE = 0,
        MT_ACTION = 1,
        MT_AMBIENT = 2,
        MT_CAREFUL = 3,
        MT_EERIE = 4,
        MT_VICTORY = 5,
        MT_SPECIAL = 6,
        MT_SHOCK = 7
    };
    enum MusicState : int32_t
    {
        MS_IDLE = 0,
        MS_START = 1,
        MS_FADE_IN = 2,
        MS_PLAYING = 3,
        MS_CROSSFADE_START = 4,
        MS_CROSSFADING = 5,
        MS_CROSSFADE_END = 6,
        MS_FADE_OUT = 7,
        MS_STOPPED = 8
    };
    struct Channel
    {
        CNaloRCPointer<CKovoSound> Sound;
        // The volume the fades drive, 0..1.
        float Level = 0.0f;
        int32_t Type = MT_NONE;
        bool FadeIn = true;
        bool Loop = true;
    };

    // Asserts "a_Entity != 0".
    CKovoEffectMusic(const std::string& a_Name, KovoEffectMusicEntity* a_Entity);
    // Releases the channels' sounds without stopping them.
    ~CKovoEffectMusic() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoEffectMusicEntity* a_Entity);

    // The sound system the music plays through; null (the default) takes the
    // engine wrapper's.
    static void UseSoundSystem(CKovoSoundSystem* a_SoundSystem);

    // The entity's file of that type; empty for MT_NONE and types without music.
    std::string GetMusicFileName(int32_t a_Type) const;

    Vec3d GetPosition() override { return m_Entity->Origin; }
    bool SetPosition(const Vec3d&) override { return true; }

    int32_t GetState() const { return m_State; }
    bool GetChangePending() const { return m_ChangePending; }
    float GetFadeInTime() const { return m_FadeInTime; }
    float GetFadeOutTime() const { return m_FadeOutTime; }
    bool GetCrossFade() const { return m_CrossFade; }
    Channel& GetCurrentChannel() { return m_Selector ? m_Channels[0] : m_Channels[1]; }
    Channel& GetNextChannel() { return m_Selector ? m_Channels[1] : m_Channels[0]; }
    const std::vector<std::pair<int32_t, CNaloRCPointer<CKovoSoundDef>>>& GetPreloads() const { return m_Preloads; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    static CKovoSoundSystem* FindSoundSystem();
    // Sound allowed and the system initialised.
    static bool SoundUsable();
    void Preload();
    bool Play(const std::string& a_Command);
    bool AddFrequency(const CNSArgList& a_Arguments);
    bool MultiplyVolume(const CNSArgList& a_Arguments);
    void StartCurrentMusic();
    static void Apply(Channel& a_Channel);
    static void Stop(Channel& a_Channel);
    static bool IsPlaying(Channel& a_Channel);
    void Step(float a_Seconds);

    KovoEffectMusicEntity* m_Entity;
    std::vector<std::pair<int32_t, CNaloRCPointer<CKovoSoundDef>>> m_Preloads;
    int32_t m_State = MS_IDLE;
    bool m_ChangePending = true;
    float m_FadeInTime = 2.0f;
    float m_FadeOutTime = 2.0f;
    bool m_CrossFade = false;
    Channel m_Channels[2];
    // 1: the first channel is current; 0: the second.
    bool m_Selector = false;

    static CKovoSoundSystem* s_SoundSystem;
};
