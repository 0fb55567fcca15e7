// What the level script's natives ask of the hero (CMKPlayer of the game
// layer implements it, beside being a framework player): its actor, cut
// scene and sound wrapper, skills, potions and hint motions.
#pragma once

class CKovoGO;
class IMkCutScene;
class IMkSoundWrapper;

class IMKPlayer
{
public:
    virtual ~IMKPlayer() = default;

    // Asserts "m_Actor != 0".
    virtual CKovoGO& GetActor() = 0;
    // Null while the hero has no cut-scene presenter.
    virtual IMkCutScene* GetCutScene() = 0;
    virtual IMkSoundWrapper& GetSoundWrapper() = 0;
    // Skill indexes 0 to 4; other indexes change nothing and have no potions.
    virtual void EnableSkill(int a_Skill) = 0;
    virtual bool HasAllPotions(int a_Skill) = 0;
    // 0 to 15 are stored, other values ignored.
    virtual void SetHintMotion(int a_Number) = 0;
};
