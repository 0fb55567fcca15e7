// The light grid hands a face exactly the lights a plain walk over every
// light would find in range, in description order, for lights of any size.
#include "LightGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace LevelWriter;

namespace {
// The plain walk the grid replaces.
std::vector<int> Reference(const std::vector<LightDesc>& a_Lights, const Box& a_Box)
{
    std::vector<int> out;
    for (size_t i = 0; i < a_Lights.size(); ++i) {
        float sum = 0;
        for (int a = 0; a < 3; ++a) {
            const float p = a_Lights[i].position[a];
            const float d = p < a_Box.min[a] ? a_Box.min[a] - p : p > a_Box.max[a] ? p - a_Box.max[a] : 0.0f;
            sum += d * d;
        }
        if (sum <= a_Lights[i].radius * a_Lights[i].radius)
            out.push_back(static_cast<int>(i));
    }
    return out;
}
} // namespace

TEST(LightGrid, FindsTheLightsAPlainWalkFinds)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-3000, 3000);
    // Small lights, lights larger than a cell, lights larger than the level,
    // and lights outside the lit space.
    std::uniform_int_distribution<int> kind(0, 3);
    std::vector<LightDesc> lights(2000);
    for (LightDesc& l : lights) {
        l.position = {coordinate(random), coordinate(random), coordinate(random)};
        const int k = kind(random);
        l.radius = k == 0 ? 40.0f : k == 1 ? 700.0f : k == 2 ? 20000.0f : 10.0f;
        if (k == 3)
            l.position.x = 9000;
    }
    const Box bounds{{-2500, -2500, -2500}, {2500, 2500, 2500}};
    const LightGrid grid(lights, bounds);
    std::vector<int> found;
    for (int i = 0; i < 300; ++i) {
        Box box;
        for (int a = 0; a < 3; ++a) {
            box.min[a] = std::floor(coordinate(random) * 0.7f); // inside the bounds
            box.max[a] = box.min[a] + (a == i % 3 ? 4.0f : 260.0f);
        }
        grid.LightsReaching(box, found);
        EXPECT_EQ(found, Reference(lights, box)) << "box " << i;
    }
}

TEST(LightGrid, NoLightsAndAOneCellLevel)
{
    const std::vector<LightDesc> none;
    const Box bounds{{0, 0, 0}, {10, 10, 10}};
    std::vector<int> found{1};
    LightGrid(none, bounds).LightsReaching(bounds, found);
    EXPECT_TRUE(found.empty());

    const std::vector<LightDesc> one{{{5, 5, 5}, {255, 255, 255}, 3}};
    LightGrid(one, bounds).LightsReaching({{7, 0, 0}, {10, 10, 10}}, found);
    EXPECT_EQ(found, std::vector<int>{0});
    LightGrid(one, bounds).LightsReaching({{9, 0, 0}, {10, 10, 10}}, found);
    EXPECT_TRUE(found.empty());
}
