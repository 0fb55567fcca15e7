// An extra life with the score of section "Life".
#pragma once

#include "MkItem.h"

class CMkItemLife : public CMkItem
{
public:
    explicit CMkItemLife(const std::string& a_ItemText);

    static const CEntityName& GetEntityName();
    static CMkItemLife* CreateFromEntity(MkItemEntity* a_Entity);

protected:
    bool OnPickedUp(bool a_FoundSecret) override;
    const CKovoSoundFileName* GetPickUpSound() override;
};
