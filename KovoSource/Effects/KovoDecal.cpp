// Decals: placement on the world's surfaces, the rectangle's vertices, the
// size and alpha times, and decals made from level entities.
#include "KovoDecal.h"

#include "KovoEntityReference.h"
#include "KovoLevelFileName.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoBitmapMgr.h"
#include "KovoCollision.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloGeometry.h"

#include "Entities/EntitySet.h"

#include <cmath>
#include <iterator>

namespace
{
// These are the fields the engine reads from a decal entity record: names, kinds and offsets.
// CreateFromEntity uses them.
const geEntity_FieldLayout c_DecalFields[] = {
    GE_ENTITY_FIELD(KovoEffectDecalEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, BitmapFileName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, AlphaBitmapFileName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, ColorKey, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, OriginPlacement, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, OriginNormal, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, SurfaceOffset, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, Rotation, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, Unused52, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, Height, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, Width, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, Alpha, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectDecalEntity, Color, ENTITY_KIND_COLOR),
};
// The field count is taken from the table, so a field added there is counted.
const CEntityLayout c_DecalLayout = {c_DecalFields, static_cast<int32_t>(std::size(c_DecalFields)),
                                     sizeof(KovoEffectDecalEntity)};
// The name under which the level's decal entities are found; GetEntityName returns it.
const CEntityName c_DecalEntityName("EffectDecalEntity", &c_DecalLayout);

// Bullet holes, registered with the other world bitmaps.
const CKovo3DBitmapFileName s_BulletHoleWall("bullethole_wall.bmp", nullptr, true, 255);
const CKovo3DBitmapFileName s_BulletHoleWall2("bullethole_wall2.bmp", nullptr, true, 255);
const CKovo3DBitmapFileName s_BulletHole3DWall("bullethole3D_wall.bmp", nullptr, true, 255);
const CKovo3DBitmapFileName s_BulletHole3DWall2("bullethole3D_wall2.bmp", nullptr, true, 255);
const CKovo3DBitmapFileName s_BulletHole3DWall3("bullethole3D_wall3.bmp", nullptr, true, 255);

// Used when an entity names no bitmap or a file outside the bitmaps folder; it is also written
// back into the entity.
const char* const c_DefaultBitmap = "smoke_green.bmp";
// Length of each ray FindSurface casts from the origin.
constexpr float c_SearchDistance = 3200.0f;
constexpr float c_TwoPi = 6.2831853f;

void NormalizeOrUp(Vec3d& a_V)
{
    // A zero normal (an OriginNormal entity on the origin) would turn every
    // vertex into NaN.
    if (Vec3d_Normalize(&a_V) == 0.0f)
        a_V = Vec3d{0.0f, 1.0f, 0.0f};
}
} // namespace

// The vertices get the colour at once, before any placement or build.
CKovoDecal::CKovoDecal(const std::string& a_Name) : CKovoGO(a_Name)
{
    UpdateVertexColours();
}

CKovoDecal::~CKovoDecal()
{
    m_Bitmap.Release();
}

const CEntityName& CKovoDecal::GetEntityName()
{
    return c_DecalEntityName;
}

bool CKovoDecal::SetPosition(const Vec3d& a_Position)
{
    // Only a real move marks the origin; the next render places the decal again.
    if (a_Position.x != m_Origin.x || a_Position.y != m_Origin.y || a_Position.z != m_Origin.z)
    {
        m_Origin = a_Position;
        m_OriginChanged = true;
    }
    return true;
}

void CKovoDecal::SetBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    // The same bitmap again is ignored. A new one is flagged so the next frame adds it to the
    // sub-level.
    if (a_Bitmap.Get() == m_Bitmap.Get())
        return;
    m_Bitmap = a_Bitmap;
    m_BitmapChanged = true;
}

void CKovoDecal::SetBitmapFromFileName(const CNaloFileName& a_FileName)
{
    CNaloRCPointer<CKovoBitmap> bmp = CKovoEngine::Instance().GetBitmapMgr()->GetOrCreateBitmapFromFileName(a_FileName);
    NALO_ASSERT(bmp.IsNotNull( ));
    SetBitmap(bmp);
}

void CKovoDecal::SetBitmapFromFileName(const CKovo3DBitmapFileName& a_FileName)
{
    SetBitmapFromFileName(static_cast<const CNaloFileName&>(a_FileName));
}

// The normal takes effect at the next vertex build. A later Place replaces it unless the
// positioning is POSITION_FIXED.
void CKovoDecal::SetNormal(const Vec3d& a_Normal)
{
    m_Normal = a_Normal;
    NormalizeOrUp(m_Normal);
    m_VerticesChanged = true;
}

void CKovoDecal::SetSize(float a_Width, float a_Height)
{
    m_Width = a_Width;
    m_Height = a_Height;
    m_VerticesChanged = true;
}

// Only the alpha changes; the new colour is copied to the vertices at once.
void CKovoDecal::SetColorAlpha(float a_Alpha)
{
    m_Color.a = a_Alpha;
    UpdateVertexColours();
}

IKovoDecal* CKovoDecal::CreateDecal(const std::string& a_Name)
{
    return new CKovoDecal(a_Name);
}

// The scale moves between the two values over a_Milliseconds. DoOnFrameCall blends them each
// frame.
void CKovoDecal::SetSizeRange(float a_Start, float a_End, int a_Milliseconds)
{
    m_SizeStart = a_Start;
    m_SizeEnd = a_End;
    m_SizeTime = CKovoLifeTime(a_Milliseconds);
}

void CKovoDecal::SetAlphaRange(float a_Start, float a_End, int a_Milliseconds)
{
    m_AlphaStart = a_Start;
    m_AlphaEnd = a_End;
    m_AlphaTime = CKovoLifeTime(a_Milliseconds);
}

void CKovoDecal::UpdateVertexColours()
{
    // All four corners share one colour.
    for (geUserPolyVertex& vertex : m_Vertices)
    {
        vertex.r = m_Color.r;
        vertex.g = m_Color.g;
        vertex.b = m_Color.b;
        vertex.a = m_Color.a;
    }
}

// One ray is cast from the origin along a_Direction, 3200 units long, against models and all four
// content flags, but not actors or the player. A miss returns false and leaves the outputs
// untouched.
bool CKovoDecal::FindSurface(const Vec3d& a_Direction, Vec3d& a_Position, Vec3d& a_Normal)
{
    CKovoCollision query(GetSubLevel());
    query.m_TestModels = true;
    query.m_TestActors = false;
    query.m_TestPlayer = false;
    query.m_Contents1 = query.m_Contents2 = query.m_Contents4 = query.m_Contents64 = true;
    query.m_ImpactOffset = m_SurfaceOffset;
    Vec3d end;
    Vec3d_AddScaled(&m_Origin, c_SearchDistance, &a_Direction, &end);
    if (!query.Check(m_Origin, end))
        return false;
    // A non-zero surface offset uses the hit point pulled off the surface, which keeps the decal
    // in front of it.
    a_Position = m_SurfaceOffset != 0.0f ? query.m_OffsetImpactPoint : query.m_ImpactPoint;
    a_Normal = query.m_Collision.Plane.Normal;
    return true;
}

void CKovoDecal::Place()
{
    // The flag is cleared first, and the vertices are always rebuilt after a placement, even a
    // failed one.
    m_OriginChanged = false;
    m_VerticesChanged = true;
    switch (m_Positioning)
    {
    case POSITION_FIXED:
        m_Position = m_Origin;
        break;
    case POSITION_FLOOR:
    case POSITION_CEILING:
    {
        // A floor is searched downwards and a ceiling upwards. When nothing is found, the decal
        // stays at the origin and faces along the search direction.
        const Vec3d direction{0.0f, m_Positioning == POSITION_FLOOR ? -1.0f : 1.0f, 0.0f};
        if (!FindSurface(direction, m_Position, m_Normal))
        {
            Error("Couldn't find floor or ceiling");
            m_Position = m_Origin;
            m_Normal = direction;
        }
        break;
    }
    case POSITION_NEAREST_WALL:
    {
        bool found = false;
        float nearest = 0.0f;
        // Eight horizontal rays are cast 45° apart: k = 0 points along +Z and k = 2 along +X. The
        // closest hit wins; on a tie the earlier ray is kept.
        for (int k = 0; k < 8; ++k)
        {
            const float theta = static_cast<float>(k) * 3.14159265f / 4.0f;
            const Vec3d direction{std::sin(theta), 0.0f, std::cos(theta)};
            Vec3d position, normal;
            if (!FindSurface(direction, position, normal))
                continue;
            const float distance = Vec3d_Distance(&position, &m_Origin);
            if (!found || distance < nearest)
            {
                found = true;
                nearest = distance;
                m_Position = position;
                m_Normal = normal;
            }
        }
        if (!found)
        {
            Error("Couldn't find any wall");
            m_Position = m_Origin;
            m_Normal = Vec3d{0.0f, 1.0f, 0.0f};
        }
        break;
    }
    default:
        // An unknown mode keeps the last position and normal.
        Error(NaloFormat("Invalid value for m_Positioning (%d)", m_Positioning));
        break;
    }
    // Whatever the case chose, the normal is unit length, or up when it was zero.
    NormalizeOrUp(m_Normal);
}

void CKovoDecal::BuildVertices()
{
    m_VerticesChanged = false;
    const Vec3d& n = m_Normal;
    // The two in-plane axes come from crossing the normal with a helper axis. ±Y is used unless
    // the normal is within 0.1 of it on every component, as on floors and ceilings; then ±Z is
    // used so the cross product does not vanish.
    Vec3d up{0.0f, n.y < 0.0f ? -1.0f : 1.0f, 0.0f};
    if (std::fabs(n.x - up.x) < 0.1f && std::fabs(n.y - up.y) < 0.1f && std::fabs(n.z - up.z) < 0.1f)
        up = Vec3d{0.0f, 0.0f, n.z < 0.0f ? -1.0f : 1.0f};
    Vec3d a, b;
    Vec3d_CrossProduct(&n, &up, &a);
    Vec3d_Normalize(&a);
    Vec3d_CrossProduct(&n, &a, &b);
    Vec3d_Normalize(&b);

    // The corners are taken in order around the rectangle. Each one is placed at half the scaled
    // width along a and half the scaled height along b. For example, width 32 at scale 1 puts
    // corner 0 at the position plus 16·a plus 16·b.
    static const float c_Signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    static const float c_UV[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k)
    {
        Vec3d sign{c_Signs[k][0], 0.0f, c_Signs[k][1]};
        if (m_Rotation != 0.0f)
            RotateVectorY(sign, sign, m_Rotation);
        Vec3d point = m_Position;
        Vec3d_AddScaled(&point, m_Width * m_Scale * sign.x * 0.5f, &a, &point);
        Vec3d_AddScaled(&point, m_Height * m_Scale * sign.z * 0.5f, &b, &point);
        geUserPolyVertex& vertex = m_Vertices[k];
        vertex.X = point.x;
        vertex.Y = point.y;
        vertex.Z = point.z;
        vertex.u = c_UV[k][0];
        vertex.v = c_UV[k][1];
    }
}

void CKovoDecal::DoOnRender()
{
    // Placement needs the sub-level for its rays, so it waits until the decal is in one.
    if (!TestSubLevel())
        return;
    // Placement happens even for an invisible decal, so its position is ready when it is shown.
    if (m_OriginChanged)
        Place();
    if (!IsVisible() || m_Bitmap.IsNull())
        return;
    if (m_VerticesChanged)
        BuildVertices();
    // The polygon is handed to the world again every frame, depth-sorted.
    geWorld_AddUserPolyForFrame(GetSubLevel()->GetEngineWorld(), m_Vertices, 4, m_Bitmap->GetEngineBitmap(),
                                GE_TEXTURED_POLY, GE_RENDER_DEPTH_SORT_BF, 1.0f);
}

void CKovoDecal::DoOnFrameCall(int32_t a_Now, int32_t)
{
    // A new bitmap is registered with the sub-level once, before it is drawn. The flag waits while
    // the decal has no sub-level.
    if (m_BitmapChanged && TestSubLevel())
    {
        CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
        if (m_Bitmap.IsNotNull() && !subLevel->GetBitmapHasBeenAdded(m_Bitmap))
        {
            const bool result = subLevel->AddBitmap(m_Bitmap);
            NALO_ASSERT(result);
        }
        m_BitmapChanged = false;
    }
    // Times that were never set leave the values their makers gave.
    if (m_SizeTime.GetLifeTime() != KOVOTIME_NONE)
    {
        m_SizeTime.Update(a_Now);
        const float f = m_SizeTime.GetFraction();
        // For example, with a start of 1, an end of 2 and f = 0.5, the scale is 1.5. Only a
        // changed scale rebuilds the vertices.
        const float scale = (1.0f - f) * m_SizeEnd + f * m_SizeStart;
        if (scale != m_Scale)
        {
            m_Scale = scale;
            m_VerticesChanged = true;
        }
    }
    if (m_AlphaTime.GetLifeTime() != KOVOTIME_NONE)
    {
        m_AlphaTime.Update(a_Now);
        const float f = m_AlphaTime.GetFraction();
        m_Color.a = (1.0f - f) * m_AlphaEnd + f * m_AlphaStart;
        UpdateVertexColours();
    }
    // The decal destroys itself once its own life time reports it has run out.
    if (!m_LifeTime.Update(a_Now))
        Destroy();
}

void CKovoDecal::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // Leaving a sub-level releases the bitmap.
    if (a_Old.IsNotNull())
        m_Bitmap.Release();
    geWorld* world = a_New.IsNotNull() ? a_New->FindEngineWorld() : nullptr;
    // The OriginNormal entity is resolved once, in the first world that exists. The normal points
    // from the decal's origin to the entity's origin.
    if (world != nullptr && m_NormalEntity != nullptr)
    {
        if (CKovoEntityReference::HasOrigin(world, m_NormalEntity))
        {
            const Vec3d target = *static_cast<const Vec3d*>(m_NormalEntity);
            Vec3d_Subtract(&target, &m_Origin, &m_Normal);
            NormalizeOrUp(m_Normal);
            m_VerticesChanged = true;
        }
        else
        {
            Error("OriginNormal has no Origin");
            // Without an origin to aim at, the decal falls back to floor placement, done at the
            // next render.
            m_Positioning = POSITION_FLOOR;
            m_OriginChanged = true;
        }
        // Cleared so the entity is read only once.
        m_NormalEntity = nullptr;
    }
}

CKovoGO* CKovoDecal::CreateFromEntity(KovoEffectDecalEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* decal = new CKovoDecal(CKovoGO::MakeObjectName(a_Entity->NaloName, "DecalEntity"));
    decal->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    decal->SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    decal->SetActive(a_Entity->Enabled != 0);

    int32_t placement = a_Entity->OriginPlacement;
    // A fixed decal needs an OriginNormal entity to face. Without one it is placed on the floor
    // instead.
    if (placement == POSITION_FIXED)
    {
        if (a_Entity->OriginNormal != nullptr)
        {
            // Read once the world can vouch for the record's class.
            decal->m_NormalEntity = a_Entity->OriginNormal;
            decal->m_VerticesChanged = true;
        }
        else
        {
            decal->Error("Missing OriginNormal");
            placement = POSITION_FLOOR;
        }
    }
    else if (placement < POSITION_FLOOR || placement > POSITION_NEAREST_WALL)
    {
        decal->Error(NaloFormat("Invalid value for OriginPlacement: %d", placement));
        placement = POSITION_FLOOR;
    }
    // Placement is marked only when mode or origin differ from the defaults, so the first render
    // runs Place only then.
    if (placement != decal->m_Positioning || a_Entity->Origin.x != decal->m_Origin.x ||
        a_Entity->Origin.y != decal->m_Origin.y || a_Entity->Origin.z != decal->m_Origin.z)
    {
        decal->m_Positioning = placement;
        decal->m_Origin = a_Entity->Origin;
        decal->m_OriginChanged = true;
    }

    // Values that are no numbers would make every vertex one.
    const auto take = [decal](float a_Value, float a_Default, const char* a_Field) {
        if (std::isfinite(a_Value))
            return a_Value;
        decal->Error(NaloFormat("Invalid value for %s", a_Field));
        return a_Default;
    };
    decal->m_Width = take(a_Entity->Width, 32.0f, "Width");
    decal->m_Height = take(a_Entity->Height, 32.0f, "Height");
    // The entity's rotation is counted in twelfths of a turn: for example, 3 becomes π/2.
    decal->m_Rotation = take(a_Entity->Rotation, 0.0f, "Rotation") * c_TwoPi / 12.0f;
    decal->m_SurfaceOffset = take(a_Entity->SurfaceOffset, 0.64f, "SurfaceOffset");
    // The colour comes from the Color field, and the alpha from the separate Alpha field.
    decal->m_Color = geRGBA{a_Entity->Color.r, a_Entity->Color.g, a_Entity->Color.b, a_Entity->Alpha};
    decal->UpdateVertexColours();

    const char* bitmapName = a_Entity->BitmapFileName;
    if (bitmapName == nullptr || bitmapName[0] == '\0')
    {
        decal->Error("Invalid bitmapfilename (NULL)");
        // The default name is also written into the entity.
        bitmapName = a_Entity->BitmapFileName = c_DefaultBitmap;
    }
    else if (!CKovoLevelFileName::IsInsideFolder(bitmapName))
    {
        // A level may not name a file outside the bitmaps folder.
        decal->Error(NaloFormat("Invalid bitmapfilename (%s)", bitmapName));
        bitmapName = a_Entity->BitmapFileName = c_DefaultBitmap;
    }
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    CNaloRCPointer<CKovoBitmap> bitmap = bitmapMgr->GetOrCreateBitmap(bitmapName);
    bool hasAlpha = false;
    const char* alphaName = a_Entity->AlphaBitmapFileName;
    if (alphaName != nullptr && alphaName[0] != '\0')
    {
        if (CKovoLevelFileName::IsInsideFolder(alphaName))
        {
            // An alpha bitmap outside the folder is reported and left out; the main bitmap is
            // still used.
            bitmap->SetAlphaBitmap(bitmapMgr->GetOrCreateBitmap(alphaName));
            hasAlpha = true;
        }
        else
            decal->Error(NaloFormat("Invalid alphabitmapfilename (%s)", alphaName));
    }
    // A colour key is applied only when there is no alpha bitmap; asking for both is reported.
    if (a_Entity->ColorKey != 0)
    {
        if (hasAlpha)
            decal->Error("Can't have both alphabitmap and colorkey");
        else
            bitmap->SetColorKey(true, 255, true);
    }
    decal->SetBitmap(bitmap);
    return decal;
}
