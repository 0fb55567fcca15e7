// Looking up the model bound to an engine world model.
#include "IKovoModel.h"

#include "KovoGameObject.h"

#include "NaloAssert.h"

#include "World/World.h"

CKovoGO* IKovoModel::GameObjectOf(World_Model* a_Model)
{
    NALO_ASSERT(a_Model != 0);
    return static_cast<CKovoGO*>(geWorld_GetModelUserData(a_Model));
}

IKovoModel* IKovoModel::FromEngineModel(World_Model* a_Model)
{
    return dynamic_cast<IKovoModel*>(GameObjectOf(a_Model));
}
