// Communicator messages.
#include "KovoCommMessage.h"

#include "KovoText.h"

#include "NaloAssert.h"

#include <algorithm>

// Builds the name from the text's key name, the argument and the flag. For key name K, argument
// "x" and true, the name is "K:x:TRUE", so the same id with a different argument or flag gets a
// different name.
std::string MakeCommTextMessageName(int a_TextId, const std::string& a_Argument, bool a_Definite)
{
    return GetTextKeyName(a_TextId) + ":" + a_Argument + ":" + (a_Definite ? "TRUE" : "FALSE");
}

CKovoCommMessage::CKovoCommMessage(const std::string& a_Name, int a_MaxCount)
    : m_Name(a_Name), m_Text(GetTextByName(a_Name)), m_MaxCount(a_MaxCount)
{
}

// The name and the text are made from the same three values, so a message's name always matches
// the text it holds.
CKovoCommMessage::CKovoCommMessage(int a_TextId, const std::string& a_Argument, bool a_Definite, int a_MaxCount)
    : m_Name(MakeCommTextMessageName(a_TextId, a_Argument, a_Definite)),
      m_Text(::GetText(a_TextId, a_Argument, a_Definite)), m_MaxCount(a_MaxCount)
{
}

void CKovoCommMessage::SetAlpha(float a_Alpha)
{
    m_Alpha = std::clamp(a_Alpha, 0.0f, 255.0f);
}

void CKovoCommMessage::InitChars(CKovoTextPrinter& a_Printer, float a_Left, float a_Right, float a_Top,
                                 float a_Bottom)
{
    a_Printer.PrintTextToScreen(m_Text, a_Left, a_Right, a_Top, a_Bottom, m_Chars);
    m_InitedChars = true;
}

void CKovoCommMessage::Draw(IKovoTextScreen& a_Screen, CKovoTextPrinter& a_Printer, float a_Left, float a_Right,
                            float a_Top, float a_Bottom)
{
    // Layout happens only once: later draws reuse m_Chars even when the rectangle passed in has
    // changed.
    if (!m_InitedChars)
        InitChars(a_Printer, a_Left, a_Right, a_Top, a_Bottom);
    NALO_ASSERT(m_InitedChars);
    a_Printer.DrawCharacters(a_Screen, m_Chars, a_Left, a_Right, a_Top, a_Bottom, m_Alpha);
}
