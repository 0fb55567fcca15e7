// What the way-point graph asks of a door (CKovoDoorModel implements it):
// to take a way point whose designed links it cuts while it stands closed
// and restores while it stands open.
#pragma once

class CKovoWayPoint;
struct World_Model;

class IKovoDoorModel
{
public:
    virtual ~IKovoDoorModel() = default;
    // The door follows the way point's references from now on.
    virtual void AddWayPoint(CKovoWayPoint* a_WayPoint) = 0;

    // The door bound to an engine world model, or null when none is bound
    // or its object is no door. Asserts "a_Model != 0".
    static IKovoDoorModel* FromEngineModel(World_Model* a_Model);
};
