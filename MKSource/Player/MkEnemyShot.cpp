#include "MkEnemyShot.h"

#include "MkShotProperties.h"

#include <iterator>

namespace
{
const char* const g_SparkFrames[] = {
    "Spark_01.bmp", "Spark_a_01.bmp",
    "Spark_02.bmp", "Spark_a_02.bmp",
    "Spark_03.bmp", "Spark_a_03.bmp",
    "Spark_04.bmp", "Spark_a_04.bmp"};

// Shared by every enemy shot, read at the first launch.
CMkShotProperties g_Properties;
} // namespace

void CMkEnemyShot::AddSparkFrameNames(std::vector<std::string>& a_Names)
{
    AppendPairs(a_Names, g_SparkFrames, static_cast<int>(std::size(g_SparkFrames) / 2));
}

void CMkEnemyShot::AddFrameNames(std::vector<std::string>& a_Names)
{
    AddSparkFrameNames(a_Names);
    SetFrameTime50();
}

void CMkEnemyShot::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    // Speed limit, acceleration and explosion radius stay the base's.
    ApplyShotProperties(g_Properties, a_File, a_Section, a_Direction, false);
}
