/*
 * The generator keeps a fixed position and a flash vertex, and setting the position re-places the
 * flash. The first live frame calls Burst, which throws the sparks, adds the light, plays a sound
 * and restarts the flash clock. Each later frame moves only the flash vertex by the velocity.
 * Rendering draws that vertex as long as the fade, when it is on, still gives a non-negative
 * alpha.
 */
#include "KovoSparkGenerator.h"

#include "IKovoLight.h"
#include "KovoEffectBitmap.h"
#include "KovoEffectUserPoly.h"

#include "KovoSpark.h"

#include "KovoEngine.h"
#include "KovoGameResources.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Runtime/PlatformRandom.h"

#include <algorithm>

namespace
{
int Random()
{
    return PlatformRand() % 10000;
}

// Half of the flash's fade: in over 70 ms, out over the next 70.
constexpr float c_FlashHalf = 0.14f * 0.5f;
} // namespace

CKovoSparkGenerator::CKovoSparkGenerator(const std::string& a_Name) : CKovoGO(a_Name)
{
    // Each generator gets one random picture with its alpha map.
    const int k = PlatformRand() % KOVO_NR_SPARK_BITMAPS;
    m_Bitmap = KovoFetchEffectBitmapWithAlpha(g_BitmapSpark[k].m_Bitmap.GetName(), g_BitmapSpark[k].m_Alpha.GetName());
}

CKovoSparkGenerator::~CKovoSparkGenerator()
{
    m_SparkBitmapName.clear();
    m_Bitmap.Release();
}

Vec3d CKovoSparkGenerator::GetPosition()
{
    return m_Position;
}

bool CKovoSparkGenerator::SetPosition(const Vec3d& a_Position)
{
    m_Position = a_Position;
    PlaceFlash();
    return true;
}

void CKovoSparkGenerator::PlaceFlash()
{
    // Each coordinate gets an offset of -1 to just under 1 unit. The flash is a white, opaque
    // vertex until the fade sets its alpha.
    m_FlashVertex.X = m_Position.x + (Random() * 0.0002f - 1.0f);
    m_FlashVertex.Y = m_Position.y + (Random() * 0.0002f - 1.0f);
    m_FlashVertex.Z = m_Position.z + (Random() * 0.0002f - 1.0f);
    m_FlashVertex.u = m_FlashVertex.v = 0.0f;
    m_FlashVertex.r = m_FlashVertex.g = m_FlashVertex.b = m_FlashVertex.a = 255.0f;
}

void CKovoSparkGenerator::SetLifeTime(int32_t a_LifeTime)
{
    // The one value sets both when the generator ends and how long each spark it throws lives.
    m_LifeTime = CKovoLifeTime(a_LifeTime);
    m_SparkLifeTime = static_cast<float>(a_LifeTime);
}

void CKovoSparkGenerator::SetSparkBitmapName(const std::string& a_Name)
{
    m_SparkBitmapName = a_Name;
    // Only a name set here replaces the sparks' own bitmap.
    m_UseSparkBitmapName = true;
}

void CKovoSparkGenerator::SetSparkStartColor(float a_R, float a_G, float a_B, float a_A)
{
    m_SparkStartColor[0] = a_R, m_SparkStartColor[1] = a_G, m_SparkStartColor[2] = a_B, m_SparkStartColor[3] = a_A;
}

void CKovoSparkGenerator::SetSparkEndColor(float a_R, float a_G, float a_B, float a_A)
{
    m_SparkEndColor[0] = a_R, m_SparkEndColor[1] = a_G, m_SparkEndColor[2] = a_B, m_SparkEndColor[3] = a_A;
}

float CKovoSparkGenerator::FlashFadeAlpha(float a_FlashTime)
{
    // The time is truncated to whole ms. Below 70 ms the alpha rises linearly, so 35 ms gives 0.5
    // × 255 = 127.5. From 70 ms to 140 ms it falls back: 105 ms gives (1 − 0.035 / 0.07) × 255 =
    // 127.5, and 140 ms gives 0.
    const int32_t time = static_cast<int32_t>(a_FlashTime);
    if (time < static_cast<int32_t>(c_FlashHalf * 1000.0f))
        return 0.001f / c_FlashHalf * static_cast<float>(time) * 255.0f;
    if (time > 140)
        return -1.0f;
    return (1.0f - (static_cast<float>(time) * 0.001f - c_FlashHalf) / c_FlashHalf) * 255.0f;
}

void CKovoSparkGenerator::Burst()
{
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    for (int made = 0;; ++made)
    {
        // The limit 6 + k is drawn anew on each pass. Six sparks therefore always come, the
        // seventh pass stops only when k is 0, and on the eleventh pass every draw stops the loop,
        // giving six to ten sparks.
        const int k = PlatformRand() % 5;
        if (made >= 6 + k)
            break;
        Vec3d direction;
        direction.x = Random() * 0.0002f - 1.0f;
        direction.y = Random() * 0.0002f - 1.0f;
        direction.z = Random() * 0.0002f - 1.0f;
        Vec3d_Normalize(&direction);
        // The speed is 25 to just under 45 units a second before m_SpeedFactor is applied.
        const float speed = Random() * 0.002f + 25.0f;
        Vec3d velocity;
        Vec3d_Scale(&direction, speed * m_SpeedFactor, &velocity);

        auto* spark = new CKovoSpark(CKovoGO::MakeUniqueName("spark"), m_Position, velocity);
        spark->SetLifeTime(static_cast<int32_t>(m_SparkLifeTime));
        spark->SetGravity(1.0f);
        spark->SetWidth(m_SparkWidth);
        spark->SetLength(m_SparkLength);
        spark->SetStartColor(m_SparkStartColor[0], m_SparkStartColor[1], m_SparkStartColor[2], m_SparkStartColor[3]);
        spark->SetEndColor(m_SparkEndColor[0], m_SparkEndColor[1], m_SparkEndColor[2], m_SparkEndColor[3]);
        // Pre-simulation runs only for positive times, and the bitmap name is used only when one
        // was set.
        if (m_PreSimulationTime > 0)
            spark->Simulate(m_PreSimulationTime);
        if (m_UseSparkBitmapName)
            spark->SetBitmapName(m_SparkBitmapName);
        spark->SetActive(true);
        subLevel->AddGameObject(spark);
    }

    if (m_LightEnabled)
    {
        KovoLightDescription description;
        description.Origin = m_Position;
        // The radius goes from 35 to 100 and the colour from the first set of values to the second
        // over 0.14 s. The light lives 140 ms, and nothing is added if the light cannot be made.
        description.RadiusA = 35.0f;
        description.RadiusZ = 100.0f;
        description.RadiusFunction = "aza";
        description.RadiusFunctionTime = 0.14f;
        description.RadiusFunctionType = 1;
        const float from[4] = {247.0f, 244.0f, 25.0f, 100.0f};
        const float to[4] = {252.0f, 250.0f, 219.0f, 255.0f};
        std::copy(from, from + 4, description.ColorA);
        std::copy(to, to + 4, description.ColorZ);
        description.ColorFunction = "aza";
        description.ColorFunctionTime = 0.14f;
        description.ColorFunctionType = 1;
        description.RotateWithModel = false;
        description.CastShadow = false;
        if (IKovoLight* light = IKovoLight::Seam::Make(CKovoGO::MakeObjectName("Spark", "DynamicLight"), description))
        {
            light->SetLifeTime(static_cast<int32_t>(0.14f * 1000.0f));
            light->SetPosition(m_Position);
            light->SetColor(to);
            light->GetGameObject()->SetActive(true);
            subLevel->AddGameObject(light->GetGameObject());
        }
    }

    if (m_SoundEnabled)
    {
        // One random sound from the spark sound table plays at the generator's position.
        const int k = PlatformRand() % KOVO_NR_SPARK_SOUNDS;
        auto* soundSystem = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
        NALO_ASSERT_TEXT(soundSystem != nullptr, "m_SoundSystem", std::string());
        soundSystem->PlayExistingSound3DByName(g_SoundSpark[k], GetPosition(), false, true, 1.0f, 0.0f, 0.0f);
    }

    // m_Fired keeps Burst to a single call. The flash is shown again and its clock restarts at 0,
    // so the fade counts from the burst. The flash is also re-placed around the position, which
    // drops any drift made before.
    m_Fired = true;
    m_FlashShown = true;
    m_FlashTime = 0.0f;
    PlaceFlash();
}

void CKovoSparkGenerator::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // The clock advances before the life check and before Burst, which resets it, so on the burst
    // frame it reads 0.
    m_FlashTime += static_cast<float>(a_Step);
    if (!m_LifeTime.Update(a_Now))
    {
        Destroy();
        return;
    }
    if (!m_Fired)
        Burst();
    NALO_ASSERT(a_Step != KOVOTIME_NONE);
    Vec3d flash = {m_FlashVertex.X, m_FlashVertex.Y, m_FlashVertex.Z};
    // Only the flash moves with the velocity, using the step in seconds; m_Position stays where it
    // was set.
    Vec3d_AddScaled(&flash, static_cast<float>(a_Step) * 0.001f, &m_Velocity, &flash);
    m_FlashVertex.X = flash.x, m_FlashVertex.Y = flash.y, m_FlashVertex.Z = flash.z;
}

void CKovoSparkGenerator::DoOnRender()
{
    // Nothing is drawn while the flash is hidden, and once the fade has run out the flash stays
    // hidden.
    if (!m_FlashVisible || !m_FlashShown)
        return;
    geWorld* world = GetSubLevel()->GetEngineWorld();
    if (m_FlashFade)
    {
        const float alpha = FlashFadeAlpha(m_FlashTime);
        if (alpha < 0.0f)
        {
            m_FlashShown = false;
            return;
        }
        m_FlashVertex.a = alpha;
    }
    NALO_ASSERT_TEXT(m_Bitmap.IsNotNull(), "m_Pointer", std::string());
    // The flash is drawn as one textured point. The last argument is drawn anew on each render,
    // between 0.15 and just under 0.3, and gives the flash its flicker.
    KovoAddEffectUserPoly(world, &m_FlashVertex, 1, m_Bitmap->GetEngineBitmap(), GE_TEXTURED_POINT, 1,
                          Random() * 0.000015f + 0.15f);
}
