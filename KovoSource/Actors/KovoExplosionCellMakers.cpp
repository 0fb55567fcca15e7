// The explosion cells' makers: descriptions into cells.
#include "KovoExplosionCellMakers.h"

#include "KovoCreateLightCell.h"
#include "KovoDamageCell.h"
#include "KovoLight.h"
#include "KovoRubbleCell.h"
#include "KovoShockwaveCell.h"
#include "KovoSparkGeneratorGeneratorCell.h"

#include "KovoBitmapFileName.h"
#include "KovoGOFilter.h"

#include <algorithm>

namespace
{
// Copies the four array entries, in order, into a geRGBA.
geRGBA Color(const float a_Color[4])
{
    return geRGBA{a_Color[0], a_Color[1], a_Color[2], a_Color[3]};
}
} // namespace

void CKovoExplosionCellMakers::Install()
{
    // Each seam gets the maker it calls to turn a description into a cell or a light; Remove
    // clears them all again.
    IKovoShockwaveCell::Seam::Install(MakeShockwaveCell);
    IKovoDamageCell::Seam::Install(MakeDamageCell);
    IKovoCreateLightCell::Seam::Install(MakeCreateLightCell);
    IKovoRubbleCell::Seam::Install(MakeRubbleCell);
    IKovoSparkGeneratorGeneratorCell::Seam::Install(MakeSparkGeneratorGeneratorCell);
    IKovoLight::Seam::Install(CKovoLight::MakeFromDescription);
}

void CKovoExplosionCellMakers::Remove()
{
    // Installing null empties each seam that Install set.
    IKovoShockwaveCell::Seam::Install(nullptr);
    IKovoDamageCell::Seam::Install(nullptr);
    IKovoCreateLightCell::Seam::Install(nullptr);
    IKovoRubbleCell::Seam::Install(nullptr);
    IKovoSparkGeneratorGeneratorCell::Seam::Install(nullptr);
    IKovoLight::Seam::Install(nullptr);
}

CKovoAnimationCell* CKovoExplosionCellMakers::MakeShockwaveCell(const KovoShockwaveCellDescription& a_Description)
{
    // A shockwave needs a bitmap name; without one no cell is made and null is returned.
    if (a_Description.BitmapFileName == nullptr)
        return nullptr;
    auto* cell = new CKovoShockwaveCell(a_Description.StartTime, a_Description.Target, *a_Description.BitmapFileName);
    cell->SetWaveLifeTime(a_Description.WaveLifeTime);
    cell->m_SizeAtStart = a_Description.SizeAtStart;
    cell->m_SizeAtEnd = a_Description.SizeAtEnd;
    cell->m_AlphaAtStart = a_Description.AlphaAtStart;
    cell->m_AlphaAtEnd = a_Description.AlphaAtEnd;
    return cell;
}

CKovoAnimationCell* CKovoExplosionCellMakers::MakeDamageCell(KovoDamageCellDescription& a_Description)
{
    auto* cell = new CKovoDamageCell(a_Description.StartTime, a_Description.Target, a_Description.DamagePerSecond);
    // Negative radii are raised to 0 here so SetRadius's assert holds; radius 0 then does no
    // damage.
    cell->SetRadius(std::max(a_Description.Radius, 0));
    // The description's filter is handed over and left empty, which is why this description is
    // taken non-const; the cell deletes it.
    cell->SetFilter(a_Description.Filter.release());
    return cell;
}

CKovoAnimationCell* CKovoExplosionCellMakers::MakeCreateLightCell(const KovoCreateLightCellDescription& a_Description)
{
    const KovoLightDescription& light = a_Description.Light;
    auto* cell = new CKovoCreateLightCell(a_Description.StartTime, a_Description.Target);
    // The radii are clamped at 0 to satisfy SetRadiusFunction's assert, which then truncates them,
    // e.g. -5 becomes 0 and 12.7 becomes 12.
    cell->SetRadiusFunction(light.RadiusFunctionTime, light.RadiusFunction, std::max(light.RadiusA, 0.0f),
                            std::max(light.RadiusZ, 0.0f), light.RadiusFunctionType);
    cell->SetColorFunction(light.ColorFunctionTime, light.ColorFunction, Color(light.ColorA), Color(light.ColorZ),
                           light.ColorFunctionType);
    // Passed through SetCastShadow, which stores 1 or 0 in the record.
    cell->SetCastShadow(light.CastShadow);
    // The light lifetime is passed unchanged and replaces the cell's default of 1000.
    cell->SetLightLifeTime(a_Description.LightLifeTime);
    return cell;
}

CKovoAnimationCell* CKovoExplosionCellMakers::MakeRubbleCell(const KovoRubbleCellDescription& a_Description)
{
    // Rubble also needs a bitmap name and returns null without one.
    if (a_Description.BitmapFileName == nullptr)
        return nullptr;
    auto* cell = new CKovoRubbleCell(a_Description.StartTime, a_Description.Target, a_Description.Origin,
                                     *a_Description.BitmapFileName, a_Description.Direction);
    // The min/max ranges and start/end values are copied field by field into the cell's members,
    // with no clamping or order check.
    cell->m_LifeMin = a_Description.LifeMinimum;
    cell->m_LifeMax = a_Description.LifeMaximum;
    cell->m_ScaleMin = a_Description.ScaleMinimum;
    cell->m_ScaleMax = a_Description.ScaleMaximum;
    cell->m_SizeAtStart = a_Description.SizeAtStart;
    cell->m_SizeAtEnd = a_Description.SizeAtEnd;
    cell->m_AlphaAtStart = a_Description.AlphaAtStart;
    cell->m_AlphaAtEnd = a_Description.AlphaAtEnd;
    cell->m_Gravity = a_Description.Gravity;
    cell->m_SpeedMin = a_Description.SpeedMinimum;
    cell->m_SpeedMax = a_Description.SpeedMaximum;
    cell->m_CountMin = a_Description.CountMinimum;
    cell->m_CountMax = a_Description.CountMaximum;
    cell->m_OffsetMin = a_Description.OffsetMinimum;
    cell->m_OffsetMax = a_Description.OffsetMaximum;
    return cell;
}

CKovoAnimationCell* CKovoExplosionCellMakers::MakeSparkGeneratorGeneratorCell(
    const KovoSparkGeneratorGeneratorCellDescription& a_Description)
{
    auto* cell =
        new CKovoSparkGeneratorGeneratorCell(a_Description.StartTime, a_Description.Target, a_Description.Velocity);
    // Only the velocity goes through the constructor; the path gravity is set afterwards.
    cell->m_PathGravity = a_Description.PathGravity;
    return cell;
}
