// The dynamic lights and the explosion cells on the running engine wrapper
// with SoftDrv, in a child process each: a dim generated level of two rooms
// with a lift model in the second, the classes of dynamic lights and
// coronas, and lights made from the level's own DynamicLightEntity records.
#pragma once

#include "KovoLight.h"

#include "KovoAnimation.h"

#include "LevelEffectsTestSupport.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace lightstest
{
// Room 1 (x 0..256) is lit dimly by one static light over its middle; room 2
// (x 384..640) lies behind the corridor's wall seen from room 1.
inline const char* const c_DimRooms =
    "room 0 0 0 256 128 256\n"
    "corridor 256 0 0 384 128 128\n"
    "room 384 0 0 640 128 256\n"
    "ambient 24 24 24\n"
    "light 128 100 200 90 90 90 160\n"
    "start 64 40 128 0\n"
    "model Lift 560 0 200 600 16 240 0 64 0 2\n"
    "class Target Origin:point\n"
    "class EffectCoronaEntity NaloName:string GroupName:string Origin:point Enabled:int RadiusMin:float "
    "RadiusMax:float RadiusDistanceMin:float RadiusDistanceMax:float FadeTime:float Color:color "
    "AlphaBitmapFileName:string\n"
    "class DynamicLightEntity NaloName:string GroupName:string Origin:point RadiusA:int RadiusZ:int "
    "RadiusFunctionType:int RadiusFunction:string RadiusFunctionTime:float ColorA:color ColorZ:color "
    "ColorFunctionType:int ColorFunction:string ColorFunctionTime:float RotateWithModel:int CastShadow:int "
    "Model:model ActiveAtStart:int Unused:int Corona:EffectCoronaEntity StartAtZ:int\n";

constexpr float c_HalfPi = 1.5707963f;

using EngineCase = effectstest::CChildTest;

// A light made from the level's DynamicLightEntity record number a_Index,
// added to the sub-level.
inline CKovoLight* AddLightFromLevel(effectstest::Start& a_Start, int a_Index)
{
    auto* record = static_cast<KovoDynamicLightEntity*>(
        a_Start.m_SubLevel->GetEntityList().GetEntityList(CKovoLight::GetEntityName())->GetEntity(a_Index));
    EXPECT_NE(record, nullptr);
    if (record == nullptr)
        return nullptr;
    CKovoLight* light = CKovoLight::CreateFromEntity(record);
    a_Start.m_SubLevel->AddGameObject(light);
    return light;
}

// An object that runs a timeline of cells on itself, like an explosion.
class CBlast : public CKovoGO
{
public:
    CBlast(const std::string& a_Name, const Vec3d& a_Position) : CKovoGO(a_Name), m_Animation(this), m_Position(a_Position)
    {
    }
    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override
    {
        m_Position = a_Position;
        return true;
    }
    CKovoAnimation m_Animation;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override { m_Animation.OnFrameCall(a_Now, a_Step, this); }
    void DoOnRender() override { m_Animation.OnRender(); }

private:
    Vec3d m_Position;
};

// An active blast in the sub-level.
inline CBlast* AddBlast(effectstest::Start& a_Start, const Vec3d& a_Position)
{
    auto* blast = new CBlast(CKovoGO::MakeUniqueName("Blast"), a_Position);
    a_Start.m_SubLevel->AddGameObject(blast);
    blast->SetActive(true);
    return blast;
}

// The live objects of a kind in the sub-level; a_Exact counts only the kind
// itself, not the kinds made from it.
template <class T>
std::vector<T*> Live(effectstest::Start& a_Start, bool a_Exact = false)
{
    std::vector<T*> found;
    for (CKovoGOListIterator it = a_Start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
        if (T* object = dynamic_cast<T*>(it.Get()))
            if (!object->IsDestroyed() && (!a_Exact || typeid(*object) == typeid(T)))
                found.push_back(object);
    return found;
}

// The pixel in the middle of a picture.
inline uint32_t Middle(const effectstest::Start& a_Start, const std::vector<uint32_t>& a_Pixels)
{
    return a_Pixels.empty() ? 0u
                            : a_Pixels[static_cast<size_t>(a_Start.m_Height / 2 * a_Start.m_Width + a_Start.m_Width / 2)];
}
} // namespace lightstest
