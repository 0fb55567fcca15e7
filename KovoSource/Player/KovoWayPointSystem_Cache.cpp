// Filling the way-point system while the sub-level loads: from the cache
// file beside the world file when it is valid and matches the level's
// way-point entities, else by building from the entities and writing the
// cache anew. The file is outside data: every length, id and link it holds
// is checked before a way point is made from it.
#include "KovoWayPointSystem.h"

#include "IKovoNavigationSubLevel.h"
#include "IKovoWayPointBuilder.h"
#include "KovoGrobberPathPointEntity.h"
#include "KovoWayPointCacheFile.h"
#include "KovoWayPointCheckSumCalculator.h"
#include "KovoWayPointSettings.h"

#include "KovoLevelFiles.h"

#include "FindSunResult.h"
#include "KovoDebugSwitches.h"
#include "NaloAssert.h"
#include "NaloPath.h"
#include "NaloTrace.h"

#include <algorithm>
#include <cstdio>

namespace
{
bool DebugWayPoint() { return GET_GLOBAL_SETTING_DebugWayPoint().GetInt() != 0; }

using CacheFile = CKovoWayPointCacheFile;

// Ids in a record must lie in the file: -1 or a way point of it.
bool IsIdInFile(int32_t a_Id, int32_t a_NrRecords) { return a_Id >= -1 && a_Id < a_NrRecords; }

bool IsRecordSound(const CacheFile::Record& a_Record, int32_t a_Index, int32_t a_NrRecords)
{
    // The id is the list position everywhere else, so a record must sit at its own id.
    if (a_Record.m_Id != a_Index)
        return false;
    for (int slot = 0; slot < CacheFile::NR_LINKS; ++slot)
    {
        const int32_t link = a_Record.m_Links[slot];
        if (!IsIdInFile(link, a_NrRecords) || link == a_Index)
            return false;
        // A way point is linked to another at most once.
        for (int other = 0; other < slot; ++other)
            if (link != -1 && a_Record.m_Links[other] == link)
                return false;
    }
    for (int32_t reference : a_Record.m_References)
        if (!IsIdInFile(reference, a_NrRecords) || reference == a_Index)
            return false;
    return true;
}
} // namespace

void CKovoWayPointSystem::Initialize(IKovoNavigationSubLevel* a_SubLevel)
{
    NALO_ASSERT(a_SubLevel != 0);
    const int nrEntities = a_SubLevel->GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS);
    if (nrEntities > 0)
        Build(a_SubLevel);
    if (DebugWayPoint())
        NaloTrace("Created %d waypoints from %d entities", GetNrWayPoints(), nrEntities);
}

void CKovoWayPointSystem::Build(IKovoNavigationSubLevel* a_SubLevel)
{
    NALO_ASSERT(a_SubLevel!=0);
    if (ReadCache(a_SubLevel))
        return;
    const bool result = m_Builder != nullptr && m_Builder->CreateFromEntities(*this, *a_SubLevel);
    NALO_ASSERT(result);
    CKovoWayPointSettings& settings = CKovoWayPointSettings::Instance();
    m_Builder->CreateLinksAutomatically(*this, *a_SubLevel, settings.GetMaxConnectionDistance(),
                                        settings.GetMaxWayPointDistance());
    WriteCache(a_SubLevel);
}

std::string CKovoWayPointSystem::GetCacheFileName(IKovoNavigationSubLevel* a_SubLevel) const
{
    NALO_ASSERT(a_SubLevel != 0);
    return KovoLevelOwnFilePath(a_SubLevel->GetWorldFilePath(), ".WPS");
}

int32_t CKovoWayPointSystem::ComputeCheckSum(IKovoNavigationSubLevel* a_SubLevel) const
{
    NALO_ASSERT(a_SubLevel != 0);
    CKovoWayPointCheckSumCalculator calculator;
    const int count = a_SubLevel->GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS);
    for (int i = 0; i < count; ++i)
        calculator.AddEntity(
            static_cast<const KovoGrobberPathPointEntity*>(a_SubLevel->GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, i)),
            true);
    const int32_t checkSum = calculator.GetCheckSum();
    if (DebugWayPoint())
        NaloTrace("WPS checksum %d", checkSum);
    return checkSum;
}

bool CKovoWayPointSystem::RejectCache(const char* a_Reason)
{
    DeleteWayPoints();
    if (DebugWayPoint())
        NaloTraceString(a_Reason);
    return false;
}

bool CKovoWayPointSystem::ReadCache(IKovoNavigationSubLevel* a_SubLevel)
{
    NALO_ASSERT(a_SubLevel != 0);
    FILE* file = std::fopen(NaloFullPath(GetCacheFileName(a_SubLevel)).c_str(), "rb");
    if (file == nullptr)
        return false;
    // The whole file at once, but never more than a cache can sensibly hold.
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        if (bytes.size() + got > MAX_CACHE_FILE_SIZE)
        {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(file);
    if (tooLarge)
        return RejectCache("Invalid WPS File");
    return ReadCacheBytes(a_SubLevel, bytes.data(), bytes.size());
}

bool CKovoWayPointSystem::ReadCacheBytes(IKovoNavigationSubLevel* a_SubLevel, const uint8_t* a_Data, size_t a_Size)
{
    NALO_ASSERT(a_SubLevel != 0);
    NALO_ASSERT(GetNrWayPoints() == 0);
    CacheFile::Header header;
    if (!CacheFile::DecodeHeader(a_Data, a_Size, header))
        return RejectCache("Invalid WPS File");
    if (header.m_NrEntities != a_SubLevel->GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS))
        return RejectCache("WPS out of date: nr of waypoints changed.");
    const int32_t checkSum = ComputeCheckSum(a_SubLevel);
    if (checkSum != header.m_CheckSum)
    {
        if (DebugWayPoint())
            NaloTrace("WPS out of date: checksum fails (%d <> %d).", header.m_CheckSum, checkSum);
        return false;
    }
    // No writer makes a negative count: the file is damaged, not empty.
    if (header.m_NrRecords < 0)
        return RejectCache("Invalid WPS File");
    if (header.m_NrRecords >= 1)
    {
        // Every record must be in the file before any is used; 64-bit sizes
        // cannot overflow for 32-bit counts.
        const uint64_t needed =
            CacheFile::HEADER_SIZE + static_cast<uint64_t>(header.m_NrRecords) * CacheFile::RECORD_SIZE;
        if (needed > a_Size)
            return RejectCache("Invalid WPS File");
        geWorld* world = a_SubLevel->GetEngineWorld();
        const int nrSuns = a_SubLevel->GetEntityCount(KOVO_SUN_CLASS);
        for (int32_t i = 0; i < header.m_NrRecords; ++i)
        {
            const size_t offset = CacheFile::HEADER_SIZE + static_cast<size_t>(i) * CacheFile::RECORD_SIZE;
            CacheFile::Record record;
            if (!CacheFile::DecodeRecord(a_Data + offset, a_Size - offset, record) ||
                !IsRecordSound(record, i, header.m_NrRecords))
                return RejectCache("Invalid WPS File");
            auto* wayPoint = new CKovoWayPoint(world, record.m_X, record.m_Y, record.m_Z, record.m_Name,
                                               CKovoWayPointId(record.m_Id), this);
            AddWayPoint(wayPoint);
            for (int slot = 0; slot < MAX_WAYPOINT_LINKS; ++slot)
                wayPoint->SetLink(slot, CKovoWayPointId(record.m_Links[slot]));
            for (int slot = 0; slot < MAX_WAYPOINT_REFERENCES; ++slot)
                wayPoint->SetReference(slot, CKovoWayPointId(record.m_References[slot]));
            wayPoint->SetSubSystemId(record.m_SubSystemId);
            if (record.m_SunIndex >= 0 && record.m_SunIndex < nrSuns)
                wayPoint->SetSunEntity(static_cast<KovoSunEntity*>(a_SubLevel->GetEntity(KOVO_SUN_CLASS, record.m_SunIndex)));
            wayPoint->SetKind(record.m_Kind);
        }
        // Links are kept on both ends; the path query relies on it.
        for (const auto& wayPoint : m_WayPoints)
            for (int slot = 0; slot < MAX_WAYPOINT_LINKS; ++slot)
            {
                const CKovoWayPointId link = wayPoint->GetLink(slot);
                if (link.IsValid() && !GetWayPoint(link)->IsLinkedTo(wayPoint->GetWayPointId()))
                    return RejectCache("Invalid WPS File");
            }
        // Kind stays out of the checksum, so an edited kind would outlive its
        // cache; the way points made from entities (ids 0 .. entities - 1)
        // take it from their entity again.
        const int nrEntities = std::min(header.m_NrRecords, header.m_NrEntities);
        for (int i = 0; i < nrEntities; ++i)
            GetWayPoint(CKovoWayPointId(i))->SetKind(
                static_cast<const KovoGrobberPathPointEntity*>(a_SubLevel->GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, i))
                    ->Kind);
    }
    AssignSubSystemIds();
    return true;
}

std::vector<uint8_t> CKovoWayPointSystem::MakeCacheBytes(IKovoNavigationSubLevel* a_SubLevel) const
{
    CacheFile::Header header;
    header.m_NrRecords = GetNrWayPoints();
    header.m_NrSunEntities = a_SubLevel->GetEntityCount(KOVO_SUN_CLASS);
    header.m_NrEntities = a_SubLevel->GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS);
    header.m_CheckSum = ComputeCheckSum(a_SubLevel);
    std::vector<uint8_t> bytes(CacheFile::HEADER_SIZE + m_WayPoints.size() * CacheFile::RECORD_SIZE);
    CacheFile::EncodeHeader(header, bytes.data());
    size_t offset = CacheFile::HEADER_SIZE;
    for (const auto& wayPoint : m_WayPoints)
    {
        CacheFile::Record record;
        wayPoint->FillCacheRecord(record);
        CacheFile::EncodeRecord(record, bytes.data() + offset);
        offset += CacheFile::RECORD_SIZE;
    }
    return bytes;
}

bool CKovoWayPointSystem::WriteCache(IKovoNavigationSubLevel* a_SubLevel)
{
    NALO_ASSERT(a_SubLevel != 0);
    // Made before the file is opened, so a name too long for its record
    // leaves any old file as it was.
    const std::vector<uint8_t> bytes = MakeCacheBytes(a_SubLevel);
    FILE* file = std::fopen(NaloFullPath(GetCacheFileName(a_SubLevel)).c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, CacheFile::HEADER_SIZE, file) == CacheFile::HEADER_SIZE;
    for (size_t offset = CacheFile::HEADER_SIZE; ok && offset < bytes.size(); offset += CacheFile::RECORD_SIZE)
        ok = std::fwrite(bytes.data() + offset, 1, CacheFile::RECORD_SIZE, file) == CacheFile::RECORD_SIZE;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}
