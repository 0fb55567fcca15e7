// A page layout file (Loading.ini, Debriefing.ini, Retry.ini) through the
// pages' layout reading: every image entry's places and its source cut to a
// small bitmap for each row it can be moved down by, every text entry's
// size and place, the numbers the pages read and the bonus they make. No
// failed check, no undefined conversion, every result finite and inside.
#include "FuzzInputFile.h"
#include "FuzzQuietLinks.h"

#include "MkGStateRESULTS.h"
#include "MkScreenLayout.h"

#include "Camera.h"
#include "KovoBitmap.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"

#include "Runtime/PlatformProfile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
// Measures every text as a tenth of the screen.
class CFixedFont : public IKovoStateFont
{
public:
    float GetTextWidth(const std::string&) override { return 0.1f; }
    float GetTextHeight(const std::string&) override { return 0.1f; }
    bool PrintTextAt(const std::string&, float, float, float, float, float, float) override { return true; }
    bool PrintOutlinedText(const std::string&, float, float, float, float, float, float, bool) override
    {
        return true;
    }
};

void Check(bool a_Ok)
{
    if (!a_Ok)
        std::abort();
}

bool Finite(float a_A, float a_B, float a_C, float a_D)
{
    return std::isfinite(a_A) && std::isfinite(a_B) && std::isfinite(a_C) && std::isfinite(a_D);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // Open, as the program's run holds one: what the input makes the settings
    // write reaches the files once (at DeleteInstance), not a write a setting.
    CPlatformProfileBurst settingsBurst;
    static const bool s_Entered = [] {
        EnterQuietFuzzFolder("screens", "Settings");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        return true;
    }();
    (void)s_Entered;
    static const CNaloRCPointer<CKovoBitmap> s_Picture(
        new CKovoBitmap("page.bmp", geBitmap_CreateFromInfo(37, 23, 1, GE_PIXELFORMAT_16BIT_565_RGB)));
    static const CNaloRCPointer<IKovoStateFont> s_Font(new CFixedFont);
    WriteFuzzInputFile("Settings/Layout.ini", a_Data, a_Size);
    CNaloIniFileSystem::DeleteInstance();
    try
    {
        const CMkScreenLayout layout("Layout.ini", "Fuzz");
        for (const char* entry : {"ImageBgnd", "ImageLogo", "ImageLvl1", "ImageProg", "ImagePotion", "ImageSecret",
                                  "ImageYesBtn", "ImageNoBtn"})
        {
            CMkScreenImage image;
            std::string name;
            layout.ReadImageEntry(image, entry, name);
            Check(Finite(image.m_Left, image.m_Right, image.m_Top, image.m_Bottom));
            image.m_Bitmap = s_Picture;
            for (int rows = 0; rows < 6; ++rows)
            {
                geRect source{};
                if (image.GetSource(rows, source))
                    Check(source.Left >= 0 && source.Top >= 0 && source.Left < source.Right &&
                          source.Top < source.Bottom && source.Right <= 37 && source.Bottom <= 23);
            }
        }
        for (const char* entry : {"Title", "Message", "LvlName", "Continue", "Score", "Retry", "YesBtn", "NoBtn"})
        {
            const CMkScreenLayout::TextEntry text = layout.ReadTextEntry(entry, 1.43f);
            Check(text.m_Size >= 8.0f && text.m_Size <= 64.0f * 1.43f);
            const int pixels = CMkScreenLayout::FontPixels(2160, text.m_Size);
            Check(pixels >= 8 && pixels <= 2160);
            CMkScreenText placed;
            placed.m_Font = s_Font;
            CMkScreenLayout::PlaceText(placed, text.m_X, text.m_Y);
            Check(Finite(placed.m_Left, placed.m_Right, placed.m_Top, placed.m_Bottom));
        }
        for (const char* key : {"FadeInTime", "FadeOutTime", "StartDelay"})
        {
            const float value = layout.ReadClamped(key, 1.0f, 0.0f, 10.0f);
            Check(value >= 0.0f && value <= 10.0f);
        }
        const float multiplier = layout.ReadNumber("ScoreMultiplier", 15.0f);
        Check(std::isfinite(multiplier));
        for (const int found : {0, 3, 99, 2147483647})
            CMkGStateRESULTS::ComputeBonus(found, multiplier);
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    CNaloIniFileSystem::DeleteInstance();
    return 0;
}
