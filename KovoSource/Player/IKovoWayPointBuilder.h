// Builds a way-point system from the level's way-point entities when no
// valid cache file exists: one way point per entity with the links the
// entities name, then the automatic links.
#pragma once

class CKovoWayPointSystem;
class IKovoNavigationSubLevel;

class IKovoWayPointBuilder
{
public:
    virtual ~IKovoWayPointBuilder() = default;

    // On an empty system; false when there is nothing to build from.
    virtual bool CreateFromEntities(CKovoWayPointSystem& a_System, IKovoNavigationSubLevel& a_SubLevel) = 0;
    // Ends with the system's AssignSubSystemIds.
    virtual void CreateLinksAutomatically(CKovoWayPointSystem& a_System, IKovoNavigationSubLevel& a_SubLevel,
                                          float a_ConnectionDistance, float a_WayPointDistance) = 0;
};
