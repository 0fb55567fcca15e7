// The maker of textured trails, installed by the trail's implementation.
#include "IKovoEffectTexturedTrail.h"

namespace
{
IKovoEffectTexturedTrail::Maker g_Maker = nullptr;
} // namespace

std::unique_ptr<IKovoEffectTexturedTrail> IKovoEffectTexturedTrail::Create(const std::string& a_Name)
{
    return g_Maker != nullptr ? g_Maker(a_Name) : nullptr;
}

IKovoEffectTexturedTrail::Maker IKovoEffectTexturedTrail::SetMaker(Maker a_Maker)
{
    const Maker previous = g_Maker;
    g_Maker = a_Maker;
    return previous;
}
