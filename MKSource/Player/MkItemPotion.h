// A magic potion with the score of section "Potion".
#pragma once

#include "MkItem.h"

class CMkItemPotion : public CMkItem
{
public:
    explicit CMkItemPotion(const std::string& a_ItemText);

    static const CEntityName& GetEntityName();
    static CMkItemPotion* CreateFromEntity(MkItemEntity* a_Entity);

protected:
    bool OnPickedUp(bool a_FoundSecret) override;
    const CKovoSoundFileName* GetPickUpSound() override;
};
