// What the heads-up display shows of the enemy the hero has targeted (the
// game's enemies implement it): its kind number and its health.
#pragma once

class IMkHudTarget
{
public:
    virtual ~IMkHudTarget() = default;
    virtual int GetKindNumber() = 0;
    // The Health of the enemy's settings: the full bar.
    virtual float GetFullHealth() = 0;
    virtual float GetRemainingHealth() = 0;
};
