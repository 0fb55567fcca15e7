// What the level script's natives ask of the hero's game properties
// (CMkPlayerProperties of the game layer implements it, beside the framework
// player's game properties): the respawn point and the skills.
#pragma once

#include "Engine/Vec3d.h"

class IMkPlayerProperties
{
public:
    virtual ~IMkPlayerProperties() = default;

    // The heading is a clock hour, 0 to 12.
    virtual void SetRespawnPoint(const Vec3d& a_Position, float a_Heading) = 0;
    virtual Vec3d GetRespawnPosition() = 0;
    virtual float GetRespawnAngle() = 0;

    // The skill mask (the debug key F10 steps through it); properties that
    // keep no skills answer 0 and ignore changes.
    enum Skill
    {
        SKILL_SHOT = 1,
        SKILL_POWER_SHOT = 2,
        SKILL_SUPER_SHOT = 4,
        SKILL_SUPER_JUMP = 8,
        SKILL_POWER_MOVE = 16
    };
    virtual int GetSkills() { return 0; }
    virtual void AddSkills(int /*a_Skills*/) {}
    virtual void RemoveSkills(int /*a_Skills*/) {}
};
