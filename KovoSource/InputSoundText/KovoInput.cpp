// The input front: preferences from the player profile, the input handle,
// and the actions' questions and texts passed through.
#include "KovoInput.h"

#include "KovoPlayerProfile.h"
#include "NaloAssert.h"
#include "NaloFloatSetting.h"
#include "NaloMainWindow.h"
#include "NaloSetting.h"

namespace
{
// The settings store percentages; the fields keep fractions.
constexpr float c_PercentToFraction = 0.01f;
} // namespace

CKovoInput::CKovoInput() = default;

CKovoInput::~CKovoInput() = default;

// Reads every preference again on each call and keeps the fields as fractions: a stored 50 becomes
// 0.5.
void CKovoInput::Init()
{
    // The profile file name is read once and shared by every setting below.
    const std::string profile = GetPlayerIniFileName();
    if (m_InputHandle == nullptr)
    {
        CNaloMainWindow* window = CNaloMainWindow::Instance();
        NALO_ASSERT_MSG(window != nullptr, "The main window must exist before CKovoInput::Init()");
        m_InputHandle = window->CreateInputHandle("CKovoInput", false);
    }
    {
        // The setting is clamped to 0 to 100 and defaults to 50.
        CNaloFloatSetting sensitivity("Sensitivity", "Mouse", 50.0f, 0.0f, 100.0f, profile);
        m_MouseSensitivity = sensitivity.GetFloat() * c_PercentToFraction;
    }
    {
        // Any nonzero value counts as on; inverse defaults to off, and the other switches default
        // to on.
        CNaloSetting inverse("Inverse", "Mouse", 0, profile);
        m_MouseInverse = inverse.GetInt() != 0;
    }
    {
        CNaloSetting look("Look", "Mouse", 1, profile);
        m_MouseLook = look.GetInt() != 0;
    }
    {
        CNaloSetting allowed("Allowed", "Mouse", 1, profile);
        m_MouseAllowed = allowed.GetInt() != 0;
    }
    {
        CNaloSetting alwaysRun("AlwaysRun", "Keyboard", 1, profile);
        m_AlwaysRun = alwaysRun.GetInt() != 0;
    }
    {
        // The keyboard look rates default to 12.5, kept as 0.125.
        CNaloFloatSetting xLook("XLookSensitivity", "Keyboard", 12.5f, 0.0f, 100.0f, profile);
        m_XLookSensitivity = xLook.GetFloat() * c_PercentToFraction;
    }
    {
        CNaloFloatSetting yLook("YLookSensitivity", "Keyboard", 12.5f, 0.0f, 100.0f, profile);
        m_YLookSensitivity = yLook.GetFloat() * c_PercentToFraction;
    }
}

bool CKovoInput::ReleaseInputHandle()
{
    if (m_InputHandle == nullptr)
        return false;
    // A main window that is already gone took its handles with it.
    if (CNaloMainWindow* window = CNaloMainWindow::Instance())
        return window->DestroyInputHandle(m_InputHandle);
    // Reached only when no main window exists: the handle is dropped and counted as released.
    m_InputHandle = nullptr;
    return true;
}

CNaloInputHandle* CKovoInput::GetInputHandle() const
{
    NALO_ASSERT_MSG(m_InputHandle != NULL, "You probably forgot to call CKovoInput::Init()");
    return m_InputHandle;
}

void CKovoInput::SetMouseSensitivity(float a_Sensitivity)
{
    // A value outside the range is still clamped after the assertion: 150 keeps 1.0 and -5 keeps
    // 0.
    NALO_ASSERT((a_Sensitivity>=0.0f) && (a_Sensitivity<=100.0f));
    float value = a_Sensitivity < 0.0f ? 0.0f : a_Sensitivity;
    value = value > 100.0f ? 100.0f : value;
    m_MouseSensitivity = value * c_PercentToFraction;
}

bool CKovoInput::IsActionActive(const std::string& a_Name, bool a_Repeat, int a_ExtraKey)
{
    // Uses this object's own handle, so Init must have run.
    return m_Actions.IsActionActive(a_Name, GetInputHandle(), a_Repeat, a_ExtraKey);
}

bool CKovoInput::IsActionActive(const CNaloInputHandle* a_Handle, const std::string& a_Name, bool a_Repeat,
                                int a_ExtraKey)
{
    // Asks with the caller's handle instead, which need not be the one Init created.
    return m_Actions.IsActionActive(a_Name, a_Handle, a_Repeat, a_ExtraKey);
}

bool CKovoInput::IsActionPressed(const std::string& a_Name, bool a_Repeat, int a_ExtraKey)
{
    return m_Actions.IsActionPressed(a_Name, GetInputHandle(), a_Repeat, a_ExtraKey);
}

void CKovoInput::LoadActionBindings()
{
    // Loads the GAME.INI defaults first if they are not loaded yet, then lays the player's
    // KeyBinds over them.
    m_Actions.LoadBindings();
}

std::string CKovoInput::GetActionKeysText(const std::string& a_Name)
{
    return m_Actions.GetActionKeysText(a_Name);
}

std::string CKovoInput::BindKey(const std::string& a_Name, const KovoKeyCombination& a_Combination, int a_Limit)
{
    // A nonzero a_Limit the action has already reached clears its keys first: with a limit of 2,
    // Fire's two keys give way to the new one. An unknown name binds nothing.
    m_Actions.BindKey(a_Name, a_Combination, a_Limit);
    // Returns the action's keys as shown to the player, after the edit.
    return m_Actions.GetActionKeysText(a_Name);
}
