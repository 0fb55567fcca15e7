/*
 * Implements the heads-up display on the icon list of HudIcon.INI. The constructor maps the twelve
 * Define keys to icons, and each draw writes the hero's properties, the potion total and the
 * target's health into those icons and then draws them. A sub-level change reaches ChangeSubLevel,
 * which swaps the icon sheets and fade bitmaps and sets the potion total that DrawPotions uses.
 * The target enemy is held as an object reference and is checked at every draw.
 */
#include "MkHUD.h"

#include "IMkHudTarget.h"
#include "MkHudEngineCanvas.h"
#include "MkPlayerLimits.h"
#include "MkPlayerProperties.h"
#include "MkSubLevelSettings.h"

#include "IKovoEngineSubLevel.h"
#include "Kovo3DBitmapFileName.h"
#include "KovoBitmapMgr.h"
#include "KovoEngine.h"
#include "KovoGameObject.h"
#include "KovoPlayerProfile.h"
#include "KovoResourceFolderName.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloSetting.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Listed for the start-up check of the resource files.
const CKovo3DBitmapFileName g_HUDFadeToWhite("HUDWhite.bmp");
const CKovo3DBitmapFileName g_HUDFadeToBlack("HUDBlack.bmp");

// The slots of the twelve Define keys.
enum DefineIcon
{
    // Each value is both an index into m_DefineIcons and the n of key Define<n>: Define0 is
    // LIVES_ICON and Define11 is TARGET_HEALTH.
    LIVES_ICON,
    LIVES_VALUE,
    HEALTH_VALUE,
    HEALTH_ICON,
    SCORE_ICON,
    SCORE_VALUE,
    POTIONS_ICON,
    POTIONS_VALUE,
    POTIONS_SEPARATOR,
    POTIONS_TOTAL,
    TARGET_KIND,
    TARGET_HEALTH
};
} // namespace

std::string CMkHUD::GetIconFileName()
{
    return CKovoResourceFolderName::Settings().MakePath("HudIcon.INI");
}

CMkHUD::CMkHUD(CMkPlayerProperties* a_Properties) : CMkHUD(a_Properties, GetIconFileName()) {}

CMkHUD::CMkHUD(CMkPlayerProperties* a_Properties, const std::string& a_IconFileName)
    : m_Properties(a_Properties), m_IconList(a_IconFileName)
{
    // A slot stays null when its key is empty or names no icon, because FindIcon returns null; the
    // Draw methods then skip any group that needs that slot.
    for (int n = 0; n < NR_DEFINE_ICONS; ++n)
    {
        // Read like the icons: the file is not written.
        CNaloSetting define(NaloFormat("Define%d", n), "Icon Define", a_IconFileName, nullptr);
        if (!define.GetValue().empty())
            m_DefineIcons[static_cast<size_t>(n)] = m_IconList.FindIcon(define.GetValue());
    }
}

CMkHUD::~CMkHUD() = default;

int CMkHUD::GetGameType()
{
    // The function-local static reads the profile only once, so DrawScore's call on every frame
    // opens no file.
    static const int s_GameType = [] {
        CNaloSetting gameType("GameType", "General", 0, GetPlayerIniFileName());
        return gameType.GetInt();
    }();
    return s_GameType;
}

void CMkHUD::NextDisplayMode()
{
    // From 4 the mode wraps to 0, which draws nothing, and the next step gives 1, which draws
    // every group.
    m_DisplayMode = (m_DisplayMode + 1) % NR_DISPLAY_MODES;
}

float CMkHUD::ChangeCrosshairRadius(float)
{
    return 0.0f;
}

void CMkHUD::StartFade(int32_t, bool, bool) {}
void CMkHUD::DoOnFrameCall(int32_t, int32_t) {}
void CMkHUD::ShowDamageDirection(float) {}
void CMkHUD::OnItemPickedUp() {}

void CMkHUD::SetTargetEnemy(CKovoGO* a_Enemy)
{
    // The reference outlives the enemy; DrawTarget drops it once it no longer yields an object.
    m_TargetEnemy = a_Enemy != nullptr ? a_Enemy->GetReference() : CNaloRCPointer<CKovoObjectReference>();
}

void CMkHUD::OnSubLevelChanged(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The total stays empty when there is no new sub-level or its settings are not
    // CMkSubLevelSettings.
    std::optional<int> potions;
    if (a_New.IsNotNull())
        if (const auto* settings = dynamic_cast<const CMkSubLevelSettings*>(&a_New->GetSubLevelSettings()))
            potions = settings->GetNrPotions();
    // When the new sub-level is null the manager stays null, so ChangeSubLevel only releases.
    CKovoBitmapMgr* bitmapMgr = nullptr;
    if (a_New.IsNotNull())
    {
        bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
        NALO_ASSERT_TEXT(bitmapMgr != nullptr, "m_BitmapMgr", std::string());
    }
    ChangeSubLevel(a_Old.Get(), a_New.Get(), potions, bitmapMgr);
}

void CMkHUD::ChangeSubLevel(IKovoEngineSubLevel* a_Old, IKovoEngineSubLevel* a_New, std::optional<int> a_PotionTotal,
                            CKovoBitmapMgr* a_BitmapMgr)
{
    m_IconList.OnSubLevelChange(a_Old, a_New, a_BitmapMgr);
    // Releasing happens only on leaving a sub-level; entering the first one has nothing held.
    if (a_Old != nullptr)
    {
        m_HUDFadeToWhiteBitmapHandle.Release();
        m_HUDFadeToBlackBitmapHandle.Release();
    }
    // The total is the sub-level's: fixed while the hero is in it.
    m_PotionTotal = a_PotionTotal;
    if (a_New == nullptr || a_BitmapMgr == nullptr)
        return;
    m_HUDFadeToWhiteBitmapHandle = a_BitmapMgr->GetOrCreateBitmapFromFileName(g_HUDFadeToWhite);
    NALO_ASSERT_TEXT(m_HUDFadeToWhiteBitmapHandle.IsNotNull(), "m_HUDFadeToWhiteBitmapHandle.IsNotNull()",
                     std::string());
    m_HUDFadeToBlackBitmapHandle = a_BitmapMgr->GetOrCreateBitmapFromFileName(g_HUDFadeToBlack);
    NALO_ASSERT_TEXT(m_HUDFadeToBlackBitmapHandle.IsNotNull(), "m_HUDFadeToBlackBitmapHandle.IsNotNull()",
                     std::string());
    AddToSubLevel(*a_New, m_HUDFadeToWhiteBitmapHandle);
    AddToSubLevel(*a_New, m_HUDFadeToBlackBitmapHandle);
}

void CMkHUD::AddToSubLevel(IKovoEngineSubLevel& a_SubLevel, const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    // A bitmap the sub-level already holds is not added again; a failing add only asserts.
    if (a_SubLevel.GetBitmapHasBeenAdded(a_Bitmap))
        return;
    const bool result = a_SubLevel.AddBitmap(a_Bitmap);
    NALO_ASSERT(result);
}

void CMkHUD::Draw(CKovoEngine& a_Engine)
{
    CMkHudEngineCanvas canvas(a_Engine);
    Draw(canvas);
}

void CMkHUD::Draw(IMkHudCanvas& a_Canvas)
{
    // Mode 0 and any value outside 1..4 that SetDisplayMode may store draw nothing.
    switch (m_DisplayMode)
    {
    case 1:
        DrawLives(a_Canvas);
        DrawHealth(a_Canvas);
        DrawScore(a_Canvas);
        DrawPotions(a_Canvas);
        DrawTarget(a_Canvas);
        break;
    case 2:
        DrawLives(a_Canvas);
        DrawHealth(a_Canvas);
        DrawScore(a_Canvas);
        break;
    case 3:
        DrawHealth(a_Canvas);
        DrawScore(a_Canvas);
        break;
    case 4:
        DrawHealth(a_Canvas);
        break;
    default:
        break;
    }
}

void CMkHUD::DrawLives(IMkHudCanvas& a_Canvas)
{
    CMkHudIconInstance* icon = m_DefineIcons[LIVES_ICON];
    CMkHudIconInstance* value = m_DefineIcons[LIVES_VALUE];
    if (icon == nullptr || value == nullptr || m_Properties == nullptr)
        return;
    icon->Draw(a_Canvas);
    // A negative count is shown as 0, so lives of -1 read 0.
    value->SetValue(std::max(m_Properties->GetLives(), 0));
    value->Draw(a_Canvas);
}

void CMkHUD::DrawHealth(IMkHudCanvas& a_Canvas)
{
    // The value and the icon are independent here: either is drawn without the other.
    if (CMkHudIconInstance* value = m_DefineIcons[HEALTH_VALUE]; value != nullptr && m_Properties != nullptr)
    {
        // The value first: it is held to the maximum of the frame before.
        value->SetValue(m_Properties->GetHealth());
        value->SetMax(m_Properties->GetMaxHealth());
        value->Draw(a_Canvas);
    }
    if (CMkHudIconInstance* icon = m_DefineIcons[HEALTH_ICON])
        icon->Draw(a_Canvas);
}

void CMkHUD::DrawScore(IMkHudCanvas& a_Canvas)
{
    CMkHudIconInstance* icon = m_DefineIcons[SCORE_ICON];
    CMkHudIconInstance* value = m_DefineIcons[SCORE_VALUE];
    if (icon == nullptr || value == nullptr || m_Properties == nullptr)
        return;
    icon->Draw(a_Canvas);
    // The sum is taken in 64 bits. Game type 1 shows the level's score alone; any other type adds
    // the total, so 500 and 2000 show 2500 before the cap.
    int64_t score = m_Properties->GetScore();
    if (GetGameType() != 1)
        score += m_Properties->GetTotalScore();
    // The total the results page books is held to the cap: a larger figure
    // here would fall there.
    value->SetValue(CMkPlayerLimits::Get().CapScore(score));
    value->Draw(a_Canvas);
}

void CMkHUD::DrawPotions(IMkHudCanvas& a_Canvas)
{
    // With no total, 0 is shown after the separator.
    const int total = m_PotionTotal.value_or(0);
    CMkHudIconInstance* potions = m_DefineIcons[POTIONS_VALUE];
    // Without the game's settings the maximum of before stays.
    if (m_PotionTotal.has_value() && potions != nullptr)
        potions->SetMax(total);
    // The icon and the value are drawn together or not at all; without properties the value keeps
    // its last number.
    if (CMkHudIconInstance* icon = m_DefineIcons[POTIONS_ICON]; icon != nullptr && potions != nullptr)
    {
        icon->Draw(a_Canvas);
        if (m_Properties != nullptr)
            potions->SetValue(m_Properties->GetPotions());
        potions->Draw(a_Canvas);
    }
    CMkHudIconInstance* separator = m_DefineIcons[POTIONS_SEPARATOR];
    CMkHudIconInstance* count = m_DefineIcons[POTIONS_TOTAL];
    if (separator != nullptr && count != nullptr)
    {
        separator->Draw(a_Canvas);
        count->SetValue(total);
        count->Draw(a_Canvas);
    }
}

void CMkHUD::DrawTarget(IMkHudCanvas& a_Canvas)
{
    // Without a target the group draws nothing, and in every mode but 1 this method is not called.
    if (m_TargetEnemy.IsNull())
        return;
    CKovoObject* object = m_TargetEnemy->GetObject();
    if (object == nullptr)
    {
        // Once released, HasTargetEnemy is false until SetTargetEnemy is called again.
        m_TargetEnemy.Release();
        return;
    }
    CMkHudIconInstance* kind = m_DefineIcons[TARGET_KIND];
    CMkHudIconInstance* health = m_DefineIcons[TARGET_HEALTH];
    // An object that is not a target keeps its reference but shows nothing.
    auto* target = dynamic_cast<IMkHudTarget*>(object);
    if (kind == nullptr || health == nullptr || target == nullptr)
        return;
    kind->SetValue(target->GetKindNumber());
    kind->Draw(a_Canvas);
    // The maximum is set before the value, so the remaining health is held to this target's full
    // health and not to the last target's.
    health->SetMax(target->GetFullHealth());
    health->SetValue(target->GetRemainingHealth());
    health->Draw(a_Canvas);
}
