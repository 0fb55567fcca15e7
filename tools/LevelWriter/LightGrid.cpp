// A uniform grid over the lit space; each light is listed in every cell its
// sphere's bounding box touches.
#include "LightGrid.h"

#include <algorithm>
#include <cmath>

namespace LevelWriter {

namespace {
// Cells at least as large as the 256-unit face grid, and at most this many
// along an axis, so that the buckets stay small for any level size.
constexpr float MIN_CELL = 256.0f;
constexpr int MAX_CELLS_PER_AXIS = 64;

float DistanceSquared(const Vec3& a_Point, const Box& a_Box)
{
    float sum = 0;
    for (int a = 0; a < 3; ++a) {
        const float d = a_Point[a] < a_Box.min[a]   ? a_Box.min[a] - a_Point[a]
                        : a_Point[a] > a_Box.max[a] ? a_Point[a] - a_Box.max[a]
                                                    : 0.0f;
        sum += d * d;
    }
    return sum;
}
} // namespace

LightGrid::LightGrid(const std::vector<LightDesc>& a_Lights, const Box& a_Bounds) : m_Lights(a_Lights)
{
    float extent = 0;
    for (int a = 0; a < 3; ++a)
        extent = std::max(extent, a_Bounds.max[a] - a_Bounds.min[a]);
    m_CellSize = std::max(MIN_CELL, std::ceil(extent / MAX_CELLS_PER_AXIS));
    m_Origin = a_Bounds.min;
    for (int a = 0; a < 3; ++a)
        m_Cells[a] = std::clamp(
            static_cast<int>(std::floor((a_Bounds.max[a] - a_Bounds.min[a]) / m_CellSize)) + 1, 1,
            MAX_CELLS_PER_AXIS + 1);
    m_Buckets.resize(static_cast<size_t>(m_Cells[0]) * m_Cells[1] * m_Cells[2]);
    for (size_t i = 0; i < a_Lights.size(); ++i) {
        const LightDesc& l = a_Lights[i];
        int lo[3] = {}, hi[3] = {};
        bool outside = false;
        for (int a = 0; a < 3; ++a) {
            const float from = l.position[a] - l.radius, to = l.position[a] + l.radius;
            // A sphere that misses the lit space lights nothing.
            outside = outside || to < a_Bounds.min[a] || from > a_Bounds.max[a];
            lo[a] = Cell(from, a);
            hi[a] = Cell(to, a);
        }
        if (outside)
            continue;
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x)
                    m_Buckets[(static_cast<size_t>(z) * m_Cells[1] + y) * m_Cells[0] + x].push_back(
                        static_cast<int>(i));
    }
}

int LightGrid::Cell(float a_Value, int a_Axis) const
{
    const float cell = std::floor((a_Value - m_Origin[a_Axis]) / m_CellSize);
    return static_cast<int>(std::clamp(cell, 0.0f, static_cast<float>(m_Cells[a_Axis] - 1)));
}

void LightGrid::LightsReaching(const Box& a_Box, std::vector<int>& a_Out) const
{
    a_Out.clear();
    int lo[3] = {}, hi[3] = {};
    for (int a = 0; a < 3; ++a) {
        lo[a] = Cell(a_Box.min[a], a);
        hi[a] = Cell(a_Box.max[a], a);
    }
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x)
                for (int i : m_Buckets[(static_cast<size_t>(z) * m_Cells[1] + y) * m_Cells[0] + x]) {
                    const LightDesc& l = m_Lights[i];
                    // Kept when the sphere reaches the box; the caller tests
                    // each lit point exactly.
                    if (DistanceSquared(l.position, a_Box) <= l.radius * l.radius)
                        a_Out.push_back(i);
                }
    // A light listed in several of the box's cells counts once, and lights add
    // up in description order, as without the grid.
    std::sort(a_Out.begin(), a_Out.end());
    a_Out.erase(std::unique(a_Out.begin(), a_Out.end()), a_Out.end());
}

} // namespace LevelWriter
