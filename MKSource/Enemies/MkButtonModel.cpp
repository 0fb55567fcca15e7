// The game's button: a target of the hero while a hit may switch it.
#include "MkButtonModel.h"

#include "MKTargetList.h"

#include "KovoSubLevel.h"

#include "EntityName.h"

#include "NaloAssert.h"

CMkButtonModel::CMkButtonModel(const std::string& a_Name, KovoButtonModelEntity* a_ButtonModel)
    : CKovoButtonModel(a_Name), m_Entity(a_ButtonModel)
{
}

CMkButtonModel::~CMkButtonModel()
{
    if (CMkTargetList* targets = CMkTargetList::Instance())
        targets->RemoveButton(this);
}

const CEntityName& CMkButtonModel::GetEntityName()
{
    // The framework's record and layout: the game reads nothing more.
    return CKovoButtonModel::GetEntityName();
}

CKovoGO* CMkButtonModel::CreateFromEntity(KovoButtonModelEntity* a_ButtonModel)
{
    NALO_ASSERT(a_ButtonModel != 0);
    const std::string name =
        a_ButtonModel->NaloName != nullptr && a_ButtonModel->NaloName[0] != '\0' ? a_ButtonModel->NaloName
                                                                                 : "ButtonModel";
    auto* result = new CMkButtonModel(MakeUniqueName(name), a_ButtonModel);
    if (!result->Init(a_ButtonModel))
    {
        result->SetActive(false);
        result->Error("Init() failed");
    }
    result->SetNaloName(a_ButtonModel->NaloName != nullptr ? a_ButtonModel->NaloName : "");
    result->m_Targetable = a_ButtonModel->SwitchOnHit != 0;
    return result;
}

void CMkButtonModel::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoButtonModel::DoOnSubLevelChange(a_Old, a_New);
    CMkTargetList* targets = CMkTargetList::Instance();
    if (!m_Targetable || targets == nullptr)
        return;
    if (a_New.IsNotNull())
        targets->AddButton(this);
    else
        targets->RemoveButton(this);
}

void CMkButtonModel::DoOnHit(float a_Amount)
{
    CKovoButtonModel::DoOnHit(a_Amount);
    // A button with a switch limit is spent for the hero's aim after one hit.
    if (m_Targetable && m_Entity != nullptr && m_Entity->MaxSwitchTimes != -1)
        if (CMkTargetList* targets = CMkTargetList::Instance())
            targets->RemoveButton(this);
}
