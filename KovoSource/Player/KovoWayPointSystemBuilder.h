// The way-point graph builder the sub-levels use when no valid cache file
// exists: the way-point system's own building from the level's entities.
#pragma once

#include "IKovoWayPointBuilder.h"

class CKovoWayPointSystemBuilder : public IKovoWayPointBuilder
{
public:
    bool CreateFromEntities(CKovoWayPointSystem& a_System, IKovoNavigationSubLevel& a_SubLevel) override;
    void CreateLinksAutomatically(CKovoWayPointSystem& a_System, IKovoNavigationSubLevel& a_SubLevel,
                                  float a_ConnectionDistance, float a_WayPointDistance) override;

    // One for the whole run.
    static CKovoWayPointSystemBuilder& Instance();
};
