// The engine of the font and printer tests on the software driver.
#include "FontTestSupport.h"

#include "FontTestFramebuffer.h"

#include "SoftDriverMode.h"

#include "Engine/Engine.h"

#include <algorithm>

namespace fonttest
{
// Both ranges are clamped to the picture before counting, so a rectangle partly outside counts
// only its inside pixels, and one fully outside or empty gives 0. This matters because Lit indexes
// m_Pixels without a bounds check. Example: a_Left -5 and a_Right 10 on a 640 wide picture count x
// from 0 to 9.
int Picture::LitIn(int a_Left, int a_Right, int a_Top, int a_Bottom) const
{
    int count = 0;
    for (int y = std::max(a_Top, 0); y < std::min(a_Bottom, m_Height); ++y)
        for (int x = std::max(a_Left, 0); x < std::min(a_Right, m_Width); ++x)
            count += Lit(x, y) ? 1 : 0;
    return count;
}

SoftEngine::SoftEngine()
{
    m_Engine = geEngine_Create(nullptr, "KovoFontTest", SOFTDRV_FOLDER, GE_ENGINE_VERSION);
    // On a failed start the constructor returns early with m_Ok still false, and the link is never
    // installed, so Ok() reports the failure.
    if (m_Engine == nullptr)
        return;
    if (!SetSoftDriverMode(m_Engine, WIDTH, HEIGHT))
        return;
    geEngine_ShowFrameStatistics(m_Engine, 0);
    // m_Ok rests on the framebuffer opening alone, since every earlier failure has already
    // returned.
    m_Ok = FontTestFramebuffer::Open(SOFTDRV_FOLDER);
    // The link is installed only once the engine and framebuffer are up, and the link it replaces
    // is kept for the destructor.
    m_Previous = CKovoFontEngineLink::Install(this);
}

SoftEngine::~SoftEngine()
{
    // The destructor undoes the constructor in reverse order: it puts the earlier link back first,
    // then closes the framebuffer and frees the engine.
    CKovoFontEngineLink::Install(m_Previous);
    FontTestFramebuffer::Close();
    if (m_Engine != nullptr)
        geEngine_Free(m_Engine);
}

bool SoftEngine::BeginFrame()
{
    // m_InFrame is true only when the begin returned exactly 1, and GetInFrame passes that on to
    // the font code.
    m_InFrame = geEngine_BeginFrame(m_Engine, nullptr, 1) == 1;
    return m_InFrame;
}

bool SoftEngine::EndFrame()
{
    // The flag is cleared before the end call, so a failed end still leaves the engine reported as
    // out of frame.
    m_InFrame = false;
    return geEngine_EndFrame(m_Engine) == 1;
}

Picture SoftEngine::Shown() const
{
    Picture picture;
    // The pixels are read row by row with m_Width per row, which is the layout that Lit indexes.
    FontTestFramebuffer::Read(&picture.m_Pixels, &picture.m_Width, &picture.m_Height);
    return picture;
}
} // namespace fonttest
