/*
 * Picture tables for the game's explosions and the recipe that the framework's animated explosion
 * runs through BuildExplosion. Each kind selects an eight-frame set through FrameSet, and any kind
 * outside 1..4 gets set 0. BuildExplosion appends its stages in a fixed order: a ring for kinds 1
 * and 2, two damage stages around a 3D sound cell, a light in the kind's colour, and then the
 * frames scaled by the size.
 */
#include "MkExplosionA.h"

#include "Kovo3DSoundCell.h"
#include "KovoAnimation.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoGameResources.h"

#include <algorithm>
#include <string>

namespace
{
// Eight alpha names made by joining string literals: MK_ALPHAS("Explosie", "_a.bmp") gives
// "Explosie01_a.bmp" up to "Explosie08_a.bmp".
#define MK_ALPHAS(p, s)                                                                                               \
    {                                                                                                                 \
        CKovoAlphaBitmapFileName(p "01" s), CKovoAlphaBitmapFileName(p "02" s), CKovoAlphaBitmapFileName(p "03" s),   \
            CKovoAlphaBitmapFileName(p "04" s), CKovoAlphaBitmapFileName(p "05" s),                                   \
            CKovoAlphaBitmapFileName(p "06" s), CKovoAlphaBitmapFileName(p "07" s),                                   \
            CKovoAlphaBitmapFileName(p "08" s)                                                                        \
    }
// Frame i points at element i of the alpha array a, which must hold eight entries.
#define MK_FRAMES(p, s, a)                                                                                            \
    {                                                                                                                 \
        CKovo3DBitmapFileName(p "01" s, &a[0]), CKovo3DBitmapFileName(p "02" s, &a[1]),                               \
            CKovo3DBitmapFileName(p "03" s, &a[2]), CKovo3DBitmapFileName(p "04" s, &a[3]),                           \
            CKovo3DBitmapFileName(p "05" s, &a[4]), CKovo3DBitmapFileName(p "06" s, &a[5]),                           \
            CKovo3DBitmapFileName(p "07" s, &a[6]), CKovo3DBitmapFileName(p "08" s, &a[7])                            \
    }

// Each set has alpha objects of its own, also where two sets share the files.
const CKovoAlphaBitmapFileName c_ExplosieAlpha[8] = MK_ALPHAS("Explosie", "_a.bmp");
const CKovo3DBitmapFileName c_Explosie[8] = MK_FRAMES("Explosie", ".bmp", c_ExplosieAlpha);
const CKovoAlphaBitmapFileName c_SupAlpha[8] = MK_ALPHAS("Expl_sup", "_a.bmp");
const CKovo3DBitmapFileName c_Sup[8] = MK_FRAMES("Expl_sup", ".bmp", c_SupAlpha);
// Gen, Red and Yellow all use the alpha names expl_gen_A_01.bmp to expl_gen_A_08.bmp.
const CKovoAlphaBitmapFileName c_GenAlpha[8] = MK_ALPHAS("expl_gen_A_", ".bmp");
const CKovo3DBitmapFileName c_Gen[8] = MK_FRAMES("expl_gen", ".bmp", c_GenAlpha);
const CKovoAlphaBitmapFileName c_RedAlpha[8] = MK_ALPHAS("expl_gen_A_", ".bmp");
// The frames here are named like "expl_gen01_Red.bmp".
const CKovo3DBitmapFileName c_Red[8] = MK_FRAMES("expl_gen", "_Red.bmp", c_RedAlpha);
const CKovoAlphaBitmapFileName c_YellowAlpha[8] = MK_ALPHAS("expl_gen_A_", ".bmp");
const CKovo3DBitmapFileName c_Yellow[8] = MK_FRAMES("expl_gen", "_yel.bmp", c_YellowAlpha);
const CKovoAlphaBitmapFileName c_WaveAlpha("Electricwave_a.bmp");
const CKovo3DBitmapFileName c_Wave("Electricwave.bmp", &c_WaveAlpha);
// Declared with the sets for the pictures' check at start-up; no kind shows them.
const CKovoAlphaBitmapFileName c_SmokeAlpha("a_smk05.bmp");
[[maybe_unused]] const CKovo3DBitmapFileName c_Smoke("smoke_05.bmp", &c_SmokeAlpha);
const CKovoAlphaBitmapFileName c_GreenSmokeAlpha("smoke_green_a.bmp");
[[maybe_unused]] const CKovo3DBitmapFileName c_GreenSmoke("smoke_green.bmp", &c_GreenSmokeAlpha);

#undef MK_ALPHAS
#undef MK_FRAMES

// The last two frames of the coloured sets are practically invisible.
constexpr float c_GenScale[8] = {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.0001f, 0.0001f};

// Kinds 1 to 4 have their own sets; 0, negatives and anything above 4 all get the Explosie set.
const CKovo3DBitmapFileName* FrameSet(int a_Kind)
{
    switch (a_Kind)
    {
    case 1: return c_Sup;
    case 2: return c_Gen;
    case 3: return c_Red;
    case 4: return c_Yellow;
    default: return c_Explosie;
    }
}
} // namespace

CMkExplosionA::CMkExplosionA(const CKovoSoundFileName& a_Sound, int a_Kind, float a_Size)
    : m_Kind(a_Kind), m_Sound(a_Sound), m_Size(a_Size)
{
}

CMkExplosionA::~CMkExplosionA() = default;

const CKovo3DBitmapFileName& CMkExplosionA::GetFrame(int a_Kind, int a_Frame)
{
    // The frame is clamped: -1 gives frame 0 and 9 gives frame 7.
    return FrameSet(a_Kind)[std::clamp(a_Frame, 0, 7)];
}

CKovoExplosionA* CMkExplosionA::Make(const CKovoSoundFileName& a_Sound, int a_Kind, float a_Size)
{
    auto* explosion = new CMkExplosionA(a_Sound, a_Kind, a_Size);
    // Returned already active.
    explosion->SetActive(true);
    return explosion;
}

void CMkExplosionA::BuildExplosion()
{
    // When StartBuild fails, nothing is appended.
    if (!StartBuild())
        return;
    // Five hundredths of the size: a size of 100 gives a scale of 5.
    const float scale = m_Size * 0.01f * 5.0f;

    // 1. The ring: the shared ring at once for kind 1, the electric wave late for kind 2.
    if (m_Kind == 1 || m_Kind == 2)
        AppendShockwave(m_Kind == 1 ? 0 : 400, m_Kind == 1 ? &g_BitmapRing.m_Bitmap : &c_Wave,
                        m_Kind == 1 ? 4.0f : 0.2f);

    // 2.-4. Two damage stages around the sound that hurt nothing: no damage,
    // no radius, no filter.
    AppendDamage(0, 0.0f, 0, nullptr);
    // The sound cell's volume is 0.04 of the size, clamped to 0.4..0.98: size 10 gives 0.4, size
    // 20 gives 0.8, size 100 gives 0.98.
    auto* sound = new CKovo3DSoundCell(0, GetName(), &m_Sound);
    sound->SetVolume(std::clamp(m_Size * 0.04f, 0.4f, 0.98f));
    GetAnimation().AddCell(sound);
    AppendDamage(400, 0.0f, 0, nullptr);

    // 5. The light in the kind's colour.
    AppendLight(m_Kind, m_Size * 0.01f * 360.0f);

    // 6. The frames on the explosion's own sprite.
    AppendFrames(FrameSet(m_Kind), (m_Kind >= 2 && m_Kind <= 4) ? c_GenScale : GetFireScales(), scale);
}
