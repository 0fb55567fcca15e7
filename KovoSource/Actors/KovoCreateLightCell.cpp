// The create-light cell: a light from the cell's record at its context.
#include "KovoCreateLightCell.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"

namespace
{
// The name written into every light record this cell builds.
const char* const c_LightName = "CreateDynamicLight";
}

CKovoCreateLightCell::CKovoCreateLightCell(int32_t a_StartTime, const std::string& a_GameObjectName)
    : CKovoAnimationCell(a_StartTime), m_GameObjectName(a_GameObjectName)
{
    // The record's two function-text pointers are taken from m_RadiusFunction and m_ColorFunction,
    // and the setters below take them again after each assignment.
    m_Light = KovoDynamicLightEntity{};
    m_Light.NaloName = c_LightName;
    m_Light.GroupName = nullptr;
    m_Light.Origin = Vec3d{0.0f, 0.0f, 0.0f};
    // Defaults: radius from 50 at A to 300 at Z, colour from grey 155 at A to grey 55 at Z, both
    // using the strings' initial function text.
    m_Light.RadiusA = 50;
    m_Light.RadiusZ = 300;
    m_Light.RadiusFunctionType = 1;
    m_Light.RadiusFunction = m_RadiusFunction.c_str();
    m_Light.RadiusFunctionTime = 0.0f;
    m_Light.ColorA = geRGBA{155.0f, 155.0f, 155.0f, 255.0f};
    m_Light.ColorZ = geRGBA{55.0f, 55.0f, 55.0f, 255.0f};
    m_Light.ColorFunctionType = 1;
    m_Light.ColorFunction = m_ColorFunction.c_str();
    m_Light.ColorFunctionTime = 0.0f;
    m_Light.RotateWithModel = 0;
    m_Light.CastShadow = 0;
    m_Light.Model = nullptr;
    m_Light.ActiveAtStart = 1;
    m_Light.Unused = 0;
    m_Light.Corona = nullptr;
    m_Light.StartAtZ = 1;
}

void CKovoCreateLightCell::SetRadiusFunction(float a_Seconds, const std::string& a_Function, float a_RadiusMin,
                                             float a_RadiusMax, int32_t a_Type)
{
    NALO_ASSERT((a_RadiusMin >= 0) && (a_RadiusMax >= 0));
    m_Light.RadiusFunctionTime = a_Seconds;
    m_RadiusFunction = a_Function;
    // Assigning a_Function may reallocate the string, so the record's pointer is taken again after
    // it.
    m_Light.RadiusFunction = m_RadiusFunction.c_str();
    // The radii are truncated toward zero, e.g. 37.9 becomes 37; the assert above keeps them
    // non-negative.
    m_Light.RadiusA = static_cast<int32_t>(a_RadiusMin);
    m_Light.RadiusZ = static_cast<int32_t>(a_RadiusMax);
    m_Light.RadiusFunctionType = a_Type;
}

void CKovoCreateLightCell::SetColorFunction(float a_Seconds, const std::string& a_Function, const geRGBA& a_ColorA,
                                            const geRGBA& a_ColorZ, int32_t a_Type)
{
    m_Light.ColorFunctionTime = a_Seconds;
    m_ColorFunction = a_Function;
    m_Light.ColorFunction = m_ColorFunction.c_str();
    m_Light.ColorA = a_ColorA;
    m_Light.ColorZ = a_ColorZ;
    m_Light.ColorFunctionType = a_Type;
}

void CKovoCreateLightCell::SetColor(const geRGBA& a_Color)
{
    m_Light.ColorA = a_Color;
    m_Light.ColorZ = a_Color;
}

void CKovoCreateLightCell::SetRadius(float a_Radius)
{
    NALO_ASSERT(a_Radius >= 0);
    // Only the Z end changes; RadiusA keeps whatever value it had.
    m_Light.RadiusZ = static_cast<int32_t>(a_Radius);
}

void CKovoCreateLightCell::DoOnFrameCall(int32_t, int32_t, bool a_FirstCall, CKovoGO* a_Context)
{
    // Only the first call makes a light, so the cell makes at most one however long it acts.
    if (!a_FirstCall)
        return;
    if (!CheckTarget(a_Context, m_GameObjectName, "go != 0 && go->GetName()==m_GameObjectName"))
        return;
    CNaloRCPointer<CKovoSubLevel> subLevel = a_Context->GetSubLevel();
    // Built from the record as the setters left it, then placed at the context object's position
    // and handed to its sub-level.
    CKovoLight* light = CKovoLight::CreateFromEntity(&m_Light);
    light->SetLifeTime(m_LightLifeTime);
    light->SetPosition(a_Context->GetPosition());
    light->SetActive(true);
    subLevel->AddGameObject(light);
}
