// The level objects (items, any-actors, beams and their particles) in the
// generated rooms of the level effects: their entity classes and factories,
// the actor files and settings they use, a recording explosion maker, a
// player that hears of pick-ups and a level script that counts events.
#pragma once

#include "LevelEffectsTestSupport.h"

#include "IKovoExplosionA.h"
#include "KovoActorDefMgr.h"
#include "KovoAnyActor.h"
#include "KovoEffectBeam.h"
#include "KovoGOFactoryTemplate.h"

#include "ActorWriter/DemoActors.h"
#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace objectstest
{
// Builds the level text once: effectstest::c_Rooms followed by two class lines, one for
// KovoAnyActor and one for EffectBeamEntity, so entities of both can be written into the generated
// level. The beam's EndPoint field has the type Target, which refers to the "Target" class that
// c_Rooms declares.
inline const std::string& Rooms()
{
    // A function-local static is built on the first call only, and every later call returns the
    // same string.
    static const std::string rooms =
        std::string(effectstest::c_Rooms) +
        "class KovoAnyActor Origin:point NaloName:string GroupName:string ActorName:string MotionName:string "
        "MotionSpeed:float Scale:float RotateX:float RotateY:float RotateZ:float Unused1:float Unused2:float "
        "Unused3:float Unused4:float Unused5:float Unused6:float AutoPlace:int Model:model\n"
        "class EffectBeamEntity NaloName:string GroupName:string TriggerSound:string IdleSound:string Origin:point "
        "EndPoint:Target TriggerOnce:int TriggerDelay:float StickToWall:int Enabled:int CommandOnEnter:string "
        "Color:color ColorAlpha:int Width:float Type:int DamagePerSecond:float\n";
    return rooms;
}

// Makes objects for entities of the class named by CKovoAnyActor::GetEntityName(). The loader
// hands over each entity's data as an untyped pointer.
class CAnyActorFactory : public CKovoGOFactory
{
public:
    CAnyActorFactory() : CKovoGOFactory(CKovoAnyActor::GetEntityName()) {}
    CKovoGO* CreateFromEntity(CKovoWayPointSystem*, void* a_Entity) override
    {
        // Casts the entity to KovoAnyActorEntity and passes CKovoAnyActor::Create as the maker.
        // The way-point system argument is ignored.
        return CKovoAnyActor::CreateFromEntity(static_cast<KovoAnyActorEntity*>(a_Entity), &CKovoAnyActor::Create);
    }
};

// Every explosion asked for.
class CRecordingExplosions : public IKovoExplosionA
{
public:
    // The recorder is the installed explosion maker only while it lives, because the destructor
    // installs nullptr whatever was installed in between, so keep one instance at a time.
    CRecordingExplosions() { IKovoExplosionA::Install(this); }
    ~CRecordingExplosions() override { IKovoExplosionA::Install(nullptr); }
    void CreateExplosion(const CKovoExplosionAValues& a_Values, const CNaloRCPointer<CKovoSubLevel>&) override
    {
        // Only the values are kept, so no explosion appears in the sub-level.
        m_Made.push_back(a_Values);
    }
    std::vector<CKovoExplosionAValues> m_Made;
};

// The sub-level's player as the collision queries see it: a box 32 wide
// and 64 high on its position.
class CTouchingPlayer : public gametest::CRecordingGO
{
public:
    explicit CTouchingPlayer(const Vec3d& a_Position) : CRecordingGO("Player#0", a_Position) {}
};

// The parent folders are created first so the stream can open. The temporary stream replaces any
// existing file and closes at the end of the statement.
inline void WriteText(const std::string& a_Path, const std::string& a_Text)
{
    std::filesystem::create_directories(std::filesystem::path(a_Path).parent_path());
    std::ofstream(a_Path) << a_Text;
}

// Box actors: a crate that breaks into pieces and chips, the particles
// (long-lived, so only their rest ends them), a coin, and the trip actors.
inline void WriteActors()
{
    std::filesystem::create_directories("Actors");
    // All six actor files are the same box actor; only the .ini files written below make them
    // behave differently.
    for (const char* name : {"crate", "piece", "chip", "coin", "trip_bomb", "trip_detect"})
        ActorWriter::BuildBoxActor().WriteToPath(std::string("Actors/") + name + ".act");
    // The crate breaks at exactly 10 damage, makes one explosion, and throws two particle types: 5
    // to 10 pieces and 3 to 9 chips.
    WriteText("Actors/crate.ini", "[Actor]\nActorDefName=crate.act\nActorDestroyable=1\nActorMinDamage=10\n"
                                  "ActorMaxDamage=10\nActorNrParticleTypes=2\nActorInitialRotationX=0\n"
                                  "[Explosion]\nExplodeNrExplosions=1\n[Particle]\nParticleMustRotate=0\n"
                                  "[ParticleType1]\nActorDefName=piece.act\nMinNr=5\nMaxNr=10\n"
                                  "[ParticleType2]\nActorDefName=chip.act\nMinNr=3\nMaxNr=9\n");
    // Pieces and chips have a minimum and maximum life of 60 seconds, so within a test only their
    // rest ends them.
    for (const char* name : {"piece", "chip"})
        WriteText(std::string("Actors/") + name + ".ini",
                  std::string("[Actor]\nActorDefName=") + name +
                      ".act\n[Particle]\nParticleMinLifeTimeSeconds=60\nParticleMaxLifeTimeSeconds=60\n");
    WriteText("Actors/coin.ini", "[Actor]\nActorDefName=coin.act\nActorInitialRotationX=0\n");
    // The trip bomb explodes at 40 percent damage and 30 percent size and throws 2 to 4 chips.
    WriteText("Actors/trip_bomb.ini", "[Actor]\nActorDefName=trip_bomb.act\nActorNrParticleTypes=1\n"
                                      "[Explosion]\nExplodeDamagePercentage=40\nExplodeSizePercentage=30\n"
                                      "[ParticleType1]\nActorDefName=chip.act\nMinNr=2\nMaxNr=4\n");
    WriteText("Actors/trip_detect.ini", "[Actor]\nActorDefName=trip_detect.act\n");
    WriteText("Settings/Items.ini", "[General]\nRespawnTime=3\nItemYOffset=18\nFloat=0\n");
    // The beam's picture is a white 16 by 16 bitmap, with a grey "_a" companion bitmap written
    // beside it in the current folder.
    enginetest::WriteBitmap(std::filesystem::current_path(), "beam.bmp", 16, 16, 0xFFFFFF);
    enginetest::WriteBitmap(std::filesystem::current_path(), "beam_a.bmp", 16, 16, 0xC0C0C0);
}

// Meant to be passed as Start's a_Factories. It writes the actor and settings files before adding
// the factories, so they exist when the level loads.
inline void AddFactories(gametest::CRecordingGame& a_Game)
{
    WriteActors();
    a_Game.m_Factories.emplace_back(new CAnyActorFactory());
    a_Game.m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CKovoEffectBeam, KovoEffectBeamEntity>(CKovoEffectBeam::GetEntityName()));
}

// Counts of the script events the level objects fire, by name.
inline std::map<std::string, int>& Events()
{
    // Outlives each test in the process; LoadEventScript clears it.
    static std::map<std::string, int> s_Events;
    return s_Events;
}

// Each instantiation is a separate native function that counts under its own Name and returns an
// empty value. The names below are inline constexpr arrays, so they can serve as template
// arguments.
template <const char* Name>
CNSVnt CountEvent(const CNSArgList&)
{
    ++Events()[Name];
    return CNSVnt();
}

// Each string is used twice: as the event name that a handler is bound to, and as that event's key
// in Events().
inline constexpr char c_Pickup[] = "PickupCommand";
inline constexpr char c_Enter[] = "CommandOnEnter";
inline constexpr char c_Destroyed[] = "AfterDestroyCommand";

// A level script whose handlers of those events count them.
inline void LoadEventScript(effectstest::Start& a_Start, std::vector<uint8_t>& a_Script)
{
    using namespace UnitBuilder;
    // Counts start from zero for each script that is loaded.
    Events().clear();
    a_Start.m_Game.m_ScriptEnv.SetNil(NSHandle{0});
    // The script calls these names; each one maps to the counter of one event.
    a_Start.m_Game.m_ScriptEnv.AddFunction("CountPickup", CountEvent<c_Pickup>);
    a_Start.m_Game.m_ScriptEnv.AddFunction("CountEnter", CountEvent<c_Enter>);
    a_Start.m_Game.m_ScriptEnv.AddFunction("CountDestroyed", CountEvent<c_Destroyed>);
    CUnitBuilder builder;
    CNSClass* object = builder.AddClass("CKovoScriptGameObject");
    const std::pair<const char*, const char*> handlers[] = {
        {c_Pickup, "CountPickup"}, {c_Enter, "CountEnter"}, {c_Destroyed, "CountDestroyed"}};
    // For each pair, a void native with no arguments is declared, and an event handler of that
    // name on the class has a body that calls it.
    for (const auto& [event, native] : handlers)
    {
        CNSNativeFunction* count = builder.AddNativeFunction(native, NST_VOID, {});
        builder.SetBody(builder.AddEventHandler(object, event, NST_VOID), Body(Eval(Call(count))));
    }
    // On failure, ASSERT_TRUE returns from this function, so no unit is opened or set.
    ASSERT_TRUE(builder.Finish());
    // The object bytes are kept in the caller's vector, which outlives this call.
    a_Script = builder.ObjectFile();
    auto unit = std::make_unique<CNSUnit>();
    unit->OpenObjectData(a_Script.data(), a_Script.size(), a_Start.m_Game.m_ScriptEnv);
    // The sub-level receives ownership of the unit through the move.
    a_Start.m_SubLevel->SetNSUnit(std::move(unit));
}

// Pixels that differ between two pictures of one size.
inline int Changed(const std::vector<uint32_t>& a_First, const std::vector<uint32_t>& a_Second)
{
    // Only the positions both pictures share are compared. For example, {1,2,3} against {1,5}
    // gives 1, and an empty picture gives 0.
    int count = 0;
    for (size_t i = 0; i < a_First.size() && i < a_Second.size(); ++i)
        count += a_First[i] != a_Second[i] ? 1 : 0;
    return count;
}

// Like Start::Find, but collects every match in list order and skips objects that are already
// destroyed.
template <class T>
std::vector<T*> AllOf(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    std::vector<T*> found;
    for (CKovoGOListIterator it = a_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
        if (T* object = dynamic_cast<T*>(it.Get()))
            if (!object->IsDestroyed())
                found.push_back(object);
    return found;
}
} // namespace objectstest
