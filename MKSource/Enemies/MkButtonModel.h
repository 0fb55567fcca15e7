// The game's switch of "ButtonModel" entities: the framework's button that,
// when a hit may switch it, is a target of the hero while it is in a
// sub-level. A button with a switch limit leaves the list after its first
// hit: the level designers give a limit to one-off switches, and the hero
// should not keep aiming at one that is spent.
#pragma once

#include "KovoButtonModel.h"

class CMkButtonModel : public CKovoButtonModel
{
public:
    CMkButtonModel(const std::string& a_Name, KovoButtonModelEntity* a_ButtonModel);
    ~CMkButtonModel() override;

    static const CEntityName& GetEntityName();
    // Asserts "a_ButtonModel != 0". A button whose set-up fails is reported
    // ("Init() failed"), made inactive and kept.
    static CKovoGO* CreateFromEntity(KovoButtonModelEntity* a_ButtonModel);

    bool IsTargetable() const { return m_Targetable; }

protected:
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    void DoOnHit(float a_Amount) override;

private:
    KovoButtonModelEntity* m_Entity;
    bool m_Targetable = false;
};
