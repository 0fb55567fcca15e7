// The player's game values that the framework keeps itself: god mode, a
// timed invulnerability and the key items the player carries (named keys
// that doors ask for and the level script gives). Health and everything
// else belong to the game layer behind the pure operations.
#pragma once

#include "IKovoPlayerGameProperties.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"
#include "NaloSortedList.h"

#include <cstdint>
#include <string>

class CKovoSubLevel;

class CKovoPlayerGameProperties : public CNaloObject, public IKovoPlayerGameProperties
{
public:
    CKovoPlayerGameProperties();
    ~CKovoPlayerGameProperties() override;

    CKovoPlayerGameProperties(const CKovoPlayerGameProperties&) = delete;
    CKovoPlayerGameProperties& operator=(const CKovoPlayerGameProperties&) = delete;

    // The menu's cheats (IKovoPlayerGameProperties); the framework never calls them.
    void GiveAll() override = 0;
    void GiveAllButKeys() override = 0;
    // The game layer writes the player's values to the profile.
    void SaveToProfile(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override = 0;
    // The player calls it when it enters a sub-level.
    virtual void OnEnterSubLevel(CNaloRCPointer<CKovoSubLevel> a_New) = 0;
    virtual void DoOnFrameCall(int32_t a_Now, int32_t a_Step);
    // On every sub-level change of the player.
    virtual void OnSubLevelChanged(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) = 0;
    virtual void DoOnRender() = 0;
    // a_Amount < 0 is damage; true when the health changed. A loss is to be
    // refused while in god mode or invulnerable unless a_Force is set.
    virtual bool AddHealth(float a_Amount, bool a_Flag, bool a_Force) = 0;
    virtual bool IsDead() = 0;
    virtual float GetHealth() = 0;
    // On respawn.
    virtual void RestoreHealth() = 0;
    void EnableWeapons(bool a_On) override = 0;
    void LooseAllWeapons() override = 0;

    bool IsGodMode() override { return m_GodMode; }
    void SetGodMode(bool a_On) override { m_GodMode = a_On; }
    // The new value.
    bool ToggleGodMode();

    bool IsInvulnerable() const { return m_Invulnerable; }
    // a_Time in ms, KOVOTIME_NONE (-1) for no end.
    bool SetInvulnerable(bool a_Invulnerable, int32_t a_Time);
    // The remaining time; -1 when not invulnerable or without end.
    int32_t GetInvulnerableTime() const;
    void UpdateInvulnerability(int32_t a_Now, int32_t a_Step);

    // True when added, false when the player held it already (letter case
    // does not count). Empty names are a failed check.
    bool GiveKeyItem(const std::string& a_KeyItemName) override;
    bool HasKeyItem(const std::string& a_KeyItemName) const override;
    int GetKeyItemCount() const { return m_KeyItems.Count(); }
    const std::string& GetKeyItem(int a_Index) const { return m_KeyItems[a_Index]; }

private:
    bool m_GodMode = false;
    bool m_Invulnerable = false;
    int32_t m_InvulnerableTime = -1;
    CNaloSortedList<std::string> m_KeyItems;
};
