// The engine camera: turns world points into screen points for one screen
// rectangle and field of view, and publishes its part of the driver's
// drawing record for each world pass.
#pragma once

#include "Engine/Xform.h"

#include <cstdint>

struct ScreenVertex;
struct DRV_DrawingRecord;

// A screen rectangle of the engine interface: Left, Right, Top, Bottom.
struct geRect
{
    int32_t Left;
    int32_t Right;
    int32_t Top;
    int32_t Bottom;
};

struct geCamera;

geCamera* geCamera_Create(float Fov, const geRect* Rect);
void geCamera_Destroy(geCamera** Camera);
void geCamera_SetAttributes(geCamera* Camera, float Fov, const geRect* Rect);

void geCamera_SetZScale(geCamera* Camera, float ZScale);
float geCamera_GetZScale(const geCamera* Camera);
// Stored only; the frustum code adds the plane.
void geCamera_SetFarClipPlane(geCamera* Camera, int32_t Enable, float ZFar);
void geCamera_GetFarClipPlane(const geCamera* Camera, int32_t* Enable, float* ZFar);

void geCamera_GetClippingRect(const geCamera* Camera, geRect* Rect);
void geCamera_GetWidthHeight(const geCamera* Camera, float* Width, float* Height);
float Camera_GetScale(const geCamera* Camera);

// 0 (and an error-log entry; the camera keeps its transform) when the
// transform holds a NaN or an infinity.
int geCamera_SetWorldSpaceXForm(geCamera* Camera, const Xform* CameraToWorld);
const Xform* geCamera_GetWorldSpaceXForm(const geCamera* Camera);
const Xform* Camera_GetCameraSpaceXForm(const geCamera* Camera);
const Vec3d* Camera_GetPosition(const geCamera* Camera);

// Another viewpoint for the visibility code (mirrors); null restores the
// camera's own.
int Camera_SetVisibilityXForm(geCamera* Camera, const Xform* CameraToWorld);
const Xform* Camera_GetVisibilityWorldSpaceXForm(const geCamera* Camera);
const Xform* Camera_GetVisibilityCameraSpaceXForm(const geCamera* Camera);
const Vec3d* Camera_GetVisibilityPosition(const geCamera* Camera);

void Camera_GetFrustumX(const geCamera* Camera, float* Sin, float* Cos);
void Camera_GetFrustumY(const geCamera* Camera, float* Sin, float* Cos);

// Camera-space points (looking along -z) to screen points; z of the result
// is depth times the depth scale (1/depth for the reciprocal form).
Vec3d* Camera_TransformToCamera(const geCamera* Camera, const Vec3d* Point, Vec3d* Result);
Vec3d* geCamera_Project(const geCamera* Camera, const Vec3d* Point, Vec3d* Result);
Vec3d* Camera_ProjectUnclamped(const geCamera* Camera, const Vec3d* Point, Vec3d* Result);
Vec3d* Camera_ProjectClamped(const geCamera* Camera, const Vec3d* Point, Vec3d* Result);
Vec3d* Camera_ProjectReciprocal(const geCamera* Camera, const Vec3d* Point, Vec3d* Result);
Vec3d* Camera_TransformAndProject(const geCamera* Camera, const Vec3d* Point, Vec3d* Result);
ScreenVertex* Camera_TransformAndProjectVertex(const geCamera* Camera, const ScreenVertex* Vertex,
                                               ScreenVertex* Result);
void Camera_TransformArray(const geCamera* Camera, const Vec3d* Points, Vec3d* Results,
                           int Count);
void Camera_TransformAndProjectArray(const geCamera* Camera, const Vec3d* Points,
                                     Vec3d* Results, int Count);
void Camera_TransformAndProjectVertexArray(const geCamera* Camera, const ScreenVertex* Vertices,
                                           ScreenVertex* Results, int Count);

// The world direction through screen point (x, y), normalised.
Vec3d* Camera_ScreenPointDirection(const geCamera* Camera, float X, float Y, Vec3d* Result);
int Camera_InvertRigidXForm(const Xform* X, Xform* Result);

// The engine's drawing record that the driver reads: the camera fills its
// camera part, the face drawing the rest.
DRV_DrawingRecord* Engine_GetDrawingRecord(void);
void Camera_PublishForDriver(const geCamera* Camera);
