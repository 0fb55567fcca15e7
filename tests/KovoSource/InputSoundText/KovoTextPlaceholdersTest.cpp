// Placeholders: every code, its error texts, key names of input actions in
// the current language, and the player's health and name.
#include "TextTestSupport.h"

#include "KovoClock.h"
#include "KovoInputActions.h"
#include "KovoText.h"

#include <gtest/gtest.h>

namespace
{
std::string Expand(const std::string& a_Text, const std::string& a_Argument = std::string(), bool a_Definite = false)
{
    return ExpandTextPlaceholders(a_Text, a_Argument, a_Definite);
}

// Adds input actions to the text fixture; any case that expands %k must call MakeActions first,
// because without actions installed the expansion asserts.
class Placeholders : public TextTest
{
protected:
    void Bind(const std::string& a_Name, const std::string& a_Text)
    {
        // Replaces every key combination of the action with those parsed from a_Text, then
        // rebuilds the superseding lists so the next expansion sees the new bindings as a whole.
        CKovoInputAction& action = m_Actions->FindAction(a_Name);
        CKovoInputActions::ClearCombinations(action);
        m_Actions->AddCombinationsFromText(action, a_Text);
        m_Actions->RebuildSupersedingLists();
    }
    void MakeActions()
    {
        // The fixture owns the actions and only lends the text module a raw pointer, so the
        // fixture must outlive every expansion that reads them.
        m_Actions = std::make_unique<CKovoInputActions>();
        SetKovoTextInputActions(m_Actions.get());
        InstallKeyDisplayTexts();
    }
    std::unique_ptr<CKovoInputActions> m_Actions;
};
} // namespace

// Each row holds the text, the argument, the definite flag and the result. %% gives one percent
// sign, and an unknown code such as %q is replaced in place by an error text naming it while the
// rest of the string goes on.
TEST_F(Placeholders, CodesAndTheirErrors)
{
    const struct
    {
        const char* m_Text;
        const char* m_Argument;
        bool m_Definite;
        const char* m_Expected;
    } cases[] = {
        {"100%%", "", false, "100%"},
        {"[%a%s]", "", true, "[]"},
        {"[%a%s]", "key", false, "[a key]"},
        {"[%a%s]", "key", true, "[the key]"},
        {"%q!", "", false, "** Error: '%q' **!"},
        {"end%", "", false, "end** Error: '%"},
        {"%kx rest", "", false, "** Error: '%kx' ** rest"},
        {"%k", "", false, "** Error: '%k"},
        {"a%k()b", "", false, "a** Error: '%k()' **b"},
        {"a%k(Jump rest", "", false, "a** Error: '%k()' **"},
        {"%ph and %pn.", "", false, "** Error: No player ** and ** Error: No player **."},
        {"%p", "", false, "** Error: No player **"},
        {"\xe9t\xe9 %s", "\xdf", false, "\xe9t\xe9 \xdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expand(c.m_Text, c.m_Argument, c.m_Definite), c.m_Expected) << c.m_Text;
}

TEST_F(Placeholders, DutchArticleAndDateAndTime)
{
    // Date and time codes are compared with the clock functions' own strings, so the case does not
    // depend on a fixed date.
    texttest::g_Language = 1;
    EXPECT_EQ(Expand("%a%s", "pistool", true), "het pistool");
    EXPECT_EQ(Expand("%a%s", "pistool", false), "een pistool");
    EXPECT_EQ(Expand("%D|%T|%d|%t"), GetCurrentLongDateString() + "|" + GetCurrentTimeString() + "|" +
                                          GetCurrentDateString() + "|" + GetCurrentHourMinuteString());
}

TEST_F(Placeholders, PlayerHealthRoundsUpAndNameIsCopied)
{
    texttest::g_HasPlayer = true;
    // A health of 99.2 gives 100 and 0 gives 0, so the value is rounded up, not to nearest; the
    // unknown %px gets the bracketed error text.
    texttest::g_Health = 99.2f;
    texttest::g_PlayerName = "Kovo";
    EXPECT_EQ(Expand("%ph/%pn/%px/%p"), "100/Kovo/** Error: '%px' **/** Error: '%p");
    texttest::g_Health = 0.0f;
    EXPECT_EQ(Expand("%ph"), "0");
}

TEST_F(Placeholders, KeysOfAnActionAreTheirShownNames)
{
    MakeActions();
    // With the default bindings Jump has two keys, joined with "of"; changing the language setting
    // together with the index switches the key display names to Dutch.
    EXPECT_EQ(Expand("Jump: %k(Jump)."), "Jump: RightMouse of Space.");
    Write("GAME.INI", "[General]\r\nLanguage=NL\r\n");
    texttest::g_Language = 1;
    EXPECT_EQ(Expand("Springen: %k(Jump)."), "Springen: MuisRechts of Spatie.");

    Write("GAME.INI", "[General]\r\nLanguage=EN\r\n");
    texttest::g_Language = 0;
    // Of three combinations only the first two appear; one alone is shown, and with none at all
    // the code expands to nothing.
    Bind("Jump", "Space,Enter,Alt+Left");
    EXPECT_EQ(Expand("%k(Jump)"), "Space of Enter");
    Bind("Jump", "Alt+Left");
    EXPECT_EQ(Expand("%k(Jump)"), "Alt+Left");
    Bind("Jump", "");
    EXPECT_EQ(Expand("[%k(Jump)]"), "[]");
}

TEST_F(Placeholders, AnUnknownActionGivesAnErrorText)
{
    MakeActions();
    // A name that matches no action is reported inside the text rather than stopping play; with
    // the actions unset, %k asserts instead.
    EXPECT_EQ(Expand("Press %k(Jmup) now"), "Press ** Error: Unknown action 'Jmup' ** now");
    SetKovoTextInputActions(nullptr);
    EXPECT_ASSERTION(Expand("%k(Jump)"), "m_Input != 0");
}

TEST_F(Placeholders, LanguageFileTextsUseKeyNames)
{
    MakeActions();
    Write("LanguageGE.ini", "[Text]\r\nPause=Press %k(Jump) for %pn\r\n");
    // Pause is read from the file of the default language setting, so placeholders in file texts
    // are expanded too; with no player, %pn gives its error text.
    EXPECT_EQ(GetText(45), "Press RightMouse of Space for ** Error: No player **");
    // A key name that asks for key names does not call itself without end.
    Write("LanguageGE.ini", "[Text]\r\nKeySpace=[%k(Jump)]\r\n");
    // The display name for Space comes from the same file; its own %k is not expanded again but
    // replaced by an error text, while RightMouse is shown as usual.
    EXPECT_EQ(Expand("%k(Jump)"), "RightMouse of [** Error: '%k(Jump)' in a key name **]");
}
