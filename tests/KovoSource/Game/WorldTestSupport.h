// Worlds for the sub-level's loading tests: the level description with
// World, Sun, PlayerStart, door and probe entities, a probe record and the
// factories of the test game, and writing a level into the levels folder.
#pragma once

#include "KovoGOFactoryTemplate.h"
#include "KovoWorld.h"

#include "GameTestSupport.h"

#include "Engine/Vec3d.h"
#include "Entities/EntitySet.h"

#include <string>
#include <vector>

namespace worldtest
{
// Two rooms joined by a corridor shut by the door model "Gate"; a World
// entity named Main, two suns, four probes whose NaloNames repeat "door"
// in three spellings, and the player start.
extern const char* const c_Level;
// The same world with three World entities.
extern const char* const c_ThreeWorlds;
// The same world with classes World, Sun and Probe of another shape.
extern const char* const c_TwistedClasses;

struct KovoProbeEntity
{
    Vec3d Origin;
    const char* NaloName;
};
const CEntityName& GetProbeEntityName();
const CEntityName& GetDoorEntityName();

// A probe object (a recording game object with the probe's NaloName at its
// origin); the order of creation goes to g_Created.
struct CProbe
{
    static CKovoGO* CreateFromEntity(KovoProbeEntity* a_Entity);
};
// One object per door entity; its records are not read.
struct CDoor
{
    static CKovoGO* CreateFromEntity(void* a_Entity);
};
inline std::vector<std::string> g_Created;

// Every command that reaches a command probe, as "NaloName.command(args)"
// (the object's name when it has no NaloName).
inline std::vector<std::string> g_Commands;
// A recording object that writes the commands it gets to g_Commands; made
// from a probe entity with its NaloName.
class CCommandProbe : public gametest::CRecordingGO
{
public:
    using CRecordingGO::CRecordingGO;
    static CKovoGO* CreateFromEntity(KovoProbeEntity* a_Entity);

protected:
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
};

// The test game's factories in the game's order: DoorModel, Probe, World.
void InstallFactories(gametest::CRecordingGame& a_Game);

// Compiles the description into .\Levels\<a_Name> (a_Name with ".bsp").
void WriteLevel(const std::string& a_Name, const std::string& a_Description);
} // namespace worldtest
