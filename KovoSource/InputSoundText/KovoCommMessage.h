// One communicator message: a text found by name, laid out once at its first
// draw, drawn whole with one opacity, with a repeat limit for queueing.
#pragma once

#include "KovoTextPrinter.h"

#include "NaloObject.h"

#include <string>

class IKovoTextScreen;

// "%s:%s:%s": the key name of the text id, the argument and TRUE or FALSE.
std::string MakeCommTextMessageName(int a_TextId, const std::string& a_Argument, bool a_Definite);

class CKovoCommMessage : public CNaloObject
{
public:
    // The text under "Text" + a_Name of the language file (empty when none).
    CKovoCommMessage(const std::string& a_Name, int a_MaxCount);
    // The text of a text id in the current language.
    CKovoCommMessage(int a_TextId, const std::string& a_Argument, bool a_Definite, int a_MaxCount);
    ~CKovoCommMessage() override = default;

    CKovoCommMessage(const CKovoCommMessage&) = delete;
    CKovoCommMessage& operator=(const CKovoCommMessage&) = delete;

    // Clamped to 0..255.
    void SetAlpha(float a_Alpha);
    void InitChars(CKovoTextPrinter& a_Printer, float a_Left, float a_Right, float a_Top, float a_Bottom);
    // The first draw fixes the layout; the printer draws through a_Screen.
    void Draw(IKovoTextScreen& a_Screen, CKovoTextPrinter& a_Printer, float a_Left, float a_Right, float a_Top,
              float a_Bottom);

    float GetAlpha() const { return m_Alpha; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetText() const { return m_Text; }
    bool GetInitedChars() const { return m_InitedChars; }
    const KovoTextCharacterList& GetChars() const { return m_Chars; }
    int GetMaxCount() const { return m_MaxCount; }
    int GetCount() const { return m_Count; }
    void IncrementCount() { ++m_Count; }

private:
    float m_Alpha = 0.0f;
    KovoTextCharacterList m_Chars;
    std::string m_Name;
    std::string m_Text;
    bool m_InitedChars = false;
    int m_MaxCount;
    int m_Count = 0;
};
