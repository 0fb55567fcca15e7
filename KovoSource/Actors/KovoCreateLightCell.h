// An animation cell that, when it first acts, makes a short-lived dynamic
// light at its context object (the flash of an explosion): the light is
// made from the cell's own DynamicLight record and then lives on its own.
#pragma once

#include "KovoAnimationCell.h"
#include "KovoLight.h"

#include <string>

class CKovoCreateLightCell : public CKovoAnimationCell
{
public:
    CKovoCreateLightCell(int32_t a_StartTime, const std::string& a_GameObjectName);

    // Asserts "(a_RadiusMin >= 0) && (a_RadiusMax >= 0)".
    void SetRadiusFunction(float a_Seconds, const std::string& a_Function, float a_RadiusMin, float a_RadiusMax,
                           int32_t a_Type);
    void SetColorFunction(float a_Seconds, const std::string& a_Function, const geRGBA& a_ColorA,
                          const geRGBA& a_ColorZ, int32_t a_Type);
    // Colour A and colour Z both.
    void SetColor(const geRGBA& a_Color);
    // Radius Z; asserts "a_Radius >= 0".
    void SetRadius(float a_Radius);
    void SetCastShadow(bool a_CastShadow) { m_Light.CastShadow = a_CastShadow ? 1 : 0; }
    void SetLightLifeTime(int32_t a_LifeTime) { m_LightLifeTime = a_LifeTime; }

    const KovoDynamicLightEntity& GetLightRecord() const { return m_Light; }
    int32_t GetLightLifeTime() const { return m_LightLifeTime; }

    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    const char* GetClassName() const override { return "CKovoCreateLightCell"; }

private:
    std::string m_GameObjectName;
    int32_t m_LightLifeTime = 1000;
    // The record's texts point into these.
    std::string m_RadiusFunction = "az";
    std::string m_ColorFunction = "az";
    KovoDynamicLightEntity m_Light;
};
