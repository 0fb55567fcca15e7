// The way-point settings singleton.
#include "KovoWayPointSettings.h"

#include "NaloAssert.h"

namespace
{
// The section that every way-point setting below is read from.
const char* const c_Section = "WayPointSystem";
}

bool CKovoWayPointSettings::m_Created = false;
CKovoWayPointSettings* CKovoWayPointSettings::m_Instance = nullptr;

// Each setting names its key, this section, a default and the game settings file.
CKovoWayPointSettings::CKovoWayPointSettings()
    : m_CacheTime("CacheTime", c_Section, 0.5f, GetGameIniFileName()),
      m_DistanceToWalls("DistanceToWalls", c_Section, 15.0f, GetGameIniFileName()),
      m_PickRadius("PickRadius", c_Section, 300.0f, GetGameIniFileName()),
      m_MaxConnectionDistance("MaxConnectionDistance", c_Section, 300.0f, GetGameIniFileName()),
      m_MaxDegreesBetweenLinks("MaxDegreesBetweenLinks", c_Section, 30.0f, GetGameIniFileName()),
      m_MaxWayPointDistance("MaxWayPointDistance", c_Section, 100.0f, GetGameIniFileName()),
      m_MinPointToLineDistance("MinPointToLineDistance", c_Section, 30.0f, GetGameIniFileName()),
      m_MaxWayPointHeight("MaxWayPointHeight", c_Section, 50.0f, GetGameIniFileName())
{
}

CKovoWayPointSettings& CKovoWayPointSettings::Instance()
{
    // Created lazily on first use.
    if (m_Instance == nullptr)
    {
        // m_Created stays true after DeleteInstance, so a second creation in one run trips this
        // check.
        NALO_ASSERT(! m_Created);
        m_Instance = new CKovoWayPointSettings();
        NALO_ASSERT(m_Instance);
        m_Created = true;
    }
    return *m_Instance;
}

void CKovoWayPointSettings::DeleteInstance()
{
    // Leaves m_Created set, so the next Instance call asserts.
    delete m_Instance;
    m_Instance = nullptr;
}

bool GetTestForObstacles()
{
    // The lambda runs once, on the first call; later changes to the file are not seen.
    static const bool on = [] {
        CNaloSetting setting("TestForObstacles", "CursorActor", 0, GetGameIniFileName());
        return setting.GetInt() != 0;
    }();
    return on;
}
