// Test helpers of the menus: key messages, a font that records every print
// with its place and colour, a menus' link that records sounds and frames,
// value functions over a global, and a fixture whose stage (the engine on
// the software driver in a child) has the two menu bitmaps.
#pragma once

#include "KovoMenuCursor.h"
#include "KovoMenuLink.h"
#include "KovoSoundFileName.h"

#include "GameStateTestSupport.h"

#include <string>
#include <vector>

namespace menutest
{
inline MSG KeyDown(int a_Key)
{
    MSG message{};
    message.message = WM_KEYDOWN;
    message.wParam = static_cast<WPARAM>(a_Key);
    return message;
}

inline MSG Char(int a_Char)
{
    MSG message{};
    message.message = WM_CHAR;
    message.wParam = static_cast<WPARAM>(a_Char);
    return message;
}

struct Print
{
    std::string m_Text;
    float m_X;
    float m_Y;
    float m_Red;
};

// Every text measures 0.05 per character across and 0.1 down.
class CPrintFont : public IKovoStateFont
{
public:
    float GetTextWidth(const std::string& a_Text) override { return 0.05f * static_cast<float>(a_Text.size()); }
    float GetTextHeight(const std::string&) override { return 0.1f; }
    bool PrintTextAt(const std::string& a_Text, float a_X, float a_Y, float a_R, float, float, float) override
    {
        m_Prints.push_back({a_Text, a_X, a_Y, a_R});
        return true;
    }
    bool PrintOutlinedText(const std::string& a_Text, float a_X, float a_Y, float a_R, float, float, float,
                           bool) override
    {
        m_Prints.push_back({a_Text, a_X, a_Y, a_R});
        return true;
    }
    const Print* Find(const std::string& a_Text) const
    {
        for (const Print& print : m_Prints)
            if (print.m_Text == a_Text)
                return &print;
        return nullptr;
    }
    std::vector<Print> m_Prints;
};

class CRecordingMenuLink : public CKovoMenuLink
{
public:
    CRecordingMenuLink() { CKovoMenuLink::Install(this); }
    ~CRecordingMenuLink() override { CKovoMenuLink::Install(nullptr); }
    bool IsMenuPressed(int a_ExtraKey) override
    {
        m_MenuKeys.push_back(a_ExtraKey);
        return m_MenuDown;
    }
    CNaloRCPointer<IKovoStateFont> GetMenuTitleFont() override { return m_TitleFont; }
    void RunMenuFrame() override { m_FramesBusy.push_back(m_Cursor != nullptr && m_Cursor->IsBusy()); }
    void PlayMenuSoundFile(const CKovoSoundFileName& a_File) override
    {
        const std::string& name = a_File.GetName();
        m_Sounds.push_back(name.substr(name.find_last_of("/\\") + 1));
    }

    bool m_MenuDown = false;
    std::vector<int> m_MenuKeys;
    CNaloRCPointer<IKovoStateFont> m_TitleFont{new CPrintFont};
    CKovoMenuCursor* m_Cursor = nullptr;
    std::vector<bool> m_FramesBusy;
    std::vector<std::string> m_Sounds;
};

// The value of the sliders and lists under test, with the calls made.
inline int g_Value = 0;
inline bool g_Selectable = true;
inline std::vector<int> g_Sets;
inline void GetValue(int* a_Value, bool* a_Selectable, int)
{
    *a_Value = g_Value;
    *a_Selectable = g_Selectable;
}
inline void SetValue(int a_Value, int)
{
    g_Sets.push_back(a_Value);
    g_Value = a_Value;
}
inline void Reset(int a_Value)
{
    g_Value = a_Value;
    g_Selectable = true;
    g_Sets.clear();
}

// The states' folder with uniform menu bitmaps: the first green, the second
// red, both opaque.
class MenuTest : public statetest::StatesTest
{
protected:
    void SetUp() override
    {
        StatesTest::SetUp();
        enginetest::WriteBitmap(m_Folder, "menu_bitmap1.bmp", 256, 256, 0x00FF00);
        enginetest::WriteBitmap(m_Folder, "menu_bitmap1_a.bmp", 256, 256, 0xFFFFFF);
        enginetest::WriteBitmap(m_Folder, "menu_bitmap2.bmp", 256, 128, 0xFF0000);
        enginetest::WriteBitmap(m_Folder, "menu_bitmap2_a.bmp", 256, 128, 0xFFFFFF);
    }
};

// Puts the menu bitmaps (made by a first cursor) into the empty sub-level's
// world, so that the engine draws them.
inline void ShowMenuBitmaps(statetest::Stage& a_Stage)
{
    CKovoBitmapMgr* bitmaps = a_Stage.Engine().GetBitmapMgr();
    for (int i = 0; i < bitmaps->GetCount(); ++i)
    {
        const CNaloRCPointer<CKovoBitmap> bitmap = bitmaps->GetBitmap(i);
        const std::string& name = bitmap->GetName();
        if (name.find("menu_bitmap") != std::string::npos && name.find("_a.") == std::string::npos)
            a_Stage.m_Game.m_EmptySubLevel->AddBitmap(bitmap);
    }
}
} // namespace menutest
