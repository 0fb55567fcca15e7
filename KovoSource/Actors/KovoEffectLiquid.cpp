// The liquid effect: saving the texture, the column and row passes, and the
// frame throttle.
#include "KovoEffectLiquid.h"

#include "KovoClock.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Bitmap/Bitmap.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The field layout the entity loader uses to fill a KovoEffectLiquidEntity; its entries follow the
// struct's field order and kinds.
const geEntity_FieldLayout c_LiquidFields[] = {
    GE_ENTITY_FIELD(KovoEffectLiquidEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectLiquidEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectLiquidEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectLiquidEntity, HorizontalAmplitude, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectLiquidEntity, VerticalAmplitude, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectLiquidEntity, HorizontalSpeed, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectLiquidEntity, VerticalSpeed, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectLiquidEntity, TextureName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectLiquidEntity, Active, ENTITY_KIND_INT),
};
const CEntityLayout c_LiquidLayout = {c_LiquidFields, static_cast<int32_t>(std::size(c_LiquidFields)),
                                      sizeof(KovoEffectLiquidEntity)};
// Registers the layout under the level entity name that GetEntityName returns.
const CEntityName c_LiquidEntityName("EffectLiquid", &c_LiquidLayout);

constexpr float TWO_PI = 6.2831855f;

// The phase moved on and kept in [0, 2 pi): a whole wave further is the
// same wave, so the picture does not jump when a cycle ends.
float AdvancePhase(float a_Phase, float a_Delta)
{
    // fmod keeps the sign of its first argument, so a negative sum needs 2 pi added back; e.g. 6.0
    // + 0.6 gives about 0.317 and -0.5 gives about 5.783. A non-finite result restarts the phase
    // at 0.
    float phase = std::fmod(a_Phase + a_Delta, TWO_PI);
    if (!std::isfinite(phase))
        return 0.0f;
    if (phase < 0.0f)
        phase += TWO_PI;
    return phase;
}

// Both bitmaps locked (the source for reading, the target for writing) for
// the copies of one pass, so the target is handed to the driver once.
class CPassLocks
{
public:
    // If the source cannot be locked the target is never tried, so Ok() is false and the
    // destructor releases only what was taken.
    CPassLocks(geBitmap* a_Source, geBitmap* a_Target)
    {
        if (!geBitmap_LockForRead(a_Source, &m_Source, 0, 0))
            m_Source = nullptr;
        else if (!geBitmap_LockForWrite(a_Target, &m_Target, 0, 0))
            m_Target = nullptr;
    }
    // The target is released with its changes kept, the read-only source without any.
    ~CPassLocks()
    {
        if (m_Target != nullptr)
            geBitmap_UnLock(m_Target);
        if (m_Source != nullptr)
            geBitmap_UnLockNoChange(m_Source);
    }
    CPassLocks(const CPassLocks&) = delete;
    CPassLocks& operator=(const CPassLocks&) = delete;

    bool Ok() const { return m_Source != nullptr && m_Target != nullptr; }
    // One rectangle; an empty one copies nothing.
    void Copy(int a_SourceX, int a_SourceY, int a_TargetX, int a_TargetY, int a_Width, int a_Height)
    {
        if (a_Width <= 0 || a_Height <= 0)
            return;
        // The callers' shifts stay below the bitmap's size, so each rectangle lies inside both
        // bitmaps.
        const int Result = geBitmap_Blit(m_Source, a_SourceX, a_SourceY, m_Target, a_TargetX, a_TargetY, a_Width,
                                         a_Height);
        NALO_ASSERT(Result == (1));
    }

private:
    geBitmap* m_Source = nullptr;
    geBitmap* m_Target = nullptr;
};

// A bitmap of the texture's size for the liquid, with one mip level.
geBitmap* CreateLiquidBitmap(int a_Width, int a_Height)
{
    // The same size and 24-bit format as the converted texture, so the three bitmaps match pixel
    // for pixel.
    geBitmap* bitmap = geBitmap_CreateFromInfo(a_Width, a_Height, 1, GE_PIXELFORMAT_24BIT_RGB);
    if (bitmap != nullptr)
        geBitmap_ClearMips(bitmap);
    return bitmap;
}
} // namespace

CKovoEffectLiquid::CKovoEffectLiquid(const std::string& a_Name, KovoEffectLiquidEntity* a_Entity)
    : CKovoGO(a_Name), m_Entity(a_Entity), m_LastCallTime(KOVOTIME_NONE)
{
}

// Frees the bitmaps without copying the saved picture back; only LiquidShutdown restores the
// texture.
CKovoEffectLiquid::~CKovoEffectLiquid()
{
    // A liquid still running here was never taken out of its sub-level;
    // its bitmaps go with it.
    if (m_Liquid.Original != nullptr)
        geBitmap_Destroy(&m_Liquid.Original);
    if (m_Liquid.Work != nullptr)
        geBitmap_Destroy(&m_Liquid.Work);
}

const CEntityName& CKovoEffectLiquid::GetEntityName()
{
    return c_LiquidEntityName;
}

CKovoGO* CKovoEffectLiquid::CreateFromEntity(KovoEffectLiquidEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* result = new CKovoEffectLiquid(CKovoGO::MakeObjectName(a_Entity->NaloName, "AnimatorLiquid"), a_Entity);
    result->SetActive(a_Entity->Active != 0);
    result->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    result->SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    result->SetMinCallInterval(MIN_CALL_INTERVAL);

    // A negative amplitude would move lines past the bitmap's edge.
    result->m_HorizontalAmplitude = a_Entity->HorizontalAmplitude;
    // The clamped values are what LiquidInit copies into m_Liquid; the entity's own fields stay as
    // loaded.
    if (a_Entity->HorizontalAmplitude < 0)
    {
        result->Error("CKovoEffectLiquid::CKovoEffectLiquid() : Invalid HorizontalAmplitude value");
        result->m_HorizontalAmplitude = 0;
    }
    result->m_VerticalAmplitude = a_Entity->VerticalAmplitude;
    if (a_Entity->VerticalAmplitude < 0)
    {
        result->Error("CKovoEffectLiquid::CKovoEffectLiquid() : Invalid VerticalAmplitude value");
        result->m_VerticalAmplitude = 0;
    }
    result->m_HorizontalSpeed = a_Entity->HorizontalSpeed;
    // A NaN or infinite speed would spoil the phase on every step.
    if (!std::isfinite(a_Entity->HorizontalSpeed))
    {
        result->Error("CKovoEffectLiquid::CKovoEffectLiquid() : Invalid HorizontalSpeed value");
        result->m_HorizontalSpeed = 0.0f;
    }
    result->m_VerticalSpeed = a_Entity->VerticalSpeed;
    if (!std::isfinite(a_Entity->VerticalSpeed))
    {
        result->Error("CKovoEffectLiquid::CKovoEffectLiquid() : Invalid VerticalSpeed value");
        result->m_VerticalSpeed = 0.0f;
    }
    return result;
}

Vec3d CKovoEffectLiquid::GetPosition()
{
    NALO_ASSERT(m_Entity != 0);
    return m_Entity->Origin;
}

bool CKovoEffectLiquid::SetPosition(const Vec3d&)
{
    return false;
}

int32_t CKovoEffectLiquid::Shift(float a_Phase, int32_t a_Index, int32_t a_Count, int32_t a_Amplitude)
{
    // Line i sits (i + 1) / count of a period past the phase.
    const float angle = a_Phase + static_cast<float>(a_Index + 1) * (TWO_PI / static_cast<float>(a_Count));
    const float shift = (std::cos(angle) + 1.0f) * (static_cast<float>(a_Amplitude) * 0.5f);
    // cos may round a hair past 1.
    return std::min(static_cast<int32_t>(shift), a_Amplitude);
}

bool CKovoEffectLiquid::LiquidInit(geWorld* a_World)
{
    m_Liquid.HorizontalAmplitude = m_HorizontalAmplitude;
    m_Liquid.VerticalAmplitude = m_VerticalAmplitude;
    m_Liquid.HorizontalSpeed = m_HorizontalSpeed;
    m_Liquid.VerticalSpeed = m_VerticalSpeed;
    // One-pixel bands, so BandCount is the texture width and each column and row moves on its own.
    m_Liquid.BandSize = 1;

    if (m_Entity == nullptr || m_Entity->TextureName == nullptr)
        return false;
    m_Liquid.Texture = geWorld_GetBitmapByName(a_World, m_Entity->TextureName);
    if (m_Liquid.Texture == nullptr)
        return false;
    // The texture is converted to the same 24-bit format as the bitmaps made below and stripped of
    // mip levels, so the blits go between matching single-level bitmaps.
    if (geBitmap_SetFormatKeepColorKey(m_Liquid.Texture, GE_PIXELFORMAT_24BIT_RGB) != 1)
        return false;
    geBitmap_ClearMips(m_Liquid.Texture);

    geBitmap_Info info{};
    if (!geBitmap_GetInfo(m_Liquid.Texture, &info, nullptr))
        return false;
    m_Liquid.BandCount = info.Width / m_Liquid.BandSize;
    // A shift reaches at most the amplitude, so keeping the amplitudes below width and height
    // keeps height - a and width - b positive in Wave.
    if (m_Liquid.HorizontalAmplitude >= info.Width || m_Liquid.VerticalAmplitude >= info.Height)
        return false;

    m_Liquid.Original = CreateLiquidBitmap(info.Width, info.Height);
    // The untouched picture is saved once here and each Wave rebuilds from it, so a step's picture
    // depends only on the phases, not on earlier steps.
    if (m_Liquid.Original == nullptr || !geBitmap_BlitBitmap(m_Liquid.Texture, m_Liquid.Original))
        return false;
    m_Liquid.Work = CreateLiquidBitmap(info.Width, info.Height);
    return m_Liquid.Work != nullptr;
}

void CKovoEffectLiquid::LiquidShutdown()
{
    if (m_Liquid.Original != nullptr && m_Liquid.Texture != nullptr)
        geBitmap_BlitBitmap(m_Liquid.Original, m_Liquid.Texture);
    if (m_Liquid.Original != nullptr)
        geBitmap_Destroy(&m_Liquid.Original);
    if (m_Liquid.Work != nullptr)
        geBitmap_Destroy(&m_Liquid.Work);
    // Zeroing the state leaves null pointers for the destructor and a stopped liquid for
    // GetLiquid.
    m_Liquid = Liquid{};
    m_Initialized = false;
}

void CKovoEffectLiquid::LiquidStep(geWorld* a_World, float a_Seconds)
{
    // When the texture was not drawn the step is skipped and its elapsed time is lost, so the
    // phases move only while it is visible.
    if (!geWorld_BitmapWasVisible(a_World, m_Liquid.Texture))
        return;
    Wave(a_Seconds);
}

void CKovoEffectLiquid::Wave(float a_Seconds)
{
    geBitmap_Info AttachInfo{}, OriginalInfo{};
    if (m_Liquid.Texture == nullptr || m_Liquid.Original == nullptr || m_Liquid.Work == nullptr ||
        !geBitmap_GetInfo(m_Liquid.Texture, &AttachInfo, nullptr) ||
        !geBitmap_GetInfo(m_Liquid.Original, &OriginalInfo, nullptr))
        return;
    // Original was made at the texture's size, so the heights match and Original is at least as
    // wide.
    NALO_ASSERT(OriginalInfo.Height == AttachInfo.Height);
    NALO_ASSERT(OriginalInfo.Width >= AttachInfo.Width);
    const int width = AttachInfo.Width;
    const int height = AttachInfo.Height;
    const int band = m_Liquid.BandSize;

    // Columns: the saved copy rotated down into the work bitmap.
    m_Liquid.VerticalPhase = AdvancePhase(m_Liquid.VerticalPhase, a_Seconds * m_Liquid.VerticalSpeed);
    {
        CPassLocks locks(m_Liquid.Original, m_Liquid.Work);
        NALO_ASSERT(locks.Ok());
        for (int i = 0; i < m_Liquid.BandCount; ++i)
        {
            const int x = i * band;
            const int a = Shift(m_Liquid.VerticalPhase, i, m_Liquid.BandCount, m_Liquid.VerticalAmplitude);
            // Rotates column x down by a: with height 64 and a = 10, source rows 0..53 land at
            // 10..63 and rows 54..63 wrap to 0..9. A zero shift makes the second copy empty.
            locks.Copy(x, 0, x, a, band, height - a);
            locks.Copy(x, height - a, x, 0, band, a);
        }
    }

    // Rows: the work bitmap rotated right into the texture.
    m_Liquid.HorizontalPhase = AdvancePhase(m_Liquid.HorizontalPhase, a_Seconds * m_Liquid.HorizontalSpeed);
    const int rows = height / band;
    // This pass reads the work bitmap the first pass wrote, so the first pass's locks must be
    // released before, which the inner scope does.
    CPassLocks locks(m_Liquid.Work, m_Liquid.Texture);
    NALO_ASSERT(locks.Ok());
    for (int j = 0; j < rows; ++j)
    {
        const int y = j * band;
        const int b = Shift(m_Liquid.HorizontalPhase, j, rows, m_Liquid.HorizontalAmplitude);
        // Rows rotate right by b the same way, writing into the texture itself.
        locks.Copy(0, y, b, y, width - b, band);
        locks.Copy(width - b, y, 0, y, b, band);
    }
}

void CKovoEffectLiquid::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // The time since the previous call, or the frame step on the first call after a start; with
    // 200 ms elapsed and a speed of 3 rad/s a phase moves 0.6.
    const int32_t elapsed = m_LastCallTime == KOVOTIME_NONE ? a_Step : CKovoClock::TimeDiff(a_Now, m_LastCallTime);
    m_LastCallTime = a_Now;
    if (!m_Initialized)
        return;
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    LiquidStep(subLevel->GetEngineWorld(), static_cast<float>(elapsed) * 0.001f);
}

void CKovoEffectLiquid::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The old sub-level first, so that a move starts afresh in the new one.
    if (a_Old.IsNotNull())
    {
        a_Old->GetEngineWorld();
        // Restores the texture in the old world and frees the bitmaps, leaving m_Initialized false
        // for the assert below.
        LiquidShutdown();
    }
    if (a_New.IsNotNull())
    {
        NALO_ASSERT(!m_Initialized);
        // Resetting the clock makes the first step in the new sub-level use that frame's step, not
        // the gap since the old one.
        m_LastCallTime = KOVOTIME_NONE;
        // A failed start stays silent and leaves the liquid stopped; DoOnFrameCall then does
        // nothing.
        m_Initialized = LiquidInit(a_New->GetEngineWorld());
    }
}
