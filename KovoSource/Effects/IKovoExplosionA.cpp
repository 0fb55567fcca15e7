/*
 * Makes one explosion from a set of values and adds it to a sub-level. Create drops the request
 * when the sub-level is null. Otherwise it hands the request to the installed maker, and only when
 * none is installed does it build a CKovoExplosionA itself. The maker is one global pointer that
 * Install replaces and Get reads; nothing here deletes it, so its owner must keep it alive while
 * it is installed.
 */
#include "IKovoExplosionA.h"

#include "KovoExplosionA.h"
#include "KovoSubLevel.h"

namespace
{
IKovoExplosionA* g_Maker = nullptr;

void MakeExplosionA(const CKovoExplosionAValues& a_Values, const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    auto* explosion = new CKovoExplosionA();
    explosion->SetActive(true);
    explosion->SetPosition(a_Values.m_Position);
    // Multiplies the sprite's own scale: a factor of 1 leaves it as it is, and 2 doubles it.
    explosion->m_Scale *= a_Values.m_SpriteScaleFactor;
    explosion->m_SizePercentage = a_Values.m_SizePercentage;
    explosion->m_DamagePercentage = a_Values.m_DamagePercentage;
    explosion->SetStartDelay(a_Values.m_StartDelay);
    explosion->m_Electric = a_Values.m_Electric;
    explosion->m_SmokeOnly = a_Values.m_SmokeOnly;
    explosion->m_Type = a_Values.m_Type;
    // Entries whose sound pointer is null are skipped rather than added.
    for (const auto& [sound, delay] : a_Values.m_Sounds)
        if (sound != nullptr)
            explosion->AddSound(*sound, delay);
    a_SubLevel->AddGameObject(explosion);
}
} // namespace

void IKovoExplosionA::Install(IKovoExplosionA* a_Maker)
{
    g_Maker = a_Maker;
}

IKovoExplosionA* IKovoExplosionA::Get()
{
    return g_Maker;
}

void IKovoExplosionA::Create(const CKovoExplosionAValues& a_Values, const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    if (a_SubLevel.IsNull())
        return;
    if (g_Maker != nullptr)
        g_Maker->CreateExplosion(a_Values, a_SubLevel);
    else
        MakeExplosionA(a_Values, a_SubLevel);
}
