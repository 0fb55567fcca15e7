// Cameras: the engine camera with its settings, render rectangle,
// transform and console view.
#include "KovoCamera.h"

#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include <cmath>

namespace
{
// Init overwrites a different field of view read from the settings file with this value.
constexpr float c_FieldOfView = 1.36f;
// Init forces one of these two depth scales, chosen by the driver kind, in place of the settings
// value.
constexpr float c_SoftwareZScale = 2.3f;
constexpr float c_HardwareZScale = 0.092f;
constexpr float c_FarClip = 99999.0f;

// Each camera has its own settings section, for example "Camera-Main" for a camera named Main.
std::string Section(const std::string& a_Name)
{
    return "Camera-" + a_Name;
}

// Settings are stored as text, so values go through "%f" and keep six decimals; 1.36 becomes
// "1.360000".
std::string FloatText(float a_Value)
{
    return NaloFormat("%f", static_cast<double>(a_Value));
}

bool DriverIsRGB()
{
    return CKovoEngine::Instance().GetDriverIsRGB();
}
} // namespace

// The settings are bound to the camera's section with their defaults, and an RGB driver forces the
// percentage to 100. Until Init gives the screen size, the rectangle uses the default 639 by 479.
CKovoCamera::CKovoCamera(const std::string& a_Name)
    : m_Name(a_Name), m_FieldOfView("FieldOfView", Section(a_Name), c_FieldOfView),
      m_RenderRectPercentage("RenderRectPercentage", Section(a_Name), 100.0f),
      m_ZScale("ZScale", Section(a_Name), 1.0f)
{
    if (DriverIsRGB())
        m_RenderRectPercentage.SetValue(FloatText(100.0f));
    ComputeRenderRect(m_RenderRect);
}

CKovoCamera::~CKovoCamera()
{
    Exit();
}

// Keeps equal margins on each side. For example, 80 percent on 640 by 480 gives a factor just
// under 0.1, so Left 63, Right 576, Top 47 and Bottom 432. 100 percent gives 0 to size minus 1.
void CKovoCamera::ComputeRenderRect(geRect& a_Rect)
{
    // The factor is the float nearest 0.005, just below it, and the product
    // is truncated in double: an exact half falls one pixel short, which
    // the stored layouts of the picture rely on.
    const double margin = static_cast<double>(100.0f - m_RenderRectPercentage.GetFloat()) * static_cast<double>(0.005f);
    a_Rect.Left = static_cast<int32_t>(margin * m_Width);
    a_Rect.Right = m_Width - a_Rect.Left - 1;
    a_Rect.Top = static_cast<int32_t>(margin * m_Height);
    a_Rect.Bottom = m_Height - a_Rect.Top - 1;
}

// Must not run again before Exit. The rectangle is computed for the given size before the engine
// camera is made from it.
bool CKovoCamera::Init(int a_Width, int a_Height, bool a_Software)
{
    NALO_ASSERT(! m_Initialized);
    m_Width = a_Width;
    m_Height = a_Height;
    ComputeRenderRect(m_RenderRect);
    m_Camera = geCamera_Create(m_FieldOfView.GetFloat(), &m_RenderRect);
    if (m_Camera == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__, "geCamera_Create() fails");
        return false;
    }
    // A different settings value is replaced by the constant and noted in the trace.
    if (m_FieldOfView.GetFloat() != c_FieldOfView)
    {
        m_FieldOfView.SetValue(FloatText(c_FieldOfView));
        NaloTrace("NOTE: INI setting FieldOfView is ignored, always %f", static_cast<double>(c_FieldOfView));
    }
    if (a_Software)
    {
        if (m_ZScale.GetFloat() != c_SoftwareZScale)
        {
            m_ZScale.SetValue(FloatText(c_SoftwareZScale));
            NaloTrace("NOTE: INI setting ZScale is ignored, always %f (using software)",
                      static_cast<double>(c_SoftwareZScale));
        }
    }
    else if (m_ZScale.GetFloat() != c_HardwareZScale)
    {
        m_ZScale.SetValue(FloatText(c_HardwareZScale));
        NaloTrace("NOTE: INI setting ZScale is ignored, always %f (using 3D hardware)",
                  static_cast<double>(c_HardwareZScale));
    }
    // This is applied after the overwrite above, so the engine gets the driver kind's constant.
    geCamera_SetZScale(m_Camera, m_ZScale.GetFloat());
    geCamera_SetFarClipPlane(m_Camera, 0, c_FarClip);
    Xform_SetIdentity(&m_SecondXForm);
    SetPosition(-1037.0f, -310.0f, 197.0f);
    m_Rotation = Vec3d{0.0f, 4.5f, 0.0f};
    // This needs the engine camera made above, because GetEngineCamera asserts it.
    UpdateTransform();
    m_Initialized = true;
    return true;
}

// Can run again: with no camera it only clears the flag. The destructor calls it as well.
void CKovoCamera::Exit()
{
    if (m_Camera != nullptr)
        geCamera_Destroy(&m_Camera);
    m_Camera = nullptr;
    m_Initialized = false;
}

geCamera* CKovoCamera::GetEngineCamera() const
{
    NALO_ASSERT(m_Camera);
    return m_Camera;
}

void CKovoCamera::SetPosition(const Vec3d& a_Position)
{
    m_Position = a_Position;
}

void CKovoCamera::SetPosition(float a_X, float a_Y, float a_Z)
{
    m_Position = Vec3d{a_X, a_Y, a_Z};
}

bool CKovoCamera::Rotate(float a_DX, float a_DY, float a_DZ)
{
    m_Rotation.x += a_DX;
    m_Rotation.y += a_DY;
    m_Rotation.z += a_DZ;
    return true;
}

// Rotates about Z, then X, then Y, and translates last; another order gives another orientation
// for the same angles. The result is kept in m_XForm for the view queries.
bool CKovoCamera::UpdateTransform()
{
    Xform xform;
    Xform_SetIdentity(&xform);
    Xform_RotateZ(&xform, m_Rotation.z);
    Xform_RotateX(&xform, m_Rotation.x);
    Xform_RotateY(&xform, m_Rotation.y);
    Xform_Translate(&xform, m_Position.x, m_Position.y, m_Position.z);
    geCamera_SetWorldSpaceXForm(GetEngineCamera(), &xform);
    m_XForm = xform;
    return true;
}

// Position and rotation stay as they were, so the next UpdateTransform replaces this transform
// with one built from them.
void CKovoCamera::SetTransform(const Xform& a_XForm)
{
    geCamera_SetWorldSpaceXForm(GetEngineCamera(), &a_XForm);
    m_XForm = a_XForm;
}

bool CKovoCamera::ResetSecondTransform()
{
    Xform_SetIdentity(&m_SecondXForm);
    return true;
}

// Read from m_XForm, so it follows the last UpdateTransform or SetTransform and not a position or
// rotation stored since.
Vec3d CKovoCamera::GetViewDirection() const
{
    NALO_ASSERT(m_Initialized);
    Vec3d forward;
    Xform_GetForward(&m_XForm, &forward);
    Vec3d_Normalize(&forward);
    return forward;
}

// Starts from the stored position, not from the transform's translation.
Vec3d CKovoCamera::GetPointAhead(float a_Distance) const
{
    NALO_ASSERT(m_Initialized);
    const Vec3d direction = GetViewDirection();
    Vec3d point;
    Vec3d_AddScaled(&m_Position, a_Distance, &direction, &point);
    return point;
}

void CKovoCamera::ApplyAttributes()
{
    geCamera_SetAttributes(GetEngineCamera(), m_FieldOfView.GetFloat(), &m_RenderRect);
}

// An equal value changes nothing. Otherwise the setting, the rectangle and the engine camera's
// attributes are all updated.
void CKovoCamera::SetFieldOfView(float a_FieldOfView)
{
    if (a_FieldOfView == m_FieldOfView.GetFloat())
        return;
    m_FieldOfView.SetValue(FloatText(a_FieldOfView));
    ComputeRenderRect(m_RenderRect);
    ApplyAttributes();
}

void CKovoCamera::SetZScale(float a_ZScale)
{
    if (a_ZScale == m_ZScale.GetFloat())
        return;
    geCamera_SetZScale(GetEngineCamera(), a_ZScale);
    // The engine's own value is read back, so the setting holds what the camera uses.
    m_ZScale.SetValue(FloatText(geCamera_GetZScale(m_Camera)));
    // The fog distances reach the engine scaled by the depth scale.
    CDistanceFogSettings& fog = CKovoEngine::Instance().GetDistanceFog();
    if (fog.m_Enabled)
        fog.m_Changed = true;
}

void CKovoCamera::SetRenderRectPercentage(float a_RenderRectPercentage)
{
    // The percentage must lie in 0 to 100, and an RGB driver then forces 100.
    NALO_ASSERT_MSG(a_RenderRectPercentage >= 0 && a_RenderRectPercentage <= 100.0f,
                    NaloFormat("CKovoCamera::SetRenderRectPercentage() : invalid argument %f",
                               static_cast<double>(a_RenderRectPercentage)));
    if (DriverIsRGB())
        a_RenderRectPercentage = 100.0f;
    if (a_RenderRectPercentage == m_RenderRectPercentage.GetFloat())
        return;
    m_RenderRectPercentage.SetValue(FloatText(a_RenderRectPercentage));
    ComputeRenderRect(m_RenderRect);
    ApplyAttributes();
}

void CKovoCamera::SetConsoleView(bool a_On)
{
    // Returning when nothing changes keeps a second call from saving the console rectangle over
    // the one to restore.
    if (a_On == m_ConsoleView)
        return;
    m_ConsoleView = a_On;
    // Console view uses the lower half only; 640 by 480 gives left 0, right 639, top 240 and
    // bottom 479. The previous rectangle comes back when it ends.
    if (a_On)
    {
        m_SavedRenderRect = m_RenderRect;
        m_RenderRect = geRect{0, m_Width - 1, m_Height / 2, m_Height - 1};
    }
    else
        m_RenderRect = m_SavedRenderRect;
    ApplyAttributes();
}

// UpdateTransform rebuilds the copied transform at once from the copied position and rotation. The
// setters skip values equal to this camera's own. Console view is applied last, so any rectangle
// it saves is the one just set from the percentage.
void CKovoCamera::CopyFrom(CNaloRCPointer<CKovoCamera> a_Other)
{
    NALO_ASSERT(a_Other.IsNotNull());
    m_Rotation = a_Other->m_Rotation;
    m_SecondXForm = a_Other->m_SecondXForm;
    m_XForm = a_Other->m_XForm;
    m_Position = a_Other->m_Position;
    UpdateTransform();
    SetZScale(a_Other->GetZScale());
    SetFieldOfView(a_Other->GetFieldOfView());
    SetRenderRectPercentage(a_Other->GetRenderRectPercentage());
    SetConsoleView(a_Other->m_ConsoleView);
    a_Other.Release();
}
