// Sparks: the streak's flight, its pre-flight, the quad drawn each frame and
// the random spark of an impact.
#include "KovoSpark.h"

#include "KovoBitmapWithAlpha.h"
#include "KovoBitmapMgr.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"

#include "PlatformRandom.h"


namespace
{
// Registered with the file system, so the start-up preload makes it.
const CKovoBitmapWithAlpha c_SparkBitmap("spark.bmp", "spark_a.bmp");

// The random spark is shown only once it is already in flight.
constexpr int32_t c_RandomSparkHeadStart = 90;
constexpr int32_t c_RandomSparkLifeTime = 250;

// Fall per second of spark time at gravity factor 1, in world units per second.
constexpr float c_Fall = 50.0f;

// Returns a_V scaled by a_Scale.
Vec3d Scaled(const Vec3d& a_V, float a_Scale)
{
    return Vec3d{a_V.x * a_Scale, a_V.y * a_Scale, a_V.z * a_Scale};
}

// Returns the component-wise sum.
Vec3d Sum(const Vec3d& a_A, const Vec3d& a_B)
{
    return Vec3d{a_A.x + a_B.x, a_A.y + a_B.y, a_A.z + a_B.z};
}
} // namespace

// The life time is 2800 to 4200 cast to int. Head and tail start at the same point with the same
// velocity, and the tail stays put until the head is m_Length ahead. The bitmap is only named
// here; it is loaded on the first frame call, once the spark has a sub-level.
CKovoSpark::CKovoSpark(const std::string& a_Name, const Vec3d& a_Position, const Vec3d& a_Velocity)
    : CKovoGO(a_Name),
      m_LifeTime(static_cast<int>(RandomFloat(2800.0f, 4200.0f))),
      m_Head(a_Position),
      m_Tail(a_Position),
      m_HeadVelocity(a_Velocity),
      m_TailVelocity(a_Velocity),
      m_BitmapName(c_SparkBitmap.m_Bitmap.GetName())
{
}

// Drops this spark's reference to its bitmap.
CKovoSpark::~CKovoSpark()
{
    m_Bitmap.Release();
}

CKovoSpark* CKovoSpark::CreateRandomSpark(const Vec3d& a_Position, CNaloRCPointer<CKovoSubLevel> a_SubLevel,
                                          const Vec3d* a_Direction)
{
    Vec3d velocity;
    // Each component is (0..9999) * 0.0002 - 1, which lies in [-1, 0.9998]. After normalising, the
    // speed is 60 + (0..9999) * 0.004, which lies in 60 to 99.996.
    velocity.x = (PlatformRand() % 10000) * 0.0002f - 1.0f;
    velocity.y = (PlatformRand() % 10000) * 0.0002f - 1.0f;
    velocity.z = (PlatformRand() % 10000) * 0.0002f - 1.0f;
    Vec3d_Normalize(&velocity);
    Vec3d_Scale(&velocity, (PlatformRand() % 10000) * 0.004f + 60.0f, &velocity);
    // Only the sign of the dot product matters, so a_Direction does not need unit length. Flipping
    // puts the velocity in the half-space a_Direction points into.
    if (a_Direction != nullptr && Vec3d_DotProduct(&velocity, a_Direction) < 0.0f)
        Vec3d_Negate(&velocity);

    auto* spark = new CKovoSpark(CKovoGO::MakeUniqueName("spark"), a_Position, velocity);
    spark->SetLifeTime(c_RandomSparkLifeTime);
    spark->SetGravity(1.0f);
    // Simulate moves the spark but does not touch its life time. With 90 ms it runs two 50 ms
    // steps (counted reaches 100, which is at least 90), each of 0.035 s spark time.
    spark->Simulate(c_RandomSparkHeadStart);
    spark->SetActive(true);
    if (a_SubLevel.IsNull())
    {
        delete spark;
        NALO_ASSERT_TEXT(false, "m_Pointer", std::string());
    }
    a_SubLevel->AddGameObject(spark);
    return spark;
}

void CKovoSpark::SetStartColor(float a_R, float a_G, float a_B, float a_A)
{
    m_StartColor = geRGBA{a_R, a_G, a_B, a_A};
}

void CKovoSpark::SetEndColor(float a_R, float a_G, float a_B, float a_A)
{
    m_EndColor = geRGBA{a_R, a_G, a_B, a_A};
}

Vec3d CKovoSpark::GetPosition()
{
    return m_Head;
}

bool CKovoSpark::SetPosition(const Vec3d& a_Position)
{
    // Moving the spark collapses the streak to a point but leaves m_TailFollows as it was.
    m_Head = m_Tail = a_Position;
    return true;
}

// The position moves with the velocity from before the step, and gravity then lowers y velocity by
// 50 * gravity * seconds. At gravity 1 and 0.035 s that is 1.75 per step. While the tail waits,
// its velocity is not touched by gravity, so once it follows it keeps the spark's first velocity.
void CKovoSpark::Move(float a_Seconds)
{
    // Positions move with the velocity from before the step.
    m_Head = Sum(m_Head, Scaled(m_HeadVelocity, a_Seconds));
    m_HeadVelocity.y -= c_Fall * m_Gravity * a_Seconds;
    if (m_TailFollows)
    {
        m_Tail = Sum(m_Tail, Scaled(m_TailVelocity, a_Seconds));
        m_TailVelocity.y -= c_Fall * m_Gravity * a_Seconds;
    }
    else if (Vec3d_Distance(&m_Head, &m_Tail) >= m_Length)
        m_TailFollows = true;
}

// Each step is 50 ms of game time times TIME_SCALE, which is 0.035 s. Because the test comes after
// the move, any count other than -1 that is zero or below still runs one step. With -1, speed 60
// and the default length 1.92, the first step moves the head 2.1, so the tail follows and the call
// returns after one step.
bool CKovoSpark::Simulate(int32_t a_Milliseconds)
{
    int32_t counted = 0;
    for (int32_t step = 0; step < MAX_SIMULATE_STEPS; ++step)
    {
        Move(TIME_SCALE * static_cast<float>(SIMULATE_STEP) * 0.001f);
        counted += SIMULATE_STEP;
        if (a_Milliseconds == -1 ? m_TailFollows : counted >= a_Milliseconds)
            return true;
    }
    return false;
}

void CKovoSpark::LoadBitmap()
{
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    NALO_ASSERT(bitmapMgr);
    // Without the manager's check: a missing file leaves the spark a plain
    // streak instead of failing every frame.
    m_Bitmap = bitmapMgr->FindOrAddBitmap(m_BitmapName);
    if (m_Bitmap.IsNull())
    {
        m_BitmapName.clear();
        return;
    }
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    if (!subLevel->GetBitmapHasBeenAdded(m_Bitmap))
        subLevel->AddBitmap(m_Bitmap);
}

// The spark is destroyed, without moving, on the frame its life time runs out. A 16 ms step moves
// it by 16 * 0.001 * 0.7 = 0.0112 s of spark time.
void CKovoSpark::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (m_Bitmap.IsNull() && !m_BitmapName.empty())
        LoadBitmap();
    if (!m_LifeTime.Update(a_Now))
    {
        Destroy();
        return;
    }
    NALO_ASSERT_TEXT(a_Step != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    Move(static_cast<float>(a_Step) * 0.001f * TIME_SCALE);
    // Set only after the first surviving frame, so DoOnRender draws nothing before the spark has
    // moved once.
    m_Visible = true;
}

// The same linear blend as the shockwave alpha. With the default colours, f = 0.5 gives alpha (60
// + 255) / 2 = 157.5.
geRGBA CKovoSpark::GetCurrentColor() const
{
    const float f = m_LifeTime.GetFraction();
    return geRGBA{(1.0f - f) * m_EndColor.r + f * m_StartColor.r, (1.0f - f) * m_EndColor.g + f * m_StartColor.g,
                  (1.0f - f) * m_EndColor.b + f * m_StartColor.b, (1.0f - f) * m_EndColor.a + f * m_StartColor.a};
}

void CKovoSpark::GetQuad(geUserPolyVertex a_Vertices[4]) const
{
    const geRGBA color = GetCurrentColor();
    Vec3d direction;
    Vec3d_Subtract(&m_Head, &m_Tail, &direction);
    Vec3d_Normalize(&direction);
    // A streak along the vertical takes z as its up direction, so it keeps its width.
    Vec3d up = {0.0f, direction.y < 0.0f ? -1.0f : 1.0f, 0.0f};
    if (Vec3d_Compare(&direction, &up, 0.1f))
        up = Vec3d{0.0f, 0.0f, direction.z < 0.0f ? -1.0f : 1.0f};
    Vec3d side;
    Vec3d_CrossProduct(&direction, &up, &side);
    Vec3d_Normalize(&side);

    // The tail corners are half a width from the axis and the head corners a full width, so the
    // head end is twice as wide. Going around the quad, u is 1 at the tail and 0 at the head.
    const Vec3d corners[4] = {Sum(m_Tail, Scaled(side, m_Width * 0.5f)), Sum(m_Tail, Scaled(side, -m_Width * 0.5f)),
                              Sum(m_Head, Scaled(side, -m_Width)), Sum(m_Head, Scaled(side, m_Width))};
    const float uv[4][2] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i)
        a_Vertices[i] = geUserPolyVertex{corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1],
                                         color.r, color.g, color.b, color.a};
}

void CKovoSpark::DoOnRender()
{
    if (!m_Visible)
        return;
    geUserPolyVertex vertices[4];
    GetQuad(vertices);
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    geWorld* world = subLevel->GetEngineWorld();
    NALO_ASSERT_TEXT(world != nullptr, "m_EngineWorld", std::string());
    const bool textured = m_Bitmap.IsNotNull();
    // Without a bitmap the streak is drawn as a Gouraud poly coloured only by its vertex colours.
    geWorld_AddUserPolyForFrame(world, vertices, 4, textured ? m_Bitmap->GetEngineBitmap() : nullptr,
                                textured ? GE_TEXTURED_POLY : GE_GOURAUD_POLY, GE_RENDER_DO_NOT_OCCLUDE_OTHERS, 1.0f);
}
