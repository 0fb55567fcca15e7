// The demo player's game values: a health figure of 100 on top of the
// framework's god mode, invulnerability and key items; no weapons and no
// profile.
#pragma once

#include "KovoPlayerGameProperties.h"

class CKovoDemoPlayerProperties : public CKovoPlayerGameProperties
{
public:
    static constexpr float FULL_HEALTH = 100.0f;

    void GiveAll() override { GiveAllButKeys(); }
    void GiveAllButKeys() override { RestoreHealth(); }
    void SaveToProfile(const CNaloRCPointer<CKovoSubLevel>&) override {}
    void OnEnterSubLevel(CNaloRCPointer<CKovoSubLevel>) override {}
    void OnSubLevelChanged(CNaloRCPointer<CKovoSubLevel>, CNaloRCPointer<CKovoSubLevel>) override {}
    void DoOnRender() override {}
    // Health stays within 0 and FULL_HEALTH; a loss is refused in god mode or
    // while invulnerable unless forced.
    bool AddHealth(float a_Amount, bool a_Flag, bool a_Force) override;
    bool IsDead() override { return m_Health <= 0.0f; }
    float GetHealth() override { return m_Health; }
    void RestoreHealth() override { m_Health = FULL_HEALTH; }
    void EnableWeapons(bool) override {}
    void LooseAllWeapons() override {}

private:
    float m_Health = FULL_HEALTH;
};
