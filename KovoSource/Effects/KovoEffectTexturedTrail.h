// A fading, camera-facing textured ribbon behind a moving object. It is no
// game object: its owner creates it, feeds it the owner's position every
// frame, hands it the owner's sub-level changes, asks it to draw from the
// owner's render hook and deletes it. Each pair of neighbouring points
// becomes one four-cornered user polygon for one frame, with an alpha that
// falls with the segment's age; faded points are pruned from the front.
// The planetoids own theirs through IKovoEffectTexturedTrail.
#pragma once

#include "IKovoEffectTexturedTrail.h"
#include "KovoBitmap.h"
#include "KovoSubLevel.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKovo3DBitmapFileName;

class CKovoEffectTexturedTrail : public CNaloObject, public IKovoEffectTexturedTrail
{
public:
    struct TrailSegment
    {
        Vec3d Position;
        int32_t Time;
    };

    explicit CKovoEffectTexturedTrail(const std::string& a_Name);
    // The owner detaches the trail first; one still attached is reported.
    ~CKovoEffectTexturedTrail() override;

    CKovoEffectTexturedTrail(const CKovoEffectTexturedTrail&) = delete;
    CKovoEffectTexturedTrail& operator=(const CKovoEffectTexturedTrail&) = delete;

    // Null: the default bitmap, fetched on the first draw.
    void SetBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) override { m_Bitmap = a_Bitmap; }
    const CNaloRCPointer<CKovoBitmap>& GetBitmap() const { return m_Bitmap; }
    void SetWidth(float a_Width) override { m_Width = a_Width; }
    void SetColor(const geRGBA& a_Color) override;
    void SetPointDistance(float a_Distance) override { m_MinSegmentLength = a_Distance; }
    void SetFadeOutTime(int32_t a_Milliseconds) override { m_FadeOutTime = a_Milliseconds; }
    void SetAlphaFactor(float a_AlphaFactor) override { m_Alpha = a_AlphaFactor; }
    bool TestSubLevel() const override { return m_SubLevel.IsNotNull(); }
    float GetWidth() const { return m_Width; }
    const std::string& GetName() const { return m_Name; }
    const CNaloRCPointer<CKovoSubLevel>& GetSubLevel() const { return m_SubLevel; }

    int GetSegmentCount() const { return static_cast<int>(m_Segments.size()); }
    // Assert "a_Index>=0 && a_Index<GetSegmentCount()".
    const TrailSegment& GetSegment(int a_Index) const;
    TrailSegment& GetSegment(int a_Index);
    TrailSegment& GetLastSegment() { return GetSegment(GetSegmentCount() - 1); }
    TrailSegment& GetSecondLastSegment() { return GetSegment(GetSegmentCount() - 2); }

    // The head takes the point and a new head with the same point is
    // appended; nothing happens with fewer than two points.
    void AddPoint(int32_t a_Time, const Vec3d& a_Position);

    void DoOnFrameCall(int32_t a_Now, int32_t a_Step, const Vec3d& a_PreviousPosition,
                       const Vec3d& a_Position) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    void DoOnRender() override;

    // The maker installed behind IKovoEffectTexturedTrail.
    static std::unique_ptr<IKovoEffectTexturedTrail> CreateTrail(const std::string& a_Name);

    // The default texture: "TrailNeutral.bmp" with "TrailNeutral_a.bmp".
    static const CKovo3DBitmapFileName& GetDefaultBitmapFileName();

    // Red, green, blue (and alpha, unused: the fade gives it), 0..255.
    float m_Color[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    // Not above 0: off.
    float m_MinSegmentLength = -1.0f;
    // ms; not above 0: off.
    int32_t m_SegmentTime = -1;
    // ms; -1 or 0: no fading.
    int32_t m_FadeOutTime = 300;
    // The owner's alpha, 0..255.
    float m_Alpha = 255.0f;

private:
    std::vector<TrailSegment> m_Segments;
    std::string m_Name;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    float m_Width = 0.64f;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
};
