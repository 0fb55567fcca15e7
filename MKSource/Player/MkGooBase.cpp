#include "MkGooBase.h"

#include "KovoBitmapWithAlpha.h"

#include <iterator>

namespace
{
// Declared once for both goo kinds, for the start-up check.
const CKovoBitmapWithAlpha g_Frames[] = {
    {"snot0.bmp", "snot0_a.bmp"},
    {"snot1.bmp", "snot1_a.bmp"},
    {"snot2.bmp", "snot2_a.bmp"},
    {"snot3.bmp", "snot3_a.bmp"},
    {"snot4.bmp", "snot4_a.bmp"},
    {"snot5.bmp", "snot5_a.bmp"}};
} // namespace

void CMkGooBase::AddFrameNames(std::vector<std::string>& a_Names)
{
    AppendFrames(a_Names, g_Frames, static_cast<int>(std::size(g_Frames)));
    SetFrameTime50();
}
