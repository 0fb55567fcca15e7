// The game's input front: the framework's questions (movement, fire, jump,
// menu, pause, quit, ...) and the hero's (side step, weapon choice)
// answered from the named input actions and their key bindings. Every
// action query but the console toggle with its own handle fails
// "m_InputHandle != NULL" before CKovoInput::Init.
#pragma once

#include "KovoInput.h"

#include <string>

class CMkInput : public CKovoInput
{
public:
    CMkInput();
    ~CMkInput() override;

    // x sideways, y up and down, z forward (-1) and back (+1). A held key
    // replaces the mouse's value of its component; forward, down and left
    // win over their opposites. Longer than 1 is scaled to 1; a_Moving is
    // false only for the zero vector.
    Vec3d GetMovement(bool& a_Moving) override;
    // Always (0, 0, 0): the game has no mouse vector of its own.
    Vec3d GetExtraVector() override;
    bool IsFirePressed() override;
    bool IsJumpPressed() override;
    bool IsScoresPressed() override;
    bool IsSizeUpPressed() override;
    bool IsSizeDownPressed() override;
    bool IsToggleConsolePressedWithKey(const CNaloInputHandle* a_Handle, int a_ExtraKey) override;
    bool IsToggleConsolePressed() override;
    bool IsMenuPressed(int a_ExtraKey) override;
    bool IsPausePressed(int a_ExtraKey) override;
    bool IsQuitPressed() override;

    // Whether MoveLeft or MoveRight is held: the sideways part of the
    // movement is then a side step, not a turn.
    bool GetSideStep();
    // 0 to 4 for the first of Weapon1..Weapon5 held, -1 for none.
    int GetWeaponChoice();

protected:
    // One action through this input's handle (asserts the handle).
    virtual bool IsAction(const std::string& a_Name, bool a_Repeat, int a_ExtraKey);
    // The same for the keys a player taps (menu, pause, quit, view size):
    // a key pressed and let go between two frames counts as a press.
    virtual bool IsTapAction(const std::string& a_Name, bool a_Repeat, int a_ExtraKey);
    // The mouse movement gathered by the main window since the last call,
    // which it then clears; (0, 0) without a window.
    virtual void TakeMouseMovement(int& a_Dx, int& a_Dy);
};
