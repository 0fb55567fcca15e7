// Camera state, projection and the camera part of the driver's drawing record.
#include "Camera.h"

#include "DriverInterface.h"
#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"

#include <cmath>

// Holds the projection settings from SetAttributes, the camera-to-world transform with its inverse
// and position, and an optional Vis* set. Visibility queries use the Vis* set instead while
// VisibilityOverride is nonzero.
struct geCamera
{
    float Fov;
    float Width;
    float Height;
    float Left;
    float Right;
    float Top;
    float Bottom;
    float XScale;
    float YScale;
    // The larger of XScale and YScale, used as the one factor for both screen axes.
    float Scale;
    float XCenter;
    float YCenter;
    Xform WorldToCamera;
    int32_t VisibilityOverride;
    Xform VisWorldToCamera;
    Xform VisCameraToWorld;
    Vec3d VisPosition;
    Xform CameraToWorld;
    Vec3d Position;
    float FrustumXSin;
    float FrustumXCos;
    float FrustumYSin;
    float FrustumYCos;
    // Multiplies depth into the projected z; Create sets it to 0.5.
    float ZScale;
    int32_t FarClipEnable;
    float FarClipDistance;
};

namespace
{
// The smallest depth a projection divides by.
constexpr float c_MinDepth = 0.01f;
constexpr int32_t c_ErrTransform = 1;
// Replaces a non-positive size or a near-zero field of view, so the divisions in SetAttributes
// stay finite.
constexpr float c_MinSize = 0.0001f;

// One record serves the whole program. Each Camera_PublishForDriver call overwrites it, so it
// reflects whichever camera published last.
DRV_DrawingRecord g_DrawingRecord;

float FlooredDepth(const Vec3d* a_Point)
{
    // The camera looks down negative z, so depth is -z. Points at or behind the camera project as
    // if 0.01 ahead.
    const float depth = -a_Point->z;
    return depth < c_MinDepth ? c_MinDepth : depth;
}

Vec3d* ProjectWithDepth(const geCamera* a_Camera, const Vec3d* a_Point, float a_Depth,
                        Vec3d* a_Result)
{
    // Screen y grows downward, hence the subtraction. With Scale 320, depth 10 and x = 1, the
    // point lands 32 pixels right of XCenter.
    const float k = a_Camera->Scale / a_Depth;
    const float x = a_Camera->XCenter + k * a_Point->x;
    const float y = a_Camera->YCenter - k * a_Point->y;
    a_Result->x = x;
    a_Result->y = y;
    a_Result->z = a_Depth * a_Camera->ZScale;
    return a_Result;
}
} // namespace

DRV_DrawingRecord* Engine_GetDrawingRecord(void)
{
    return &g_DrawingRecord;
}

geCamera* geCamera_Create(float Fov, const geRect* Rect)
{
    if (Rect == nullptr)
    {
        ERRORLOG_ADD(1);
        return nullptr;
    }
    // Cleared memory leaves far clipping off, the visibility override off and Position at the
    // origin.
    auto* camera = static_cast<geCamera*>(Mem_AllocateClear(sizeof(geCamera)));
    if (camera == nullptr)
    {
        ERRORLOG_ADD(52);
        return nullptr;
    }
    Xform_SetIdentity(&camera->WorldToCamera);
    Xform_SetIdentity(&camera->CameraToWorld);
    camera->ZScale = 0.5f;
    geCamera_SetAttributes(camera, Fov, Rect);
    return camera;
}

void geCamera_Destroy(geCamera** Camera)
{
    if (Camera == nullptr || *Camera == nullptr)
        return;
    Mem_Free(*Camera);
    *Camera = nullptr;
}

void geCamera_SetAttributes(geCamera* Camera, float Fov, const geRect* Rect)
{
    // Rect edges are inclusive: Left 0 and Right 639 give a width of 640.
    Camera->Width = static_cast<float>(Rect->Right - Rect->Left + 1);
    Camera->Height = static_cast<float>(Rect->Bottom - Rect->Top + 1);
    // Only these local copies are floored; Width and Height keep the raw size.
    const float width = Camera->Width <= 0.0f ? c_MinSize : Camera->Width;
    const float height = Camera->Height <= 0.0f ? c_MinSize : Camera->Height;

    // Any Fov strictly between -0.0001 and 0.0001, zero included, becomes 0.0001.
    if (Fov > -c_MinSize && Fov < c_MinSize)
        Fov = c_MinSize;
    Camera->Fov = Fov;

    Camera->XScale = width / Fov;
    Camera->YScale = height / Fov;
    Camera->Scale = Camera->XScale > Camera->YScale ? Camera->XScale : Camera->YScale;
    Camera->Left = static_cast<float>(Rect->Left);
    Camera->Right = static_cast<float>(Rect->Right);
    Camera->Top = static_cast<float>(Rect->Top);
    Camera->Bottom = static_cast<float>(Rect->Bottom);
    // The half-pixel offset puts the centre between pixels, so a 640-wide rect starting at 0 gives
    // 319.5.
    Camera->XCenter = width * 0.5f + Camera->Left - 0.5f;
    Camera->YCenter = height * 0.5f + Camera->Top - 0.5f;

    // Example: 640x480 with Fov 2 gives XScale 320, YScale 240 and Scale 320. Then a = atan(1), so
    // sin = cos ≈ 0.707, and b = atan(640/480), so sin is 0.8 and cos is 0.6.
    const float a = std::atan(2.0f * Camera->Scale / width);
    const float b = std::atan(2.0f * Camera->Scale / height);
    Camera->FrustumXSin = std::sin(a);
    Camera->FrustumXCos = std::cos(a);
    Camera->FrustumYSin = std::sin(b);
    Camera->FrustumYCos = std::cos(b);
}

void geCamera_SetZScale(geCamera* Camera, float ZScale)
{
    Camera->ZScale = ZScale;
}

float geCamera_GetZScale(const geCamera* Camera)
{
    return Camera->ZScale;
}

void geCamera_SetFarClipPlane(geCamera* Camera, int32_t Enable, float ZFar)
{
    // These values are only stored here and read back by the getter.
    Camera->FarClipEnable = Enable;
    Camera->FarClipDistance = ZFar;
}

void geCamera_GetFarClipPlane(const geCamera* Camera, int32_t* Enable, float* ZFar)
{
    *Enable = Camera->FarClipEnable;
    *ZFar = Camera->FarClipDistance;
}

void geCamera_GetClippingRect(const geCamera* Camera, geRect* Rect)
{
    // The stored floats came from ints, so truncation returns the original edges.
    Rect->Left = static_cast<int32_t>(Camera->Left);
    Rect->Right = static_cast<int32_t>(Camera->Right);
    Rect->Top = static_cast<int32_t>(Camera->Top);
    Rect->Bottom = static_cast<int32_t>(Camera->Bottom);
}

void geCamera_GetWidthHeight(const geCamera* Camera, float* Width, float* Height)
{
    *Width = Camera->Width;
    *Height = Camera->Height;
}

float Camera_GetScale(const geCamera* Camera)
{
    return Camera->Scale;
}

int geCamera_SetWorldSpaceXForm(geCamera* Camera, const Xform* CameraToWorld)
{
    // A NaN or infinite transform would reach the clipper and the rasterizer
    // as garbage; the camera keeps its last good one instead.
    bool finite = std::isfinite(CameraToWorld->Translation.x) && std::isfinite(CameraToWorld->Translation.y) &&
                  std::isfinite(CameraToWorld->Translation.z);
    for (float m : CameraToWorld->M)
        finite = finite && std::isfinite(m);
    // On failure, the previous transforms and position stay in place and 0 is returned.
    if (!finite)
    {
        ErrorLog_Add(c_ErrTransform, "", __FILE__, __LINE__, "camera transform is not finite", nullptr);
        return 0;
    }
    Xform_Copy(CameraToWorld, &Camera->CameraToWorld);
    Xform_GetRigidInverse(CameraToWorld, &Camera->WorldToCamera);
    Camera->Position = CameraToWorld->Translation;
    return 1;
}

const Xform* geCamera_GetWorldSpaceXForm(const geCamera* Camera)
{
    return &Camera->CameraToWorld;
}

const Xform* Camera_GetCameraSpaceXForm(const geCamera* Camera)
{
    return &Camera->WorldToCamera;
}

const Vec3d* Camera_GetPosition(const geCamera* Camera)
{
    return &Camera->Position;
}

int Camera_SetVisibilityXForm(geCamera* Camera, const Xform* CameraToWorld)
{
    // Null turns the override off. The Vis* fields keep their values but are no longer read.
    if (CameraToWorld == nullptr)
    {
        Camera->VisibilityOverride = 0;
        return 1;
    }
    Xform_Copy(CameraToWorld, &Camera->VisCameraToWorld);
    Xform_GetRigidInverse(CameraToWorld, &Camera->VisWorldToCamera);
    Camera->VisPosition = CameraToWorld->Translation;
    Camera->VisibilityOverride = 1;
    return 1;
}

const Xform* Camera_GetVisibilityWorldSpaceXForm(const geCamera* Camera)
{
    // This and the next two getters fall back to the main camera when no override is set.
    return Camera->VisibilityOverride ? &Camera->VisCameraToWorld : &Camera->CameraToWorld;
}

const Xform* Camera_GetVisibilityCameraSpaceXForm(const geCamera* Camera)
{
    return Camera->VisibilityOverride ? &Camera->VisWorldToCamera : &Camera->WorldToCamera;
}

const Vec3d* Camera_GetVisibilityPosition(const geCamera* Camera)
{
    return Camera->VisibilityOverride ? &Camera->VisPosition : &Camera->Position;
}

void Camera_GetFrustumX(const geCamera* Camera, float* Sin, float* Cos)
{
    *Sin = Camera->FrustumXSin;
    *Cos = Camera->FrustumXCos;
}

void Camera_GetFrustumY(const geCamera* Camera, float* Sin, float* Cos)
{
    *Sin = Camera->FrustumYSin;
    *Cos = Camera->FrustumYCos;
}

Vec3d* Camera_TransformToCamera(const geCamera* Camera, const Vec3d* Point, Vec3d* Result)
{
    // Always uses the main transform, never the visibility one.
    return Xform_Transform(&Camera->WorldToCamera, Point, Result);
}

Vec3d* geCamera_Project(const geCamera* Camera, const Vec3d* Point, Vec3d* Result)
{
    return ProjectWithDepth(Camera, Point, FlooredDepth(Point), Result);
}

Vec3d* Camera_ProjectUnclamped(const geCamera* Camera, const Vec3d* Point, Vec3d* Result)
{
    // Only an exact zero is replaced. A point behind the camera keeps its negative depth, so its
    // offsets from the centre change sign.
    float depth = -Point->z;
    if (depth == 0.0f)
        depth = c_MinDepth;
    return ProjectWithDepth(Camera, Point, depth, Result);
}

Vec3d* Camera_ProjectClamped(const geCamera* Camera, const Vec3d* Point, Vec3d* Result)
{
    // Only x and y are clamped to the clipping rectangle; z keeps depth times ZScale.
    geCamera_Project(Camera, Point, Result);
    if (Result->x < Camera->Left)
        Result->x = Camera->Left;
    else if (Result->x > Camera->Right)
        Result->x = Camera->Right;
    if (Result->y < Camera->Top)
        Result->y = Camera->Top;
    else if (Result->y > Camera->Bottom)
        Result->y = Camera->Bottom;
    return Result;
}

Vec3d* Camera_ProjectReciprocal(const geCamera* Camera, const Vec3d* Point, Vec3d* Result)
{
    // x and y match geCamera_Project, but z becomes 1/depth, which is at most 100 because of the
    // depth floor.
    const float depth = FlooredDepth(Point);
    const float x = Camera->XCenter + Camera->Scale * Point->x / depth;
    const float y = Camera->YCenter - Camera->Scale * Point->y / depth;
    Result->x = x;
    Result->y = y;
    Result->z = 1.0f / depth;
    return Result;
}

Vec3d* Camera_TransformAndProject(const geCamera* Camera, const Vec3d* Point, Vec3d* Result)
{
    Vec3d cameraSpace;
    Camera_TransformToCamera(Camera, Point, &cameraSpace);
    return geCamera_Project(Camera, &cameraSpace, Result);
}

ScreenVertex* Camera_TransformAndProjectVertex(const geCamera* Camera, const ScreenVertex* Vertex,
                                               ScreenVertex* Result)
{
    const Vec3d point{Vertex->x, Vertex->y, Vertex->z};
    Vec3d projected;
    Camera_TransformAndProject(Camera, &point, &projected);
    // The whole vertex is copied so its other fields pass through, and only x, y and z are
    // replaced. The point was read into a local first, so Result may be Vertex itself.
    const ScreenVertex copy = *Vertex;
    *Result = copy;
    Result->x = projected.x;
    Result->y = projected.y;
    Result->z = projected.z;
    return Result;
}

void Camera_TransformArray(const geCamera* Camera, const Vec3d* Points, Vec3d* Results, int Count)
{
    // Results must hold Count entries; a Count of zero or less does nothing.
    for (int i = 0; i < Count; ++i)
        Camera_TransformToCamera(Camera, &Points[i], &Results[i]);
}

void Camera_TransformAndProjectArray(const geCamera* Camera, const Vec3d* Points,
                                     Vec3d* Results, int Count)
{
    for (int i = 0; i < Count; ++i)
        Camera_TransformAndProject(Camera, &Points[i], &Results[i]);
}

void Camera_TransformAndProjectVertexArray(const geCamera* Camera, const ScreenVertex* Vertices,
                                           ScreenVertex* Results, int Count)
{
    for (int i = 0; i < Count; ++i)
        Camera_TransformAndProjectVertex(Camera, &Vertices[i], &Results[i]);
}

Vec3d* Camera_ScreenPointDirection(const geCamera* Camera, float X, float Y, Vec3d* Result)
{
    Vec3d forward;
    Vec3d left;
    Vec3d up;
    Xform_GetForward(&Camera->CameraToWorld, &forward);
    Xform_GetLeft(&Camera->CameraToWorld, &left);
    Xform_GetUp(&Camera->CameraToWorld, &up);
    Vec3d direction;
    // Runs the projection backwards for a screen point: forward scaled by Scale, plus the pixel
    // offsets from the centre along left and up. At (XCenter, YCenter) the result is plain
    // forward, and a point right of centre gets a negative left term.
    Vec3d_Scale(&forward, Camera->Scale, &direction);
    Vec3d_AddScaled(&direction, Camera->XCenter - X, &left, &direction);
    Vec3d_AddScaled(&direction, Camera->YCenter - Y, &up, &direction);
    Vec3d_Normalize(&direction);
    *Result = direction;
    return Result;
}

int Camera_InvertRigidXForm(const Xform* X, Xform* Result)
{
    // The source is copied first, so X and Result may be the same transform.
    const Xform source = *X;
    const float* m = source.M;
    Xform inverse;
    // Transposes the 3x3 part, swapping its rows and columns.
    inverse.M[0] = m[0];
    inverse.M[1] = m[3];
    inverse.M[2] = m[6];
    inverse.M[3] = m[1];
    inverse.M[4] = m[4];
    inverse.M[5] = m[7];
    inverse.M[6] = m[2];
    inverse.M[7] = m[5];
    inverse.M[8] = m[8];
    // The new translation is the negated old one passed through the transposed rotation. This
    // function always returns 1.
    const Vec3d t{-source.Translation.x, -source.Translation.y, -source.Translation.z};
    Xform_Rotate(&inverse, &t, &inverse.Translation);
    *Result = inverse;
    return 1;
}

void Camera_PublishForDriver(const geCamera* Camera)
{
    DRV_DrawingRecord* record = &g_DrawingRecord;
    record->XCenter = Camera->XCenter;
    record->YCenter = Camera->YCenter;
    // One Scale serves both axes, so both get the same negated value and the same negated
    // reciprocal.
    record->XScaleNeg = -Camera->Scale;
    record->YScaleNeg = -Camera->Scale;
    record->XScaleInvNeg = -1.0f / Camera->Scale;
    record->YScaleInvNeg = -1.0f / Camera->Scale;
    record->ZScale = Camera->ZScale;
    record->WorldToCamera = Camera->WorldToCamera;
    record->CameraPos[0] = Camera->Position.x;
    record->CameraPos[1] = Camera->Position.y;
    record->CameraPos[2] = Camera->Position.z;
    Vec3d rotated;
    // CameraPosInCamera comes from passing the world position through Xform_Rotate with
    // WorldToCamera, not through Xform_Transform.
    Xform_Rotate(&Camera->WorldToCamera, &Camera->Position, &rotated);
    record->CameraPosInCamera[0] = rotated.x;
    record->CameraPosInCamera[1] = rotated.y;
    record->CameraPosInCamera[2] = rotated.z;
}
