// Way-point cache files are outside data: any bytes must be read into a
// sound graph or refused with an empty system, without a failed check; a
// graph that is read must answer path queries.
#include "IKovoNavigationSubLevel.h"
#include "KovoGrobberPathPointEntity.h"
#include "KovoWayPointSystem.h"

#include "NaloAssert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// One way-point entity at the origin without name, partition or
// neighbours: its checksum is 0, so a header can match it.
class CFuzzSubLevel : public IKovoNavigationSubLevel
{
public:
    CFuzzSubLevel()
    {
        std::memset(&m_Entity, 0, sizeof m_Entity);
        m_Entity.Name = m_Name;
    }
    // The reader only hands the world on to the way points it makes.
    geWorld* FindEngineWorld() const override { return reinterpret_cast<geWorld*>(const_cast<int*>(&m_WorldStandIn)); }
    int GetEntityCount(const char* a_ClassName) override
    {
        return std::strcmp(a_ClassName, KOVO_GROBBER_PATH_POINT_CLASS) == 0 ? 1 : 0;
    }
    void* GetEntity(const char* a_ClassName, int a_Index) override
    {
        if (std::strcmp(a_ClassName, KOVO_GROBBER_PATH_POINT_CLASS) != 0 || a_Index != 0)
            std::abort();
        return &m_Entity;
    }
    const std::string& GetWorldFilePath() const override { return m_Path; }
    bool HasPlayer() override { return false; }
    Vec3d GetPlayerPosition() override { return {0, 0, 0}; }
    Vec3d AddPlayerEyeHeight(const Vec3d& a_Position) override { return a_Position; }

private:
    std::string m_Path = "fuzz.bsp";
    char m_Name[1] = {0};
    KovoGrobberPathPointEntity m_Entity;
    int m_WorldStandIn = 0;
};

void AbortOnCheck(const char*, const char*, int, const std::string&) { std::abort(); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    SetNaloAssertHandler(AbortOnCheck);
    static CFuzzSubLevel s_SubLevel;
    CKovoWayPointSystem system;
    if (!system.ReadCacheBytes(&s_SubLevel, a_Data, a_Size))
    {
        if (system.GetNrWayPoints() != 0)
            std::abort();
        return 0;
    }
    if (system.GetNrWayPoints() == 0)
        return 0;
    CKovoWayPoint* start = system.GetWayPoint(CKovoWayPointId(0));
    start->AddCursors(1);
    for (int i = 1; i < system.GetNrWayPoints(); ++i)
    {
        CKovoWayPointId next;
        if (system.FindPath(start, system.GetWayPoint(CKovoWayPointId(i)), next) && !start->IsLinkedTo(next))
            std::abort();
    }
    start->AddCursors(-1);
    return 0;
}
