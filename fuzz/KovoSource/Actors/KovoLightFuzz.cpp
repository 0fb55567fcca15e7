// Values of dynamic lights come from level files and level scripts: whatever
// a DynamicLightEntity record holds (radii, functions and their times,
// colours, flags) and whatever numbers the scripts' SetRadius and
// SetRadiusTime pass, the light makes itself, runs its functions over any
// frame steps and keeps a radius that gives no light below 1; and whatever
// periods and sizes the bitmap scroller gives its scroll cell, the window
// stays inside the source. The input is read as the values in turn.
#include "FuzzQuietLinks.h"
#include "FuzzReader.h"

#include "KovoLight.h"
#include "KovoTextureBitmapScrollAnimationCell.h"

#include <Nalo-Script>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void Check(bool a_Condition)
{
    if (!a_Condition)
        std::abort();
}

geRGBA Color(CFuzzReader& a_Reader)
{
    return geRGBA{a_Reader.Next<float>(), a_Reader.Next<float>(), a_Reader.Next<float>(), a_Reader.Next<float>()};
}

void FuzzLight(CFuzzReader& a_Reader)
{
    const std::string naloName = a_Reader.Text();
    const std::string radiusFunction = a_Reader.Text();
    const std::string colorFunction = a_Reader.Text();
    KovoDynamicLightEntity entity{};
    entity.NaloName = naloName.c_str();
    entity.RadiusA = a_Reader.Next<int32_t>();
    entity.RadiusZ = a_Reader.Next<int32_t>();
    entity.RadiusFunctionType = a_Reader.Next<int32_t>();
    entity.RadiusFunction = radiusFunction.c_str();
    entity.RadiusFunctionTime = a_Reader.Next<float>();
    entity.ColorA = Color(a_Reader);
    entity.ColorZ = Color(a_Reader);
    entity.ColorFunctionType = a_Reader.Next<int32_t>();
    entity.ColorFunction = colorFunction.c_str();
    entity.ColorFunctionTime = a_Reader.Next<float>();
    entity.RotateWithModel = a_Reader.Next<int32_t>();
    entity.CastShadow = a_Reader.Next<int32_t>();
    entity.ActiveAtStart = a_Reader.Next<int32_t>();
    entity.StartAtZ = a_Reader.Next<int32_t>();
    CKovoLight* light = CKovoLight::CreateFromEntity(&entity);
    Check(light->GetRadiusZ() >= light->GetRadiusA());
    int32_t now = 1000;
    for (int frame = 0; frame < 8; ++frame)
    {
        const int32_t step = a_Reader.Next<uint16_t>();
        now += step;
        light->OnFrameCall(now, step);
        Check(light->GetColor().a == 255.0f);
    }
    const double radius = a_Reader.Next<double>();
    const double time = a_Reader.Next<double>();
    light->OnCommand("SetRadius", nullptr, CNSArgList{CNSVnt(radius)});
    light->OnCommand("SetRadiusTime", nullptr, CNSArgList{CNSVnt(time)});
    light->OnCommand("enable", nullptr, CNSArgList{});
    for (int frame = 0; frame < 4; ++frame)
    {
        now += 37;
        light->OnFrameCall(now, 37);
    }
    delete light;
}

void FuzzScroll(CFuzzReader& a_Reader)
{
    int32_t scroll = a_Reader.Next<uint16_t>() % 512;
    float rest = 0.0f;
    const float seconds = a_Reader.Next<uint16_t>() * 0.001f;
    const float period = a_Reader.Next<float>();
    const int32_t texture = 1 + a_Reader.Next<uint8_t>();
    const int32_t source = a_Reader.Next<uint16_t>() % 1024;
    const int32_t before = scroll;
    CKovoTextureBitmapScrollAnimationCell::Advance(scroll, rest, seconds, period, texture, source);
    if (!(period > 0.0f) || source <= 0)
        Check(scroll == before);
    else
        Check(scroll >= 0 && scroll < source && rest >= 0.0f && rest < 1.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const bool s_Ready = [] {
        EnterQuietFuzzFolder("lights", ".");
        return true;
    }();
    (void)s_Ready;
    CFuzzReader reader(a_Data, a_Size);
    FuzzScroll(reader);
    FuzzLight(reader);
    return 0;
}
