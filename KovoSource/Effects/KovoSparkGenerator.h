// A short-lived game object that makes one burst of sparks: on its first
// live frame it throws six to ten line sparks from its position, lights a
// dynamic light that flares for 140 ms and plays one of six spark sounds;
// during its life it shows a flickering flash sprite at its position, which
// can fade in and out. The spark-burst effect makes one per burst.
#pragma once

#include "KovoBitmap.h"
#include "KovoGameObject.h"
#include "KovoLifeTime.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

#include <cstdint>
#include <string>

class CKovoSparkGenerator : public CKovoGO
{
public:
    // Chooses one of the ten flash pictures at random.
    explicit CKovoSparkGenerator(const std::string& a_Name);
    ~CKovoSparkGenerator() override;

    Vec3d GetPosition() override;
    // The flash goes to the point plus a random offset within one unit.
    bool SetPosition(const Vec3d& a_Position) override;

    void SetVelocity(float a_X, float a_Y, float a_Z) { m_Velocity = {a_X, a_Y, a_Z}; }
    // The generator's life and each spark's; asserts
    // "(a_LifeTime == KOVOTIME_NONE ) || ( a_LifeTime >= 0 )".
    void SetLifeTime(int32_t a_LifeTime);
    void SetFlashFade(bool a_On) { m_FlashFade = a_On; }
    void SetFlashVisible(bool a_On) { m_FlashVisible = a_On; }
    void SetPreSimulationTime(int32_t a_Milliseconds) { m_PreSimulationTime = a_Milliseconds; }
    void SetSparkBitmapName(const std::string& a_Name);
    void SetSparkWidth(float a_Width) { m_SparkWidth = a_Width; }
    void SetSparkLength(float a_Length) { m_SparkLength = a_Length; }
    void SetLightEnabled(bool a_On) { m_LightEnabled = a_On; }
    void SetSoundEnabled(bool a_On) { m_SoundEnabled = a_On; }
    void SetSparkStartColor(float a_R, float a_G, float a_B, float a_A);
    void SetSparkEndColor(float a_R, float a_G, float a_B, float a_A);
    void SetSpeedFactor(float a_Factor) { m_SpeedFactor = a_Factor; }

    bool GetFired() const { return m_Fired; }
    float GetFlashTime() const { return m_FlashTime; }
    bool GetFlashShown() const { return m_FlashShown; }
    const geUserPolyVertex& GetFlashVertex() const { return m_FlashVertex; }
    const CKovoLifeTime& GetLifeTime() const { return m_LifeTime; }
    float GetSparkLifeTime() const { return m_SparkLifeTime; }
    const CNaloRCPointer<CKovoBitmap>& GetFlashBitmap() const { return m_Bitmap; }
    // The flash alpha for a time since the burst: fading in to 255 by 70 ms
    // and out to 0 by 140 ms; negative past 140 ms (the flash is gone).
    static float FlashFadeAlpha(float a_FlashTime);

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;

private:
    void PlaceFlash();
    void Burst();

    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    Vec3d m_Velocity = {0.0f, 0.0f, 0.0f};
    geUserPolyVertex m_FlashVertex{};
    bool m_Fired = false;
    float m_FlashTime = 0.0f;
    bool m_FlashShown = true;
    bool m_FlashFade = false;
    bool m_FlashVisible = true;
    CKovoLifeTime m_LifeTime{1000};
    int32_t m_PreSimulationTime = 0;
    float m_SparkLifeTime = 1000.0f;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    std::string m_SparkBitmapName;
    bool m_UseSparkBitmapName = false;
    float m_SparkWidth = 0.32f;
    float m_SparkLength = 1.92f;
    bool m_LightEnabled = true;
    float m_SparkStartColor[4] = {250.0f, 240.0f, 180.0f, 255.0f};
    float m_SparkEndColor[4] = {244.0f, 213.0f, 102.0f, 60.0f};
    bool m_SoundEnabled = true;
    float m_SpeedFactor = 1.0f;
};
