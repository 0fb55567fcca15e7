// The communicator's layout from HUD.ini: its panel pieces, slide time and
// distance, text and portrait areas, and font. Values outside their ranges
// are clamped; source rectangles are kept inside the panel bitmap.
#pragma once

#include <string>
#include <vector>

// One panel piece: where on a virtual 640 x 480 screen, and which pixels of
// the panel bitmap.
struct CKovoCommAsset
{
    float m_ScreenRect[4] = {0, 0, 0, 0}; // left, right, top, bottom
    int m_UVRect[4] = {0, 0, 0, 0};       // left, right, top, bottom
};

class CKovoCommHud
{
public:
    // Reads a_FileName (missing keys are written with their defaults).
    void Read(const std::string& a_File);
    // Cuts every source rectangle to the panel bitmap's size, reporting each
    // one that did not fit.
    void CheckUVRects(int a_Width, int a_Height);

    std::vector<CKovoCommAsset> m_Assets;
    float m_PopupSpeed = 0.0f;
    float m_Bottom = 0.0f;
    float m_TextRect[4] = {0, 0, 0, 0};     // fractions: left, right, top, bottom
    float m_PortraitRect[4] = {0, 0, 0, 0}; // fractions: left, right, top, bottom
    std::string m_FontName = "Arial";
    float m_FontSize = 18.0f / 640.0f;
    float m_FontXSpace = 0.0f;
    float m_FontYSpace = 0.0f;
    bool m_FontAntiAliased = true;
};
