// Reading the communicator's layout.
#include "KovoCommHud.h"

#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloReportError.h"

#include <algorithm>
#include <cmath>

namespace
{
// The number of panel pieces read at most: far more than a panel has, and
// a bound for a file that asks for billions.
constexpr int c_MaxAssets = 64;

// Reads the key through CNaloFloatSetting and clamps it to the range, so 700 for a 0..640 key
// becomes 640; a non-finite read such as NaN gives the default instead.
float ReadFloat(const std::string& a_File, const std::string& a_Section, const char* a_Key, float a_Default,
           float a_Minimum, float a_Maximum)
{
    CNaloFloatSetting setting(a_Key, a_Section, a_Default, a_Minimum, a_Maximum, a_File);
    const float value = setting.GetFloat();
    // A value that is no number counts as the default.
    return std::isfinite(value) ? std::clamp(value, a_Minimum, a_Maximum) : a_Default;
}
} // namespace

void CKovoCommHud::Read(const std::string& a_File)
{
    // A zero or negative count reads no pieces, because the loop below then never runs.
    int assets = CNaloSetting("ASSETS", "Communicator", 0, a_File).GetInt();
    if (assets > c_MaxAssets)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CKovoCommunicator: %d communicator assets, only %d are read.", assets,
                                     c_MaxAssets));
        assets = c_MaxAssets;
    }
    // Clearing first lets Read be called again without piling up pieces from an earlier file.
    m_Assets.clear();
    for (int i = 0; i < assets; ++i)
    {
        // Pieces are numbered from 0: ASSETS=2 reads the sections CommunicatorAsset0 and
        // CommunicatorAsset1.
        const std::string section = NaloFormat("CommunicatorAsset%d", i);
        CKovoCommAsset asset;
        // Rectangles are stored as left, right, top, bottom, so the indices do not follow the read
        // order of left, top, right, bottom.
        asset.m_ScreenRect[0] = ReadFloat(a_File, section, "SCREENRECT_LEFT", 0.0f, 0.0f, 640.0f);
        asset.m_ScreenRect[2] = ReadFloat(a_File, section, "SCREENRECT_TOP", 0.0f, 0.0f, 480.0f);
        asset.m_ScreenRect[1] = ReadFloat(a_File, section, "SCREENRECT_RIGHT", 0.0f, 0.0f, 640.0f);
        asset.m_ScreenRect[3] = ReadFloat(a_File, section, "SCREENRECT_BOTTOM", 0.0f, 0.0f, 480.0f);
        // Source pixels are truncated to integers, so 12.9 becomes 12. Here they are only clamped
        // to 0..640 and 0..480; CheckUVRects later cuts them to the real bitmap size.
        asset.m_UVRect[0] = static_cast<int>(ReadFloat(a_File, section, "UVRECT_LEFT", 0.0f, 0.0f, 640.0f));
        asset.m_UVRect[2] = static_cast<int>(ReadFloat(a_File, section, "UVRECT_TOP", 0.0f, 0.0f, 480.0f));
        asset.m_UVRect[1] = static_cast<int>(ReadFloat(a_File, section, "UVRECT_RIGHT", 0.0f, 0.0f, 640.0f));
        asset.m_UVRect[3] = static_cast<int>(ReadFloat(a_File, section, "UVRECT_BOTTOM", 0.0f, 0.0f, 480.0f));
        m_Assets.push_back(asset);
    }
    // Popup speed and bottom stay in 640 x 480 screen units, while the text and portrait
    // rectangles below become fractions, so a left of 320 becomes 0.5.
    m_PopupSpeed = ReadFloat(a_File, "Communicator", "POPUP_SPEED", 0.0f, 0.0f, 10000.0f);
    m_Bottom = ReadFloat(a_File, "Communicator", "BOTTOM", 0.0f, 0.0f, 480.0f);
    m_TextRect[0] = ReadFloat(a_File, "Communicator", "TEXTRECT_LEFT", 0.0f, 0.0f, 640.0f) / 640.0f;
    m_TextRect[2] = ReadFloat(a_File, "Communicator", "TEXTRECT_TOP", 0.0f, 0.0f, 480.0f) / 480.0f;
    m_TextRect[1] = ReadFloat(a_File, "Communicator", "TEXTRECT_RIGHT", 0.0f, 0.0f, 640.0f) / 640.0f;
    m_TextRect[3] = ReadFloat(a_File, "Communicator", "TEXTRECT_BOTTOM", 0.0f, 0.0f, 480.0f) / 480.0f;
    m_PortraitRect[0] = ReadFloat(a_File, "Communicator", "PORTRAITRECT_LEFT", 0.0f, 0.0f, 640.0f) / 640.0f;
    m_PortraitRect[2] = ReadFloat(a_File, "Communicator", "PORTRAITRECT_TOP", 0.0f, 0.0f, 480.0f) / 480.0f;
    m_PortraitRect[1] = ReadFloat(a_File, "Communicator", "PORTRAITRECT_RIGHT", 0.0f, 0.0f, 640.0f) / 640.0f;
    m_PortraitRect[3] = ReadFloat(a_File, "Communicator", "PORTRAITRECT_BOTTOM", 0.0f, 0.0f, 480.0f) / 480.0f;
    m_FontName = CNaloSetting("FONTNAME", "Communicator", "Arial", a_File).GetValue();
    // The font size becomes a fraction of the 640 width: the default of 18 gives 0.028125.
    m_FontSize = ReadFloat(a_File, "Communicator", "FONTSIZE", 18.0f, 8.0f, 64.0f) / 640.0f;
    m_FontXSpace = ReadFloat(a_File, "Communicator", "FONTXSPACE", 0.0f, 0.0f, 640.0f) / 640.0f;
    m_FontYSpace = ReadFloat(a_File, "Communicator", "FONTYSPACE", 0.0f, 0.0f, 480.0f) / 480.0f;
    m_FontAntiAliased = CNaloSetting("FONTANTIALIASED", "Communicator", 1, a_File).GetInt() != 0;
}

void CKovoCommHud::CheckUVRects(int a_Width, int a_Height)
{
    for (size_t i = 0; i < m_Assets.size(); ++i)
    {
        int* uv = m_Assets[i].m_UVRect;
        // A rectangle passes when it is not inverted and its right and bottom edges do not exceed
        // the bitmap, so a right edge equal to the width still passes.
        if (uv[0] <= uv[1] && uv[2] <= uv[3] && uv[1] <= a_Width && uv[3] <= a_Height)
            continue;
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CKovoCommunicator: UVRECT of CommunicatorAsset%d (%d, %d, %d, %d) lies outside "
                                     "the %d x %d communicator bitmap; cut to it.",
                                     static_cast<int>(i), uv[0], uv[2], uv[1], uv[3], a_Width, a_Height));
        // Far edges are cut first so the near edges can then be pulled back to them. With width
        // 100, a left of 120 and a right of 150 become right 100 and left 100, an empty rectangle.
        uv[1] = std::min(uv[1], a_Width);
        uv[3] = std::min(uv[3], a_Height);
        uv[0] = std::min(uv[0], uv[1]);
        uv[2] = std::min(uv[2], uv[3]);
    }
}
