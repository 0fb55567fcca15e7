// The game's application and its factory.
#include "MKApplication.h"

#include "MKGame.h"
#include "MkInput.h"
#include "MkResourceFolders.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

CMKApplication::CMKApplication() : CKovoApplication("Mirkel")
{
    // Also links the game's file names in, so the start-up check and the
    // preload see them.
    NaloTrace("VoicesFolder = %s", GetVoicesFolder().GetFullPath().c_str());
}

CMKApplication::~CMKApplication() = default;

CKovoGame* CMKApplication::DoCreateGame()
{
    NaloTrace("<*MIRKEL*>Creating CMKGame");
    return new CMKGame;
}

CKovoInput* CMKApplication::DoCreateInput()
{
    NaloTrace("<*MIRKEL*>Creating CMKInput");
    m_Input = new CMkInput;
    return m_Input;
}

CMkInput& CMKApplication::GetMKInput()
{
    // With the member set and the application's input missing, the
    // application's own check fails first.
    if (m_Input != nullptr)
        CKovoApplication::Instance().GetInput();
    NALO_ASSERT_TEXT(m_Input != nullptr, "(m_Input != 0) && (CKovoApplication::Instance().GetInput()!= 0)",
                     std::string());
    return *m_Input;
}

CKovoApplication* CreateApplication()
{
    NaloTrace("<*MIRKEL*>Creating CMKApplication");
    return new CMKApplication;
}
