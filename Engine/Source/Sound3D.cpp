// Volume, pan and frequency of a positioned sound: distance attenuation on a
// logarithmic scale between the minimum distance and its multiple, a
// longer distance when the line of sight is blocked, and a small pan.
#include "Sound3D.h"

#include <cmath>

#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

namespace {

// Contents that block the line of sight, and the collision test flag for
// the world's models (the level itself included).
constexpr uint32_t kBlockingContents = 67;
constexpr uint32_t kTestModels = 2;
constexpr float kBlockedDistanceScale = 1.5f;
constexpr float kPanScale = 0.1f;
// One over the speed of sound, 331.
constexpr float kDopplerScale = 0.003021148f;

geSound3D_WorldQueries g_Queries{};
float g_MaxDistanceFactor = 10.0f;

float DistanceVolume(float a_Distance, float a_Min, float a_Factor)
{
    if (a_Distance > a_Min * a_Factor) {
        return 0.0f;
    }
    if (a_Distance < a_Min) {
        return 1.0f;
    }
    // Here min <= d <= min * factor; a factor of 1 or less (or a minimum of
    // 0) leaves no room between them and would divide by 0.
    if (a_Factor <= 1.0f || a_Min <= 0.0f) {
        return 1.0f;
    }
    return 1.0f - std::log(a_Distance / a_Min) / std::log(a_Factor);
}

void GetConfig(geWorld* a_World, const Xform* a_CameraXform, const Vec3d* a_Position,
               float a_MinDistance, float a_Speed, float* a_Volume, float* a_Pan, float* a_Frequency,
               bool a_Occlusion)
{
    if (a_CameraXform == nullptr || a_Position == nullptr || g_Queries.FindLeaf == nullptr ||
        g_Queries.LeafCanSeeLeaf == nullptr) {
        return;
    }
    const Vec3d listener = a_CameraXform->Translation;
    Xform toListener;
    Xform_GetRigidInverse(a_CameraXform, &toListener);
    Vec3d local;
    Xform_Transform(&toListener, a_Position, &local);

    int32_t listenerLeaf = 0;
    int32_t soundLeaf = 0;
    if (!g_Queries.FindLeaf(a_World, &listener, &listenerLeaf) ||
        !g_Queries.FindLeaf(a_World, a_Position, &soundLeaf)) {
        return;
    }
    float volume = 0.0f;
    if (g_Queries.LeafCanSeeLeaf(a_World, listenerLeaf, soundLeaf)) {
        float distance = Vec3d_Distance(&listener, a_Position);
        if (a_Occlusion && g_Queries.Collision != nullptr &&
            g_Queries.Collision(a_World, &listener, a_Position, kBlockingContents, kTestModels)) {
            distance *= kBlockedDistanceScale;
        }
        volume = DistanceVolume(distance, a_MinDistance, g_MaxDistanceFactor);
    }
    if (a_Volume != nullptr) {
        *a_Volume = volume;
    }
    if (a_Pan != nullptr) {
        *a_Pan = kPanScale * std::sin(std::atan2(local.x, local.z));
    }
    if (a_Frequency != nullptr) {
        *a_Frequency = 1.0f + a_Speed * kDopplerScale;
    }
}

} // namespace

void geSound3D_SetWorldQueries(const geSound3D_WorldQueries* a_Queries)
{
    g_Queries = a_Queries != nullptr ? *a_Queries : geSound3D_WorldQueries{};
}

void geSound3D_GetConfig(geWorld* a_World, const Xform* a_CameraXform, const Vec3d* a_Position,
                         float a_MinDistance, float a_Speed, float* a_Volume, float* a_Pan,
                         float* a_Frequency)
{
    GetConfig(a_World, a_CameraXform, a_Position, a_MinDistance, a_Speed, a_Volume, a_Pan,
              a_Frequency, true);
}

void Sound3D_GetConfigNoOcclusion(geWorld* a_World, const Xform* a_CameraXform,
                                  const Vec3d* a_Position, float a_MinDistance, float a_Speed,
                                  float* a_Volume, float* a_Pan, float* a_Frequency)
{
    GetConfig(a_World, a_CameraXform, a_Position, a_MinDistance, a_Speed, a_Volume, a_Pan,
              a_Frequency, false);
}

void geSound3D_SetMaxDistanceFactor(float a_Factor)
{
    g_MaxDistanceFactor = a_Factor;
}

float geSound3D_GetMaxDistanceFactor(void)
{
    return g_MaxDistanceFactor;
}
