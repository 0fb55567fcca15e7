// What an enemy's body (the actor that shows it) offers beside being an
// actor: the enemy it belongs to, for the hero's aim and the heads-up
// display, and freezing for the level script's FreezeEnemies.
#pragma once

class CMkEnemy;

class IMkEnemyBody
{
public:
    virtual ~IMkEnemyBody() = default;
    // The enemy the body shows (not owned; null once the body was cut loose).
    virtual CMkEnemy* GetOwner() const = 0;
    virtual void Freeze() = 0;
    virtual void UnFreeze() = 0;
    virtual bool IsFrozen() const = 0;
    // The enemy going first cuts the link, so the body never calls a dead owner.
    virtual void ClearOwner() = 0;
};
