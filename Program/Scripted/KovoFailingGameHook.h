// The program's hook that makes the game's making fail with a given text:
// a check of the start-up's failure report (the message box, the error log,
// the ordered end and the exit status) through the program's own start-up.
#pragma once

#include "IKovoProgramHook.h"

#include <stdexcept>
#include <string>

class CKovoFailingGameHook : public IKovoProgramHook
{
public:
    explicit CKovoFailingGameHook(std::string a_Text) : m_Text(std::move(a_Text)) {}
    const char* GetHookName() const override { return "failing game factory"; }
    void OnCreateGame() override { throw std::runtime_error(m_Text); }

private:
    std::string m_Text;
};
