// The standard way-point graph builder.
#include "KovoWayPointSystemBuilder.h"

#include "KovoWayPointSystem.h"

// Both overrides forward to the system's own building, turning the references into the pointers it
// takes.
bool CKovoWayPointSystemBuilder::CreateFromEntities(CKovoWayPointSystem& a_System, IKovoNavigationSubLevel& a_SubLevel)
{
    return a_System.CreateFromEntities(&a_SubLevel);
}

void CKovoWayPointSystemBuilder::CreateLinksAutomatically(CKovoWayPointSystem& a_System,
                                                          IKovoNavigationSubLevel& a_SubLevel,
                                                          float a_ConnectionDistance, float a_WayPointDistance)
{
    // The distances pass through unchanged.
    a_System.CreateLinksAutomatically(&a_SubLevel, a_ConnectionDistance, a_WayPointDistance);
}

CKovoWayPointSystemBuilder& CKovoWayPointSystemBuilder::Instance()
{
    // A function-local static: made on the first call and kept until the program ends.
    static CKovoWayPointSystemBuilder s_Builder;
    return s_Builder;
}
