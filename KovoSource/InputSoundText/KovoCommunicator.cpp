// The communicator: configuration, resources, say requests and lock ids.
#include "KovoCommunicator.h"

#include "KovoCommMessage.h"
#include "KovoCommPortrait.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoResourceFolderName.h"
#include "KovoSoundSystem.h"
#include "KovoText.h"

#include "KovoBitmapWithAlpha.h"

#include "Engine/VFile.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include <algorithm>

namespace
{
// The panel and the default portrait, named at file scope so that the
// start-up check of listed files covers them.
const CKovoBitmapWithAlpha s_CommunicatorBitmap("communic.bmp", "communic_a.bmp");
// The panel's file pair above and this portrait file are file-scope objects, so the start-up check
// of listed files covers them; the constructor loads both through the bitmap manager.
const CKovo3DBitmapFileName s_DefaultPortraitBitmap("PortraitDef.bmp");
const char* const c_EmptyVoice = "empty.wav";

// Installed with SetCurrentCommunicatorFunc; while it is null, GetCommunicator finds no
// communicator.
CKovoCommunicator::CurrentCommunicatorFunc g_CurrentCommunicator = nullptr;

// Reads a time in seconds from the communicator settings section (default 0.2, range 0 to 10) and
// returns whole milliseconds, e.g. the default 0.2 gives 200 and 10 gives 10000.
int SecondsToMs(const char* a_Key)
{
    CNaloFloatSetting setting(a_Key, CKovoCommAnimator::GetSettingsSection(), 0.2f, 0.0f, 10.0f);
    return static_cast<int>(setting.GetFloat() * 1000.0f);
}

} // namespace

std::string GetCommSoundFileName(int)
{
    return c_EmptyVoice;
}

// Maps a text id to a voice number: e.g. 9 gives 1, 7 and 38 give 19, 14 to 18 give 20, and any id
// not listed gives 0.
int GetCommSoundNumber(int a_TextId)
{
    switch (a_TextId)
    {
    case 4: return 17;
    case 5: return 16;
    case 6: return 18;
    case 7: case 8: case 19: case 20: case 21: case 22: case 23: case 28: case 29: case 30: case 33: case 35:
    case 38: return 19;
    case 9: return 1;
    case 10: return 2;
    case 11: return 3;
    case 12: return 4;
    case 13: return 5;
    case 14: case 15: case 16: case 17: case 18: return 20;
    case 24: return 7;
    case 25: return 11;
    case 27: return 22;
    case 36: return 6;
    case 39: return 21;
    default: return 0;
    }
}

std::string CKovoCommunicator::GetHudFileName()
{
    return CKovoResourceFolderName::Settings().MakePath("HUD.ini");
}

// The two times are set in the initialiser list because the animator, made next, takes the fade
// time; the member order puts them first. The panel bitmap is loaded before ReadHud so the UV
// rects can be checked against its size, and the text printer is made last because it uses the
// font values ReadHud copies.
CKovoCommunicator::CKovoCommunicator()
    : m_FadeTime(SecondsToMs("FadeTime")), m_OpenTime(SecondsToMs("OpenTime"))
{
    m_Animator = std::make_unique<CKovoCommAnimator>(this, m_FadeTime);
    if (GET_GLOBAL_SETTING_DebugFont().GetBool())
        NaloTrace("CKovoCommunicator::CKovoCommunicator %d", 1);
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    m_Bitmap = bitmapMgr->GetOrCreateBitmapFromFileName(s_CommunicatorBitmap.m_Bitmap);
    CKovoCommPortrait::AddBitmapToCurrentSubLevel(m_Bitmap);
    AddPortrait("default", bitmapMgr->GetOrCreateBitmapFromFileName(s_DefaultPortraitBitmap));
    ReadHud();
    // The first call creates the "Rireruz" portrait; the next three find it by name and add the
    // same bitmap file again, so it ends with four frames.
    for (int i = 0; i < 4; ++i)
        PreloadPortrait("Rireruz", s_DefaultPortraitBitmap.GetText());
    // Preloads voice numbers 0 to 22; each resolves to the same file.
    for (int voice = 0; voice < NR_VOICES; ++voice)
        PreloadSound(GetCommSoundFileName(voice));
    MakeTextPrinter();
}

// The animator's cells are reset first, while the portraits, messages and lock list they refer to
// still exist; the voice is released before the animator goes.
CKovoCommunicator::~CKovoCommunicator()
{
    // The cells hand their lock ids back while the lock list still exists.
    m_Animator->Reset();
    m_TextPrinter.reset();
    m_Portraits.clear();
    m_Messages.clear();
    m_Voice.Release();
    m_Animator.reset();
}

void CKovoCommunicator::ReadHud()
{
    CKovoCommHud hud;
    hud.Read(GetHudFileName());
    // Without a bitmap the rects are checked against a 0 by 0 size.
    hud.CheckUVRects(m_Bitmap.IsNotNull() ? m_Bitmap->GetWidth() : 0, m_Bitmap.IsNotNull() ? m_Bitmap->GetHeight() : 0);
    m_Assets = hud.m_Assets;
    m_PopupSpeed = hud.m_PopupSpeed;
    m_Bottom = hud.m_Bottom;
    // Four values each, in the order left, right, top, bottom.
    std::copy(hud.m_TextRect, hud.m_TextRect + 4, m_TextRect);
    std::copy(hud.m_PortraitRect, hud.m_PortraitRect + 4, m_PortraitRect);
    m_FontName = hud.m_FontName;
    m_FontSize = hud.m_FontSize;
    m_FontXSpace = hud.m_FontXSpace;
    m_FontYSpace = hud.m_FontYSpace;
    m_FontAntiAliased = hud.m_FontAntiAliased;
}

void CKovoCommunicator::MakeTextPrinter()
{
    try
    {
        m_TextPrinter = std::make_unique<CKovoTextPrinter>(m_FontName, GetScaledFontSize(m_FontSize), m_FontXSpace,
                                                           m_FontYSpace, m_FontAntiAliased);
        NALO_ASSERT(m_TextPrinter != 0);
        // Printable ASCII, codes 32 to 126.
        m_TextPrinter->AddCharacters(32, 126);
        // Seven further single codes, written as signed char values, so each stands for a byte
        // above 127.
        for (const signed char code : {-8, -33, -23, -10, -28, -4, -60})
            m_TextPrinter->AddCharacters(code, code);
    }
    catch (...)
    {
        NaloTrace("Exception! m_TextPrinter couldn't add characters '%s'.\n\n", m_FontName.c_str());
        // Rethrown after the trace, so the constructor fails too.
        throw;
    }
}

float CKovoCommunicator::GetScaledFontSize(float a_Value) const
{
    // Font sizes are given for a 640-pixel-wide screen: size 12 at width 1280 gives 24.
    return static_cast<float>(CKovoEngine::Instance().GetScreenWidth()) * a_Value / 640.0f;
}

void CKovoCommunicator::SetCurrentCommunicatorFunc(CurrentCommunicatorFunc a_Func)
{
    g_CurrentCommunicator = a_Func;
}

CKovoCommunicator* CKovoCommunicator::GetCommunicator()
{
    // Without an installed function the result is null; the assert reports it, and null is still
    // returned.
    CKovoCommunicator* communicator = g_CurrentCommunicator != nullptr ? g_CurrentCommunicator() : nullptr;
    NALO_ASSERT_MSG(communicator != NULL, "CKovoCommunicator::GetCommunicator : No communicator found.");
    return communicator;
}

// ----- Lookup and loading

int CKovoCommunicator::FindPortrait(const std::string& a_Name) const
{
    // Portrait names match without regard to case, unlike message names below.
    for (size_t i = 0; i < m_Portraits.size(); ++i)
        if (NaloSameNoCase(m_Portraits[i]->GetName(), a_Name))
            return static_cast<int>(i);
    return -1;
}

int CKovoCommunicator::GetPortraitIndex(const std::string& a_Name) const
{
    const int index = FindPortrait(a_Name);
    NALO_ASSERT_MSG(index != -1, NaloFormat("No such portrait '%s'!", a_Name.c_str()));
    return index;
}

int CKovoCommunicator::FindMessage(const std::string& a_Name) const
{
    // Message names must match exactly, case included.
    for (size_t i = 0; i < m_Messages.size(); ++i)
        if (m_Messages[i]->GetName() == a_Name)
            return static_cast<int>(i);
    return -1;
}

int CKovoCommunicator::GetMessageIndex(const std::string& a_Name) const
{
    const int index = FindMessage(a_Name);
    NALO_ASSERT_MSG(index != -1, NaloFormat("No such message '%s'!", a_Name.c_str()));
    return index;
}

// A name is turned into a message only on its first request; later requests reuse the same index.
int CKovoCommunicator::LoadMessage(const std::string& a_Name)
{
    if (FindMessage(a_Name) == -1)
        m_Messages.push_back(std::make_unique<CKovoCommMessage>(a_Name, 0));
    return GetMessageIndex(a_Name);
}

int CKovoCommunicator::LoadTextMessage(int a_TextId, const std::string& a_Argument, bool a_Definite)
{
    // The name folds in the id, the argument and the definite flag, so the same id with another
    // argument becomes a separate message.
    const std::string name = MakeCommTextMessageName(a_TextId, a_Argument, a_Definite);
    if (FindMessage(name) == -1)
        m_Messages.push_back(
            std::make_unique<CKovoCommMessage>(a_TextId, a_Argument, a_Definite, GetTextRepeatLimit(a_TextId)));
    return GetMessageIndex(name);
}

// ----- Preloading

void CKovoCommunicator::AddPortrait(const std::string& a_Name, const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    // m_Initialized is set by the first frame step, so from then on a portrait is reported and
    // ignored.
    if (m_Initialized)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Trying to load portrait '%s' after initialization.", a_Name.c_str()));
        return;
    }
    // A new name gets its own portrait; a known name gets the bitmap as one more frame, added to
    // the current sub-level as well.
    const int index = FindPortrait(a_Name);
    if (index == -1)
    {
        m_Portraits.push_back(std::make_unique<CKovoCommPortrait>(a_Name, a_Bitmap));
        return;
    }
    m_Portraits[static_cast<size_t>(index)]->AddBitmap(a_Bitmap);
    m_Portraits[static_cast<size_t>(index)]->AddLastBitmapToSubLevel();
}

void CKovoCommunicator::PreloadPortrait(const std::string& a_Name, const std::string& a_BitmapFileName)
{
    if (m_Initialized)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Trying to load portrait '%s' after initialization.", a_Name.c_str()));
        return;
    }
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    AddPortrait(a_Name, bitmapMgr->GetOrCreateBitmap(a_BitmapFileName));
}

CKovoSoundSystem* CKovoCommunicator::GetSoundSystem() const
{
    CKovoEngine& engine = CKovoEngine::Instance();
    // Before the engine is initialised there is no sound system; the cast also yields null if the
    // engine's system is of another type.
    if (!engine.GetInitialized())
        return nullptr;
    return dynamic_cast<CKovoSoundSystem*>(engine.GetSoundSystem());
}

void CKovoCommunicator::PreloadSound(const std::string& a_SoundFileName)
{
    if (m_Initialized)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CKovoCommunicator: Trying to preload sound '%s' after initialization.",
                                     a_SoundFileName.c_str()));
        return;
    }
    // With sound not allowed, the system counts as unavailable and nothing is preloaded.
    CKovoSoundSystem* system = CKovoSoundSystem::GetSoundAllowed() ? GetSoundSystem() : nullptr;
    if (system == nullptr || !system->GetIsInitialized())
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CKovoCommunicator: Soundsystem not available");
        return;
    }
    CNaloRCPointer<CKovoSoundDef> def = system->GetSoundDefMgr().GetOrCreateSoundDef(a_SoundFileName);
    // A null definition is reported but still stored, so the list keeps one entry per call made
    // while the system was up.
    if (def.IsNull())
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CKovoCommunicator: Cannot preload sound '%s'", a_SoundFileName.c_str()));
    m_Sounds.push_back(def);
}

// ----- Say requests

bool CKovoCommunicator::QueueMessage(int a_MessageIndex, const std::string& a_Portrait, const std::string& a_Voice)
{
    // The portrait must already be loaded; the message index comes from LoadMessage or
    // LoadTextMessage and is not checked here.
    const int portrait = FindPortrait(a_Portrait);
    if (portrait == -1)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CKovoCommunicator: Portrait %s not preloaded!", a_Portrait.c_str()));
        return false;
    }
    return m_Animator->AddMessage(m_Messages[static_cast<size_t>(a_MessageIndex)].get(),
                                  m_Portraits[static_cast<size_t>(portrait)].get(), a_Voice);
}

bool CKovoCommunicator::SayMessage(const std::string& a_Name, const std::string& a_Portrait, int a_VoiceNumber)
{
    // A negative voice number means no voice, passed on as an empty name.
    return SayMessage(a_Name, a_Portrait, a_VoiceNumber < 0 ? std::string() : GetCommSoundFileName(a_VoiceNumber));
}

bool CKovoCommunicator::SayMessage(const std::string& a_Name, const std::string& a_Portrait,
                                   const std::string& a_Voice)
{
    // While disabled no message is created or queued.
    if (!m_Enabled)
        return false;
    const int index = LoadMessage(a_Name);
    if (index < 0)
    {
        NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("CKovoCommunicator: Message %s not loaded!", a_Name.c_str()));
        return false;
    }
    // The animator's refusal is the answer too: a message that will not show
    // is no success.
    return QueueMessage(index, a_Portrait, a_Voice);
}

bool CKovoCommunicator::SayText(int a_TextId, const std::string& a_Argument, bool a_Definite)
{
    if (!m_Enabled)
        return false;
    // The voice follows the text id, e.g. id 9 gives number 1 and then its file name.
    const std::string voice = GetCommSoundFileName(GetCommSoundNumber(a_TextId));
    const int index = LoadTextMessage(a_TextId, a_Argument, a_Definite);
    if (index < 0)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CKovoCommunicator: Message \"%s\" not loaded!",
                                     MakeCommTextMessageName(a_TextId, a_Argument, a_Definite).c_str()));
        return false;
    }
    // Text messages always speak with the "Rireruz" portrait loaded in the constructor.
    return QueueMessage(index, "Rireruz", voice);
}

void CKovoCommunicator::Activate()
{
    // With no messages loaded the flag stays off and the panel will not open.
    if (!m_Messages.empty())
        m_Active = true;
}

// ----- Locks

int CKovoCommunicator::RequestLock()
{
    // Ids come from a ring of 256 values handed out in order. Starting from current 0 and new 0,
    // the 256th request without a release wraps the new id back to 0, equal to the current id, and
    // trips the assert.
    const int id = m_NewLockID;
    m_Locks.push_back(id);
    m_NewLockID = (m_NewLockID + 1) % NR_LOCK_IDS;
    NALO_ASSERT_MSG(m_NewLockID != m_CurrentLockID, "Too many lock requests!");
    return id;
}

void CKovoCommunicator::ReleaseLock(int a_LockID)
{
    // An unknown id is ignored; removal swaps in the last entry, so the list's order is not kept.
    const auto found = std::find(m_Locks.begin(), m_Locks.end(), a_LockID);
    if (found == m_Locks.end())
        return;
    *found = m_Locks.back();
    m_Locks.pop_back();
    // Releasing an id other than the current one only takes it off the list.
    if (a_LockID != m_CurrentLockID)
        return;
    if (m_Locks.empty())
    {
        // With no lock left, both counters restart just after the released id, e.g. releasing 5
        // sets current and new to 6.
        m_CurrentLockID = (a_LockID + 1) % NR_LOCK_IDS;
        m_NewLockID = m_CurrentLockID;
        return;
    }
    // Otherwise the current id steps forward, wrapping from 255 to 0, to the next id still held:
    // with locks 7 and 9 and 7 released, it goes 8, then 9. The loop ends because the list is not
    // empty.
    do
        m_CurrentLockID = (m_CurrentLockID + 1) % NR_LOCK_IDS;
    while (std::find(m_Locks.begin(), m_Locks.end(), m_CurrentLockID) == m_Locks.end());
}

void CKovoCommunicator::ResetLocks()
{
    // Called when the panel starts closing, so ids start again from 0 for the next opening.
    m_Locks.clear();
    m_CurrentLockID = 0;
    m_NewLockID = 0;
}

// ----- Current message, portrait and voice

std::string CKovoCommunicator::SetCurrentMessage(int a_LockID, const std::string& a_Name)
{
    // The assert checks the old index; only the holder of the current lock changes it, and the
    // name is returned either way.
    NALO_ASSERT_TEXT((m_CurrentIndex >= 0) && (m_CurrentIndex < GetMessageCount()),
                     "(m_CurrentIndex>=0) && (m_CurrentIndex<m_Messages.Count())", std::string());
    if (a_LockID == m_CurrentLockID)
        m_CurrentIndex = GetMessageIndex(a_Name);
    return a_Name;
}

std::string CKovoCommunicator::SetCurrentPortrait(int a_LockID, const std::string& a_Name)
{
    NALO_ASSERT_TEXT((m_CurrentPortraitIndex >= 0) && (m_CurrentPortraitIndex < GetPortraitCount()),
                     "(m_CurrentPortraitIndex>=0) && (m_CurrentPortraitIndex<m_Portraits.Count())", std::string());
    if (a_LockID == m_CurrentLockID)
        m_CurrentPortraitIndex = GetPortraitIndex(a_Name);
    return a_Name;
}

void CKovoCommunicator::PlayVoice(int a_LockID, const std::string& a_SoundName)
{
    // Only the holder of the current lock may play, and any voice still playing is stopped first.
    if (a_LockID != m_CurrentLockID)
        return;
    StopVoice();
    CKovoSoundSystem* system = GetSoundSystem();
    NALO_ASSERT_TEXT(system != nullptr, "m_SoundSystem", std::string());
    m_Voice = system->PlayExistingSound(a_SoundName, false, 1.0f, 0.0f, 0.0f);
}

void CKovoCommunicator::StopVoice()
{
    if (m_Voice.IsNotNull())
        m_Voice->Stop();
}

bool CKovoCommunicator::IsVoiceFinished()
{
    // No voice at all counts as finished.
    return m_Voice.IsNull() || !m_Voice->IsPlaying();
}

void CKovoCommunicator::SetPortraitAnim(const std::string& a_Name, bool a_Regular, int a_Type, float a_FrameTime)
{
    // Portraits that were never loaded are reported and left alone.
    const int index = FindPortrait(a_Name);
    if (index == -1)
    {
        NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("Unknown portrait '%s'!", a_Name.c_str()));
        return;
    }
    // A type outside the known ones would fail when the portrait is stepped.
    if (a_Type < CPAT_NONE || a_Type > CPAT_PINGPONG)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Unknown portrait animation type %d for '%s'!", a_Type, a_Name.c_str()));
        return;
    }
    NALO_ASSERT(index < GetPortraitCount());
    m_Portraits[static_cast<size_t>(index)]->SetAnimation(a_Regular, a_Type, a_FrameTime);
}
