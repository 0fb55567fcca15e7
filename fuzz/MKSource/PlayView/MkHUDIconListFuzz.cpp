// HudIcon.INI through the icon list, then every icon drawn with values a
// display can pass (negative, huge, fractional) on a small sheet: no failed
// check, no hang, and never a cell pixel outside the sheet.
#include "FuzzInputFile.h"
#include "FuzzQuietLinks.h"

#include "IMkHudCanvas.h"
#include "MkHUDIconList.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"

#include "Runtime/PlatformProfile.h"

#include <cstdint>
#include <cstdlib>

namespace
{
class CheckingCanvas : public IMkHudCanvas
{
public:
    void DrawCell(const CNaloRCPointer<CKovoBitmap>& a_Sheet, const geRect& a_Source, float, float, float,
                  float) override
    {
        if (a_Sheet.IsNull() || a_Source.Left < 0 || a_Source.Top < 0 || a_Source.Left >= a_Source.Right ||
            a_Source.Top >= a_Source.Bottom || a_Source.Right > a_Sheet->GetWidth() ||
            a_Source.Bottom > a_Sheet->GetHeight())
            std::abort();
        // A row of containers is at most ten, a number at most eleven characters.
        if (++m_Cells > 64)
            std::abort();
    }
    int m_Cells = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // Open, as the program's run holds one: what the input makes the settings
    // write reaches the files once (at DeleteInstance), not a write a setting.
    CPlatformProfileBurst settingsBurst;
    static const bool s_Entered = [] {
        EnterQuietFuzzFolder("hudicon", "Settings");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        return true;
    }();
    (void)s_Entered;
    static const CNaloRCPointer<CKovoBitmap> s_Sheet(
        new CKovoBitmap("sheet.bmp", geBitmap_CreateFromInfo(37, 23, 1, GE_PIXELFORMAT_16BIT_565_RGB)));
    WriteFuzzInputFile("Settings/HudIcon.INI", a_Data, a_Size);
    CNaloIniFileSystem::DeleteInstance();
    try
    {
        CMkHUDIconList list("Settings/HudIcon.INI");
        for (int i = 0; i < list.GetDefinitionCount(); ++i)
            list.GetDefinition(i).m_Bitmap = s_Sheet;
        static const int s_Values[] = {0, 1, 5, 9, 205, -3, 40, 2147483647, -2147483647 - 1};
        for (int i = 0; i < list.GetIconCount(); ++i)
        {
            CMkHudIconInstance& icon = list.GetIcon(i);
            for (const int value : s_Values)
            {
                CheckingCanvas canvas;
                icon.SetMax(value);
                icon.SetValue(value);
                icon.Draw(canvas);
                icon.SetMax(static_cast<float>(value) * 0.37f);
                icon.SetValue(static_cast<float>(value) * 1e9f);
                icon.Draw(canvas);
            }
        }
        for (int i = 0; i < list.GetDefinitionCount(); ++i)
            list.GetDefinition(i).m_Bitmap.Release();
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    CNaloIniFileSystem::DeleteInstance();
    return 0;
}
