// Test helpers of the cursor actors: a generated level whose way-point
// graph the standard builder makes, the box actor's definition and a
// cursor actor that walks at a speed of its own.
#pragma once

#include "PlayerTestSupport.h"

#include "KovoCursorActor.h"

#include <memory>
#include <string>
#include <vector>

namespace cursortest
{
// Walks at m_Speed units per second (the framework leaves the speed to the game).
class CWalkingActor : public CKovoCursorActor
{
public:
    using CKovoCursorActor::CKovoCursorActor;
    float m_Speed = 100.0f;

protected:
    void AdvanceMotion(int a_Now, int a_Step) override
    {
        CKovoCursorActor::AdvanceMotion(a_Now, a_Step);
        GetWayPointCursor().SetSpeed(m_Speed);
    }
};

class CursorTest : public playertest::PlayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the level with the standard graph builder; the player stands in
    // a room of its own far from every way point unless the level says otherwise.
    void LoadLevel(const std::string& a_Description);
    CKovoWayPointSystem& WayPoints() const { return *m_SubLevel->GetWayPointSystem(); }
    CKovoWayPointId IdOf(const std::string& a_Name) const;
    // A walking actor on the way point, in the sub-level and active.
    CWalkingActor* AddActor(const std::string& a_WayPoint, CKovoCursorViewSettings a_View = {});
    // One frame of every added actor.
    void Step(int32_t a_Step = 20);
    // Frames until the predicate holds (true) or a_Max frames passed.
    template <class Pred>
    bool StepUntil(Pred a_Pred, int a_Max = 2000)
    {
        for (int i = 0; i < a_Max; ++i)
        {
            if (a_Pred())
                return true;
            Step();
        }
        return a_Pred();
    }
    // Sum of all claims and the largest claim count of one way point.
    int TotalClaims() const;
    bool Traced(const std::string& a_Line) const;
    int MostClaims() const;

    CNaloRCPointer<CKovoActorDef> m_ActorDef;
    std::vector<CWalkingActor*> m_Actors;
};

// A room of 1024 x 512 with a ladder of way points: rows at z 128 and 384,
// columns at x 100, 350 and 600 (250 apart, so two "-" points on each
// link), named "P0".."P2" and "S0".."S2"; a room of its own for the player.
extern const char* const c_Ladder;
} // namespace cursortest
