// The one registry of what the hero can aim at: the bodies of the enemies
// and targetable decoration actors (the actor list), the buttons that
// react to shots (the button list) and objects the sight lines pass
// through (the ignored list). The hero asks it every frame for its target;
// a full search traces sight lines, so its answer is kept for 500 ms of
// game time unless an actor or button leaves. The level script's
// FreezeEnemies and UnFreezeEnemies freeze and release every active
// registered enemy body.
//
// The game makes one and installs it as IMkTargetList's instance for as
// long as the game lives; objects register while they are in a sub-level
// and leave before they die, so the lists hold live objects only.
#pragma once

#include "IMkTargetList.h"

#include "NaloObject.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <vector>

class CKovoGO;

// The last full search.
struct CMkTargetCache
{
    bool m_Invalid = true;
    int32_t m_Time = -1;
    int m_Kind = IMkTargetList::TARGET_NONE;
    CKovoGO* m_Actor = nullptr;
    CKovoGO* m_Button = nullptr;
};

// A candidate actor by its squared distance from the looker's eye.
struct CMkTargetDistance
{
    float m_Distance = 0.0f;
    CKovoGO* m_Actor = nullptr;
};

class CMkTargetList : public CNaloObject, public IMkTargetList
{
public:
    static constexpr int32_t CACHE_LIFE = 500;
    static constexpr float EYE_HEIGHT_FACTOR = 0.8f;
    static constexpr float BUTTON_RANGE_FACTOR = 9.0f;

    CMkTargetList();
    ~CMkTargetList() override;

    // The installed list when it is one of these; null otherwise (then
    // nothing registers and nothing is found).
    static CMkTargetList* Instance();

    // ----- IMkTargetList
    // Both outs cleared first; at most one is set. An actor always wins over
    // a button. A cached answer whose object left answers TARGET_NONE.
    int FindTarget(CKovoGO& a_Looker, float a_Facing, float a_Cone, float a_Range, CKovoGO*& a_Actor,
                   CKovoGO*& a_Button) override;
    void FreezeEnemies() override;
    void UnFreezeEnemies() override;

    // ----- Registration: appended without a duplicate check; a removal
    // takes every entry of the object. Removing an actor or a button makes
    // the next search a full one. Null asserts ("a_Actor", "a_Button").
    void AddActor(CKovoGO* a_Actor);
    void RemoveActor(CKovoGO* a_Actor);
    void AddButton(CKovoGO* a_Button);
    void RemoveButton(CKovoGO* a_Button);
    void AddIgnoredActor(CKovoGO* a_Actor);
    void RemoveIgnoredActor(CKovoGO* a_Actor);
    bool ContainsActor(const CKovoGO* a_Actor) const;
    bool ContainsButton(const CKovoGO* a_Button) const;
    int GetActorCount() const { return static_cast<int>(m_Actors.size()); }
    int GetButtonCount() const { return static_cast<int>(m_Buttons.size()); }
    const CMkTargetCache& GetCache() const { return m_Cache; }

    // ----- The search's steps
    // The object's position raised by 0.8 x the top of its box (actors; the
    // position itself for other objects).
    static Vec3d GetEyePosition(CKovoGO& a_Object);
    CKovoGO* FindActor(CKovoGO& a_Looker, float a_Facing, float a_Cone, float a_Range);
    CKovoGO* FindButton(CKovoGO& a_Looker, float a_Facing, float a_Cone, float a_Range);
    bool CanSeeActor(CKovoGO& a_Looker, CKovoGO& a_Target, const Vec3d& a_Point);
    bool CanSeeButton(CKovoGO& a_Looker, CKovoGO& a_Button);

private:
    // The object hit on the way from the looker's eye to the point, or null
    // (nothing hit); a_Hit says whether anything was.
    bool Trace(CKovoGO& a_Looker, const Vec3d& a_Point, CKovoGO*& a_HitActor, CKovoGO*& a_HitModel);
    static void RemoveAll(std::vector<CKovoGO*>& a_List, const CKovoGO* a_Object);
    template <class F>
    void ForEachActiveBody(F a_Do);

    std::vector<CKovoGO*> m_IgnoredActors;
    std::vector<CKovoGO*> m_Actors;
    std::vector<CKovoGO*> m_Buttons;
    std::vector<CMkTargetDistance> m_SortedActors;
    CMkTargetCache m_Cache;
};
