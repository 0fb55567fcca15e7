// The enemy's and the target list's side of an enemy's body.
#include "MkEnemyBody.h"

#include "MKEnemy.h"
#include "MKTargetList.h"

// A body whose owner has been cleared freezes only itself.
void MkFreezeEnemyOfBody(CMkEnemy* a_Owner, bool a_Frozen)
{
    if (a_Owner == nullptr)
        return;
    if (a_Frozen)
        a_Owner->Freeze();
    else
        a_Owner->UnFreeze();
}

void MkAskEnemyForBox(CMkEnemy* a_Owner)
{
    if (a_Owner != nullptr)
        a_Owner->SetupCollisionBox();
}

// With no target list, joining and leaving do nothing; a_Join chooses between adding and removing
// the body.
void MkListEnemyBody(CKovoGO* a_Body, bool a_Join)
{
    CMkTargetList* targets = CMkTargetList::Instance();
    if (targets == nullptr)
        return;
    if (a_Join)
        targets->AddActor(a_Body);
    else
        targets->RemoveActor(a_Body);
}
