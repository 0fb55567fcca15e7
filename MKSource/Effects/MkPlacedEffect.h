// What the effects a level places share: the place is the record's Origin
// (moving the effect moves the record), the making from the record (its
// names, Active and the effect's pictures), the yellow light the fairy and
// the teleporter carry, the points a record references, the safe reading of
// a record's duration, and the trace from the origin up or down to a surface.
#pragma once

#include "MkEffectObject.h"

#include "NaloAssert.h"

#include "Engine/Vec3d.h"

#include <initializer_list>
#include <string>

class CKovoLight;

// A record's duration in seconds, kept to 0 .. one day (before x 1000).
float MkSafeSeconds(float a_Seconds);

// A yellow light, inactive and of radius 0 until the effect lights it.
CKovoLight* MkMakeEffectLight(const std::string& a_NamePrefix);
// The light (a game object; nothing without it or the sub-level) joins the
// sub-level, active.
void MkAddEffectLight(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, CKovoGO* a_Light);
// The light (none: nothing) lit anew at a_Position for a_Seconds, dark until
// the effect gives it a radius.
void MkStartEffectLight(CKovoLight* a_Light, float a_Seconds, const Vec3d& a_Position);
// The light (none: nothing) at a_Position, yellow, of a_Radius.
void MkShineEffectLight(CKovoLight* a_Light, const Vec3d& a_Position, float a_Radius);

// The origins of the entities a_References points at, in order, into
// a_Points; null references are passed over. One without an Origin (or any,
// outside a sub-level's world) is skipped, and said as an error of a_Effect,
// "<a_What> <its number from 1> has no Origin and is skipped", when
// a_Report. The number of points found.
int MkReadReferencedOrigins(const CKovoGO& a_Effect, void* const* a_References, int a_Count, Vec3d* a_Points,
                            const std::string& a_What, bool a_Report);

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
    // A picture with its alpha map for an effect's member.
    template <class Effect>
    struct BitmapPair
    {
        CNaloRCPointer<CKovoBitmap> Effect::*m_Member;
        const char* m_File;
        const char* m_AlphaFile;
    };

    // A new effect of a_Entity, named by the record's name (a_BaseName
    // without one): its pictures kept into their members, the record's names
    // taken and active as the record says.
    template <class Effect>
    static Effect* MakeFromEntity(Entity* a_Entity, const char* a_BaseName,
                                  std::initializer_list<BitmapPair<Effect>> a_Bitmaps)
    {
        NALO_ASSERT(a_Entity != 0);
        auto* effect = new Effect(CKovoGO::MakeObjectName(a_Entity->NaloName, a_BaseName), a_Entity);
        for (const BitmapPair<Effect>& pair : a_Bitmaps)
            effect->*pair.m_Member = effect->KeepBitmapPair(pair.m_File, pair.m_AlphaFile);
        effect->TakeEntityNames();
        effect->SetActive(a_Entity->Active != 0);
        return effect;
    }

    // The record's script and group names (none when missing).
    void TakeEntityNames()
    {
        SetNaloName(m_Entity->NaloName != nullptr ? m_Entity->NaloName : "");
        SetGroupName(m_Entity->GroupName != nullptr ? m_Entity->GroupName : "");
    }

    Entity* m_Entity;
};
