/*
 * Makes one spark with a random direction and speed, runs its head start before activating it,
 * then adds it to the given sub-level and returns it.
 */
#include "KovoRandomSpark.h"

#include "KovoSpark.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Runtime/PlatformRandom.h"

namespace
{
// Shown only once it is already in flight.
constexpr int32_t c_HeadStart = 90;
constexpr int32_t c_LifeTime = 250;
} // namespace

CKovoSpark* KovoCreateRandomSpark(const Vec3d& a_Position, CNaloRCPointer<CKovoSubLevel> a_SubLevel,
                                  const Vec3d* a_Direction)
{
    Vec3d velocity;
    // Each component is -1 to just under 1 before normalising.
    velocity.x = (PlatformRand() % 10000) * 0.0002f - 1.0f;
    velocity.y = (PlatformRand() % 10000) * 0.0002f - 1.0f;
    velocity.z = (PlatformRand() % 10000) * 0.0002f - 1.0f;
    Vec3d_Normalize(&velocity);
    // The speed is 60 plus 0 to 39.996, so 60 to just under 100 units a second.
    Vec3d_Scale(&velocity, (PlatformRand() % 10000) * 0.004f + 60.0f, &velocity);
    // A velocity pointing against a_Direction is reversed, which keeps the spark on that
    // direction's side.
    if (a_Direction != nullptr && Vec3d_DotProduct(&velocity, a_Direction) < 0.0f)
        Vec3d_Negate(&velocity);

    auto* spark = new CKovoSpark(CKovoGO::MakeUniqueName("spark"), a_Position, velocity);
    spark->SetLifeTime(c_LifeTime);
    spark->SetGravity(1.0f);
    spark->Simulate(c_HeadStart);
    spark->SetActive(true);
    if (a_SubLevel.IsNull())
    {
        delete spark;
        NALO_ASSERT_TEXT(false, "m_Pointer", std::string());
    }
    a_SubLevel->AddGameObject(spark);
    return spark;
}
