// The game's retry question.
#include "MkGStateRESTART.h"

#include "MkInput.h"

#include "KovoGame.h"
#include "KovoStatesApplicationLink.h"
#include "KovoStatesGameLink.h"

CMkGStateRESTART::CMkGStateRESTART(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState_GS_RESTART(a_Game, a_State, a_Name), m_Layout("Retry.ini", "CMkGStateRESTART")
{
}

CMkGStateRESTART::~CMkGStateRESTART() = default;

// Texts are reassigned on each call, but a font is created only for a text that has none yet.
void CMkGStateRESTART::PrepareTexts()
{
    m_Title.m_Text = GetMkScreenText("RetryTitle");
    m_Retry.m_Text = GetMkScreenText("RetryText");
    m_Yes.m_Text = GetMkScreenText("YesText");
    m_No.m_Text = GetMkScreenText("NoText");
    for (auto [text, entry] : {std::pair{&m_Title, "Title"}, std::pair{&m_Retry, "Retry"},
                               std::pair{&m_Yes, "YesBtn"}, std::pair{&m_No, "NoBtn"}})
        if (text->m_Font.IsNull())
            m_Layout.CreateFontFromIni(*text, entry);
}

void CMkGStateRESTART::CreateImages()
{
    m_Layout.LoadScreenImage(m_Background, "ImageBgnd", false);
    m_Layout.LoadScreenImage(m_Logo, "ImageLogo", true);
    m_Layout.LoadScreenImage(m_YesButton, "ImageYesBtn", true);
    m_Layout.LoadScreenImage(m_NoButton, "ImageNoBtn", true);
}

void CMkGStateRESTART::DoUpdate()
{
    AddScreenImages(GetGame().GetEmptySubLevel(), {&m_Background, &m_Logo, &m_YesButton, &m_NoButton});
}

void CMkGStateRESTART::DoDraw()
{
    m_Background.Draw();
    m_Logo.Draw(GetCurrentLanguage());
    // m_ModalCode 1 means Yes is selected and 0 means No; the selected button draws its second
    // picture, the other its first.
    m_YesButton.Draw(m_ModalCode == 1 ? 1 : 0);
    m_NoButton.Draw(m_ModalCode == 0 ? 1 : 0);
}

void CMkGStateRESTART::DrawTexts()
{
    m_Title.Print();
    m_Retry.Print();
    m_Yes.Print();
    m_No.Print();
}

void CMkGStateRESTART::PollInput()
{
    CKovoStatesApplicationLink& application = CKovoStatesApplicationLink::Get();
    // Runs until no window message is left; the input is read once per message taken, so a frame
    // without messages leaves the choice as it was.
    for (;;)
    {
        application.UpdateMouse();
        MSG message{};
        if (!application.ProcessMessage(message))
            break;
        CMkInput* input = GetMkScreenInput();
        // Without the game's input the message is still taken but changes neither the choice nor
        // the answer.
        if (input == nullptr)
            continue;
        bool moving = false;
        const Vec3d movement = input->GetMovement(moving);
        // A negative step selects Yes and a positive one No; zero keeps the current choice.
        if (movement.x < 0.0f)
            m_ModalCode = 1;
        else if (movement.x > 0.0f)
            m_ModalCode = 0;
        // Fire or Jump sets m_Cancelled, which answers with whatever m_ModalCode holds at that
        // moment.
        if (input->IsFirePressed() || input->IsJumpPressed())
            m_Cancelled = true;
    }
}
