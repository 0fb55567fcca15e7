// The game's results page.
#include "MkGStateRESULTS.h"

#include "MkInput.h"
#include "MkPlayerLimits.h"
#include "MkPlayerProperties.h"
#include "MkSubLevelSettings.h"

#include "KovoPlayer.h"
#include "KovoStatesApplicationLink.h"
#include "KovoStatesGameLink.h"
#include "KovoSubLevel.h"

#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoGame.h"
#include "KovoResourceFolderName.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <cmath>
#include <limits>

namespace
{
// Turn layout coordinates into screen fractions, 1/640 across and 1/480 down: x 320 becomes 0.5, y
// 240 becomes 0.5.
constexpr float c_ToX = 0.0015625f;
constexpr float c_ToY = 0.0020833334f;

// Row order is fixed as potions, money, enemies, secrets; Update fills m_Rows in the same order,
// so both tables and the loop counts must stay aligned.
const char* const c_RowImages[CMkGStateRESULTS::ROWS] = {"ImagePotion", "ImageMoney", "ImageEnemy", "ImageSecret"};
const char* const c_RowTexts[CMkGStateRESULTS::ROWS] = {"PotionTXT", "MoneyTXT", "EnemyTXT", "SecretTXT"};

// A sum that stays within int's range.
int Add(int a_First, int a_Second)
{
    // The sum is taken in long long, where two ints cannot overflow, then clamped: INT_MAX + 1
    // returns INT_MAX.
    const long long sum = static_cast<long long>(a_First) + a_Second;
    constexpr long long largest = std::numeric_limits<int>::max();
    constexpr long long smallest = std::numeric_limits<int>::min();
    return static_cast<int>(sum > largest ? largest : sum < smallest ? smallest : sum);
}
} // namespace

CMkGStateRESULTS::CMkGStateRESULTS(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState_GS_LOADING(a_Game, a_State, a_Name), m_Layout("Debriefing.ini", "CMkGStateRESULTS")
{
    // The fades are read as on the loading page, but from "Debriefing.ini": 1 second each by
    // default, 0 to 10 allowed, stored in milliseconds.
    m_FadeInTime = static_cast<int32_t>(m_Layout.ReadClamped("FadeInTime", 1.0f, 0.0f, 10.0f) * 1000.0f);
    m_FadeOutTime = static_cast<int32_t>(m_Layout.ReadClamped("FadeOutTime", 1.0f, 0.0f, 10.0f) * 1000.0f);
}

CMkGStateRESULTS::~CMkGStateRESULTS() = default;

int CMkGStateRESULTS::ComputeBonus(int a_Found, float a_Multiplier)
{
    // The product is taken in double; a NaN or infinite result gives 0 and any other is clamped to
    // int's range, so 7 found at 15 gives 105.
    const double bonus = static_cast<double>(a_Found) * static_cast<double>(a_Multiplier);
    if (!std::isfinite(bonus))
        return 0;
    constexpr double largest = std::numeric_limits<int>::max();
    constexpr double smallest = std::numeric_limits<int>::min();
    return static_cast<int>(bonus > largest ? largest : bonus < smallest ? smallest : bonus);
}

CMkPlayerProperties& CMkGStateRESULTS::GetProperties() const
{
    // Looks the hero's properties up through the current sub-level's player each time it is
    // called.
    const CNaloRCPointer<CKovoSubLevel> subLevel = GetGame().GetCurrentSubLevel();
    CMkPlayerProperties* properties = nullptr;
    if (subLevel.IsNotNull())
        if (auto* player = dynamic_cast<CKovoPlayer*>(subLevel->GetPlayer()))
            properties = dynamic_cast<CMkPlayerProperties*>(player->GetGameProperties());
    // The page needs a sub-level played by the hero.
    NALO_ASSERT_TEXT(properties != nullptr, "m_GameProperties != 0", std::string());
    return *properties;
}

void CMkGStateRESULTS::DoLeave()
{
    // Dropping the settings makes the next entry look them up again for the sub-level that is
    // current then.
    m_Settings = nullptr;
}

bool CMkGStateRESULTS::IsFinished()
{
    // Phase 4 follows phase 3 only, so the state ends once the wait is over, or Fire or Jump came,
    // and the fade-in is also complete.
    return m_Phase >= 4 && IsFadedIn();
}

void CMkGStateRESULTS::CreateProgressBar()
{
    m_Layout.LoadScreenImage(m_Background, "ImageBgnd", false);
    m_Layout.LoadScreenImage(m_Logo, "ImageLogo", true);
    // The row icons are loaded in c_RowImages order, matching m_Rows.
    for (int r = 0; r < ROWS; ++r)
        m_Layout.LoadScreenImage(m_Rows[r].m_Image, c_RowImages[r], true);
}

void CMkGStateRESULTS::HandleOneFrame(bool)
{
    m_Title.m_Text = GetMkScreenText("DebriefTXT");
    m_Continue.m_Text = GetMkScreenText("ContinueTXT");
    m_ScoreText.m_Text = GetMkScreenText("TotalScoreTXT");
    // The two total labels are plain strings with no fonts of their own; DrawScoreTable prints
    // them with the score font.
    m_OldTotalText = GetMkScreenText("OldTotalScoreTXT");
    m_NewTotalText = GetMkScreenText("NewTotalScoreTXT");
    // The table's layout, once per entry: a frame reads no layout keys.
    m_Table.m_X = m_Layout.ReadNumber("ScoreBar.X", 0.0f);
    m_Table.m_Y = m_Layout.ReadNumber("ScoreBar.Y", 0.0f);
    m_Table.m_Pitch = m_Layout.ReadNumber("ScoreBar.Height", 0.0f);
    m_Layout.ReadNumber("ScoreBar.Width", 0.0f);
    m_Table.m_TitleX = m_Layout.ReadNumber("ScoreBar.TitleX", 0.0f);
    m_Table.m_FoundX = m_Layout.ReadNumber("ScoreBar.FoundX", 0.0f);
    m_Table.m_SlashX = m_Layout.ReadNumber("ScoreBar.SlashX", 0.0f);
    m_Table.m_TotalX = m_Layout.ReadNumber("ScoreBar.TotalX", 0.0f);
    m_Table.m_ScoreX = m_Layout.ReadNumber("ScoreBar.ScoreX", 0.0f);
    m_Table.m_OffsetY = m_Layout.ReadNumber("ScoreBar.OffsetY", 0.0f);
    if (GET_GLOBAL_SETTING_DebugSkipFonts().GetBool() && GET_GLOBAL_SETTING_DebugFont().GetBool())
        NaloTrace("CMkGStateRESULTS::HandleOneFrame(): don't create font");
    // Larger letters in display mode 0.
    const float factor = CKovoEngine::Instance().GetDisplayMode() == 0 ? 1.43f : 1.0f;
    for (auto [text, entry] :
         {std::pair{&m_Title, "Title"}, std::pair{&m_Continue, "Continue"}, std::pair{&m_ScoreText, "Score"}})
        if (text->m_Font.IsNull())
            m_Layout.CreateFontFromIni(*text, entry, factor);
}

void CMkGStateRESULTS::AddBitmapsToWorld()
{
    AddScreenImages(GetGame().GetEmptySubLevel(), {&m_Background, &m_Logo, &m_Rows[0].m_Image, &m_Rows[1].m_Image,
                                                   &m_Rows[2].m_Image, &m_Rows[3].m_Image});
}

void CMkGStateRESULTS::DoHandle(bool a_FirstFrame)
{
    // On the first frame the images and texts are set up before Update takes its first snapshot.
    if (a_FirstFrame)
    {
        CreateProgressBar();
        HandleOneFrame(a_FirstFrame);
    }
    AddBitmapsToWorld();
    CKovoStatesApplicationLink& application = CKovoStatesApplicationLink::Get();
    // Once the page stands (the bonus shown, faded in) it waits for Fire or
    // Jump, 90 s at most: each frame then waits for a key, and one that got
    // none and did not end the wait draws nothing new.
    const bool idle = !a_FirstFrame && m_Phase == 3 && IsFadedIn() && !application.WaitForMessage();
    // Keys reach the input through the window's messages: the waiting page
    // takes them each frame, as the loading page does.
    application.ProcessMessages(false);
    // Update runs on idle frames too, so the 90 second wait and the keys are checked even when
    // nothing is drawn.
    Update(a_FirstFrame);
    // Drawing is skipped only while the page stays in phase 3; a frame whose Update moved to phase
    // 4 is still drawn, so the fade can go on.
    if (idle && m_Phase == 3)
        return;
    CKovoEngine& engine = CKovoEngine::Instance();
    engine.BeginFrame();
    // The percent is ignored; this draws the background, the logo and the score table.
    DrawProgressBar(0);
    DrawTexts();
    DoFade(GetGame().GetEmptySubLevel());
    engine.EndFrame();
}

void CMkGStateRESULTS::Update(bool a_FirstFrame)
{
    const int gameType = GetMkGameType();
    // The multiplier has no clamp; 15 is used when the key is absent.
    const float multiplier = m_Layout.ReadNumber("ScoreMultiplier", 15.0f);
    float startDelay = m_Layout.ReadClamped("StartDelay", 1.0f, 0.0f, 10.0f);
    // The clamp keeps the delay within 0 to 10, so this only turns 0 into 1 second.
    if (startDelay <= 0.0f || startDelay >= 60.0f)
        startDelay = 1.0f;
    {
        // Read for their write-back only; the page does not use them.
        const std::string game = GetGameIniFileName();
        CNaloSetting level("StartLevelNumber", "Run", 1, game);
        CNaloSetting subLevel("StartSubLevelNumber", "Run", 1, game);
        CNaloSetting subSubLevel("StartSubSubLevelNumber", "Run", 1, game);
    }
    const CNaloRCPointer<CKovoSubLevel> subLevel = GetGame().GetCurrentSubLevel();
    // Settings are looked up once per entry and kept until DoLeave clears them.
    if (m_Settings == nullptr)
    {
        m_Settings = subLevel.IsNotNull() ? dynamic_cast<CMkSubLevelSettings*>(&subLevel->GetSubLevelSettings())
                                          : nullptr;
        NALO_ASSERT_TEXT(m_Settings != nullptr, "m_Settings != NULL", "Settings could not be loaded");
    }
    CMkPlayerProperties& properties = GetProperties();
    const int32_t now = GetWallClock();
    if (a_FirstFrame)
    {
        // The phases run 0, 2, 1, 3, 4: wait the start delay, clear the bonus column for one
        // frame, compute and book it, wait for a key, then end.
        m_Phase = 0;
        m_LifeTime = CKovoLifeTime(static_cast<int>(startDelay * 1000.0f));
        for (int r = 0; r < ROWS; ++r)
            m_Rows[r].m_Text = GetMkScreenText(c_RowTexts[r]);
        int32_t secretsHeld = 0;
        int32_t secretsFound = 0;
        // The held count from here is not used; the secret row's total comes from the sub-level
        // settings like the others.
        subLevel->GetSecrets(secretsHeld, secretsFound);
        m_Rows[0].m_Found = properties.GetPotions();
        m_Rows[0].m_Held = m_Settings->GetNrPotions();
        m_Rows[1].m_Found = properties.GetMoneyBags();
        m_Rows[1].m_Held = m_Settings->GetNrMoneyBags();
        m_Rows[2].m_Found = properties.GetKills();
        m_Rows[2].m_Held = m_Settings->GetNrEnemies();
        m_Rows[3].m_Found = secretsFound;
        m_Rows[3].m_Held = m_Settings->GetNrSecrets();
        // The old total and the score are taken once, so booking in phase 1 does not change the
        // "before" figure.
        m_OldTotal = properties.GetTotalScore();
        m_Score = properties.GetScore();
        for (Row& row : m_Rows)
            row.m_Bonus = 0;
        m_BonusSum = 0;
        m_NewTotal = 0;
    }
    switch (m_Phase)
    {
    case 0:
        // A false result means the time has run out; a 1.0 second delay gives 1000.
        if (!m_LifeTime.Update(now))
        {
            m_LifeTime = CKovoLifeTime(WAIT_TIME);
            m_Phase = 2;
        }
        break;
    case 2:
        for (Row& row : m_Rows)
            row.m_Bonus = 0;
        m_BonusSum = 0;
        m_NewTotal = 0;
        m_LifeTime = CKovoLifeTime(WAIT_TIME);
        // Phase 1 lasts one frame, and the first frame always resets the phase to 0, so the score
        // is booked at most once per entry.
        m_Phase = 1;
        break;
    case 1:
        m_BonusSum = 0;
        for (Row& row : m_Rows)
        {
            // Each row's bonus is its found count times the multiplier: 4 potions at 15 give 60.
            row.m_Bonus = ComputeBonus(row.m_Found, multiplier);
            m_BonusSum = Add(m_BonusSum, row.m_Bonus);
        }
        // The page shows the total the game books, held to its cap; a game
        // type that books nothing shows what a booking would give.
        if (gameType == 0)
        {
            // Score and bonus are added with int clamping before booking; the new total is then
            // read back from the properties.
            properties.AddTotalScore(Add(m_Score, m_BonusSum));
            m_NewTotal = properties.GetTotalScore();
        }
        else
            m_NewTotal = CMkPlayerLimits::Get().CapScore(static_cast<int64_t>(m_OldTotal) + m_Score + m_BonusSum);
        NaloTrace("The results page shows a total of %d before and %d after (score %d, bonus %d), %s",
                  GetTotalBefore(), m_NewTotal, m_Score, m_BonusSum, gameType == 0 ? "booked" : "not booked");
        // The wait runs from the frame that shows the bonus.
        m_LifeTime = CKovoLifeTime(WAIT_TIME);
        m_LifeTime.Update(now);
        m_Phase = 3;
        break;
    case 3:
    {
        CMkInput* input = GetMkScreenInput();
        // Without the game's input the page ends at once rather than waiting.
        if (input == nullptr)
            m_Phase = 4;
        else if (!m_LifeTime.Update(now) || input->IsFirePressed() || input->IsJumpPressed())
            m_Phase = 4;
        break;
    }
    default:
        break;
    }
}

void CMkGStateRESULTS::DrawProgressBar(int)
{
    m_Background.Draw();
    m_Logo.Draw(GetCurrentLanguage());
    DrawScoreTable();
}

void CMkGStateRESULTS::DrawScoreTable()
{
    const float barX = m_Table.m_X;
    const float barY = m_Table.m_Y;
    const float pitch = m_Table.m_Pitch;
    const float titleX = barX + m_Table.m_TitleX;
    const float foundX = barX + m_Table.m_FoundX;
    const float slashX = barX + m_Table.m_SlashX;
    const float totalX = barX + m_Table.m_TotalX;
    const float scoreX = barX + m_Table.m_ScoreX;
    const float offsetY = m_Table.m_OffsetY;

    for (int r = 0; r < ROWS; ++r)
    {
        // A copy is moved so the stored rectangle stays as loaded; only the size is kept, and the
        // position comes from the table's layout.
        CMkScreenImage image = m_Rows[r].m_Image;
        const float width = image.m_Right - image.m_Left;
        const float height = image.m_Bottom - image.m_Top;
        image.m_Left = barX * c_ToX;
        image.m_Right = image.m_Left + width;
        // Each row drops by one pitch: barY 100, pitch 40 and row 2 give a top of 180/480, 0.375.
        image.m_Top = (barY + static_cast<float>(r) * pitch) * c_ToY;
        image.m_Bottom = image.m_Top + height;
        image.Draw();
    }
    const CNaloRCPointer<IKovoStateFont>& font = m_ScoreText.m_Font;
    // Without the score font the icons still show, but no labels or numbers.
    if (font.IsNull())
        return;
    auto left = [&](const std::string& a_Text, float a_X, float a_Y) {
        font->PrintTextAt(a_Text, a_X * c_ToX, a_Y * c_ToY, 255.0f, 255.0f, 255.0f, 255.0f);
    };
    // Numbers are right-aligned: the text's width is taken off the column's x, so each number ends
    // at its column.
    auto right = [&](int a_Number, float a_X, float a_Y) {
        const std::string text = NaloFormat("%d", a_Number);
        font->PrintTextAt(text, a_X * c_ToX - font->GetTextWidth(text), a_Y * c_ToY, 255.0f, 255.0f, 255.0f,
                          255.0f);
    };
    auto rowTop = [&](int a_Row) { return barY + static_cast<float>(a_Row) * pitch; };
    for (int r = 0; r < ROWS; ++r)
    {
        const float y = rowTop(r) + offsetY;
        left(m_Rows[r].m_Text, titleX, y);
        right(m_Rows[r].m_Found, foundX, y);
        left("/", slashX, y);
        right(m_Rows[r].m_Held, totalX, y);
        right(m_Rows[r].m_Bonus, scoreX, y);
    }
    // Rows 5 to 7 leave row 4 empty as a gap; the two labels sit 1 unit below their row top, while
    // all numbers use offsetY.
    left(m_ScoreText.m_Text, titleX, rowTop(5) + 1.0f);
    right(m_BonusSum, scoreX, rowTop(5) + offsetY);
    left(m_OldTotalText, titleX, rowTop(6) + offsetY);
    right(GetTotalBefore(), scoreX, rowTop(6) + offsetY);
    left(m_NewTotalText, titleX, rowTop(7) + 1.0f);
    right(m_NewTotal, scoreX, rowTop(7) + offsetY);
}

int CMkGStateRESULTS::GetTotalBefore() const
{
    // The total before the bonus: old total plus score in 64 bits, capped, so 1000 and 200 give
    // 1200.
    return CMkPlayerLimits::Get().CapScore(static_cast<int64_t>(m_OldTotal) + m_Score);
}

void CMkGStateRESULTS::DrawTexts()
{
    m_Title.Print();
    // "Continue" is printed only while the page waits for a key.
    if (m_Phase == 3)
        m_Continue.Print();
}
