// The music effect: preloading, the commands and the fade state machine.
#include "KovoEffectMusic.h"

#include "KovoCommandArguments.h"

#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoSoundSystem.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloScriptText.h"
#include "NaloTrace.h"

#include "Entities/EntitySet.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Each row ties one member of KovoEffectMusicEntity to the kind of value the loader reads for it;
// with the count and record size it forms the layout handed with the "EffectMusic" name.
const geEntity_FieldLayout c_MusicFields[] = {
    GE_ENTITY_FIELD(KovoEffectMusicEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, ActionMusic, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, AmbientMusic, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, CarefulMusic, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, EerieMusic, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, ShockMusic, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, SpecialMusic, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, VictoryMusic, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, CrossFade, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, FadeInTime, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectMusicEntity, FadeOutTime, ENTITY_KIND_FLOAT),
};
const CEntityLayout c_MusicLayout = {c_MusicFields, static_cast<int32_t>(std::size(c_MusicFields)),
                                     sizeof(KovoEffectMusicEntity)};
const CEntityName c_MusicEntityName("EffectMusic", &c_MusicLayout);

bool DebugSound()
{
    // The setting is read on every call, so the traces follow it when it changes while the game
    // runs.
    return GET_GLOBAL_SETTING_DebugSound().GetInt() != 0;
}
} // namespace

// Set through UseSoundSystem it replaces the engine's sound system for every music object; null
// means the engine's is used.
CKovoSoundSystem* CKovoEffectMusic::s_SoundSystem = nullptr;

CKovoEffectMusic::CKovoEffectMusic(const std::string& a_Name, KovoEffectMusicEntity* a_Entity)
    : CKovoGO(a_Name), m_Entity(a_Entity)
{
    // The two channels start with ambient and action types; Play and the state machine overwrite
    // these.
    NALO_ASSERT(a_Entity != 0);
    m_Channels[0].Type = MT_AMBIENT;
    m_Channels[1].Type = MT_ACTION;
}

CKovoEffectMusic::~CKovoEffectMusic()
{
    for (Channel& channel : m_Channels)
        channel.Sound.Release();
    m_Preloads.clear();
}

const CEntityName& CKovoEffectMusic::GetEntityName()
{
    return c_MusicEntityName;
}

void CKovoEffectMusic::UseSoundSystem(CKovoSoundSystem* a_SoundSystem)
{
    s_SoundSystem = a_SoundSystem;
}

// A system set with UseSoundSystem wins; otherwise the engine must exist and have a sound system
// of the game's own kind, or null is returned.
CKovoSoundSystem* CKovoEffectMusic::FindSoundSystem()
{
    if (s_SoundSystem != nullptr)
        return s_SoundSystem;
    if (!CKovoEngine::Exists() || !CKovoEngine::Instance().HasSoundSystem())
        return nullptr;
    return dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
}

bool CKovoEffectMusic::SoundUsable()
{
    // Music needs sound to be allowed, a system to be found and that system to be initialized;
    // every frame checks all three.
    if (!CKovoSoundSystem::GetSoundAllowed())
        return false;
    CKovoSoundSystem* system = FindSoundSystem();
    return system != nullptr && system->GetIsInitialized();
}

CKovoGO* CKovoEffectMusic::CreateFromEntity(KovoEffectMusicEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* music = new CKovoEffectMusic(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectMusic"), a_Entity);
    music->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    music->SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    music->SetActive(a_Entity->Enabled != 0);
    // An endless fade would keep the music silent or playing for good.
    if (a_Entity->FadeInTime > 0.0f && std::isfinite(a_Entity->FadeInTime))
        music->m_FadeInTime = a_Entity->FadeInTime;
    if (a_Entity->FadeOutTime > 0.0f && std::isfinite(a_Entity->FadeOutTime))
        music->m_FadeOutTime = a_Entity->FadeOutTime;
    music->m_CrossFade = a_Entity->CrossFade != 0;
    // Preloading runs last, after the entity's settings have been taken.
    music->Preload();
    return music;
}

void CKovoEffectMusic::Preload()
{
    if (!SoundUsable())
    {
        Error("Soundsystem not available");
        return;
    }
    CKovoSoundDefMgr& definitions = FindSoundSystem()->GetSoundDefMgr();
    // Every type from MT_NONE to MT_SHOCK is asked for its file; types without one are skipped,
    // and each found definition is held in m_Preloads until the object is destroyed.
    for (int32_t type = MT_NONE; type <= MT_SHOCK; ++type)
    {
        const std::string fileName = GetMusicFileName(type);
        if (fileName.empty())
            continue;
        // The definition manager takes only plain names inside the sounds folder.
        CNaloRCPointer<CKovoSoundDef> definition = definitions.GetOrCreateSoundDef(fileName);
        if (definition.IsNull())
            Error(NaloFormat("Cannot preload sound '%s'", fileName.c_str()));
        m_Preloads.emplace_back(type, definition);
    }
}

std::string CKovoEffectMusic::GetMusicFileName(int32_t a_Type) const
{
    // The entity's fields are chosen by type; any other type, MT_NONE among them, gives an empty
    // name.
    const char* name = nullptr;
    switch (a_Type)
    {
    case MT_ACTION: name = m_Entity->ActionMusic; break;
    case MT_AMBIENT: name = m_Entity->AmbientMusic; break;
    case MT_CAREFUL: name = m_Entity->CarefulMusic; break;
    case MT_EERIE: name = m_Entity->EerieMusic; break;
    case MT_VICTORY: name = m_Entity->VictoryMusic; break;
    case MT_SPECIAL: name = m_Entity->SpecialMusic; break;
    case MT_SHOCK: name = m_Entity->ShockMusic; break;
    default: break;
    }
    return name != nullptr ? name : "";
}

// ----- Commands

bool CKovoEffectMusic::Play(const std::string& a_Command)
{
    // An inactive object takes every Play command as handled and changes nothing.
    if (!IsActive())
        return true;
    Channel& next = GetNextChannel();
    Channel& current = GetCurrentChannel();
    // These defaults stand when the command matches no row: the next channel keeps its type, loops
    // and fades in, and a change is still marked.
    next.Loop = true;
    next.FadeIn = true;
    struct Row
    {
        const char* Command;
        int32_t NextType;
        bool NextLoop, NextFadeIn;
        // MT_NONE - 1: the current channel is left alone.
        int32_t CurrentType;
        bool CurrentLoop, CurrentFadeIn;
    };
    constexpr int32_t KEEP = MT_NONE - 1;
    // The next channel is what plays now; the current one's row values say what follows: after
    // "PlayVictoryAmbient" the victory plays once, and when it ends the state machine turns back
    // to this channel, now set to loop ambient music with a fade in.
    const Row c_Rows[] = {
        {"PlayAction", MT_ACTION, true, false, KEEP, true, true},
        {"PlayAmbient", MT_AMBIENT, true, true, KEEP, true, true},
        {"PlayCareful", MT_CAREFUL, true, true, KEEP, true, true},
        {"PlayEerie", MT_EERIE, true, true, KEEP, true, true},
        {"PlayShock", MT_SHOCK, false, false, KEEP, true, true},
        {"PlaySpecial", MT_SPECIAL, true, true, KEEP, true, true},
        {"PlayVictory", MT_VICTORY, false, false, KEEP, true, true},
        {"PlayShockAction", MT_SHOCK, false, false, MT_ACTION, true, false},
        {"PlayVictoryAmbient", MT_VICTORY, false, true, MT_AMBIENT, true, true},
        {"PlayVictoryCareful", MT_VICTORY, false, true, MT_CAREFUL, true, true},
        {"PlayVictoryEerie", MT_VICTORY, false, true, MT_EERIE, true, true},
        {"PlayVictoryNone", MT_VICTORY, false, true, MT_NONE, current.Loop, current.FadeIn},
    };
    for (const Row& row : c_Rows)
        if (NaloSameNoCase(a_Command, row.Command))
        {
            next.Type = row.NextType;
            next.Loop = row.NextLoop;
            next.FadeIn = row.NextFadeIn;
            if (row.CurrentType != KEEP)
            {
                current.Type = row.CurrentType;
                current.Loop = row.CurrentLoop;
                current.FadeIn = row.CurrentFadeIn;
            }
            break;
        }
    // Only a mark is set; the state machine makes the change at its next step.
    m_ChangePending = true;
    return true;
}

bool CKovoEffectMusic::AddFrequency(const CNSArgList& a_Arguments)
{
    double add = 0.0;
    // A value that cannot be read is reported and the command fails.
    if (!CKovoCommandArguments::OneNumber(a_Arguments, 0.0, add))
    {
        Error(NaloFormat("AddFrequency( %s ): invalid value for 'add'", NSArgumentsToString(a_Arguments).c_str()));
        return false;
    }
    Channel& current = GetCurrentChannel();
    if (current.Sound.IsNull())
        return true;
    const float old = current.Sound->GetBaseFrequency();
    // The result is held between 0 and 1: a base of 0.8 plus 0.5 gives 1.
    const float frequency = std::clamp(old + static_cast<float>(add), 0.0f, 1.0f);
    if (DebugSound())
        NaloTrace("CKovoEffectMusic::DoOnCommand(): AddFrequency( %f ): freq. changes from %f to %f", add,
                  static_cast<double>(old), static_cast<double>(frequency));
    current.Sound->SetFrequency(frequency);
    return true;
}

bool CKovoEffectMusic::MultiplyVolume(const CNSArgList& a_Arguments)
{
    double multiply = 0.0;
    if (!CKovoCommandArguments::OneNumber(a_Arguments, 0.0, multiply))
    {
        Error(NaloFormat("MultiplyVolume( %s ): invalid value for 'multiply'",
                         NSArgumentsToString(a_Arguments).c_str()));
        return false;
    }
    Channel& current = GetCurrentChannel();
    if (current.Sound.IsNull())
        return true;
    const float old = current.Sound->GetVolume();
    // Held between 0 and 1: 0.6 × 2 gives 1; the fades write the channel's level over this volume
    // at their next step.
    const float volume = std::clamp(old * static_cast<float>(multiply), 0.0f, 1.0f);
    if (DebugSound())
        NaloTrace("CKovoEffectMusic::DoOnCommand(): MultiplyVolume( %f ): volume changes from %f to %f", multiply,
                  static_cast<double>(old), static_cast<double>(volume));
    current.Sound->SetVolume(volume);
    return true;
}

bool CKovoEffectMusic::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    if (NaloSameNoCase(a_Command, "AddFrequency"))
        return AddFrequency(a_Arguments);
    if (NaloSameNoCase(a_Command, "MultiplyVolume"))
        return MultiplyVolume(a_Arguments);
    if (NaloSameNoCase(a_Command, "enable"))
    {
        if (!IsActive())
        {
            // An object that never started keeps its pending change, which
            // selects the first channel as on an object active from the start;
            // one that played restarts its current channel.
            if (m_State != MS_IDLE)
                m_State = MS_START;
            SetActive(true);
        }
        return true;
    }
    if (NaloSameNoCase(a_Command, "disable"))
    {
        // Both sounds are stopped while the state is kept, so "enable" can restart from it.
        Stop(GetCurrentChannel());
        Stop(GetNextChannel());
        SetActive(false);
        return true;
    }
    // Any command beginning with "Play", in any case, goes to Play, including ones the table does
    // not know.
    if (a_Command.size() >= 4 && NaloSameNoCase(a_Command.substr(0, 4), "Play"))
        return Play(a_Command);
    if (NaloSameNoCase(a_Command, "StopPlaying"))
    {
        if (IsActive())
        {
            // With no following type and a sound held, the machine fades out from MS_PLAYING and
            // ends idle; with nothing held no change is marked.
            GetNextChannel().Type = MT_NONE;
            if (GetCurrentChannel().Sound.IsNotNull())
                m_ChangePending = true;
        }
        return true;
    }
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoEffectMusic::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel>)
{
    if (a_Old.IsNotNull())
    {
        // Only the sounds are stopped; the state and the channels' types stay as they were.
        Stop(GetCurrentChannel());
        Stop(GetNextChannel());
    }
}

// ----- The state machine

void CKovoEffectMusic::Apply(Channel& a_Channel)
{
    if (a_Channel.Sound.IsNotNull())
        a_Channel.Sound->SetVolume(a_Channel.Level);
}

void CKovoEffectMusic::Stop(Channel& a_Channel)
{
    // The sound is stopped before the pointer is released; with no sound held only the release
    // runs.
    if (a_Channel.Sound.IsNotNull())
        a_Channel.Sound->Stop();
    a_Channel.Sound.Release();
}

bool CKovoEffectMusic::IsPlaying(Channel& a_Channel)
{
    return a_Channel.Sound.IsNotNull() && a_Channel.Sound->IsPlaying();
}

void CKovoEffectMusic::StartCurrentMusic()
{
    Channel& current = GetCurrentChannel();
    // Whatever the channel held is stopped first, so it never holds two sounds.
    Stop(current);
    const std::string fileName = GetMusicFileName(current.Type);
    // Step only runs after SoundUsable has found a system, so FindSoundSystem gives one here; the
    // sound starts at volume 1 and Apply then sets the channel's level.
    current.Sound = FindSoundSystem()->PlayExistingMusic(fileName, current.Loop, 1.0f, 0.0f, 0.0f);
    if (current.Sound.IsNotNull())
        Apply(current);
    else
        Error(NaloFormat("CKovoEffectMusic::DoOnFrameCall() : Invalid soundfilename %s", fileName.c_str()));
}

void CKovoEffectMusic::DoOnFrameCall(int32_t, int32_t a_Step)
{
    if (!SoundUsable())
        return;
    // The frame step is in milliseconds: 33 ms become 0.033 s.
    Step(static_cast<float>(a_Step) * 0.001f);
}

void CKovoEffectMusic::Step(float a_Seconds)
{
    Channel& current = GetCurrentChannel();
    Channel& other = GetNextChannel();
    switch (m_State)
    {
    case MS_IDLE:
        // Flipping the selector makes the channel that Play filled the current one.
        if (m_ChangePending)
        {
            m_ChangePending = false;
            m_Selector = !m_Selector;
            m_State = MS_START;
        }
        break;
    case MS_START:
        // A sound still playing, for instance after "enable", is kept instead of restarted.
        if (!IsPlaying(current))
            StartCurrentMusic();
        current.Level = current.FadeIn ? 0.0f : 1.0f;
        Apply(current);
        m_State = current.FadeIn ? MS_FADE_IN : MS_PLAYING;
        break;
    case MS_FADE_IN:
        if (DebugSound())
            NaloTrace("volume : %f ", static_cast<double>(current.Level));
        // The level is applied before it grows, so the volume follows one step behind; with a
        // fade-in time of 2 s and 0.05 s steps the level grows by 0.025 and reaches 1 after 40
        // steps.
        Apply(current);
        current.Level += a_Seconds / m_FadeInTime;
        if (current.Level >= 1.0f)
        {
            current.Level = 1.0f;
            m_State = MS_PLAYING;
        }
        break;
    case MS_PLAYING:
        if (m_ChangePending)
        {
            m_ChangePending = false;
            // Before the flip the other channel holds the newly asked type; without cross-fade or
            // with no type the old music fades out first and MS_STOPPED switches channels.
            if (m_CrossFade && other.Type != MT_NONE)
            {
                m_Selector = !m_Selector;
                m_State = MS_CROSSFADE_START;
            }
            else
                m_State = MS_FADE_OUT;
        }
        else if (!IsPlaying(current))
            m_State = MS_STOPPED;
        break;
    case MS_CROSSFADE_START:
        // After the flip the current channel is the new one and starts from the beginning.
        StartCurrentMusic();
        if (current.FadeIn)
            m_State = MS_CROSSFADING;
        else
        {
            // Without a fade in the new music is at full volume at once and the old one silent;
            // the next step stops it.
            current.Level = 1.0f;
            other.Level = 0.0f;
            Apply(current);
            Apply(other);
            m_State = MS_CROSSFADE_END;
        }
        break;
    case MS_CROSSFADING:
        if (DebugSound())
            NaloTrace("volume : %f / %f ", static_cast<double>(current.Level), static_cast<double>(other.Level));
        Apply(current);
        Apply(other);
        // Both levels are held at their bounds so the exact test below is met; with different fade
        // times the quicker one waits at its bound for the other.
        current.Level = std::min(current.Level + a_Seconds / m_FadeInTime, 1.0f);
        other.Level = std::max(other.Level - a_Seconds / m_FadeOutTime, 0.0f);
        if (current.Level == 1.0f && other.Level == 0.0f)
            m_State = MS_CROSSFADE_END;
        break;
    case MS_CROSSFADE_END:
        // The old sound is only stopped once the new one has taken over.
        Stop(other);
        m_State = MS_PLAYING;
        break;
    case MS_FADE_OUT:
        if (DebugSound())
            NaloTrace("volume : %f ", static_cast<double>(current.Level));
        Apply(current);
        // With a fade-out time of 1 s and 0.05 s steps the level falls by 0.05 a step and reaches
        // 0 after 20 steps.
        current.Level -= a_Seconds / m_FadeOutTime;
        if (current.Level <= 0.0f)
        {
            current.Level = 0.0f;
            m_State = MS_STOPPED;
        }
        break;
    case MS_STOPPED:
        Stop(current);
        Stop(other);
        // After the flip the other channel is current; with a type it starts, with MT_NONE the
        // machine goes idle.
        m_Selector = !m_Selector;
        m_State = GetCurrentChannel().Type != MT_NONE ? MS_START : MS_IDLE;
        break;
    default:
        // The enum holds no other state, so this is reached only with a corrupt m_State.
        NALO_ASSERT_MSG(false, "Invalid FSM state");
    }
}
