// A plan-view (x, z) grid over way points and links, so that building the
// graph asks only the neighbourhood of a link for crossings, nearby way
// points and candidates instead of the whole graph.
#pragma once

#include "Engine/Vec3d.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class CKovoWayPointPlanIndex
{
public:
    // a_CellSize above 0.
    explicit CKovoWayPointPlanIndex(float a_CellSize);

    void AddPoint(int32_t a_Id, const Vec3d& a_Position);
    void AddSegment(int32_t a_IdA, int32_t a_IdB, const Vec3d& a_A, const Vec3d& a_B);
    // Every way point inside the area and maybe some around it, each once.
    void FindPoints(float a_MinX, float a_MinZ, float a_MaxX, float a_MaxZ, std::vector<int32_t>& a_Ids) const;
    // Every segment passing the area and maybe some around it, each once.
    void FindSegments(float a_MinX, float a_MinZ, float a_MaxX, float a_MaxZ,
                      std::vector<std::pair<int32_t, int32_t>>& a_Segments) const;

private:
    struct Cell
    {
        std::vector<int32_t> m_Points;
        std::vector<int32_t> m_Segments;
    };
    int32_t CellOf(float a_Coordinate) const;
    static int64_t Key(int32_t a_X, int32_t a_Z);
    // Whether the area spans more cells than are worth walking one by one.
    bool IsWide(float a_MinX, float a_MinZ, float a_MaxX, float a_MaxZ) const;

    float m_CellSize;
    std::unordered_map<int64_t, Cell> m_Cells;
    std::vector<std::pair<int32_t, int32_t>> m_Segments;
    // Segments too wide (or too odd) for the cells: every query meets them.
    std::vector<int32_t> m_WideSegments;
    // The query that last met each segment, so a query lists it once.
    mutable std::vector<uint32_t> m_SegmentQuery;
    mutable uint32_t m_Query = 0;
};
