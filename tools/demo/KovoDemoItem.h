// The demo's pick-up item, placed with a "KovoDemoItem" entity: the
// framework's item showing a named actor definition (its size is the actor
// settings' ActorScale), taken once or coming back after the item settings'
// respawn time. Each pick-up is counted on the
// demo player that took it, for the run's end report; what a pick-up gives
// is the level script's answer to its "PickupCommand".
#pragma once

#include "KovoItem.h"

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>

// The record of a "KovoDemoItem" entity as the entity loader lays it out.
struct KovoDemoItemEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    // The actor definition, a file in the actors folder (required).
    const char* ActorName;
    // Non-zero: the item comes back after it was taken.
    int32_t Respawns;
};
static_assert(offsetof(KovoDemoItemEntity, NaloName) == 16);
static_assert(offsetof(KovoDemoItemEntity, ActorName) == 32);
static_assert(offsetof(KovoDemoItemEntity, Respawns) == 40);

class CKovoDemoItem : public CKovoItem
{
public:
    CKovoDemoItem(const std::string& a_Name, const std::string& a_DefinitionName, bool a_Respawns);
    ~CKovoDemoItem() override;

    static const CEntityName& GetEntityName();
    // Null, with an error, when the entity names no actor or one outside the
    // actors folder.
    static CKovoGO* CreateFromEntity(KovoDemoItemEntity* a_Entity);

    bool OnPickedUp(bool a_FoundSecret) override;
};
