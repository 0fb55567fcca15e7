// Entity classes and entities of a level come from its world file: whatever
// classes and records a level brings, loading its objects (World entities,
// suns, probes read through record structs) and leaving must neither crash
// nor read records of another shape. The input is class and entity lines
// added to a fixed room, compiled by the level writer.
#include "KovoGOFactoryTemplate.h"
#include "KovoGameLink.h"
#include "KovoSubLevel.h"
#include "KovoWorld.h"

#include "FuzzQuietLinks.h"

#include "NaloFileSystem.h"

#include "Engine/Vec3d.h"
#include "Entities/EntitySet.h"
#include "LevelWriter.h"
#include "NSLinkTable.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

namespace
{
struct KovoProbeEntity
{
    Vec3d Origin;
    const char* NaloName;
};
const geEntity_FieldLayout c_ProbeFields[] = {
    GE_ENTITY_FIELD(KovoProbeEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoProbeEntity, NaloName, ENTITY_KIND_STRING),
};
const CEntityLayout c_ProbeLayout = {c_ProbeFields, static_cast<int32_t>(std::size(c_ProbeFields)),
                                     sizeof(KovoProbeEntity)};
const CEntityName c_ProbeName("Probe", &c_ProbeLayout);

class CProbe : public CKovoGO
{
public:
    using CKovoGO::CKovoGO;
    static CKovoGO* CreateFromEntity(KovoProbeEntity* a_Entity)
    {
        auto* probe = new CProbe(CKovoGO::MakeObjectName(nullptr, "Probe"));
        probe->m_Position = a_Entity->Origin;
        probe->SetNaloName(CKovoGO::MakeValidNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : ""));
        return probe;
    }
    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override
    {
        m_Position = a_Position;
        return true;
    }
    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
};

class CFuzzGame : public CKovoGameLink
{
public:
    CNSLinkTable& GetScriptEnv() override { return *m_ScriptEnv; }
    int GetFactoryCount() override { return 2; }
    CKovoGOFactory* GetFactory(int a_Index) override { return a_Index == 0 ? m_Probe.Get() : m_World.Get(); }
    // Each load binds its objects into a fresh environment.
    void DeclareScriptBindings() override { m_ScriptEnv = std::make_unique<CNSLinkTable>(); }
    std::unique_ptr<CNSLinkTable> m_ScriptEnv = std::make_unique<CNSLinkTable>();
    CNaloRCPointer<CKovoGOFactory> m_Probe{new CKovoGOFactoryTemplate<CProbe, KovoProbeEntity>(c_ProbeName)};
    CNaloRCPointer<CKovoGOFactory> m_World{
        new CKovoGOFactoryTemplate<CKovoWorld, KovoWorldEntity>(CKovoWorld::GetEntityName())};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static CFuzzGame s_Game;
    static const bool s_Ready = [] {
        EnterQuietFuzzFolder("world", "Levels");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CKovoGameLink::Install(&s_Game);
        return true;
    }();
    (void)s_Ready;

    const std::string description =
        "room 0 0 0 256 128 256\n" + std::string(reinterpret_cast<const char*>(a_Data), a_Size) + "\n";
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LevelWriter::CompileLevel(description, ".", bytes, error) ||
        !LevelWriter::WriteFileBytes("Levels/Fuzz.bsp", bytes, error))
        return 0;
    CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("Fuzz", "Fuzz.bsp"));
    if (subLevel->CreateWorldFromFile())
    {
        subLevel->CreateObjectsFromEntities();
        CKovoWorld::InitWorldEntities(subLevel);
    }
    subLevel->Exit();
    return 0;
}
