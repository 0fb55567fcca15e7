// The spark generator cell: one burst of sparks per action.
#include "KovoSparkGeneratorCell.h"

#include "KovoSpark.h"

#include "KovoSubLevel.h"

#include "Runtime/PlatformRandom.h"

CKovoSparkGeneratorCell::CKovoSparkGeneratorCell(int32_t a_StartTime, const std::string& a_GameObjectName)
    : CKovoAnimationCell(a_StartTime), m_GameObjectName(a_GameObjectName)
{
}

// Pairs beyond MAX_COLOR_PAIRS are dropped. The count is returned either way, so an unchanged
// count shows that a pair was dropped.
int CKovoSparkGeneratorCell::AddColorPair(const geRGBA& a_Start, const geRGBA& a_End)
{
    if (m_ColorPairCount < MAX_COLOR_PAIRS)
        m_ColorPairs[m_ColorPairCount++] = ColorPair{a_Start, a_End};
    return m_ColorPairCount;
}

void CKovoSparkGeneratorCell::DoOnFrameCall(int32_t, int32_t, bool, CKovoGO* a_Context)
{
    if (!CheckTarget(a_Context, m_GameObjectName, "go != 0 && go->GetName()==m_GameObjectName"))
        return;
    // The loop bound is inclusive: a number n gives n + 1 sparks, so the default of 1 gives 2
    // sparks.
    if (m_SparkNumber < 0)
        return;
    CNaloRCPointer<CKovoSubLevel> subLevel = a_Context->GetSubLevel();
    const Vec3d position = a_Context->GetPosition();
    for (int32_t i = 0; i <= m_SparkNumber; ++i)
    {
        float velocity[3];
        for (float& component : velocity)
        {
            // Each component gets a random sign and a size of (2..16) * speed factor, which is 20
            // to 160 with the default factor of 10. The y component is then raised by half, to 30
            // to 240.
            const float sign = (PlatformRand() & 1) != 0 ? -1.0f : 1.0f;
            component = sign * static_cast<float>(2 + PlatformRand() % 15) * m_SpeedFactor;
        }
        velocity[1] *= 1.5f;
        auto* spark = new CKovoSpark(CKovoGO::MakeUniqueName("spark"), position,
                                     Vec3d{velocity[0], velocity[1], velocity[2]});
        spark->SetLifeTime(m_SparkLifeTime);
        spark->SetGravity(m_SparkGravity);
        if (m_ColorPairCount > 0)
        {
            // One pair is picked per spark. Without pairs, the spark keeps its own default
            // colours.
            const ColorPair& pair = m_ColorPairs[PlatformRand() % m_ColorPairCount];
            spark->SetStartColor(pair.Start.r, pair.Start.g, pair.Start.b, pair.Start.a);
            spark->SetEndColor(pair.End.r, pair.End.g, pair.End.b, pair.End.a);
        }
        // 200 ms is four Simulate steps of 50 ms, so a spark faster than about 14 units a second
        // has its tail following by then.
        spark->Simulate(HEAD_START);
        spark->SetActive(true);
        subLevel->AddGameObject(spark);
    }
}
