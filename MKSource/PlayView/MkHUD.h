// The game's heads-up display: the hero's lives, health, score and potions
// and the targeted enemy's health, drawn as icons of HudIcon.INI over the
// rendered world. The display mode chooses the groups (1 all, 2 lives,
// health and score, 3 health and score, 4 health, 0 none); the debug key H
// steps through them. It holds the white and black fade bitmaps for each
// sub-level but runs no fade.
#pragma once

#include "IKovoHUD.h"
#include "MkHUDIconList.h"

#include "KovoBitmap.h"
#include "KovoObjectReference.h"

#include "NaloRCPointer.h"

#include <array>
#include <optional>
#include <string>

class CKovoBitmapMgr;
class CKovoGO;
class CMkPlayerProperties;
class CMkHudIconInstance;
class IKovoEngineSubLevel;
class IMkHudCanvas;

class CMkHUD : public IKovoHUD
{
public:
    static constexpr int NR_DEFINE_ICONS = 12;
    static constexpr int NR_DISPLAY_MODES = 5;

    // The icons of HudIcon.INI in the settings folder; a_Properties are the
    // hero's (not owned).
    explicit CMkHUD(CMkPlayerProperties* a_Properties);
    CMkHUD(CMkPlayerProperties* a_Properties, const std::string& a_IconFileName);
    ~CMkHUD() override;

    CMkHUD(const CMkHUD&) = delete;
    CMkHUD& operator=(const CMkHUD&) = delete;

    // ".\Settings\HudIcon.INI" unless the settings folder is moved.
    static std::string GetIconFileName();

    // IKovoHUD
    void Draw(CKovoEngine& a_Engine) override;
    // Mode (mode + 1) mod 5.
    void NextDisplayMode() override;
    // This display has no crosshair: 0 whatever the change.
    float ChangeCrosshairRadius(float a_Delta) override;
    void OnSubLevelChanged(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    // No fade runs, so the frame and the fade requests have nothing to do;
    // neither have the damage direction and the pick-up.
    void StartFade(int32_t a_Duration, bool a_Flag1, bool a_Flag2) override;
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void ShowDamageDirection(float a_Angle) override;
    void OnItemPickedUp() override;

    // The groups of the display mode on any canvas.
    void Draw(IMkHudCanvas& a_Canvas);
    // The sub-level change with the engine's sub-levels and the potion total
    // of the new sub-level's settings (none when its settings are not the
    // game's): releases the old bitmaps, fetches the icons' sheets and both
    // fade bitmaps from a_BitmapMgr and adds them to the new sub-level.
    void ChangeSubLevel(IKovoEngineSubLevel* a_Old, IKovoEngineSubLevel* a_New, std::optional<int> a_PotionTotal,
                        CKovoBitmapMgr* a_BitmapMgr);

    // The cut scenes hide the display and give the mode back afterwards.
    void SetDisplayMode(int a_Mode) { m_DisplayMode = a_Mode; }
    int GetDisplayMode() const { return m_DisplayMode; }

    // The enemy whose health is shown (null: none). Held weakly: an enemy
    // that is gone is forgotten at the next draw. An object that is no
    // IMkHudTarget shows nothing.
    void SetTargetEnemy(CKovoGO* a_Enemy);
    bool HasTargetEnemy() const { return m_TargetEnemy.IsNotNull(); }

    CMkHUDIconList& GetIconList() { return m_IconList; }
    CMkHudIconInstance* GetDefineIcon(int a_Slot) const { return m_DefineIcons[static_cast<size_t>(a_Slot)]; }
    const CNaloRCPointer<CKovoBitmap>& GetFadeToWhiteBitmap() const { return m_HUDFadeToWhiteBitmapHandle; }
    const CNaloRCPointer<CKovoBitmap>& GetFadeToBlackBitmap() const { return m_HUDFadeToBlackBitmapHandle; }

    // GameType of section General of the player profile, read at the first
    // call of the run and kept.
    static int GetGameType();

private:
    void DrawLives(IMkHudCanvas& a_Canvas);
    void DrawHealth(IMkHudCanvas& a_Canvas);
    void DrawScore(IMkHudCanvas& a_Canvas);
    void DrawPotions(IMkHudCanvas& a_Canvas);
    void DrawTarget(IMkHudCanvas& a_Canvas);
    void AddToSubLevel(IKovoEngineSubLevel& a_SubLevel, const CNaloRCPointer<CKovoBitmap>& a_Bitmap);

    CMkPlayerProperties* m_Properties;
    CMkHUDIconList m_IconList;
    CNaloRCPointer<CKovoBitmap> m_HUDFadeToWhiteBitmapHandle;
    CNaloRCPointer<CKovoBitmap> m_HUDFadeToBlackBitmapHandle;
    std::array<CMkHudIconInstance*, NR_DEFINE_ICONS> m_DefineIcons{};
    int m_DisplayMode = 1;
    CNaloRCPointer<CKovoObjectReference> m_TargetEnemy;
    std::optional<int> m_PotionTotal;
};
