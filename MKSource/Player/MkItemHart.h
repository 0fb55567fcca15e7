// A heart container: two more points of maximum health, no score.
#pragma once

#include "MkItem.h"

class CMkItemHart : public CMkItem
{
public:
    explicit CMkItemHart(const std::string& a_ItemText);

    static const CEntityName& GetEntityName();
    static CMkItemHart* CreateFromEntity(MkItemEntity* a_Entity);

protected:
    bool OnPickedUp(bool a_FoundSecret) override;
    const CKovoSoundFileName* GetPickUpSound() override;
};
