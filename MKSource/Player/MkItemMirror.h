// A mirror part with the score of section "Mirror".
#pragma once

#include "MkItem.h"

class CMkItemMirror : public CMkItem
{
public:
    explicit CMkItemMirror(const std::string& a_ItemText);

    static const CEntityName& GetEntityName();
    static CMkItemMirror* CreateFromEntity(MkItemEntity* a_Entity);

protected:
    bool OnPickedUp(bool a_FoundSecret) override;
    const CKovoSoundFileName* GetPickUpSound() override;
};
