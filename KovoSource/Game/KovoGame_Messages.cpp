// The game's queue of short on-screen messages: refusing duplicates and quick
// repeats, expiring them and drawing them over the play picture.
#include "KovoGame.h"

#include "KovoLevelNames.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloTrace.h"

namespace
{
// Reads the DebugDisplayMessage setting each time it is called, so every trace below follows the
// setting's current value.
bool TraceMessages()
{
    return GET_GLOBAL_SETTING_DebugDisplayMessage().GetInt() != 0;
}
} // namespace

// Queues a_Text and returns true. Returns false when a_FirstLevelOnly is set and the current
// sub-level's name does not decode or is not in level 1, when a case-insensitively equal text is
// already queued, or when the same text was accepted within MESSAGE_REPEAT_TIME. The first-level
// check needs a current sub-level.
bool CKovoGame::DisplayMessage(const std::string& a_Text, bool a_FirstLevelOnly)
{
    if (a_FirstLevelOnly)
    {
        NALO_ASSERT_TEXT(m_CurrentSubLevel.IsNotNull(), "m_Pointer", std::string());
        const std::string& name = m_CurrentSubLevel->GetName();
        int level = -1;
        int subLevel = -1;
        int subSubLevel = -1;
        if (!DecodeSubLevelName(name, level, subLevel, subSubLevel))
        {
            if (TraceMessages())
                NaloTrace("CKovoGame::DisplayMessage(): won't display '%s' in unknown sublevel %s", a_Text.c_str(),
                          name.c_str());
            return false;
        }
        if (level != 1)
        {
            if (TraceMessages())
                NaloTrace("CKovoGame::DisplayMessage(): won't display '%s' in level %d", a_Text.c_str(), level);
            return false;
        }
        if (TraceMessages())
            NaloTrace("CKovoGame::DisplayMessage(): display '%s' in level %d", a_Text.c_str(), 1);
    }
    else if (TraceMessages())
        NaloTrace("CKovoGame::DisplayMessage(): display '%s' in any level", a_Text.c_str());

    for (const CKovoTextMessage& message : m_Messages)
        if (NaloSameNoCase(message.m_Text, a_Text))
        {
            if (TraceMessages())
                NaloTrace("CKovoGame::DisplayMessage(): don't display duplicate message '%s'", a_Text.c_str());
            return false;
        }

    // The repeat window also covers a message that has already expired from the queue. This
    // comparison is case-sensitive, unlike the duplicate check above.
    const int32_t now = CKovoGameState::GetWallClock();
    if (a_Text == m_LastMessage && CKovoClock::TimeDiff(now, m_LastMessageTime) <= MESSAGE_REPEAT_TIME)
        return false;

    m_Messages.emplace_back(a_Text, now);
    m_LastMessageTime = now;
    m_LastMessage = a_Text;
    return true;
}

// Expires old messages, then draws at most MAX_MESSAGES_SHOWN messages from the front of the
// queue, marking each drawn message as shown.
void CKovoGame::ShowMessages()
{
    const int32_t now = CKovoGameState::GetWallClock();
    // Only messages drawn at least once can expire, so a message queued while nothing is drawn
    // outlives MESSAGE_LIFE until it is first shown.
    std::erase_if(m_Messages, [now](const CKovoTextMessage& a_Message) {
        return a_Message.m_Shown && CKovoClock::TimeDiff(now, a_Message.m_CreateTime) > MESSAGE_LIFE;
    });

    const size_t shown = std::min(m_Messages.size(), static_cast<size_t>(MAX_MESSAGES_SHOWN));
    if (GET_GLOBAL_SETTING_DebugSkipFonts().GetInt() == 0 && m_MessageFont.IsNotNull())
    {
        // Coordinates are in units where the screen width is 1. Text 0.4 wide is placed at x =
        // 0.3, which centers it, and each line is placed below the previous one by that text's
        // height.
        float y = 0.53333336f;
        for (size_t i = 0; i < shown; ++i)
        {
            CKovoTextMessage& message = m_Messages[i];
            const float x = (1.0f - m_MessageFont->GetTextWidth(message.m_Text)) * 0.5f;
            m_MessageFont->PrintTextAt(message.m_Text, x, y, 255.0f, 255.0f, 255.0f, 255.0f);
            y += m_MessageFont->GetTextHeight(message.m_Text);
            message.m_Shown = true;
        }
        return;
    }
    // Fallback used when fonts are skipped or no message font exists: engine text at x 20 and y
    // 36, 48, 60 and so on, so the third message sits at y = 60.
    CKovoEngine& engine = CKovoEngine::Instance();
    for (size_t i = 0; i < shown; ++i)
    {
        engine.PrintText(20, 36 + 12 * static_cast<int32_t>(i), m_Messages[i].m_Text, true);
        m_Messages[i].m_Shown = true;
    }
}
