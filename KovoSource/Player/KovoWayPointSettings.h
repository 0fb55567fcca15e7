// The settings of section WayPointSystem of the game settings file, and the
// switch TestForObstacles of section CursorActor.
#pragma once

#include "NaloSetting.h"

class CKovoWayPointSettings
{
public:
    // Made on the first call; asserts "! m_Created" when called again after
    // DeleteInstance.
    static CKovoWayPointSettings& Instance();
    static void DeleteInstance();

    // Seconds a way point's player info is kept.
    float GetCacheTime() { return m_CacheTime.GetFloat(); }
    // Half width of the box that must pass along a link.
    float GetDistanceToWalls() { return m_DistanceToWalls.GetFloat(); }
    // Kept in the file; nothing reads it.
    float GetPickRadius() { return m_PickRadius.GetFloat(); }
    float GetMaxConnectionDistance() { return m_MaxConnectionDistance.GetFloat(); }
    float GetMaxDegreesBetweenLinks() { return m_MaxDegreesBetweenLinks.GetFloat(); }
    float GetMaxWayPointDistance() { return m_MaxWayPointDistance.GetFloat(); }
    float GetMinPointToLineDistance() { return m_MinPointToLineDistance.GetFloat(); }
    float GetMaxWayPointHeight() { return m_MaxWayPointHeight.GetFloat(); }

private:
    CKovoWayPointSettings();
    CKovoWayPointSettings(const CKovoWayPointSettings&) = delete;
    CKovoWayPointSettings& operator=(const CKovoWayPointSettings&) = delete;

    static bool m_Created;
    static CKovoWayPointSettings* m_Instance;

    CNaloSetting m_CacheTime;
    CNaloSetting m_DistanceToWalls;
    CNaloSetting m_PickRadius;
    CNaloSetting m_MaxConnectionDistance;
    CNaloSetting m_MaxDegreesBetweenLinks;
    CNaloSetting m_MaxWayPointDistance;
    CNaloSetting m_MinPointToLineDistance;
    CNaloSetting m_MaxWayPointHeight;
};

// Key TestForObstacles of section CursorActor, read on the first call and
// kept for the rest of the run; on for any value but 0.
bool GetTestForObstacles();
