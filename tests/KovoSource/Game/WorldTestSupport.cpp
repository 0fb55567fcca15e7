/*
 * Builds the level files and object factories that the world tests load. Three level descriptions
 * share one set of rooms, class declarations and entity records: c_Level adds one World record,
 * c_ThreeWorlds adds three, and c_TwistedClasses uses its own class shapes. WriteLevel compiles a
 * description into Levels/, and InstallFactories registers the door, probe and world factories on
 * the recording game. The probe and door factories append to g_Created and CCommandProbe appends
 * to g_Commands, so the tests can check what was made and in what order.
 */
#include "WorldTestSupport.h"

#include "LevelWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace worldtest
{
// Two rooms joined along x by a corridor, with a door named Gate inside the corridor and a start
// point in the first room.
#define WORLD_TEST_ROOMS                                                                                        \
    "room 0 0 0 256 128 256\n"                                                                                  \
    "corridor 256 0 0 384 128 128\n"                                                                            \
    "room 384 0 0 640 128 256\n"                                                                                \
    "door Gate 312 0 0 328 128 128  0 120 0  1\n"                                                               \
    "start 64 40 128 0\n"

// Entity records are read by the field order given here. The Sun records' Index=77 does not
// survive loading: the tests expect the two suns numbered 0 and 1 in set order.
#define WORLD_TEST_CLASSES                                                                                      \
    "class World Origin:point Name:string Text:string\n"                                                        \
    "class Sun Origin:point Unused12:int Color:color Brightness:int RangeKind:int Range:float InnerRange:float " \
    "Unused48:int Index:int\n"                                                                                  \
    "class Probe Origin:point NaloName:string\n"

// door, Door and DOOR differ only in case, and the NaloName check counts them as one name, which
// gives the single warning the tests expect. Lamp is unique.
#define WORLD_TEST_ENTITIES                                                                                     \
    "entity Sun Origin=\"100 100 100\" Color=\"255 255 255\" Brightness=1 Index=77\n"                           \
    "entity Sun Origin=\"500 100 100\" Color=\"255 0 0\" Brightness=1 Index=77\n"                               \
    "entity Probe Origin=\"10 10 10\" NaloName=door\n"                                                          \
    "entity Probe Origin=\"20 10 10\" NaloName=Door\n"                                                          \
    "entity Probe Origin=\"30 10 10\" NaloName=DOOR\n"                                                          \
    "entity Probe Origin=\"40 10 10\" NaloName=Lamp\n"

const char* const c_Level = WORLD_TEST_ROOMS WORLD_TEST_CLASSES WORLD_TEST_ENTITIES
    "entity World Origin=\"128 64 128\" Name=Main Text=hello\n";

// The third World has no Name, so its object has no NaloName and its OnInitCommand event is
// dropped.
const char* const c_ThreeWorlds = WORLD_TEST_ROOMS WORLD_TEST_CLASSES WORLD_TEST_ENTITIES
    "entity World Origin=\"1 2 3\" Name=First\n"
    "entity World Origin=\"4 5 6\" Name=Second\n"
    "entity World Origin=\"7 8 9\"\n";

// These classes have fewer fields or a different field order than the layouts the game reads, so
// Sun, World and Probe are reported and skipped. Only DoorModel, whose records are never read,
// still yields an object.
const char* const c_TwistedClasses = WORLD_TEST_ROOMS
    "class World Name:string Origin:point\n"
    "class Sun Origin:point Color:color\n"
    "class Probe NaloName:string\n"
    "entity World Name=Main Origin=\"1 2 3\"\n"
    "entity Sun Origin=\"100 100 100\" Color=\"255 255 255\"\n"
    "entity Probe NaloName=door\n";

namespace
{
// Must follow the Probe class declaration above (Origin, then NaloName), or the records are
// reported as another shape.
const geEntity_FieldLayout c_ProbeFields[] = {
    GE_ENTITY_FIELD(KovoProbeEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoProbeEntity, NaloName, ENTITY_KIND_STRING),
};
const CEntityLayout c_ProbeLayout = {c_ProbeFields, static_cast<int32_t>(std::size(c_ProbeFields)),
                                     sizeof(KovoProbeEntity)};
const CEntityName c_ProbeEntityName("Probe", &c_ProbeLayout);
// No layout is given, and CDoor ignores the record pointer.
const CEntityName c_DoorEntityName("DoorModel");

class CDoorFactory : public CKovoGOFactory
{
public:
    CDoorFactory() : CKovoGOFactory(c_DoorEntityName) {}
    CKovoGO* CreateFromEntity(CKovoWayPointSystem*, void* a_Entity) override { return CDoor::CreateFromEntity(a_Entity); }
};
} // namespace

const CEntityName& GetProbeEntityName()
{
    return c_ProbeEntityName;
}

const CEntityName& GetDoorEntityName()
{
    return c_DoorEntityName;
}

CKovoGO* CProbe::CreateFromEntity(KovoProbeEntity* a_Entity)
{
    auto* probe = new gametest::CRecordingGO(CKovoGO::MakeObjectName(nullptr, "Probe"), a_Entity->Origin);
    // A record without a NaloName gives a null pointer, which is stored as an empty name.
    probe->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    g_Created.push_back("Probe " + probe->GetNaloName());
    return probe;
}

CKovoGO* CCommandProbe::CreateFromEntity(KovoProbeEntity* a_Entity)
{
    auto* probe = new CCommandProbe(CKovoGO::MakeObjectName(nullptr, "Probe"), a_Entity->Origin);
    probe->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    return probe;
}

bool CCommandProbe::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // Falls back to the object name when there is no NaloName. For example, Lamp given Open with
    // two arguments records "Lamp.Open(a, b)", where a and b are each argument's listing form.
    std::string text = (GetNaloName().empty() ? GetName() : GetNaloName()) + "." + a_Command + "(";
    for (size_t i = 0; i < a_Arguments.size(); ++i)
        text += (i != 0 ? ", " : "") + a_Arguments[i].FormatForListing();
    g_Commands.push_back(text + ")");
    return CRecordingGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

CKovoGO* CDoor::CreateFromEntity(void*)
{
    g_Created.push_back("Door");
    return new gametest::CRecordingGO(CKovoGO::MakeObjectName(nullptr, "Door"));
}

// Objects are created factory by factory: every DoorModel record first, then every Probe record,
// then every World record. Clearing g_Created lets each test start counting from zero.
void InstallFactories(gametest::CRecordingGame& a_Game)
{
    g_Created.clear();
    a_Game.m_Factories.clear();
    a_Game.m_Factories.emplace_back(new CDoorFactory());
    a_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplate<CProbe, KovoProbeEntity>(c_ProbeEntityName));
    a_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplate<CKovoWorld, KovoWorldEntity>(CKovoWorld::GetEntityName()));
}

void WriteLevel(const std::string& a_Name, const std::string& a_Description)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // A failed ASSERT only returns from WriteLevel, so the calling test keeps running.
    ASSERT_TRUE(LevelWriter::CompileLevel(a_Description, ".", bytes, error)) << error;
    std::filesystem::create_directories("Levels");
    ASSERT_TRUE(LevelWriter::WriteFileBytes("Levels/" + a_Name, bytes, error)) << error;
}
} // namespace worldtest
