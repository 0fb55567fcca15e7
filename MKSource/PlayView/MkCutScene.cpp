// The hero's cut scenes: bars, subtitles and voices.
#include "MkCutScene.h"

#include "IMkCutSceneHero.h"
#include "MkHUD.h"
#include "MkResourceFolders.h"

#include "MkRangedSettings.h"

#include "IKovoTextScreen.h"
#include "Kovo3DBitmapFileName.h"
#include "KovoBitMapResource.h"
#include "KovoBitmapMgr.h"
#include "KovoEngine.h"
#include "KovoLanguage.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <algorithm>

namespace
{
// Names the section both in GAME.INI (layout and font) and in the language file (the spoken
// lines).
const char* const c_Section = "CUT Scene";

const CKovo3DBitmapFileName g_CutSceneBars("HUDBlack.bmp");

// Returns null when no engine exists or when its sound system is not a CKovoSoundSystem, so
// callers can skip sound work during engine-less runs and at shutdown.
CKovoSoundSystem* FindSoundSystem()
{
    if (!CKovoEngine::Exists())
        return nullptr;
    return dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
}

float ReadLength(const char* a_Key, float a_Default, float a_Maximum)
{
    // Clamps the value to the range from 0 to a_Maximum.
    return ReadMkFloatSetting(a_Key, c_Section, a_Default, 0.0f, a_Maximum, GetGameIniFileName());
}

// Keys the presenter does not use; read so a missing one is written.
void ReadUnusedKeys()
{
    ReadLength("FontSpaceX", 0.0f, 640.0f);
    ReadLength("FontSpaceY", 0.0f, 480.0f);
    ReadLength("ScrnIconX", 590.0f, 640.0f);
    ReadLength("ScrnIconY", 10.0f, 640.0f);
    // These integer keys are only created with their defaults and are never stored.
    for (const auto& [key, value] : {std::pair<const char*, int>{"IconBaseX", 210}, {"IconBaseY", 168},
                                     {"FontAA", 1}, {"IconWidth", 210}, {"IconHeight", 168}})
        CNaloSetting(key, c_Section, value, GetGameIniFileName());
}

// A fade time in seconds from the script as whole ms; nonsense gives 0, the
// default fade.
int32_t ToFadeMs(float a_Seconds)
{
    // Written as a negated test so that NaN fails as well; the 0 returned makes
    // GetEffectiveFadeTime fall back to the default fade.
    if (!(a_Seconds > 0.0f))
        return 0;
    // For example, 1.5 s becomes 1500 ms, and 1000 s is capped to 600 s, giving 600000 ms.
    return static_cast<int32_t>(std::min(a_Seconds, CMkCutScene::MAX_FADE_SECONDS) * 1000.0f);
}

void SetRect(float (&a_Rect)[4], float a_Left, float a_Right, float a_Top, float a_Bottom)
{
    // Turns reference-screen pixels into screen fractions; for example, a left edge of 320 becomes
    // 0.5 and a top of 300 becomes 0.625.
    a_Rect[0] = a_Left / 640.0f;
    a_Rect[1] = a_Right / 640.0f;
    a_Rect[2] = a_Top / 480.0f;
    a_Rect[3] = a_Bottom / 480.0f;
}
} // namespace

CMkCutScene::CMkCutScene(IMkCutSceneHero* a_Hero) : m_Hero(a_Hero)
{
    m_TextWidth = ReadLength("TextWidth", 320.0f, 640.0f);
    m_TextHeight = ReadLength("TextHeight", 48.0f, 640.0f);
    m_TextBoxY = ReadLength("TextBoxY", 300.0f, 640.0f);
    m_BoxWidth = ReadLength("BoxWidth", 640.0f, 640.0f);
    m_BoxHeight = ReadLength("BoxHeight", 64.0f, 640.0f);
    m_FontSize = ReadMkFloatSetting("FontSize", c_Section, 15.0f, 8.0f, 64.0f, GetGameIniFileName());
    {
        CNaloSetting fontName("FontName", c_Section, "Comic Sans MS", GetGameIniFileName());
        m_FontName = fontName.GetValue();
    }
    // Whole seconds: a fraction is dropped.
    const float fadeSeconds =
        ReadMkFloatSetting("FadeTime", c_Section, 2.0f, 0.0f, MAX_FADE_SECONDS, GetGameIniFileName());
    // The cast comes before the multiply, so 2.7 s gives 2000 ms.
    m_DefaultFadeTime = static_cast<int32_t>(fadeSeconds) * 1000;
    ReadUnusedKeys();

    SetRect(m_TopBar, 0.0f, m_BoxWidth, 0.0f, m_BoxHeight);
    // With BoxHeight 64, the bottom bar runs from 416 to 480, which is 0.8667 to 1.0 of the
    // height.
    SetRect(m_BottomBar, 0.0f, m_BoxWidth, 480.0f - m_BoxHeight, 480.0f);
    // Centres the text box; with TextWidth 320 it spans 160 to 480, which is 0.25 to 0.75 of the
    // width.
    const float textLeft = (640.0f - m_TextWidth) * 0.5f;
    SetRect(m_TextBox, textLeft, textLeft + m_TextWidth, m_TextBoxY, m_TextBoxY + m_TextHeight);

    // A hero made without a running engine (its logic alone) has no pictures.
    if (!CKovoEngine::Exists() || CKovoEngine::Instance().GetBitmapMgr() == nullptr)
        return;
    m_HBmpFade = CKovoEngine::Instance().GetBitmapMgr()->GetOrCreateBitmapFromFileName(g_CutSceneBars);
    // Asserted only; in a release build a null bitmap just means Draw skips the bars.
    NALO_ASSERT(m_HBmpFade.IsNotNull());
    MakeTextPrinter();
}

void CMkCutScene::MakeTextPrinter()
{
    // The printer's glyph pages belong to the current sub-level's world.
    if (m_TextPrinter != nullptr || !CKovoEngine::Exists() || !CKovoBitMapResource::HasCurrentSubLevel())
        return;
    // The font height is given as a fraction of the 640-wide reference, so 15 becomes about
    // 0.0234.
    m_TextPrinter = std::make_unique<CKovoTextPrinter>(m_FontName, m_FontSize / 640.0f, 0.0f, 0.0f, true);
    NALO_ASSERT_TEXT(m_TextPrinter != nullptr, "m_TextPrinter != NULL", "Unable to create TextPrinter object");
    m_TextPrinter->SetFontColor(geRGBA{250.0f, 254.0f, 255.0f, 255.0f});
    // Printable ASCII from 32 to 126, plus three further single-byte codes added one by one below.
    m_TextPrinter->AddCharacters(32, 126);
    for (const signed char code : {static_cast<signed char>(-8), static_cast<signed char>(-33),
                                   static_cast<signed char>(-23)})
        m_TextPrinter->AddCharacters(code, code);
}

CMkCutScene::~CMkCutScene()
{
    // The layout is cleared before its printer goes away, and the voice is stopped only while a
    // sound system can still be found.
    m_TextLayout.clear();
    m_TextPrinter.reset();
    if (m_Voice.IsNotNull() && FindSoundSystem() != nullptr)
        m_Voice->Stop();
    m_Voice.Release();
    m_VoiceDef.Release();
    m_HBmpFade.Release();
}

bool CMkCutScene::IsPlainKey(const std::string& a_Key)
{
    // Keys may be 1 to 64 characters long; an empty key or a longer one is refused.
    if (a_Key.empty() || a_Key.size() > 64)
        return false;
    return std::all_of(a_Key.begin(), a_Key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

void CMkCutScene::Start(float a_FadeTime)
{
    NALO_ASSERT(m_Hero != nullptr);
    // A start during a scene keeps the mode the first one put aside, or the
    // display would stay hidden after the scene.
    if (!m_HoldsDisplayMode)
        if (CMkHUD* hud = m_Hero->GetCutSceneHUD())
        {
            m_SavedDisplayMode = hud->GetDisplayMode();
            m_HoldsDisplayMode = true;
        }
    // The display is hidden on every Start, even a repeated one.
    if (CMkHUD* hud = m_Hero->GetCutSceneHUD())
        hud->SetDisplayMode(0);
    m_Hero->SetCutSceneControls(false);
    m_State = STATE_FADING_IN;
    m_Elapsed = 0;
    // Any earlier fade progress is dropped: Start always fades in from zero.
    m_FadeTime = ToFadeMs(a_FadeTime);
}

void CMkCutScene::Stop(float a_FadeTime)
{
    NALO_ASSERT(m_Hero != nullptr);
    // Stop leaves the controls and the display alone; EndScene gives them back once the fade-out
    // completes in OnFrameCall.
    m_Elapsed = 0;
    m_State = STATE_FADING_OUT;
    m_FadeTime = ToFadeMs(a_FadeTime);
}

void CMkCutScene::EndScene()
{
    // Without a start before, the display keeps the mode it has.
    if (m_HoldsDisplayMode)
        if (CMkHUD* hud = m_Hero->GetCutSceneHUD())
            hud->SetDisplayMode(m_SavedDisplayMode);
    // Cleared on every end, so the next Start saves the display mode afresh.
    m_HoldsDisplayMode = false;
    m_Hero->SetCutSceneControls(true);
    m_FadeTime = 0;
}

void CMkCutScene::OnFrameCall(int32_t, int32_t a_Step)
{
    // Only fades advance; the idle and shown states wait for Start or Stop.
    if (m_State != STATE_FADING_IN && m_State != STATE_FADING_OUT)
        return;
    // Negative steps are ignored, so time never runs backwards.
    m_Elapsed += std::max(a_Step, 0);
    // With a 2000 ms fade and 16 ms steps, the fade ends on the 125th frame, when m_Elapsed
    // reaches 2000.
    if (m_Elapsed < GetEffectiveFadeTime())
        return;
    m_Elapsed = 0;
    if (m_State == STATE_FADING_IN)
        m_State = STATE_SHOWN;
    else
    {
        m_State = STATE_IDLE;
        EndScene();
    }
}

float CMkCutScene::GetOpacity() const
{
    const float fade = static_cast<float>(GetEffectiveFadeTime());
    // A zero fade counts as already complete. With 500 of 2000 ms gone, part is 0.25, giving 63.75
    // while fading in and 191.25 while fading out.
    const float part = fade > 0.0f ? std::clamp(static_cast<float>(m_Elapsed) / fade, 0.0f, 1.0f) : 1.0f;
    switch (m_State)
    {
    case STATE_FADING_IN:
        return part * 255.0f;
    case STATE_SHOWN:
        return 255.0f;
    case STATE_FADING_OUT:
        return 255.0f - part * 255.0f;
    default:
        return 0.0f;
    }
}

void CMkCutScene::Draw(CKovoEngine&)
{
    // The bars stay drawn through both fades and while shown, fading by GetOpacity.
    if (m_State == STATE_IDLE)
        return;
    const float opacity = GetOpacity();
    // Drawn through the text screen, as the subtitles are.
    IKovoTextScreen& screen = IKovoTextScreen::Get();
    if (m_HBmpFade.IsNotNull() && m_BoxHeight > 0.0f && m_BoxWidth > 0.0f)
    {
        const geRect whole{0, m_HBmpFade->GetWidth(), 0, m_HBmpFade->GetHeight()};
        for (const float* bar : {m_TopBar, m_BottomBar})
            screen.DrawBitmapScaled(*m_HBmpFade, whole, bar[0], bar[1], bar[2], bar[3], opacity);
    }
    if (m_State != STATE_SHOWN)
        return;
    // A subtitle lasts as long as its voice plays; with no voice it is cleared at the next draw.
    if (m_Voice.IsNull() || !m_Voice->IsPlaying())
        SetText(std::string());
    // The subtitle is drawn at full opacity, since it only appears once the fade-in has ended.
    if (!m_Text.empty() && m_TextPrinter != nullptr)
        m_TextPrinter->DrawCharacters(screen, m_TextLayout, m_TextBox[0], m_TextBox[1], m_TextBox[2], m_TextBox[3],
                                      255.0f);
}

void CMkCutScene::SetText(const std::string& a_Text)
{
    // The same text is not laid out again, so a line that is too long is not reported on every
    // frame.
    if (a_Text == m_Text)
        return;
    m_Text = a_Text;
    m_TextLayout.clear();
    // The printer is made lazily, since it needs a current sub-level.
    if (!m_Text.empty())
        MakeTextPrinter();
    // Laid out once: a text too long for its box is reported once, and the
    // part that fits is shown.
    if (!m_Text.empty() && m_TextPrinter != nullptr)
        m_TextPrinter->PrintTextToScreen(m_Text, m_TextBox[0], m_TextBox[1], m_TextBox[2], m_TextBox[3],
                                         m_TextLayout);
}

void CMkCutScene::ReleaseVoice()
{
    if (m_Voice.IsNotNull())
        m_Voice->Stop();
    SetText(std::string());
    m_Voice.Release();
    if (CKovoSoundSystem* system = FindSoundSystem())
        system->RemoveUnusedSounds(true);
}

bool CMkCutScene::LoadSound(const std::string& a_FileName)
{
    // Stops the current voice and clears the subtitle before the definition is replaced.
    ReleaseVoice();
    m_VoiceDef.Release();
    CKovoSoundSystem* system = FindSoundSystem();
    if (!CKovoSoundSystem::GetSoundAllowed() || system == nullptr || !system->GetIsInitialized())
    {
        NaloTrace("Soundsystem not available");
        return false;
    }
    // A name that CKovoSoundDef rejects leaves the definition null, so the call fails and the
    // failure is traced.
    if (CKovoSoundDef::IsValidFileName(a_FileName))
        m_VoiceDef = system->GetSoundDefMgr().GetOrCreateSoundDef(GetVoicesFolder(), a_FileName);
    if (m_VoiceDef.IsNull())
        NaloTrace("CMkCutScene::LoadSound, Cannot preload sound '%s'", a_FileName.c_str());
    return m_VoiceDef.IsNotNull();
}

void CMkCutScene::Say(const std::string& a_TextKey)
{
    // The key names a file in the voices folder: nothing that could leave it.
    if (!IsPlainKey(a_TextKey))
    {
        // A refused key changes nothing: the voice and subtitle that are playing carry on.
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CMkCutScene::Say : '%s' is no line of a cut scene.", a_TextKey.c_str()));
        return;
    }
    std::string text;
    {
        // A key missing from the language file gives an empty line, which shows no subtitle.
        CNaloSetting line(a_TextKey, c_Section, "", GetLanguageFileName());
        text = line.GetValue();
    }
    ReleaseVoice();
    // The voice file shares the key's name, so "intro" plays "intro.wav" from the voices folder.
    if (LoadSound(a_TextKey + ".wav"))
        if (CKovoSoundSystem* system = FindSoundSystem())
            m_Voice = system->PlaySoundDef(m_VoiceDef, false, 1.0f, 0.0f, 0.0f);
    // The text is set after the voice has started, so a successful line survives the next Draw
    // check.
    SetText(text);
}

void CMkCutScene::OnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // When leaving a sub-level, its unused sounds are freed.
    if (a_Old.IsNotNull())
        if (CKovoSoundSystem* system = FindSoundSystem())
            system->RemoveUnusedSounds(true);
    if (a_New.IsNull() || m_HBmpFade.IsNull())
        return;
    // The bars' bitmap is added to each new sub-level once, so Draw can use it there.
    if (!a_New->GetBitmapHasBeenAdded(m_HBmpFade))
    {
        const bool result = a_New->AddBitmap(m_HBmpFade);
        NALO_ASSERT(result);
    }
}
