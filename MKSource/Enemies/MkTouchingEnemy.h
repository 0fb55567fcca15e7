// A walking enemy that runs into its target and hurts it by contact, at
// most once a second for its whole life.
#pragma once

#include "MkMovingEnemy.h"

class CMkTouchingEnemy : public CMkMovingEnemy
{
public:
    // Least time between two touches that hurt.
    static constexpr int32_t TOUCH_INTERVAL = 1000;

    CMkTouchingEnemy(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                     CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity,
                     const std::string& a_KindName);
    ~CMkTouchingEnemy() override;

    const CMkTouchInfo& GetTouchInfo() const { return m_TouchInfo; }
    int32_t GetLastTouchTime() const { return m_LastTouchTime; }

    void CreateMainState() override;
    // No shoot motion; the kinds answer for their others.
    bool HasMotion(int a_Type) override;

protected:
    void DoOnCollide(CKovoGO* a_Other) override;

private:
    int32_t m_LastTouchTime = -1;
    CMkTouchInfo m_TouchInfo;
};
