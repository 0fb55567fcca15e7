// The actor level designers place with a "KovoAnyActor" entity: a crate, a
// barrel, a statue. It shows an actor definition with its position, scale,
// rotation and an optional looping motion, can stick itself to the nearest
// wall, floor or ceiling when it enters a sub-level, can ride a world model,
// falls with the particle physics when a script drops it, and, when its
// settings make it destroyable and give it particle types, bursts into
// actor particles and a row of explosions when it dies.
#pragma once

#include "KovoActorParticle.h"

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct World_Model;

// The record of a "KovoAnyActor" entity as the entity loader lays it out.
struct KovoAnyActorEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    // The actor definition (required).
    const char* ActorName;
    // Empty or "<null>" for none.
    const char* MotionName;
    float MotionSpeed;
    // 0 or less keeps the settings' scale.
    float Scale;
    // Degrees.
    float RotateX;
    float RotateY;
    float RotateZ;
    // Fields the framework does not read.
    float Unused[6];
    // 0 none, 1 wall, 2 floor or ceiling.
    int32_t AutoPlace;
    World_Model* Model;
};
static_assert(offsetof(KovoAnyActorEntity, NaloName) == 16);
static_assert(offsetof(KovoAnyActorEntity, MotionSpeed) == 48);
static_assert(offsetof(KovoAnyActorEntity, AutoPlace) == 92);
static_assert(offsetof(KovoAnyActorEntity, Model) == 96);

class CKovoAnyActor : public CKovoActorParticle
{
public:
    enum AutoPlaceKind : int32_t
    {
        None = 0,
        Wall = 1,
        FloorOrCeiling = 2,
    };
    using CreateFunc = CKovoAnyActor* (*)(const std::string& a_Name, const std::string& a_DefinitionName,
                                          KovoAnyActorEntity* a_Entity);

    // Asserts "a_Entity != 0".
    CKovoAnyActor(const std::string& a_Name, const std::string& a_DefinitionName, KovoAnyActorEntity* a_Entity);
    ~CKovoAnyActor() override;

    static const CEntityName& GetEntityName();
    // The game layer's factory calls this with the create function of its
    // class (asserts "a_Func != 0"); null when the entity names no actor.
    static CKovoAnyActor* CreateFromEntity(KovoAnyActorEntity* a_Entity, CreateFunc a_Func);
    // The plain framework class, for CreateFromEntity.
    static CKovoAnyActor* Create(const std::string& a_Name, const std::string& a_DefinitionName,
                                 KovoAnyActorEntity* a_Entity);

    // The death callback of destroyable any-actors: particles and explosions.
    static void Explode(CKovoActor* a_Actor);
    // How many particles of a type are thrown at an effects level.
    static int DrawParticleCount(int a_MinNr, int a_MaxNr, int a_EffectsLevel);
    // Moves onto the nearest wall, or floor or ceiling, as auto place says.
    void DoAutoPlace(CNaloRCPointer<CKovoSubLevel> a_SubLevel);

    bool IsFindableByName() override { return true; }
    void RotateBySpeed(int a_Elapsed) override { CKovoActor::RotateBySpeed(a_Elapsed); }
    // Whether the actor is a secret to be counted; the game's class answers.
    virtual void GetIsSecret(bool& a_IsSecret) { a_IsSecret = false; }
    // Run when the actor dies.
    virtual void DoOnExplode() {}

    int32_t GetAutoPlace() const { return m_AutoPlace; }
    const KovoAnyActorEntity* GetEntity() const { return m_Entity; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    void DoOnWorldCreated() override;
    void DoOnDie() override;

private:
    KovoAnyActorEntity* m_Entity;
    int32_t m_AutoPlace;
};
