// The hero's game values: health and its maximum, lives, score and total
// score, magic potions, mirror parts, money bags, kills, the skill mask and
// the respawn point. Starting values and limits come from CMkPlayerLimits;
// the values that persist live in section Player of the player profile
// (".\Settings\Player%d.ini"), loaded when the hero enters a sub-level and
// saved by the game's sub-level change. Items, enemies, the HUD and the
// results screen change and read the values only through this class.
#pragma once

#include "IMkPlayerProperties.h"
#include "KovoPlayerGameProperties.h"

#include "NaloSetting.h"

#include "Engine/Vec3d.h"

#include <array>
#include <memory>

class CKovoGO;

class CMkPlayerProperties : public CKovoPlayerGameProperties, public IMkPlayerProperties
{
public:
    // The potion count's own cap, above the shown maximum: see AddPotions.
    static constexpr int POTION_CAP = 100;

    // a_Player: the hero that owns the properties (not owned; may be null).
    explicit CMkPlayerProperties(CKovoGO* a_Player);
    ~CMkPlayerProperties() override;

    CKovoGO* GetPlayer() const { return m_Player; }

    // ----- The framework's hooks
    void GiveAll() override {}
    void GiveAllButKeys() override {}
    void EnableWeapons(bool) override {}
    void LooseAllWeapons() override {}
    void DoOnRender() override {}
    void OnSubLevelChanged(CNaloRCPointer<CKovoSubLevel>, CNaloRCPointer<CKovoSubLevel>) override {}
    // Loads the profile for the new sub-level.
    void OnEnterSubLevel(CNaloRCPointer<CKovoSubLevel> a_New) override;
    // Both assert "a_SubLevel.IsNotNull()". The load starts every sub-level
    // with no potions and a score of 0; outside game type 0 the skills
    // become the sub-level's StandardSkill.
    void SaveToProfile(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override;
    void LoadFromProfile(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override;

    // ----- Health
    // A gain is capped at the maximum; a loss is floored at 0 and refused
    // (false) while invulnerable or in god mode unless forced.
    bool AddHealth(float a_Amount, bool a_Flag, bool a_Force) override;
    bool IsDead() override { return m_Health <= 0.0f; }
    float GetHealth() override { return m_Health; }
    void RestoreHealth() override { SetHealth(m_MaxHealth); }
    void SetHealth(float a_Health);
    float GetMaxHealth() const { return m_MaxHealth; }
    // False (nothing done) for a negative amount; capped at LimitMaxHealth.
    bool AddMaxHealth(float a_Amount);

    // ----- Counts. Each Add caps a gain and floors a loss as its comment says.
    int GetLives() const { return m_Lives; }
    // A loss below 0 leaves -1 (no life left) and answers false; a gain is
    // capped at LimitMaxLifes.
    bool AddLives(int a_Count);
    int GetScore() const { return m_Score; }
    bool AddScore(int a_Count);      // capped at LimitMaxScore, floored at 0
    int GetTotalScore() const { return m_TotalScore; }
    bool AddTotalScore(int a_Count); // capped at LimitMaxScore, floored at 0
    int GetMoneyBags() const { return m_MoneyBags; }
    bool AddMoneyBags(int a_Count);  // capped at LimitMoneyBags, floored at 0
    int GetKills() const { return m_Kills; }
    void AddKills(int a_Count);      // floored at 0, no cap
    int GetPotions() const { return m_Potions; }
    // Floored at 0 and capped at POTION_CAP, not at the shown maximum: a
    // sub-level may hold more potions than the HUD's maximum, and the
    // skills' potion requirements and the level script count them all, so
    // potions taken above the maximum are not thrown away.
    bool AddPotions(int a_Count);
    int GetMaxPotions() const { return m_MaxPotions; }
    // Kept within 0..LimitMaxPotions.
    void SetMaxPotions(int a_Max);
    int GetMirrorParts() const { return m_MirrorParts; }
    int GetMaxMirrorParts() const { return m_MaxMirrorParts; }
    bool AddMirrorParts(int a_Count); // capped at the mirror parts to find, floored at 0

    // ----- Skills (IMkPlayerProperties::Skill bits)
    int GetSkills() override { return m_Skills; }
    void SetSkills(int a_Skills) { m_Skills = a_Skills; }
    void AddSkills(int a_Skills) override { m_Skills |= a_Skills; }
    void RemoveSkills(int a_Skills) override { m_Skills &= ~a_Skills; }
    bool HasSkill(int a_Skills) const { return (m_Skills & a_Skills) != 0; }
    // Whether the potions reach the skill's requirement; a value that is no
    // single skill bit compares with 999.
    bool HasPotionsFor(int a_Skill) const;

    // ----- Respawn point (not persisted); the heading is a clock hour.
    void SetRespawnPoint(const Vec3d& a_Position, float a_Heading) override;
    Vec3d GetRespawnPosition() override { return m_RespawnPosition; }
    float GetRespawnAngle() override { return m_RespawnAngle; }

private:
    // The eight profile keys in the order they are written.
    enum ProfileKey
    {
        KEY_MAX_HEALTH,
        KEY_HEALTH,
        KEY_LIFE,
        KEY_MAGIC_POTION,
        KEY_MIRROR_PART,
        KEY_SKILL,
        KEY_SCORE,
        KEY_TOTAL_SCORE,
        KEY_COUNT
    };
    void StoreProfileValues();

    CKovoGO* m_Player;
    float m_Health;
    float m_MaxHealth;
    int m_Lives;
    int m_Score;
    int m_TotalScore;
    int m_Potions;
    int m_MaxPotions;
    int m_MirrorParts;
    int m_MaxMirrorParts;
    int m_Skills = 0;
    int m_Kills = 0;
    int m_MoneyBags = 0;
    Vec3d m_RespawnPosition{0.0f, 0.0f, 0.0f};
    float m_RespawnAngle = 0.0f;
    std::array<std::unique_ptr<CNaloSetting>, KEY_COUNT> m_Profile;
};
