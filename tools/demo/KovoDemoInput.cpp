// The smallest input front and its key script.
#include "KovoDemoInput.h"

#include "KovoKeyName.h"

#include "NaloMainWindow.h"
#include "NaloTrace.h"

#include "Window/PlatformWindowTesting.h"

#include <sstream>

namespace
{
constexpr int MAX_SCRIPTED_KEYS = 1000;
constexpr long MAX_COUNT = 1000000;
} // namespace

bool ReadKeyScript(const std::string& a_Text, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error)
{
    std::istringstream in(a_Text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string kind, count, name, extra;
        if (!(words >> kind))
            continue;
        const auto fail = [&](const std::string& a_Fault) {
            a_Error = "line " + std::to_string(number) + ": " + a_Fault;
            return false;
        };
        if (!(words >> count >> name) || (words >> extra))
            return fail("expected \"pass N KEY\" or \"game N KEY\"");
        KovoScriptedKey key;
        if (kind == "pass")
            key.m_Kind = KovoScriptedKey::PASS;
        else if (kind == "game")
            key.m_Kind = KovoScriptedKey::GAME;
        else
            return fail("unknown kind '" + kind + "'");
        char* end = nullptr;
        const long at = std::strtol(count.c_str(), &end, 10);
        if (end == count.c_str() || *end != '\0' || at < 0 || at > MAX_COUNT)
            return fail("count '" + count + "' is not a number from 0 to 1000000");
        key.m_At = static_cast<int>(at);
        if (!FindKeyCode(name, key.m_Code))
            return fail("no key named '" + name + "'");
        key.m_Name = name;
        if (a_Keys.size() >= MAX_SCRIPTED_KEYS)
            return fail("more than 1000 key presses");
        a_Keys.push_back(key);
    }
    return true;
}

CKovoDemoInput::CKovoDemoInput(std::vector<KovoScriptedKey> a_Keys, std::function<int()> a_GameFrames)
    : m_Keys(std::move(a_Keys)), m_GameFrames(std::move(a_GameFrames))
{
}

Vec3d CKovoDemoInput::GetMovement(bool& a_Moving)
{
    a_Moving = false;
    return Vec3d{0.0f, 0.0f, 0.0f};
}

Vec3d CKovoDemoInput::GetExtraVector()
{
    return Vec3d{0.0f, 0.0f, 0.0f};
}

void CKovoDemoInput::PlayScript()
{
    ++m_Passes;
    if (m_Keys.empty())
        return;
    const int frames = m_GameFrames ? m_GameFrames() : 0;
    CNaloMainWindow* window = CNaloMainWindow::Instance();
    const HWND handle = window != nullptr ? window->GetWindowHandle() : nullptr;
    for (KovoScriptedKey& key : m_Keys)
    {
        if (key.m_Done)
            continue;
        const int count = key.m_Kind == KovoScriptedKey::PASS ? m_Passes : frames;
        if (!key.m_Down && count >= key.m_At)
        {
            NaloTrace("Key script: %s down (%s %d)", key.m_Name.c_str(),
                      key.m_Kind == KovoScriptedKey::PASS ? "pass" : "game frame", count);
            PlatformInjectKey(handle, key.m_Code, true);
            key.m_Down = true;
        }
        else if (key.m_Down && count >= key.m_At + 1)
        {
            PlatformInjectKey(handle, key.m_Code, false);
            key.m_Done = true;
        }
    }
}

bool CKovoDemoInput::IsQuitPressed()
{
    PlayScript();
    return IsActionActive("Quit", false, -1);
}
