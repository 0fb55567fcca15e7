// A medikit in three sizes: the size's score of section "MediKit" and its
// health of section "Medikit"; taken at full health as well.
#pragma once

#include "MkItem.h"

class CMkItemHealth : public CMkItem
{
public:
    // a_Size 0..2.
    CMkItemHealth(int32_t a_Size, const std::string& a_ItemText);

    static const CEntityName& GetEntityName();
    static CMkItemHealth* CreateFromEntity(MkSizedItemEntity* a_Entity);

    int32_t GetItemSize() const { return m_ItemSize; }

protected:
    bool OnPickedUp(bool a_FoundSecret) override;
    const CKovoSoundFileName* GetPickUpSound() override;

private:
    int32_t m_ItemSize;
};
