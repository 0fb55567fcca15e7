// The plan-view grid of way points and links.
#include "KovoWayPointPlanIndex.h"

#include "NaloAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Above this many cells an area is answered from every cell or segment instead of walking its
// cells. With cell size 64, x and z from 0 to 4095 give 64 by 64 = 4096 cells, which are still
// walked; one more column makes the area wide.
constexpr float c_MaxCellsPerArea = 4096.0f;
}

// The size divides every coordinate in CellOf, so it must stay above 0.
CKovoWayPointPlanIndex::CKovoWayPointPlanIndex(float a_CellSize) : m_CellSize(a_CellSize)
{
    NALO_ASSERT(a_CellSize > 0.0f);
}

int32_t CKovoWayPointPlanIndex::CellOf(float a_Coordinate) const
{
    // Cells are half-open: with size 64, x = -1 falls in cell -1 and x = 130 in cell 2.
    const float cell = std::floor(a_Coordinate / m_CellSize);
    // A NaN quotient fails this self-comparison and lands in cell 0.
    if (!(cell == cell))
        return 0;
    // Beyond any level's extent every position shares the outermost cells.
    return static_cast<int32_t>(std::clamp(cell, -1.0e6f, 1.0e6f));
}

bool CKovoWayPointPlanIndex::IsWide(float a_MinX, float a_MinZ, float a_MaxX, float a_MaxZ) const
{
    // Counts are taken in float from the clamped cells, so the product of a huge box cannot
    // overflow an integer.
    const float columns = static_cast<float>(CellOf(a_MaxX)) - static_cast<float>(CellOf(a_MinX)) + 1.0f;
    const float rows = static_cast<float>(CellOf(a_MaxZ)) - static_cast<float>(CellOf(a_MinZ)) + 1.0f;
    // A box with an infinite or NaN corner is always wide, so no cell loop ever runs over it.
    const bool finite = std::isfinite(a_MinX) && std::isfinite(a_MinZ) && std::isfinite(a_MaxX) && std::isfinite(a_MaxZ);
    return !finite || columns * rows > c_MaxCellsPerArea;
}

int64_t CKovoWayPointPlanIndex::Key(int32_t a_X, int32_t a_Z)
{
    // x fills the high 32 bits and z, read as unsigned, the low 32, so each cell pair gets its own
    // key; a z of -1 stays within the low bits rather than spreading into x's bits.
    return (static_cast<int64_t>(a_X) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(a_Z));
}

void CKovoWayPointPlanIndex::AddPoint(int32_t a_Id, const Vec3d& a_Position)
{
    // Only x and z place a point. Each point sits in exactly one cell, so FindPoints lists it
    // once.
    m_Cells[Key(CellOf(a_Position.x), CellOf(a_Position.z))].m_Points.push_back(a_Id);
}

void CKovoWayPointPlanIndex::AddSegment(int32_t a_IdA, int32_t a_IdB, const Vec3d& a_A, const Vec3d& a_B)
{
    // The segment's number is its position in m_Segments. m_SegmentQuery grows alongside with
    // stamp 0, which no query uses, since m_Query is at least 1 once a query has started.
    const int32_t segment = static_cast<int32_t>(m_Segments.size());
    m_Segments.emplace_back(a_IdA, a_IdB);
    m_SegmentQuery.push_back(0);
    const float minX = std::min(a_A.x, a_B.x);
    const float maxX = std::max(a_A.x, a_B.x);
    const float minZ = std::min(a_A.z, a_B.z);
    const float maxZ = std::max(a_A.z, a_B.z);
    if (IsWide(minX, minZ, maxX, maxZ))
    {
        // Kept out of the cells; FindSegments adds these to every query that is not wide.
        m_WideSegments.push_back(segment);
        return;
    }
    // Every cell of the segment's box: more than it passes, never fewer.
    for (int32_t x = CellOf(minX); x <= CellOf(maxX); ++x)
        for (int32_t z = CellOf(minZ); z <= CellOf(maxZ); ++z)
            m_Cells[Key(x, z)].m_Segments.push_back(segment);
}

void CKovoWayPointPlanIndex::FindPoints(float a_MinX, float a_MinZ, float a_MaxX, float a_MaxZ,
                                        std::vector<int32_t>& a_Ids) const
{
    a_Ids.clear();
    if (IsWide(a_MinX, a_MinZ, a_MaxX, a_MaxZ))
    {
        // Wide query: the points of all cells, in the map's order.
        for (const auto& cell : m_Cells)
            a_Ids.insert(a_Ids.end(), cell.second.m_Points.begin(), cell.second.m_Points.end());
        return;
    }
    for (int32_t x = CellOf(a_MinX); x <= CellOf(a_MaxX); ++x)
        for (int32_t z = CellOf(a_MinZ); z <= CellOf(a_MaxZ); ++z)
        {
            const auto cell = m_Cells.find(Key(x, z));
            if (cell != m_Cells.end())
                a_Ids.insert(a_Ids.end(), cell->second.m_Points.begin(), cell->second.m_Points.end());
        }
}

void CKovoWayPointPlanIndex::FindSegments(float a_MinX, float a_MinZ, float a_MaxX, float a_MaxZ,
                                          std::vector<std::pair<int32_t, int32_t>>& a_Segments) const
{
    a_Segments.clear();
    // Each query gets a new stamp. When the counter wraps to 0, every stamp is cleared and
    // numbering restarts at 1, so a stamp left from an old query cannot pass for the current one.
    if (++m_Query == 0)
    {
        std::fill(m_SegmentQuery.begin(), m_SegmentQuery.end(), 0u);
        m_Query = 1;
    }
    if (IsWide(a_MinX, a_MinZ, a_MaxX, a_MaxZ))
    {
        // A wide area takes the list as it is, wide segments included, each once.
        a_Segments = m_Segments;
        return;
    }
    // Wide segments sit in no cell, so adding them first never duplicates what the cells give.
    for (int32_t segment : m_WideSegments)
        a_Segments.push_back(m_Segments[static_cast<size_t>(segment)]);
    for (int32_t x = CellOf(a_MinX); x <= CellOf(a_MaxX); ++x)
        for (int32_t z = CellOf(a_MinZ); z <= CellOf(a_MaxZ); ++z)
        {
            const auto cell = m_Cells.find(Key(x, z));
            if (cell == m_Cells.end())
                continue;
            for (int32_t segment : cell->second.m_Segments)
            {
                // A segment spanning several cells of the area is met once per cell; the stamp
                // keeps only the first.
                if (m_SegmentQuery[static_cast<size_t>(segment)] == m_Query)
                    continue;
                m_SegmentQuery[static_cast<size_t>(segment)] = m_Query;
                a_Segments.push_back(m_Segments[static_cast<size_t>(segment)]);
            }
        }
}
