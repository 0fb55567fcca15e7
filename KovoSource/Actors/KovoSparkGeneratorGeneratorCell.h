// An animation cell that, each time it acts, launches a spark generator path
// from its context object with the cell's launch velocity and path gravity.
#pragma once

#include "KovoAnimationCell.h"

#include "Engine/Vec3d.h"

#include <string>

class CKovoSparkGeneratorGeneratorCell : public CKovoAnimationCell
{
public:
    // Life of each path, in ms.
    static constexpr int32_t PATH_LIFE_TIME = 1000;

    CKovoSparkGeneratorGeneratorCell(int32_t a_StartTime, const std::string& a_GameObjectName,
                                     const Vec3d& a_Velocity);

    // Stores the point as the cell's position (the next action takes the
    // context's position again).
    virtual void SetPosition(const Vec3d& a_Position) { m_Position = a_Position; }

    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    const char* GetClassName() const override { return "CKovoSparkGeneratorGeneratorCell"; }

    std::string m_GameObjectName;
    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    Vec3d m_Velocity;
    float m_PathGravity = 9.8f;
};
