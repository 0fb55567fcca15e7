// Communicator portraits: frames, their animation and drawing.
#include "KovoCommPortrait.h"

#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "PlatformRandom.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Shared by every portrait and null until a game sets it; while it is null, frames are not added
// to any sub-level.
CKovoCommPortrait::CurrentSubLevelFunc g_CurrentSubLevel = nullptr;
}

void CKovoCommPortrait::SetCurrentSubLevelFunc(CurrentSubLevelFunc a_Func)
{
    g_CurrentSubLevel = a_Func;
}

CKovoCommPortrait::CKovoCommPortrait(const std::string& a_Name, const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
    : m_Name(a_Name)
{
    // Only this first frame is added to the sub-level here; frames added later through AddBitmap
    // are added only when AddLastBitmapToSubLevel is called after each one.
    m_Bitmaps.push_back(a_Bitmap);
    AddLastBitmapToSubLevel();
}

bool CKovoCommPortrait::SetAnimation(bool a_Regular, int a_Type, float a_FrameTime)
{
    // An irregular animation means random double steps; the return value is that flag.
    m_RandomStep = !a_Regular;
    m_AnimType = a_Type;
    m_FrameTime = a_FrameTime;
    return m_RandomStep;
}

void CKovoCommPortrait::ApplyEndRule(bool a_Forward)
{
    const int last = static_cast<int>(m_Bitmaps.size()) - 1;
    switch (m_AnimType)
    {
    case CPAT_NONE:
        NALO_ASSERT_TEXT(false, "false", "Illegal type here (CPAT_NONE)!");
        break;
    case CPAT_LOOP:
        // Loop wraps to the opposite end: with 4 frames, a forward step past index 3 goes back to
        // 0.
        m_AnimIndex = a_Forward ? 0 : last;
        break;
    case CPAT_ONCE:
        m_AnimIndex = a_Forward ? last : 0;
        m_AnimType = CPAT_NONE;
        break;
    case CPAT_PINGPONG:
        // Ping-pong parks on the end frame and turns round. With 4 frames, a step from 3 to 4 is
        // set back to 3 and the direction flips, so each end frame shows twice in a row.
        m_AnimIndex = a_Forward ? last : 0;
        m_Forward = !a_Forward;
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", NaloFormat("Unknown type %d!", m_AnimType));
        break;
    }
}

void CKovoCommPortrait::UpdateAnimation()
{
    const int count = static_cast<int>(m_Bitmaps.size());
    if (m_Forward)
    {
        ++m_AnimIndex;
        // Half the time a random step skips a frame. From index 3 of 4 frames this reaches 5, and
        // the end rule then sets a valid index.
        if (m_RandomStep && PlatformRand() % 2 == 0)
            ++m_AnimIndex;
        if (m_AnimIndex >= count)
            ApplyEndRule(true);
    }
    else
    {
        --m_AnimIndex;
        if (m_RandomStep && PlatformRand() % 2 == 0)
            --m_AnimIndex;
        if (m_AnimIndex < 0)
            ApplyEndRule(false);
    }
    NALO_ASSERT(0 <= m_AnimIndex);
    const int nrPortraits = count;
    NALO_ASSERT(m_AnimIndex < nrPortraits);
}

void CKovoCommPortrait::SetAlpha(float a_Alpha)
{
    m_Alpha = std::clamp(a_Alpha, 0.0f, 255.0f);
}

void CKovoCommPortrait::Draw(CKovoEngine& a_Engine, float a_Left, float a_Right, float a_Top, float a_Bottom)
{
    const int count = static_cast<int>(m_Bitmaps.size());
    NALO_ASSERT_TEXT((m_AnimIndex >= 0) && (m_AnimIndex < count),
                     "(m_AnimIndex>=0) && (m_AnimIndex<m_Bitmaps.Count())",
                     NaloFormat("!(0 <= m_AnimIndex (%d) < m_Bitmaps.Count() (%d)", m_AnimIndex, count));
    const CNaloRCPointer<CKovoBitmap>& bitmap = m_Bitmaps[static_cast<size_t>(m_AnimIndex)];
    // A null frame is skipped, so nothing is drawn for this step.
    if (bitmap.IsNotNull())
        a_Engine.DrawBitmapScaled(bitmap, a_Left, a_Right, a_Top, a_Bottom, nullptr, m_Alpha, nullptr);
}

void CKovoCommPortrait::AddLastBitmapToSubLevel()
{
    NALO_ASSERT_TEXT(!m_Bitmaps.empty(), "Count()>0", std::string());
    AddBitmapToCurrentSubLevel(m_Bitmaps.back());
}

void CKovoCommPortrait::AddBitmapToCurrentSubLevel(const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    if (g_CurrentSubLevel == nullptr)
        return;
    // Nothing is added when there is no sub-level, when the frame is null, or when the sub-level
    // already reports this bitmap as added.
    const CNaloRCPointer<IKovoEngineSubLevel> subLevel = g_CurrentSubLevel();
    if (subLevel.IsNull() || a_Bitmap.IsNull() || subLevel->GetBitmapHasBeenAdded(a_Bitmap))
        return;
    const bool result = subLevel->AddBitmap(a_Bitmap);
    NALO_ASSERT(result);
}
