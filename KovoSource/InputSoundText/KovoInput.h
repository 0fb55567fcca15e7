// The input front: the one object through which the program reads the
// player's controls. It owns the input actions, registers an input handle
// with the main window, keeps the player's mouse and keyboard preferences,
// and offers the questions that the game layer answers in a derived class
// (the base answers every question with false).
#pragma once

#include "KovoInputActions.h"

#include "NaloObject.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

class CNaloInputHandle;

class CKovoInput : public CNaloObject
{
public:
    CKovoInput();
    // Frees the actions; the input handle is released by ReleaseInputHandle.
    ~CKovoInput() override;

    virtual Vec3d GetMovement(bool& a_Moving) = 0;
    virtual Vec3d GetExtraVector() = 0;
    virtual bool IsFirePressed() { return false; }
    virtual bool IsJumpPressed() { return false; }
    virtual bool IsExtra1Pressed() { return false; }
    virtual bool IsExtra2Pressed(int32_t) { return false; }
    virtual bool IsExtra3Pressed() { return false; }
    virtual bool IsExtra4Pressed() { return false; }
    virtual bool IsExtra5Pressed() { return false; }
    virtual bool IsScoresPressed() { return false; }
    virtual bool IsSizeUpPressed() { return false; }
    virtual bool IsSizeDownPressed() { return false; }
    virtual bool IsToggleConsolePressedWithKey(const CNaloInputHandle*, int) { return false; }
    virtual bool IsToggleConsolePressed() { return false; }
    virtual bool IsMenuPressed(int) { return false; }
    virtual bool IsPausePressed(int) { return false; }
    virtual bool IsQuitPressed() { return false; }
    virtual bool AreFastKeysOn() { return false; }
    // Switches the fast keys and returns their new state; an input without
    // fast keys keeps them off.
    virtual bool ToggleFastKeys() { return AreFastKeysOn(); }

    // Reads the preferences from the player profile and creates the input
    // handle (a second call keeps the handle and reads them again).
    void Init();
    // False, doing nothing, when there is no handle.
    bool ReleaseInputHandle();
    // Fails "m_InputHandle != NULL" before Init.
    CNaloInputHandle* GetInputHandle() const;
    CKovoInputActions& GetActions() { return m_Actions; }

    bool GetMouseAllowed() const { return m_MouseAllowed; }
    float GetMouseSensitivity() const { return m_MouseSensitivity; }
    // Takes a value of the setting's range 0 to 100 and keeps it as that
    // fraction (0 to 1), the scale Init gives the field.
    void SetMouseSensitivity(float a_Sensitivity);
    bool GetMouseInverse() const { return m_MouseInverse; }
    bool GetMouseLook() const { return m_MouseLook; }
    float GetXLookSensitivity() const { return m_XLookSensitivity; }
    float GetYLookSensitivity() const { return m_YLookSensitivity; }
    bool GetAlwaysRun() const { return m_AlwaysRun; }

    bool IsActionActive(const std::string& a_Name, bool a_Repeat, int a_ExtraKey);
    bool IsActionActive(const CNaloInputHandle* a_Handle, const std::string& a_Name, bool a_Repeat, int a_ExtraKey);
    // IsActionActive counting a tap (a key pressed and let go between two
    // frames) as a press (CKovoInputActions::IsActionPressed).
    bool IsActionPressed(const std::string& a_Name, bool a_Repeat, int a_ExtraKey);
    void LoadActionBindings();
    std::string GetActionKeysText(const std::string& a_Name);
    std::string BindKey(const std::string& a_Name, const KovoKeyCombination& a_Combination, int a_Limit);

protected:
    CKovoInputActions m_Actions;
    CNaloInputHandle* m_InputHandle = nullptr;
    float m_MouseSensitivity = 50.0f;
    bool m_MouseInverse = false;
    bool m_MouseLook = true;
    bool m_MouseAllowed = true;
    float m_XLookSensitivity = 50.0f;
    float m_YLookSensitivity = 50.0f;
    bool m_AlwaysRun = true;
};
