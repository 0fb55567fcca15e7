// Test helpers for fonts and printed text: an engine over the software
// driver in a 640 x 480 mode, installed as the fonts' engine wrapper, and
// the pictures its frames showed.
#pragma once

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include "KovoFontEngineLink.h"

#include "NaloReportError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct geEngine;

namespace fonttest
{
struct Picture
{
    std::vector<uint32_t> m_Pixels;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    bool Lit(int a_X, int a_Y) const
    {
        return (m_Pixels[static_cast<size_t>(a_Y) * static_cast<size_t>(m_Width) + static_cast<size_t>(a_X)] &
                0xFFFFFF) != 0;
    }
    // Lit pixels inside Left <= x < Right, Top <= y < Bottom.
    int LitIn(int a_Left, int a_Right, int a_Top, int a_Bottom) const;
};

class SoftEngine : public CKovoFontEngineLink
{
public:
    static constexpr int WIDTH = 640, HEIGHT = 480;

    // Starts the engine and installs it; Ok() tells whether that worked.
    SoftEngine();
    ~SoftEngine() override;
    bool Ok() const { return m_Ok; }

    geEngine* GetEngine() const override { return m_Engine; }
    int GetScreenWidth() const override { return WIDTH; }
    int GetScreenHeight() const override { return HEIGHT; }
    bool GetInFrame() const override { return m_InFrame; }

    bool BeginFrame();
    bool EndFrame();
    // What the last end of frame showed.
    Picture Shown() const;

private:
    geEngine* m_Engine = nullptr;
    CKovoFontEngineLink* m_Previous = nullptr;
    bool m_Ok = false;
    bool m_InFrame = false;
};
} // namespace fonttest

// A temporary folder, failed checks and error reports recorded, and the
// software driver's engine installed.
class SoftEngineTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        kovotest::TempFolderTest::SetUp();
        SetNaloAssertHandler(&kovotest::RecordingHandler);
        SetNaloReportErrorAtHook(&kovotest::CollectReport);
        kovotest::g_Reports.clear();
        m_Engine = std::make_unique<fonttest::SoftEngine>();
        ASSERT_TRUE(m_Engine->Ok());
    }
    void TearDown() override
    {
        m_Engine.reset();
        SetNaloReportErrorAtHook(nullptr);
        SetNaloAssertHandler(&DefaultNaloAssertHandler);
        kovotest::TempFolderTest::TearDown();
    }
    std::unique_ptr<fonttest::SoftEngine> m_Engine;
};
