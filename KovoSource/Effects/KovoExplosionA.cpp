/*
 * Builds an explosion as a list of timed cells on an animated sprite: shockwave, two damage
 * stages, sound, sparks, light, picture frames and smoke. BuildExplosion reads the size and damage
 * percentages, the type and the smoke-only and electric flags, so these must be set before it
 * runs, and StartBuild lets it run only once per object. Type 2 gives green pictures and light
 * with a ring shockwave at 0 ms. Type 3 gives electric frames, a wave at 400 ms and no smoke. Any
 * other type gives fire. The object owns its damage filter and copies it into each damage cell.
 */
#include "KovoExplosionA.h"

#include "IKovoExplosionCells.h"

#include "Kovo3DSoundCell.h"
#include "Kovo3DSpriteCell.h"
#include "KovoAnimation.h"
#include "KovoAnimationCell.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoEngine.h"
#include "KovoGOFilter.h"
#include "KovoGameLink.h"
#include "KovoGameResources.h"
#include "KovoGlobalSettings.h"
#include "KovoSoundFileName.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Runtime/PlatformRandom.h"

#include <algorithm>
#include <memory>

namespace
{
// The smoke of fire explosions, also the sprite particles' smoke puff.
const CKovoAlphaBitmapFileName c_SmokeAlpha("a_smk05.bmp");
const CKovo3DBitmapFileName c_Smoke("smoke_05.bmp", &c_SmokeAlpha);

const CKovoAlphaBitmapFileName c_FireAlpha[8] = {
    CKovoAlphaBitmapFileName("Explosie01_a.bmp"), CKovoAlphaBitmapFileName("Explosie02_a.bmp"),
    CKovoAlphaBitmapFileName("Explosie03_a.bmp"), CKovoAlphaBitmapFileName("Explosie04_a.bmp"),
    CKovoAlphaBitmapFileName("Explosie05_a.bmp"), CKovoAlphaBitmapFileName("Explosie06_a.bmp"),
    CKovoAlphaBitmapFileName("Explosie07_a.bmp"), CKovoAlphaBitmapFileName("Explosie08_a.bmp")};
const CKovo3DBitmapFileName c_Fire[8] = {
    CKovo3DBitmapFileName("Explosie01.bmp", &c_FireAlpha[0]), CKovo3DBitmapFileName("Explosie02.bmp", &c_FireAlpha[1]),
    CKovo3DBitmapFileName("Explosie03.bmp", &c_FireAlpha[2]), CKovo3DBitmapFileName("Explosie04.bmp", &c_FireAlpha[3]),
    CKovo3DBitmapFileName("Explosie05.bmp", &c_FireAlpha[4]), CKovo3DBitmapFileName("Explosie06.bmp", &c_FireAlpha[5]),
    CKovo3DBitmapFileName("Explosie07.bmp", &c_FireAlpha[6]), CKovo3DBitmapFileName("Explosie08.bmp", &c_FireAlpha[7])};

const CKovoAlphaBitmapFileName c_GreenAlpha[8] = {
    CKovoAlphaBitmapFileName("Expl_sup01_a.bmp"), CKovoAlphaBitmapFileName("Expl_sup02_a.bmp"),
    CKovoAlphaBitmapFileName("Expl_sup03_a.bmp"), CKovoAlphaBitmapFileName("Expl_sup04_a.bmp"),
    CKovoAlphaBitmapFileName("Expl_sup05_a.bmp"), CKovoAlphaBitmapFileName("Expl_sup06_a.bmp"),
    CKovoAlphaBitmapFileName("Expl_sup07_a.bmp"), CKovoAlphaBitmapFileName("Expl_sup08_a.bmp")};
const CKovo3DBitmapFileName c_Green[8] = {
    CKovo3DBitmapFileName("Expl_sup01.bmp", &c_GreenAlpha[0]), CKovo3DBitmapFileName("Expl_sup02.bmp", &c_GreenAlpha[1]),
    CKovo3DBitmapFileName("Expl_sup03.bmp", &c_GreenAlpha[2]), CKovo3DBitmapFileName("Expl_sup04.bmp", &c_GreenAlpha[3]),
    CKovo3DBitmapFileName("Expl_sup05.bmp", &c_GreenAlpha[4]), CKovo3DBitmapFileName("Expl_sup06.bmp", &c_GreenAlpha[5]),
    CKovo3DBitmapFileName("Expl_sup07.bmp", &c_GreenAlpha[6]), CKovo3DBitmapFileName("Expl_sup08.bmp", &c_GreenAlpha[7])};

// Every electric frame shows the same picture.
const CKovoAlphaBitmapFileName c_ElectricAlpha("Electric_a.bmp");
const CKovo3DBitmapFileName c_Electric("Electric.bmp", &c_ElectricAlpha);
const CKovoAlphaBitmapFileName c_ElectricWaveAlpha("Electricwave_a.bmp");
const CKovo3DBitmapFileName c_ElectricWave("Electricwave.bmp", &c_ElectricWaveAlpha);

// Start times and scales (of the frame size) of the fire and green frames,
// and of the electric ones.
constexpr int32_t c_FrameStart[8] = {0, 100, 200, 300, 400, 500, 600, 699};
// Fire and green frames share these scales: the sprite swells from half the frame size to 0.95 at
// 500 ms, then shrinks to 0.7 by the last frame.
constexpr float c_FrameScale[8] = {0.5f, 0.6f, 0.8f, 0.9f, 0.95f, 0.9f, 0.8f, 0.7f};
constexpr int32_t c_ElectricStart[6] = {0, 100, 200, 300, 400, 1000};
// From 400 ms the electric frames drop to 0.0001 of the frame size, so the picture all but
// vanishes after four 100 ms frames.
constexpr float c_ElectricScale[6] = {0.4f, 0.4f, 0.4f, 0.4f, 0.0001f, 0.0001f};

// The light's radius over its second: a quick swell, a held peak, darkness.
const char* const c_LightPattern = "pszzzspmea";

// Set by SetCurrentSubLevelSource, this gives CreateTestExplosion its sub-level; while it is
// unset, that sub-level is null.
CKovoExplosionA::CurrentSubLevelSource g_CurrentSubLevelSource = nullptr;

// Returns 0 to 9999, the range the spark values below are scaled from.
int Random()
{
    return PlatformRand() % 10000;
}

void Append(CKovoAnimation& a_Animation, CKovoAnimationCell* a_Cell, const KovoCellTiming& a_Timing)
{
    if (a_Cell == nullptr)
        return;
    // Timing is set only when it differs from RepeatDelay −1 and LifeTime 0, so a description left
    // at those values keeps the cell's own timing. A null cell from a Seam is skipped.
    if (a_Timing.RepeatDelay != -1 || a_Timing.LifeTime != 0)
        a_Cell->SetTiming(a_Timing.RepeatDelay, a_Timing.LifeTime);
    a_Animation.AddCell(a_Cell);
}
} // namespace

CKovoExplosionA::CKovoExplosionA() : CKovoAnimatedSprite(CKovoGO::MakeUniqueName("ExplosionA"))
{
}

CKovoExplosionA::~CKovoExplosionA()
{
    // Deletes the owned filter.
    SetFilter(nullptr);
}

const CKovo3DBitmapFileName& CKovoExplosionA::GetSmokeBitmapFileName()
{
    return c_Smoke;
}

const CKovo3DBitmapFileName& CKovoExplosionA::GetFireFrame(int a_Index)
{
    return c_Fire[a_Index];
}

const CKovo3DBitmapFileName& CKovoExplosionA::GetGreenFrame(int a_Index)
{
    return c_Green[a_Index];
}

const CKovo3DBitmapFileName& CKovoExplosionA::GetElectricFrame()
{
    return c_Electric;
}

const CKovo3DBitmapFileName& CKovoExplosionA::GetElectricWaveBitmapFileName()
{
    return c_ElectricWave;
}

void CKovoExplosionA::SetFilter(CKovoGOFilter* a_Filter)
{
    // The object owns the filter: a new one replaces and deletes the old, and null just deletes
    // it.
    delete m_Filter;
    m_Filter = a_Filter;
}

void CKovoExplosionA::AddSound(const CKovoSoundFileName& a_SoundFileName, float a_Delay)
{
    // The delay is in seconds and the cell start in milliseconds: 0.25 s starts at 250 ms, and any
    // fraction below a millisecond is cut.
    GetAnimation().AddCell(
        new CKovo3DSoundCell(static_cast<int32_t>(a_Delay * 1000.0f), GetName(), &a_SoundFileName));
}

bool CKovoExplosionA::StartBuild()
{
    // True only on the first call, so a second BuildExplosion adds no cells.
    if (m_Built)
        return false;
    m_Built = true;
    return true;
}

const float* CKovoExplosionA::GetFireScales()
{
    return c_FrameScale;
}

void CKovoExplosionA::AppendShockwave(int32_t a_Start, const CKovo3DBitmapFileName* a_Bitmap, float a_SizeAtEnd)
{
    KovoShockwaveCellDescription wave;
    wave.StartTime = a_Start;
    wave.Target = GetName();
    wave.BitmapFileName = a_Bitmap;
    // The 600 ms life, the growth from 0.1 to a_SizeAtEnd and the fade from 255 to 0 are the same
    // for every shockwave; only the start, the picture and the end size vary.
    wave.WaveLifeTime = 600;
    wave.SizeAtStart = 0.1f;
    wave.SizeAtEnd = a_SizeAtEnd;
    wave.AlphaAtStart = 255.0f;
    wave.AlphaAtEnd = 0.0f;
    wave.Timing = {0, 600};
    Append(GetAnimation(), IKovoShockwaveCell::Seam::Make(wave), wave.Timing);
}

void CKovoExplosionA::AppendDamage(int32_t a_Start, float a_PerSecond, int32_t a_Radius, const CKovoGOFilter* a_Filter)
{
    KovoDamageCellDescription damage;
    damage.StartTime = a_Start;
    damage.Target = GetName();
    damage.DamagePerSecond = a_PerSecond;
    damage.Radius = a_Radius;
    // Each damage cell gets its own clone of the filter, so the cell's copy does not depend on the
    // object's filter; no filter gives none.
    damage.Filter.reset(a_Filter != nullptr ? a_Filter->Clone() : nullptr);
    // Each stage deals damage for 400 ms, so the second stage, starting at 400, begins where the
    // first ends.
    damage.Timing = {0, 400};
    Append(GetAnimation(), IKovoDamageCell::Seam::Make(damage), damage.Timing);
}

void CKovoExplosionA::AppendLight(int32_t a_Type, float a_Radius)
{
    KovoCreateLightCellDescription light;
    light.StartTime = 0;
    light.Target = GetName();
    float color[4] = {255.0f, 192.0f, 0.0f, 255.0f};
    // The light is orange by default; type 2 makes it green and type 3 blue-green. The same colour
    // is used from start to end.
    if (a_Type == 2)
        color[0] = 34.0f, color[1] = 218.0f, color[2] = 40.0f;
    else if (a_Type == 3)
        color[0] = 80.0f, color[1] = 245.0f, color[2] = 220.0f;
    std::copy(color, color + 4, light.Light.ColorA);
    std::copy(color, color + 4, light.Light.ColorZ);
    light.LightLifeTime = 1000;
    light.Light.RadiusFunctionTime = 1.0f;
    light.Light.RadiusFunction = c_LightPattern;
    light.Light.RadiusA = 0.0f;
    // The end radius is truncated to a whole number, so 266.64 becomes 266. The light grows from 0
    // toward it over one second, following c_LightPattern.
    light.Light.RadiusZ = static_cast<float>(static_cast<int32_t>(a_Radius));
    light.Light.RadiusFunctionType = 0;
    Append(GetAnimation(), IKovoCreateLightCell::Seam::Make(light), light.Timing);
}

void CKovoExplosionA::AppendFrames(const CKovo3DBitmapFileName* a_Frames, const float* a_Scales, float a_Size)
{
    // Adds eight frames, 100 ms apart by c_FrameStart, each sized a_Size times its scale; a_Frames
    // and a_Scales must both have eight entries.
    for (int i = 0; i < 8; ++i)
    {
        const CKovo3DBitmapFileName& bitmap = a_Frames[i];
        auto* frame = new CKovo3DSpriteCell(c_FrameStart[i], GetName(), &bitmap, bitmap.GetAlphaBitmapFileName());
        frame->SetSize(a_Size * a_Scales[i]);
        GetAnimation().AddCell(frame);
    }
}

void CKovoExplosionA::BuildExplosion()
{
    if (!StartBuild())
        return;
    CKovoAnimation& animation = GetAnimation();
    const std::string& target = GetName();
    // Percentages become factors. At 100 percent size the frames are 20 units, damage reaches 700,
    // smoke spreads 32 and the light reaches 800. At 100 percent damage, damage per second is 400.
    const float size = m_SizePercentage * 0.01f;
    const float frameSize = 20.0f * size;
    const float damageRadius = 700.0f * size;
    const float damagePerSecond = 400.0f * m_DamagePercentage * 0.01f;
    const float smokeSpread = 32.0f * size;
    const float lightRadius = 800.0f * size;
    // Volume follows size but stays between 0.4 and 0.98: size 0.1 gives 0.4 and size 0.2 gives
    // 0.8. Smoke-only explosions always play at 0.4.
    const float volume = m_SmokeOnly ? 0.4f : std::clamp(4.0f * size, 0.4f, 0.98f);

    // 1. Shockwave.
    if (!m_SmokeOnly && (m_Type == 2 || m_Type == 3))
        AppendShockwave(m_Type == 2 ? 0 : 400, m_Type == 2 ? &g_BitmapRing.m_Bitmap : &c_ElectricWave, 4.0f);

    // 2. First damage stage.
    AppendDamage(0, damagePerSecond, static_cast<int32_t>(damageRadius), m_Filter);

    // 3. The sound.
    auto* sound = new CKovo3DSoundCell(0, target, &g_SoundExplosion);
    sound->SetVolume(volume);
    animation.AddCell(sound);

    // 4. Second damage stage, half as strong and 0.8 as far.
    AppendDamage(400, damagePerSecond * 0.5f, static_cast<int32_t>(damageRadius * 0.8f), m_Filter);

    // 5. Spark throwers, mostly upward.
    if (m_Electric && GET_GLOBAL_SETTING_DisplayEffects().GetInt() == 3)
    {
        // Only electric explosions get sparks, and only with display effects setting 3. The push
        // is 30 to just under 40 units to a random side, 350 to just under 450 upward, and −40 to
        // just under 40 on z, all halved in the velocity.
        const float a = Random() * 0.001f + 30.0f;
        const float sign = (PlatformRand() & 1) != 0 ? -1.0f : 1.0f;
        const float x = sign * a;
        const float y = Random() * 0.01f + 350.0f;
        const float z = Random() * 0.008f - 40.0f;
        KovoSparkGeneratorGeneratorCellDescription thrower;
        thrower.StartTime = 0;
        thrower.Target = target;
        thrower.Velocity = {x * 0.5f, y * 0.5f, z * 0.5f};
        thrower.PathGravity = 9.8f;
        thrower.Timing = {300, 699};
        Append(animation, IKovoSparkGeneratorGeneratorCell::Seam::Make(thrower), thrower.Timing);
    }

    // 6. The light.
    if (!m_SmokeOnly)
        AppendLight(m_Type, lightRadius);

    // 7. The frames on the explosion's own sprite.
    if (!m_SmokeOnly)
    {
        // Electric frames reuse one picture at six start times, sized by c_ElectricScale; every
        // other type gets the eight fire or green frames.
        if (m_Type == 3)
            for (int i = 0; i < 6; ++i)
            {
                auto* frame = new CKovo3DSpriteCell(c_ElectricStart[i], target, &c_Electric, &c_ElectricAlpha);
                frame->SetSize(frameSize * c_ElectricScale[i]);
                animation.AddCell(frame);
            }
        else
            AppendFrames(m_Type == 2 ? c_Green : c_Fire, c_FrameScale, frameSize);
    }

    // 8. Smoke puffs drifting up.
    if (m_Type != 3)
    {
        // Every type except 3 gets smoke, smoke-only explosions included, starting at 200 ms.
        KovoRubbleCellDescription smoke;
        smoke.StartTime = 200;
        smoke.Target = target;
        smoke.Origin = GetPosition();
        smoke.BitmapFileName = m_Type == 2 ? &g_BitmapSmokeGreen.m_Bitmap : &c_Smoke;
        smoke.Direction = {0.0f, 1.0f, 0.0f};
        smoke.CountMinimum = 1;
        smoke.CountMaximum = 1;
        smoke.LifeMinimum = 1200;
        smoke.LifeMaximum = 1799;
        // Puff scale is 0.4 to 0.8 of the frame size. The offsets spread start points over a box
        // reaching smokeSpread to each side and up to smokeSpread high.
        smoke.ScaleMinimum = 0.4f * frameSize;
        smoke.ScaleMaximum = 0.8f * frameSize;
        NALO_ASSERT_TEXT(smoke.ScaleMinimum >= 0.0f && smoke.ScaleMaximum >= 0.0f, "a_Size >= 0", std::string());
        smoke.SizeAtStart = 50.0f;
        smoke.SizeAtEnd = 100.0f;
        smoke.AlphaAtStart = 80.0f;
        smoke.AlphaAtEnd = 10.0f;
        smoke.Gravity = 0.0f;
        smoke.SpeedMinimum = 25.0f;
        smoke.SpeedMaximum = 40.0f;
        smoke.OffsetMinimum = {-smokeSpread, 0.0f, -smokeSpread};
        smoke.OffsetMaximum = {smokeSpread, smokeSpread, smokeSpread};
        smoke.Timing = {400, 1000};
        Append(animation, IKovoRubbleCell::Seam::Make(smoke), smoke.Timing);
    }
}

void CKovoExplosionA::SetCurrentSubLevelSource(CurrentSubLevelSource a_Source)
{
    g_CurrentSubLevelSource = a_Source;
}

bool CKovoExplosionA::CreateTestExplosion(std::string& a_Answer)
{
    const CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    CKovoGameLink::Get(); // asserts "m_Game"
    const CNaloRCPointer<CKovoSubLevel> subLevel =
        g_CurrentSubLevelSource != nullptr ? g_CurrentSubLevelSource() : CNaloRCPointer<CKovoSubLevel>();
    Vec3d point = {0.0f, 0.0f, 0.0f};
    if (camera.IsNotNull())
    {
        // The explosion goes 200 units ahead of the camera. With no camera it goes to the world
        // origin, and the answer says so.
        point = camera->GetPointAhead(200.0f);
        a_Answer = NaloFormat("Created explosion at: %f, %f, %f", static_cast<double>(point.x),
                              static_cast<double>(point.y), static_cast<double>(point.z));
    }
    else
        a_Answer = "No current camera (?)";
    auto* explosion = new CKovoExplosionA();
    explosion->SetPosition(point);
    explosion->SetActive(true);
    if (subLevel.IsNull())
    {
        delete explosion;
        NALO_ASSERT_TEXT(false, "m_Pointer", std::string());
    }
    subLevel->AddGameObject(explosion);
    return true;
}
