// Bitmap scrollers: made from their entities; their scroll cell comes from
// the maker installed by the cell's code.
#include "KovoTextureBitmapScrollAnimator.h"

#include "KovoAnimationCell.h"
#include "KovoClock.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Entities/EntitySet.h"

#include <cmath>
#include <iterator>

namespace
{
// The fields follow the record's order, each with its kind. The Unused places are not listed, and
// the layout below carries the field count and the record size.
const geEntity_FieldLayout c_BitmapScrollerFields[] = {
    GE_ENTITY_FIELD(KovoTextureBitmapScrollerEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTextureBitmapScrollerEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTextureBitmapScrollerEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoTextureBitmapScrollerEntity, TargetX, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTextureBitmapScrollerEntity, TargetY, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTextureBitmapScrollerEntity, XPeriod, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoTextureBitmapScrollerEntity, YPeriod, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoTextureBitmapScrollerEntity, TextureName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTextureBitmapScrollerEntity, BitmapName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTextureBitmapScrollerEntity, Active, ENTITY_KIND_INT),
};
const CEntityLayout c_BitmapScrollerLayout = {c_BitmapScrollerFields,
                                              static_cast<int32_t>(std::size(c_BitmapScrollerFields)),
                                              sizeof(KovoTextureBitmapScrollerEntity)};
// The "TextureBitmapScroller" entities of a level are read through this layout.
const CEntityName c_BitmapScrollerEntityName("TextureBitmapScroller", &c_BitmapScrollerLayout);

// This stays null until SetScrollCellMaker is called. Until then, CreateAnimation reports the gap
// and adds no cell.
KovoTextureBitmapScrollCellMaker g_ScrollCellMaker = nullptr;

// Level data names a bitmap of the bitmaps folder: a name that could lead
// out of it is refused.
bool IsPlainName(const std::string& a_Name)
{
    // The name is refused if it has any '/', '\\' or ':' or any "..". For example, "sub/pic" and
    // "a..b" both fail. An empty name passes here; CreateFromEntity turns it into the default on
    // its own.
    return a_Name.find_first_of("/\\:") == std::string::npos && a_Name.find("..") == std::string::npos;
}

bool IsValidPeriod(float a_Period)
{
    // NaN and the infinities fail the isfinite test. So do negative values, but -0.0 passes
    // because it compares equal to 0. For example, 2.5 is kept and -1 becomes 0.
    return std::isfinite(a_Period) && a_Period >= 0.0f;
}
} // namespace

CKovoTextureBitmapScrollAnimator::CKovoTextureBitmapScrollAnimator(const std::string& a_Name,
                                                                   const std::string& a_TextureName, int32_t a_TargetX,
                                                                   int32_t a_TargetY, float a_XPeriod,
                                                                   float a_YPeriod,
                                                                   const std::string& a_BitmapFileName)
    : CKovoTextureAnimator(a_Name, a_TextureName, a_TargetX, a_TargetY), m_XPeriod(a_XPeriod), m_YPeriod(a_YPeriod),
      m_BitmapFileName(a_BitmapFileName)
{
}

CKovoTextureBitmapScrollAnimator::~CKovoTextureBitmapScrollAnimator() = default;

const CEntityName& CKovoTextureBitmapScrollAnimator::GetEntityName()
{
    return c_BitmapScrollerEntityName;
}

KovoTextureBitmapScrollCellMaker CKovoTextureBitmapScrollAnimator::SetScrollCellMaker(
    KovoTextureBitmapScrollCellMaker a_Maker)
{
    // The replaced maker is returned, so a caller can put it back later.
    const KovoTextureBitmapScrollCellMaker previous = g_ScrollCellMaker;
    g_ScrollCellMaker = a_Maker;
    return previous;
}

CKovoGO* CKovoTextureBitmapScrollAnimator::CreateFromEntity(KovoTextureBitmapScrollerEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    const std::string textureName = EntityText(a_Entity->TextureName);
    // Without a texture name, no object is made and nothing is reported.
    if (textureName.empty())
        return nullptr;
    const std::string naloName = EntityText(a_Entity->NaloName);
    NALO_ASSERT_TEXT(!naloName.empty(), "strlen(a_Entity->NaloName) > 0", std::string());

    const std::string baseName = EntityText(a_Entity->BitmapName);
    const bool plainName = IsPlainName(baseName);
    // For example, "Lava" becomes "Lava.bmp", while an empty name or "../x" becomes
    // "Text_scl.bmp".
    const std::string bitmapFileName =
        baseName.empty() || !plainName ? std::string(DEFAULT_BITMAP_FILE_NAME) : NaloFormat("%s.bmp", baseName.c_str());
    const bool xPeriodValid = IsValidPeriod(a_Entity->XPeriod);
    const bool yPeriodValid = IsValidPeriod(a_Entity->YPeriod);

    // A refused period is passed on as 0, which keeps that axis still in the cell.
    auto* result = new CKovoTextureBitmapScrollAnimator(
        CKovoGO::MakeObjectName(a_Entity->NaloName, "BitmapScroller"), textureName, a_Entity->TargetX,
        a_Entity->TargetY, xPeriodValid ? a_Entity->XPeriod : 0.0f, yPeriodValid ? a_Entity->YPeriod : 0.0f,
        bitmapFileName);
    NALO_ASSERT(result != 0);
    result->SetGroupName(EntityText(a_Entity->GroupName));
    result->SetNaloName(naloName);
    result->SetPosition(a_Entity->Origin);
    // With the backup on, the texture is saved on entering a sub-level and put back on leaving it.
    result->SetUseBackup(true);
    result->SetActive(a_Entity->Active != 0);

    // The faults are reported only once the object exists, through its own Error. The object is
    // still returned, running with the defaults.
    if (!plainName)
        result->Error("CKovoTextureBitmapScrollAnimator::CreateFromEntity() : Invalid BitmapName value");
    if (!xPeriodValid)
        result->Error("CKovoTextureBitmapScrollAnimator::CreateFromEntity() : Invalid XPeriod value");
    if (!yPeriodValid)
        result->Error("CKovoTextureBitmapScrollAnimator::CreateFromEntity() : Invalid YPeriod value");
    return result;
}

void CKovoTextureBitmapScrollAnimator::CreateAnimation()
{
    int32_t textureWidth = 0, textureHeight = 0;
    // The texture must already be found here; DoOnSubLevelChange calls FindTextureBitmap before
    // CreateAnimation.
    GetTextureSize(textureWidth, textureHeight);
    int32_t targetX = 0, targetY = 0;
    GetTargetPosition(targetX, targetY);
    // For example, with a 64 x 64 texture, target 64,10 fails because 64 >= 64. It is reported,
    // and both coordinates become 0.
    if (targetX < 0 || targetX >= textureWidth || targetY < 0 || targetY >= textureHeight)
    {
        Error(NaloFormat("CKovoTextureBitmapScrollAnimator::CreateAnimation() : target %d,%d lies outside texture "
                         "'%s' of %d x %d",
                         targetX, targetY, GetTextureName().c_str(), textureWidth, textureHeight));
        targetX = targetY = 0;
    }
    if (g_ScrollCellMaker == nullptr)
    {
        Error("CKovoTextureBitmapScrollAnimator::CreateAnimation() : no scroll cell to draw with");
        return;
    }
    // The cell keeps a pointer to m_BitmapFileName, which lives as long as this scroller. The cell
    // starts at time 0 with its window at 0,0.
    const CKovoTextureBitmapScrollCellSetup setup{0,           GetName(), &m_BitmapFileName, textureHeight,
                                                  textureWidth, m_XPeriod, m_YPeriod,        targetX,
                                                  targetY,      0,         0};
    CKovoAnimationCell* cell = g_ScrollCellMaker(setup);
    NALO_ASSERT(cell != 0);
    // The 100 is the interval at which the cell acts. The cell moves its window by all the time
    // passed since it last acted, so one pass still takes the period.
    cell->SetTiming(100, KOVOTIME_NONE);
    // The animation takes over the new cell.
    GetAnimation().AddCell(cell);
}
