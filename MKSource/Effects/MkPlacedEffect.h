// What the effects a level places share: the place is the record's Origin
// (moving the effect moves the record), the names come from the record, the
// yellow light the fairy and the teleporter carry, the safe reading of a
// record's duration, and the trace from the origin up or down to a surface.
#pragma once

#include "MkEffectObject.h"

#include "Engine/Vec3d.h"

#include <string>

class CKovoLight;

// A record's duration in seconds, kept to 0 .. one day (before x 1000).
float MkSafeSeconds(float a_Seconds);

// A yellow light, inactive and of radius 0 until the effect lights it.
CKovoLight* MkMakeEffectLight(const std::string& a_NamePrefix);

// Where a vertical trace of a_Distance (up when positive) from a_From hits
// the sub-level's world or models, 2 units short of the surface; false
// (a_Impact and a_Normal untouched) without a hit or a sub-level.
bool MkTraceToSurface(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, const Vec3d& a_From, float a_Distance,
                      Vec3d& a_Impact, Vec3d* a_Normal = nullptr);

template <class Entity>
class CMkPlacedEffect : public CMkEffectObject
{
public:
    CMkPlacedEffect(const std::string& a_Name, Entity* a_Entity) : CMkEffectObject(a_Name), m_Entity(a_Entity) {}

    Vec3d GetPosition() override { return m_Entity->Origin; }
    bool SetPosition(const Vec3d& a_Position) override
    {
        m_Entity->Origin = a_Position;
        return true;
    }

protected:
    // The record's script and group names (none when missing).
    void TakeEntityNames()
    {
        SetNaloName(m_Entity->NaloName != nullptr ? m_Entity->NaloName : "");
        SetGroupName(m_Entity->GroupName != nullptr ? m_Entity->GroupName : "");
    }

    Entity* m_Entity;
};
