// A short-lived glowing streak: a head and a tail point flying under gravity,
// the tail following only once the head has pulled a set length ahead, so a
// fresh spark stretches out before it travels. Its colour runs from a start
// to an end colour over its life time. Spark makers (generator cells,
// impacts, explosions) set position and velocity and optionally the settings
// below, may move it ahead with Simulate, and hand it to a sub-level.
#pragma once

#include "KovoLifeTime.h"

#include "KovoGameObject.h"

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include "World/User.h"

#include "Engine/Engine.h"
#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

class CKovoSubLevel;

class CKovoSpark : public CKovoGO
{
public:
    // The spark's clock runs at this share of game time.
    static constexpr float TIME_SCALE = 0.7f;
    // Simulate moves in steps of this many ms and gives up after MAX_SIMULATE_STEPS.
    static constexpr int32_t SIMULATE_STEP = 50;
    static constexpr int32_t MAX_SIMULATE_STEPS = 10000;

    // Head and tail at a_Position, both flying with a_Velocity (world units
    // per second); life time 2800 to 4199 ms drawn with one rand.
    CKovoSpark(const std::string& a_Name, const Vec3d& a_Position, const Vec3d& a_Velocity);
    ~CKovoSpark() override;

    // One spark thrown from a point, as moving sprites make when they hit the
    // world: 60 to 100 units a second in a random direction (to the side of
    // a_Direction when given), living 250 ms after a 90 ms head start, active
    // and in the sub-level. Asserts "m_Pointer" without a sub-level.
    static CKovoSpark* CreateRandomSpark(const Vec3d& a_Position, CNaloRCPointer<CKovoSubLevel> a_SubLevel,
                                         const Vec3d* a_Direction);

    // Moves ahead of time in steps of SIMULATE_STEP ms until a_Milliseconds
    // are counted, or with -1 until the tail follows. False when it gave up
    // after MAX_SIMULATE_STEPS steps.
    bool Simulate(int32_t a_Milliseconds);

    // The head; setting collapses the streak: head and tail to the point.
    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;
    // Sparks are never found by name.
    bool IsFindableByName() override { return false; }

    void SetLifeTime(int32_t a_LifeTime) { m_LifeTime = CKovoLifeTime(a_LifeTime); }
    void SetVelocity(const Vec3d& a_Velocity) { m_HeadVelocity = m_TailVelocity = a_Velocity; }
    // Colours are red, green, blue, alpha on 0..255.
    void SetStartColor(float a_R, float a_G, float a_B, float a_A);
    void SetEndColor(float a_R, float a_G, float a_B, float a_A);
    void SetGravity(float a_Gravity) { m_Gravity = a_Gravity; }
    void SetWidth(float a_Width) { m_Width = a_Width; }
    void SetLength(float a_Length) { m_Length = a_Length; }
    // Held by the bitmap manager under that name; empty draws a plain streak.
    void SetBitmapName(const std::string& a_Name) { m_BitmapName = a_Name; }

    const CKovoLifeTime& GetLifeTime() const { return m_LifeTime; }
    const Vec3d& GetHead() const { return m_Head; }
    const Vec3d& GetTail() const { return m_Tail; }
    const Vec3d& GetHeadVelocity() const { return m_HeadVelocity; }
    const Vec3d& GetTailVelocity() const { return m_TailVelocity; }
    bool GetTailFollows() const { return m_TailFollows; }
    bool GetVisible() const { return m_Visible; }
    float GetGravity() const { return m_Gravity; }
    float GetWidth() const { return m_Width; }
    float GetLength() const { return m_Length; }
    const std::string& GetBitmapName() const { return m_BitmapName; }
    const CNaloRCPointer<CKovoBitmap>& GetBitmap() const { return m_Bitmap; }
    // The colour at the current point of the life time.
    geRGBA GetCurrentColor() const;
    // The streak's four corners as drawn: tail side half as wide as the head.
    void GetQuad(geUserPolyVertex a_Vertices[4]) const;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;

private:
    // One movement step of a_Seconds spark time.
    void Move(float a_Seconds);
    void LoadBitmap();

    CKovoLifeTime m_LifeTime;
    geRGBA m_StartColor = {250.0f, 240.0f, 180.0f, 255.0f};
    geRGBA m_EndColor = {244.0f, 213.0f, 102.0f, 60.0f};
    Vec3d m_Head;
    Vec3d m_Tail;
    Vec3d m_HeadVelocity;
    Vec3d m_TailVelocity;
    bool m_TailFollows = false;
    bool m_Visible = false;
    float m_Gravity = 1.0f;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    std::string m_BitmapName;
    float m_Width = 0.32f;
    float m_Length = 1.92f;
};
