// A money bag in three sizes: one bag and the size's score of section "Coin".
#pragma once

#include "MkItem.h"

class CMkItemCoin : public CMkItem
{
public:
    // a_Size 0..2.
    CMkItemCoin(int32_t a_Size, const std::string& a_ItemText);

    static const CEntityName& GetEntityName();
    static CMkItemCoin* CreateFromEntity(MkSizedItemEntity* a_Entity);

    int32_t GetItemSize() const { return m_ItemSize; }

protected:
    bool OnPickedUp(bool a_FoundSecret) override;
    const CKovoSoundFileName* GetPickUpSound() override;

private:
    int32_t m_ItemSize;
};
