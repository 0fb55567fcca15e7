#include "KovoModelMechanismsLink.h"

#include "KovoButtonModel.h"
#include "KovoDoorModel.h"
#include "KovoElevatorModel.h"
#include "KovoGrobberPathPointEntity.h"
#include "KovoModelController.h"
#include "KovoTriggerModel.h"
#include "KovoWayPointSystem.h"

#include "KovoGOFactoryTemplate.h"
#include "KovoSubLevel.h"

#include "World/World.h"

void CKovoModelMechanismsLink::ConnectDoors(CKovoWayPointSystem* a_WayPoints, CKovoSubLevel& a_SubLevel)
{
    if (a_WayPoints == nullptr)
        return;
    const int count = a_SubLevel.GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS);
    for (int i = 0; i < count; ++i)
    {
        const auto* entity =
            static_cast<const KovoGrobberPathPointEntity*>(a_SubLevel.GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, i));
        if (entity == nullptr || entity->Name == nullptr || entity->Door == nullptr)
            continue;
        CKovoWayPoint* wayPoint = a_WayPoints->FindWayPoint(entity->Name);
        if (wayPoint == nullptr || geWorld_GetModelUserData(entity->Door) == nullptr)
            continue;
        CKovoDoorModel::FromEngineModel(entity->Door)->AddWayPoint(wayPoint);
    }
}

std::vector<CNaloRCPointer<CKovoGOFactory>> CKovoModelMechanismsLink::CreateFactories()
{
    return {
        new CKovoGOFactoryTemplate<CKovoButtonModel, KovoButtonModelEntity>(CKovoButtonModel::GetEntityName()),
        new CKovoGOFactoryTemplate<CKovoDoorModel, KovoDoorModelEntity>(CKovoDoorModel::GetEntityName()),
        new CKovoGOFactoryTemplate<CKovoElevatorModel, KovoElevatorModelEntity>(
            CKovoElevatorModel::GetEntityName()),
        new CKovoGOFactoryTemplate<CKovoModelController, KovoModelControllerEntity>(
            CKovoModelController::GetEntityName()),
        new CKovoGOFactoryTemplate<CKovoTriggerModel, KovoTriggerEntity>(CKovoTriggerModel::GetEntityName()),
    };
}
