// The spark generator-generator cell: one path per action.
#include "KovoSparkGeneratorGeneratorCell.h"

#include "KovoSparkGeneratorPath.h"

#include "KovoSubLevel.h"

// a_Velocity is given to every path this cell launches as that path's base velocity.
CKovoSparkGeneratorGeneratorCell::CKovoSparkGeneratorGeneratorCell(int32_t a_StartTime,
                                                                   const std::string& a_GameObjectName,
                                                                   const Vec3d& a_Velocity)
    : CKovoAnimationCell(a_StartTime), m_GameObjectName(a_GameObjectName), m_Velocity(a_Velocity)
{
}

void CKovoSparkGeneratorGeneratorCell::DoOnFrameCall(int32_t, int32_t, bool, CKovoGO* a_Context)
{
    if (!CheckTarget(a_Context, m_GameObjectName, "go != 0 && go->GetName()==m_GameObjectName"))
        return;
    // Each action overwrites m_Position with the context's position, replacing any point stored
    // through SetPosition.
    m_Position = a_Context->GetPosition();
    CNaloRCPointer<CKovoSubLevel> subLevel = a_Context->GetSubLevel();
    auto* path = new CKovoSparkGeneratorPath(CKovoGO::MakeObjectName("GeneratorCell", "EffectSpark"), m_Position.x,
                                             m_Position.y, m_Position.z);
    path->SetActive(true);
    path->SetLifeTime(PATH_LIFE_TIME);
    path->m_PathGravity = m_PathGravity;
    path->m_BaseVelocity = m_Velocity;
    // The path's interval between direction changes is in seconds; the path turns it into 100 to
    // 130 ms timers.
    path->m_IntervalMin = 0.1f;
    path->m_IntervalMax = 0.13f;
    subLevel->AddGameObject(path);
}
