// The sub-level as a whole: construction, destruction and leaving.
#include "KovoSubLevel.h"

#include "KovoApplicationLink.h"
#include "KovoCompareKeys.h"
#include "KovoEngineLink.h"
#include "KovoGameObject.h"
#include "KovoNSObject.h"
#include "KovoSubLevelSettings.h"

#include "NaloCompare.h"
#include "NaloDebugSwitches.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "World/User.h"

CKovoSubLevel::CKovoSubLevel(const std::string& a_Name, const std::string& a_WorldFileName)
    : m_Name(a_Name),
      m_GameObjectsByName(CompareKeyWithGameObjectName<CKovoGO>),
      m_WorldFileName(a_WorldFileName),
      m_EngineFrameRate("No world loaded"),
      m_GameFrameRate("No world loaded"),
      m_Bitmaps(CompareKeyWithBitmapName<CKovoBitmap>),
      m_NaloNames(NaloCompareStringsNoCase),
      m_GroupNames(NaloCompareStringsNoCase)
{
}

CKovoSubLevel::~CKovoSubLevel()
{
    Exit();
    m_Destroying = true;
}

void CKovoSubLevel::Exit()
{
    // Objects and handles hold counts of this sub-level: keep it alive until
    // the end, also when the last outside holder is gone.
    const bool counted = GetUseCount() > 0;
    if (counted)
        AddRef();
    if (m_Player != nullptr)
    {
        CKovoGO* player = m_Player;
        RemoveGameObject(player);
        m_Player = nullptr;
        delete player;
    }
    while (m_GameObjects.GetHead() != nullptr)
    {
        CKovoGO* gameObject = m_GameObjects.GetHead()->m_Object;
        if (GET_GLOBAL_SETTING_DebugCleanup().GetInt() != 0)
            NaloTrace("CKovoSubLevel::Exit() : remove go %s", gameObject->GetName().c_str());
        RemoveGameObject(gameObject);
        delete gameObject;
    }
    m_NSObjects.Clear();
    RemoveAllBitmaps();
    ReleaseWorld();
    DeleteWayPointSystem();
    RemoveUserPolys(m_PathPolys);
    ResetCountsAndTimes();
    if (CKovoEngineLink* engine = CKovoEngineLink::Find(); engine != nullptr && engine->HasSoundSystem())
        engine->RemoveUnusedSounds();
    m_NSUnit.reset();
    // The level script adds its missions again when the sub-level is loaded.
    m_Missions.reset();
    // Last: when nobody else holds the sub-level any more this deletes it.
    if (counted)
        Release();
}

void CKovoSubLevel::ResetCountsAndTimes()
{
    m_NrSecrets = m_SecretsFound = m_NrGrobbers = m_EnemiesKilled = m_ShotsTotal = m_ShotsHit = 0;
    m_FirstFrameCallTime = m_LastFrameCallTime = m_UpdatedUntil = -1;
}

void CKovoSubLevel::SetNSUnit(std::unique_ptr<CNSUnit> a_Unit)
{
    m_NSUnit = std::move(a_Unit);
}

void CKovoSubLevel::ReportError(const std::string& a_Text) const
{
    CKovoApplicationLink::Get().ReportError("SubLevel '" + m_Name + "': error: " + a_Text);
}

void CKovoSubLevel::RemoveUserPolys(CNaloUserPolyList& a_Polys)
{
    if (m_EngineWorld != nullptr)
        for (int i = 0; i < a_Polys.Count(); ++i)
            geWorld_RemoveUserPoly(m_EngineWorld, a_Polys[i]);
    a_Polys.Clear();
}

void CKovoSubLevel::RemoveUserPolys(CNaloUserPolyList*& a_Polys)
{
    if (a_Polys == nullptr)
        return;
    RemoveUserPolys(*a_Polys);
    delete a_Polys;
    a_Polys = nullptr;
}
