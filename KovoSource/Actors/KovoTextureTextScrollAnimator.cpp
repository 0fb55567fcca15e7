// Text scrollers: made from their entities, measured and drawn with their font.
#include "KovoTextureTextScrollAnimator.h"
#include "KovoTextureTextScrollAnimationCell.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

#include "Bitmap/Font.h"
#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// Pairs each named field of KovoTextureTextScrollerEntity with its kind for the entity loader; the
// Unused fields are not listed.
const geEntity_FieldLayout c_TextScrollerFields[] = {
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, TargetX, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, TargetY, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, XStep, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, YStep, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, TextureName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, FontName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, Text, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTextureTextScrollerEntity, Active, ENTITY_KIND_INT),
};
// The layout joins the field table, its count and the record size; std::size keeps the count in
// step when a field is added.
const CEntityLayout c_TextScrollerLayout = {c_TextScrollerFields,
                                            static_cast<int32_t>(std::size(c_TextScrollerFields)),
                                            sizeof(KovoTextureTextScrollerEntity)};
// A namespace-scope constant that GetEntityName returns by reference, so it lives for the whole
// run.
const CEntityName c_TextScrollerEntityName("TextureTextScroller", &c_TextScrollerLayout);
} // namespace

CKovoTextureTextScrollAnimator::CKovoTextureTextScrollAnimator(const std::string& a_Name,
                                                               const std::string& a_TextureName,
                                                               const std::string& a_Text,
                                                               const std::string& a_FontName, int32_t a_XStep,
                                                               int32_t a_YStep, int32_t a_TargetX, int32_t a_TargetY)
    : CKovoTextureAnimator(a_Name, a_TextureName, a_TargetX, a_TargetY), m_XStep(a_XStep), m_YStep(a_YStep),
      m_Text(a_Text)
{
    // CreateFromEntity returns before constructing when fonts are skipped, so this check can only
    // fail when the animator is built some other way.
    NALO_ASSERT_TEXT(!GET_GLOBAL_SETTING_DebugSkipFonts().GetBool(), "! (bool) GET_GLOBAL_SETTING_DebugSkipFonts()",
                     std::string());
    m_Font = CKovoFont::CreateAlways(a_FontName, 24, 0, true);
}

CKovoTextureTextScrollAnimator::~CKovoTextureTextScrollAnimator() = default;

const CEntityName& CKovoTextureTextScrollAnimator::GetEntityName()
{
    return c_TextScrollerEntityName;
}

CKovoGO* CKovoTextureTextScrollAnimator::CreateFromEntity(KovoTextureTextScrollerEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    // Checked before any field is read, so that neither an animator nor a font is made; the trace
    // appears only when DebugFont is also on.
    if (GET_GLOBAL_SETTING_DebugSkipFonts().GetBool())
    {
        if (GET_GLOBAL_SETTING_DebugFont().GetBool())
            NaloTrace("CKovoTextureTextScrollAnimator::CreateFromEntity(): not allowed to create font; return NULL");
        return nullptr;
    }
    const std::string textureName = EntityText(a_Entity->TextureName);
    // An empty texture name yields no scroller, and it is rejected before the NaloName is checked.
    if (textureName.empty())
        return nullptr;
    const std::string naloName = EntityText(a_Entity->NaloName);
    NALO_ASSERT_TEXT(!naloName.empty(), "strlen(a_Entity->NaloName) > 0", std::string());

    // The object name is built from the raw NaloName; the steps and targets are copied unchanged
    // from the record.
    auto* result = new CKovoTextureTextScrollAnimator(
        CKovoGO::MakeObjectName(a_Entity->NaloName, "TextScroller"), textureName, EntityText(a_Entity->Text),
        EntityText(a_Entity->FontName), a_Entity->XStep, a_Entity->YStep, a_Entity->TargetX, a_Entity->TargetY);
    NALO_ASSERT(result != 0);
    result->SetGroupName(EntityText(a_Entity->GroupName));
    result->SetPosition(a_Entity->Origin);
    // With the backup in use, DrawText restores the saved picture even for callers that do not
    // force it.
    result->SetUseBackup(true);
    // Any non-zero Active value counts as active.
    result->SetActive(a_Entity->Active != 0);
    result->SetNaloName(naloName);
    return result;
}

// Texture and text are measured once here. The cell keeps copies of the sizes and the text, so
// later changes to m_Text or to the texture size do not reach it.
void CKovoTextureTextScrollAnimator::CreateAnimation()
{
    int32_t textureWidth = 0, textureHeight = 0;
    GetTextureSize(textureWidth, textureHeight);
    // For example, a texture 256 wide with text 100 wide makes the cell keep its x offset within
    // [-256, 100).
    const int32_t textWidth = m_Font->GetTextPixelWidth(m_Text);
    const int32_t textHeight = m_Font->GetTextPixelHeight(m_Text);
    // The target position plays no part in text drawing.
    auto* cell = new CKovoTextureTextScrollAnimationCell(0, GetName(), m_Text, textHeight, textWidth, textureHeight,
                                                         textureWidth, m_XStep, m_YStep, 0, 0);
    // The first argument is the repeat delay, so the cell acts every 100 ms, and it has no
    // lifetime; together with CanEndWhileAlive returning false, the scroll never stops.
    cell->SetTiming(100, KOVOTIME_NONE);
    GetAnimation().AddCell(cell);
}

void CKovoTextureTextScrollAnimator::DrawText(const std::string& a_Text, bool a_Clip, int32_t a_XOffset,
                                              int32_t a_YOffset, bool a_ForceBackup)
{
    NALO_ASSERT_TEXT(m_Font.IsNotNull(), "m_Font.IsNotNull()", "Font improperly initialized.");
    // The bitmap is looked up on the first draw that finds none, and later draws reuse it.
    if (GetTextureBitmap() == nullptr)
        FindTextureBitmap();
    // When neither the caller forces the backup nor the animator uses it, null is passed and the
    // text is drawn over whatever the texture already shows.
    IKovoTextureAnimationBackup* backup = a_ForceBackup || GetUseBackup() ? &GetBackup() : nullptr;
    m_Font->DrawTextToTexture(GetTextureBitmap(), a_Text, a_XOffset, a_YOffset, a_Clip, backup);
}
