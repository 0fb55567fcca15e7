/*
 * Builds the game's factories for the mechanism entity classes. Each factory ties an entity name
 * to the object type and the record type it creates objects from. The returned reference-counted
 * pointers take ownership of the new factories.
 */
#include "KovoModelMechanismsLink.h"

#include "KovoButtonModel.h"
#include "KovoDoorModel.h"
#include "KovoElevatorModel.h"
#include "KovoModelController.h"
#include "KovoTriggerModel.h"

#include "KovoGOFactoryTemplate.h"

// The returned vector has one factory per class, in the order listed.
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
