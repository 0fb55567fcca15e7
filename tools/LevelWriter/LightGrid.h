// Lights bucketed by the grid cells their spheres reach, so that a face is lit
// only by the lights in range of it: the lighting time grows with the lights
// that reach each face, not with every light in the level.
#pragma once

#include <vector>

#include "LevelDescription.h"

namespace LevelWriter {

class LightGrid {
public:
    // Buckets a_Lights over a_Bounds (the box every lit point lies in).
    LightGrid(const std::vector<LightDesc>& a_Lights, const Box& a_Bounds);

    // The indices, ascending, of every light whose sphere reaches a_Box (and
    // perhaps a few whose sphere only nearly does).
    void LightsReaching(const Box& a_Box, std::vector<int>& a_Out) const;

private:
    int Cell(float a_Value, int a_Axis) const;

    const std::vector<LightDesc>& m_Lights;
    Vec3 m_Origin;
    float m_CellSize = 256.0f;
    int m_Cells[3] = {1, 1, 1};
    std::vector<std::vector<int>> m_Buckets;
};

} // namespace LevelWriter
