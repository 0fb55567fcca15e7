// The hero's cut scenes: while the level script runs one, the controls are
// the scene's, the heads-up display is hidden, two black bars fade in at the
// top and bottom of the screen, and each line a character speaks shows as a
// subtitle for as long as its voice plays. Layout and font come from section
// "CUT Scene" of GAME.INI (in a 640 x 480 reference screen), the lines from
// the same section of the language file, the voices from "<key>.wav" in the
// voices folder.
#pragma once

#include "IMkCutScene.h"

#include "KovoBitmap.h"
#include "KovoSound.h"
#include "KovoSoundDef.h"
#include "KovoTextPrinter.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <cstdint>
#include <memory>
#include <string>

class CKovoEngine;
class CKovoSubLevel;
class IMkCutSceneHero;

class CMkCutScene : public CNaloObject, public IMkCutScene
{
public:
    enum
    {
        STATE_IDLE = 0,
        STATE_FADING_IN = 1,
        STATE_SHOWN = 2,
        STATE_FADING_OUT = 3
    };
    // Fade times beyond this many seconds are taken as this.
    static constexpr float MAX_FADE_SECONDS = 600.0f;

    // Reads the settings and, while the engine runs, gets the bars' bitmap
    // and makes the subtitles' printer (a sub-level being current).
    explicit CMkCutScene(IMkCutSceneHero* a_Hero);
    ~CMkCutScene() override;

    CMkCutScene(const CMkCutScene&) = delete;
    CMkCutScene& operator=(const CMkCutScene&) = delete;

    // IMkCutScene. Start fades in anew from nothing, taking the controls and
    // hiding the display; Stop fades out from full bars and at its end gives
    // both back. Say shows the line of a plain key (letters, digits, '_' and
    // '-') with its voice; any other key is reported and refused.
    void Start(float a_FadeTime) override;
    void Stop(float a_FadeTime) override;
    void Say(const std::string& a_TextKey) override;

    // Stops the line's voice and loads the definition of a_FileName from the
    // voices folder; false (traced) when there is none or sound is off.
    bool LoadSound(const std::string& a_FileName);

    void OnFrameCall(int32_t a_Now, int32_t a_Step);
    // Inside the engine frame: the bars and, while shown, the subtitle.
    void Draw(CKovoEngine& a_Engine);
    void OnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New);

    int GetState() const { return m_State; }
    // The fade time in use, ms.
    int32_t GetEffectiveFadeTime() const { return m_FadeTime >= 1 ? m_FadeTime : m_DefaultFadeTime; }
    int32_t GetDefaultFadeTime() const { return m_DefaultFadeTime; }
    // 0 to 255 for the state and the time spent in its fade.
    float GetOpacity() const;
    const std::string& GetText() const { return m_Text; }
    // The subtitle laid out in its box (what fits of it).
    const KovoTextCharacterList& GetTextLayout() const { return m_TextLayout; }
    CNaloRCPointer<CKovoSound> GetVoice() const { return m_Voice; }
    const CNaloRCPointer<CKovoBitmap>& GetBarBitmap() const { return m_HBmpFade; }
    float GetBoxHeight() const { return m_BoxHeight; }
    float GetFontSize() const { return m_FontSize; }
    const std::string& GetFontName() const { return m_FontName; }

    // A key of the language file that is also a file name in the voices
    // folder: 1 to 64 letters, digits, '_' or '-'.
    static bool IsPlainKey(const std::string& a_Key);

private:
    // Made while a sub-level is current: at construction, else at the first line.
    void MakeTextPrinter();
    void ReleaseVoice();
    void SetText(const std::string& a_Text);
    void EndScene();

    IMkCutSceneHero* m_Hero;
    int m_State = STATE_IDLE;
    int32_t m_FadeTime = 0;
    int32_t m_Elapsed = 0;
    int32_t m_DefaultFadeTime = 2000;
    // The display mode to give back, held only while a scene has it.
    int m_SavedDisplayMode = 0;
    bool m_HoldsDisplayMode = false;
    CNaloRCPointer<CKovoBitmap> m_HBmpFade;
    std::string m_Text;
    KovoTextCharacterList m_TextLayout;
    CNaloRCPointer<CKovoSoundDef> m_VoiceDef;
    CNaloRCPointer<CKovoSound> m_Voice;
    std::unique_ptr<CKovoTextPrinter> m_TextPrinter;

    float m_TextWidth = 320.0f;
    float m_TextHeight = 48.0f;
    float m_TextBoxY = 300.0f;
    float m_BoxWidth = 640.0f;
    float m_BoxHeight = 64.0f;
    float m_FontSize = 15.0f;
    std::string m_FontName;
    // Fractions of the screen: left, right, top, bottom.
    float m_TopBar[4] = {};
    float m_BottomBar[4] = {};
    float m_TextBox[4] = {};
};
