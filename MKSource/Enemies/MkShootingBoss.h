// The shooting walkers that are bosses: the bone brute, the mushroom brute
// and the witch. They keep out of the battle-music counter and play the
// level's special music instead while they are in the fight: on when they
// become active or enter a sub-level active, off when they are disabled,
// leave, die or lose their body.
#pragma once

#include "MkShootingEnemy.h"

class CKovoSoundFileName;

class CMkShootingBoss : public CMkShootingEnemy
{
public:
    CMkShootingBoss(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                    CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity,
                    const std::string& a_KindName);
    ~CMkShootingBoss() override;

    // A boss never touches the battle-music counter.
    void IncAttackCounter() override {}
    void DecAttackCounter() override {}
    void Die() override;
    void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New) override;
    void LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old) override;

protected:
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnRemoveChild(CKovoGO* a_Child) override;
    // The box of a broad figure: x and z +-a_HalfWidth times the body's scale.
    void SetBroadBox(float a_HalfWidth);
    // A voice at full volume, once; the debug log notes each one that sounds.
    void PlayVoice(const CKovoSoundFileName& a_File);
    // The debug log notes each shot: a boss fight is followed shot by shot.
    void TraceShot(const char* a_Projectile);

private:
    std::string m_KindName;
};
