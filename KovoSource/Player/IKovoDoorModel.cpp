// Looking up the door bound to an engine world model.
#include "IKovoDoorModel.h"

#include "KovoGameObject.h"

#include "NaloAssert.h"

#include "World/World.h"

IKovoDoorModel* IKovoDoorModel::FromEngineModel(World_Model* a_Model)
{
    NALO_ASSERT(a_Model != 0);
    // The world model's user data is its game object, as an engine actor's is.
    return dynamic_cast<IKovoDoorModel*>(static_cast<CKovoGO*>(geWorld_GetModelUserData(a_Model)));
}
