// The game's loading page.
#include "MkGStateLOADING.h"

#include "KovoGame.h"
#include "KovoLevel.h"
#include "KovoStatesGameLink.h"
#include "KovoSubLevel.h"

#include "NaloFormat.h"
#include "NaloTrace.h"

CMkGStateLOADING::CMkGStateLOADING(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState_GS_LOADING(a_Game, a_State, a_Name), m_Layout("Loading.ini", "CMkGStateLOADING")
{
    // Seconds from "Loading.ini", held to 0 to 10 with 1 as default, turned into milliseconds; 2.5
    // gives 2500.
    m_FadeInTime = static_cast<int32_t>(m_Layout.ReadClamped("FadeInTime", 1.0f, 0.0f, 10.0f) * 1000.0f);
    m_FadeOutTime = static_cast<int32_t>(m_Layout.ReadClamped("FadeOutTime", 1.0f, 0.0f, 10.0f) * 1000.0f);
}

CMkGStateLOADING::~CMkGStateLOADING() = default;

int CMkGStateLOADING::GetSubLevelNumber() const
{
    CKovoGame* game = CKovoGame::Find();
    if (game == nullptr)
        return 0;
    const CNaloRCPointer<CKovoLevel> level = game->GetCurrentLevel();
    const CNaloRCPointer<CKovoSubLevel> subLevel = game->GetCurrentSubLevel();
    if (level.IsNull() || subLevel.IsNull())
        return 0;
    // Adding 1 makes the first sub-level in the level's list number 1; 0 also stands for no game,
    // no level or no sub-level.
    return level->FindSubLevelIndex(subLevel->GetName()) + 1;
}

void CMkGStateLOADING::DoLeave()
{
    // The four bitmaps are released on leaving, so none of them stays held while another state
    // runs.
    m_Background.m_Bitmap.Release();
    m_Logo.m_Bitmap.Release();
    m_LevelPicture.m_Bitmap.Release();
    m_Progress.m_Bitmap.Release();
}

void CMkGStateLOADING::CreateProgressBar()
{
    m_Layout.LoadScreenImage(m_Background, "ImageBgnd", false);
    m_Layout.LoadScreenImage(m_Logo, "ImageLogo", true);
    // The picture key carries the sub-level number: sub-level 3 reads "ImageLvl3", and with no
    // sub-level found "ImageLvl0" is read.
    m_Layout.LoadScreenImage(m_LevelPicture, NaloFormat("ImageLvl%d", GetSubLevelNumber()), false);
    m_Layout.LoadScreenImage(m_Progress, "ImageProg", false);
}

void CMkGStateLOADING::HandleOneFrame(bool)
{
    const int number = GetSubLevelNumber();
    // The texts are taken again from the language file on every frame, while their fonts are made
    // only once.
    m_Title.m_Text = GetMkScreenText("WaitText");
    m_MessageText.m_Text =
        GetMkScreenText("LoadingTXT") + " " + GetMkScreenText(NaloFormat("LevelName%d", number));
    // The game type picks the line: type 0 reads "GameType0.msg".
    m_LevelName.m_Text = GetMkScreenText(NaloFormat("GameType%d.msg", GetMkGameType()));
    for (auto [text, entry] : {std::pair{&m_MessageText, "Message"}, std::pair{&m_LevelName, "LvlName"},
                               std::pair{&m_Title, "Title"}})
    {
        // A text that already has a font keeps it, so fonts are created on the first frames only.
        if (text->m_Font.IsNotNull())
            continue;
        NaloTrace("\n\nCMkGStateLOADING::CreateFontFromIni (%s, aRect, %s)\n", entry, text->m_Text.c_str());
        try
        {
            m_Layout.CreateFontFromIni(*text, entry);
        }
        catch (...)
        {
            // The failure is traced with its layout entry and thrown on unchanged, so the loading
            // frame still fails.
            NaloTrace("\nException! CMkGStateLOADING::CreateFontFromIni(%s)couldn't add characters.\n\n", entry);
            throw;
        }
        // Traces 1 when the text now has a font and 0 when the layout gave none.
        NaloTrace("CMkGStateLOADING::CreateFontFromIni(%s) done create %d.\n", entry, text->m_Font.IsNotNull() ? 1 : 0);
    }
}

void CMkGStateLOADING::AddBitmapsToWorld()
{
    // The images go into the game's empty sub-level, not into the level being loaded.
    AddScreenImages(GetGame().GetEmptySubLevel(), {&m_Background, &m_Logo, &m_LevelPicture, &m_Progress});
}

void CMkGStateLOADING::DrawProgressBar(int a_Percent)
{
    m_Background.Draw();
    m_Logo.Draw(GetCurrentLanguage());
    m_LevelPicture.Draw();
    // The percent becomes the drawn share of the bar: 40 draws 0.4 of it.
    m_Progress.DrawPart(static_cast<float>(a_Percent) * 0.01f);
}

void CMkGStateLOADING::DrawTexts()
{
    m_Title.Print();
    m_MessageText.Print();
    m_LevelName.Print();
}
