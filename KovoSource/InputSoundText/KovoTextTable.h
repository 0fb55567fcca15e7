// The rows of the fixed game texts, by text id (1 to KOVO_TEXT_COUNT).
#pragma once

constexpr int KOVO_TEXT_COUNT = 117;

struct KovoTextRow
{
    const char* m_KeyName;
    const char* m_English;
    const char* m_Dutch;
};

// The row of a text id; null outside 1..KOVO_TEXT_COUNT.
const KovoTextRow* FindTextRow(int a_TextId);
