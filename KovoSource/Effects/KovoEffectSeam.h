// The maker behind each seam to a class that another part of the framework
// builds: the class installs its maker at start-up; until then the seam
// makes nothing and its users go on without the object.
#pragma once

#include <utility>

template <class Maker>
class CKovoEffectSeam
{
public:
    // Null puts the default back, which makes nothing.
    static void Install(Maker a_Maker) { s_Maker = a_Maker; }
    static bool IsInstalled() { return s_Maker != nullptr; }
    template <class... Args>
    static auto Make(Args&&... a_Args) -> decltype(std::declval<Maker>()(std::forward<Args>(a_Args)...))
    {
        return s_Maker != nullptr ? s_Maker(std::forward<Args>(a_Args)...) : nullptr;
    }

private:
    static inline Maker s_Maker = nullptr;
};
