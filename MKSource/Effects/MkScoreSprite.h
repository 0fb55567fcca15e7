// The score image that rises from a pick-up or a defeated enemy: one of
// five pictures ("score0".."score4"), an upright square turned toward the
// camera that grows, rises 75 units and fades out over its time.
#pragma once

#include "KovoBitmap.h"
#include "KovoLifeTime.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

class CKovoSubLevel;
class CMkEffectObject;

class CMkScoreSprite
{
public:
    static constexpr int c_ImageCount = 5;

    // Loads the five pictures; hidden.
    void Init();
    // Hidden, then shown with image a_Index (0..4; any other index stays
    // hidden) at the point for the time.
    void Start(float a_X, float a_Y, float a_Z, float a_Seconds, int a_Index);
    void Update(int a_Now);
    // Draws the image, when shown, through the owner's world.
    void Render(CMkEffectObject& a_Owner);
    void AddBitmapsToSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);

    bool IsShown() const { return m_ScoreIndex >= 0; }

    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    float m_QuadSize = 20.0f;
    int m_ScoreIndex = -1;
    geUserPolyVertex m_Quad[4] = {};
    CKovoLifeTime m_LifeTime{KOVOTIME_NONE};
    CNaloRCPointer<CKovoBitmap> m_ScoreBitmaps[c_ImageCount];
};
