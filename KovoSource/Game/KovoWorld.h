// The game object of a level's "World" entity: an addressable object with the
// entity's name for the level script, standing at the entity's origin, whose
// "OnInitCommand" event runs the script's start-up code once the sub-level's
// objects exist.
#pragma once

#include "KovoGameObject.h"

#include "EntityName.h"
#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

class CKovoSubLevel;

// The "World" record as the game reads it (checked against the world's class).
struct KovoWorldEntity
{
    Vec3d Origin;
    const char* Name;
    const char* Text;
};

class CKovoWorld : public CKovoGO
{
public:
    explicit CKovoWorld(const std::string& a_Name);
    ~CKovoWorld() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoWorldEntity* a_Entity);
    // Reports every World object after the first, then fires "OnInitCommand"
    // on each of them in list order.
    static void InitWorldEntities(CNaloRCPointer<CKovoSubLevel> a_SubLevel);

    bool GetHasText() const { return m_HasText; }
    const KovoWorldEntity* GetEntity() const { return m_Entity; }

    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;

private:
    bool m_HasText = false;
    KovoWorldEntity* m_Entity = nullptr;
};
