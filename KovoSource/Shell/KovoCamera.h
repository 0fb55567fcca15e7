// A named view of the world: it owns one engine camera, keeps the position
// and rotation its transform is built from, and takes its field of view,
// render rectangle and depth scale from section "Camera-<name>" of the
// default settings file.
#pragma once

#include "NaloRC.h"
#include "NaloRCPointer.h"
#include "NaloSetting.h"

#include "Camera.h"
#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

#include <string>

class CKovoCamera : public CNaloRC
{
public:
    explicit CKovoCamera(const std::string& a_Name);
    ~CKovoCamera() override;

    CKovoCamera(const CKovoCamera&) = delete;
    CKovoCamera& operator=(const CKovoCamera&) = delete;

    // The engine camera for a screen of that size; the field of view and
    // the depth scale of the driver kind are fixed here.
    bool Init(int a_Width, int a_Height, bool a_Software);
    void Exit();

    const std::string& GetName() const { return m_Name; }
    geCamera* GetEngineCamera() const;
    bool GetInitialized() const { return m_Initialized; }

    // These store only; UpdateTransform hands them to the engine camera.
    virtual void SetPosition(const Vec3d& a_Position);
    virtual void SetPosition(float a_X, float a_Y, float a_Z);
    void SetRotation(const Vec3d& a_Rotation) { m_Rotation = a_Rotation; }
    bool Rotate(float a_DX, float a_DY, float a_DZ);
    const Vec3d& GetPosition() const { return m_Position; }
    const Vec3d& GetRotation() const { return m_Rotation; }

    bool UpdateTransform();
    void SetTransform(const Xform& a_XForm);
    const Xform& GetTransform() const { return m_XForm; }
    bool ResetSecondTransform();
    const Xform& GetSecondTransform() const { return m_SecondXForm; }
    Vec3d GetViewDirection() const;
    Vec3d GetPointAhead(float a_Distance) const;

    void SetFieldOfView(float a_FieldOfView);
    void SetZScale(float a_ZScale);
    void SetRenderRectPercentage(float a_RenderRectPercentage);
    void SetConsoleView(bool a_On);
    bool GetConsoleView() const { return m_ConsoleView; }
    // Position, rotation, transforms, settings and console view of the other.
    void CopyFrom(CNaloRCPointer<CKovoCamera> a_Other);

    float GetFieldOfView() { return m_FieldOfView.GetFloat(); }
    float GetZScale() { return m_ZScale.GetFloat(); }
    float GetRenderRectPercentage() { return m_RenderRectPercentage.GetFloat(); }
    CNaloSetting& GetZScaleSetting() { return m_ZScale; }
    CNaloSetting& GetFieldOfViewSetting() { return m_FieldOfView; }
    const geRect& GetRenderRect() const { return m_RenderRect; }
    void ComputeRenderRect(geRect& a_Rect);

private:
    void ApplyAttributes();

    std::string m_Name;
    bool m_Initialized = false;
    geCamera* m_Camera = nullptr;
    Vec3d m_Rotation{};
    CNaloSetting m_FieldOfView;
    int32_t m_Width = 639;
    int32_t m_Height = 479;
    CNaloSetting m_RenderRectPercentage;
    CNaloSetting m_ZScale;
    geRect m_RenderRect{};
    geRect m_SavedRenderRect{};
    bool m_ConsoleView = false;
    Xform m_SecondXForm{};
    Xform m_XForm{};
    Vec3d m_Position{};
};
