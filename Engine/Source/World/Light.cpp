// Light styles, dynamic lights, lightmap building for the driver, vertex
// lighting, lightmap sampling and fog on lightmaps and vertices.
#include "Light.h"

#include "Camera.h"
#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"
#include "EngineInternal.h"
#include "EngineWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Rows of the scale table. Row j maps a byte i to min(255, i * j / 62), so row 62 leaves bytes
// unchanged and row 31 halves them.
constexpr int c_ScaleRows = 64;
// Each square-root table has one entry per value of the top 13 mantissa bits (bits 39 to 51) that
// Light_FastSqrt uses as its index.
constexpr int c_SqrtEntries = 8192;

// Per-engine data. Light_EngineInit allocates it, stores it in Engine->LightData, and
// Light_EngineShutdown frees it.
struct Light_EngineData
{
    uint8_t Scale[c_ScaleRows][256];
};

// For m = 1 + i / 8192, these hold the top 20 mantissa bits of sqrt(m) and sqrt(2m). Both results
// lie in [1, 2), so they share exponent 0 and only the mantissa needs storing.
uint32_t g_Sqrt1[c_SqrtEntries];
uint32_t g_Sqrt2[c_SqrtEntries];
bool g_SqrtBuilt = false;

// Scratch buffers shared by every surface. Light_SetupLightmap hands the driver pointers to
// g_Lightmap and g_FogMap, so their contents hold only until the next surface is built.
int32_t g_Accum[LIGHT_MAX_TEXELS * 3];
uint8_t g_Lightmap[LIGHT_MAX_TEXELS * 3];
uint8_t g_FogMap[LIGHT_MAX_TEXELS * 3];
float g_FogAccum[LIGHT_MAX_TEXELS * 3];
// An all-zero lightmap, given to faces that have no stored light and need nothing built.
const uint8_t g_Black[LIGHT_MAX_TEXELS * 3] = {};

// Returns bits 32 to 51 of the IEEE double: the part of the high word below the sign and exponent,
// which is the top 20 mantissa bits.
uint32_t UpperMantissa(double a_Value)
{
    uint64_t bits;
    std::memcpy(&bits, &a_Value, sizeof bits);
    return static_cast<uint32_t>((bits >> 32) & 0xFFFFF);
}

// Builds both tables once. Light_EngineInit and Light_FastSqrt both call it, and the flag makes
// later calls return at once. For example, i = 4096 gives m = 1.5; sqrt(1.5) ≈ 1.2247 goes into
// g_Sqrt1 and sqrt(3) ≈ 1.732 into g_Sqrt2.
void BuildSqrtTables()
{
    if (g_SqrtBuilt)
        return;
    for (int i = 0; i < c_SqrtEntries; ++i)
    {
        const double m = 1.0 + static_cast<double>(i) / c_SqrtEntries;
        g_Sqrt1[i] = UpperMantissa(std::sqrt(m));
        g_Sqrt2[i] = UpperMantissa(std::sqrt(2.0 * m));
    }
    g_SqrtBuilt = true;
}

// Moves each style one character along its text per call, so the animation speed is one step per
// Light_PrepareFrame. Intensity is (c - 96) * 256 / 27: 'a' gives 9, 'm' gives 123 and 'z' gives
// 246. Changed is set only when the character differs from the one of the previous step.
void AdvanceStyles(Light_WorldData* a_Data)
{
    for (Light_Style& s : a_Data->Styles)
    {
        const char previous = s.Char;
        if (s.Text[0] == '\0')
        {
            s.Char = '\0';
            s.Intensity = LIGHT_UNSET_STYLE_INTENSITY;
            s.Changed = 0;
            continue;
        }
        // The -1 that geWorld_SetLightStyle stores becomes 0 here, so a new text starts at its
        // first character. The end of the text or of the buffer wraps back to 0.
        ++s.Position;
        if (s.Position < 0 || s.Position >= LIGHT_STYLE_TEXT || s.Text[s.Position] == '\0')
            s.Position = 0;
        s.Char = s.Text[s.Position];
        s.Intensity = static_cast<int32_t>((s.Char - 96) * 256 / 27);
        s.Changed = s.Char != previous ? 1 : 0;
    }
}

// The surface of a request (its head).
Surf_Surface* SurfaceOf(DRV_LightmapRequest* a_Request)
{
    // Works because the request is the first member of Surf_Surface. Light_SetupLightmap then
    // checks that the result lies inside bsp->Surfaces before using it.
    return reinterpret_cast<Surf_Surface*>(a_Request);
}

// Walks a model tree without recursion and sets a_Bit in the DLightMask of each node face the
// light sphere may touch. Each level of descent leaves at most one extra entry pending on the
// stack, so the depth limit of loaded trees keeps the stack in bounds.
void MarkLightInNode(World_BSP* a_BSP, int32_t a_Node, const Vec3d* a_Pos, float a_Radius, uint32_t a_Bit,
                     int32_t a_Frame)
{
    const GBSP_BSPData& d = a_BSP->BSPData;
    int32_t stack[BSP_MAX_TREE_DEPTH + 2];
    int top = 0;
    stack[top++] = a_Node;
    while (top > 0)
    {
        const int32_t node = stack[--top];
        // Leaves hold no node faces, so there is nothing to mark in them.
        if (node < 0)
            continue;
        const GBSP_Node& n = d.Nodes[node];
        const float dist = Plane_Distance(&d.Planes[n.PlaneNum], a_Pos);
        // The whole sphere lies in front of the plane, so only the front child can hold faces it
        // touches. The test below is the same for the back.
        if (dist > a_Radius)
        {
            stack[top++] = n.Children[0];
            continue;
        }
        if (dist < -a_Radius)
        {
            stack[top++] = n.Children[1];
            continue;
        }
        // The sphere straddles the plane. Each face whose bounds, widened by the radius, contain
        // the light gets the bit.
        for (int32_t f = 0; f < n.NumFaces; ++f)
        {
            Surf_Surface& s = a_BSP->Surfaces[n.FirstFace + f];
            if (a_Pos->x < s.Mins.x - a_Radius || a_Pos->x > s.Maxs.x + a_Radius ||
                a_Pos->y < s.Mins.y - a_Radius || a_Pos->y > s.Maxs.y + a_Radius ||
                a_Pos->z < s.Mins.z - a_Radius || a_Pos->z > s.Maxs.z + a_Radius)
                continue;
            // Masks are cleared lazily: the first light to reach a surface in a new frame drops
            // the bits left over from older frames, so no separate clearing pass is needed.
            if (s.DLightFrame != a_Frame)
            {
                s.DLightMask = 0;
                s.DLightFrame = a_Frame;
            }
            s.DLightMask |= a_Bit;
        }
        // Both sides may be lit when the sphere crosses the plane.
        stack[top++] = n.Children[0];
        stack[top++] = n.Children[1];
    }
}

// Adds each light whose bit is set in the surface's mask into g_Accum, which the caller has
// already filled with the stored styles. c is the radius left after the light's distance from the
// face plane. s0 and t0 are the light's position along the texture axes, relative to the lightmap
// origin. The return value says whether any texel gained light.
bool AddDynamicLights(Surf_Surface* a_Surf, const World_BSP* a_BSP, const Light_WorldData* a_Lights, int a_W,
                      int a_H)
{
    const GBSP_BSPData& d = a_BSP->BSPData;
    const GBSP_Face& face = d.Faces[a_Surf->Request.FaceIndex];
    const GBSP_TexInfo& ti = d.TexInfos[face.TexInfo];
    const GBSP_Plane& plane = d.Planes[face.PlaneNum];
    bool changed = false;
    for (int i = 0; i < LIGHT_MAX_DYNAMIC; ++i)
    {
        const geLight& light = a_Lights->Lights[i];
        if (!light.Used || !(a_Surf->DLightMask & (1u << i)))
            continue;
        const float c = light.Radius - std::fabs(Plane_Distance(&plane, &light.Pos));
        if (c <= 0.0f)
            continue;
        // 64-bit fixed point: light positions and texture axes come from
        // the game and the file and may be far apart.
        const int64_t ci = World_ToInt(c);
        const int64_t s0 = (static_cast<int64_t>(World_ToInt(Vec3d_DotProduct(&light.Pos, &ti.Vecs[0]))) -
                            a_Surf->Request.MinS) *
                           a_Surf->XStep;
        const int64_t t0 = (static_cast<int64_t>(World_ToInt(Vec3d_DotProduct(&light.Pos, &ti.Vecs[1]))) -
                            a_Surf->Request.MinT) *
                           a_Surf->YStep;
        int32_t* acc = g_Accum;
        int64_t tv = t0;
        for (int t = 0; t < a_H; ++t, tv -= a_Surf->YStep16)
        {
            int64_t sv = s0;
            for (int s = 0; s < a_W; ++s, sv -= a_Surf->XStep16, acc += 3)
            {
                // dist approximates the 2-D distance as max + min/2. For example, du = 30 and dv =
                // 40 give 40 + 15 = 55, against a true value of 50.
                const int64_t du = (sv < 0 ? -sv : sv) >> 10;
                const int64_t dv = (tv < 0 ? -tv : tv) >> 10;
                const int64_t dist = std::max(du, dv) + std::min(du, dv) / 2;
                if (dist >= ci)
                    continue;
                // The texel's world position is T2WOrigin plus s and t steps. The texel is skipped
                // when Trace_ShadowRay returns true for the segment from the light to the texel.
                if (light.CastShadow)
                {
                    Vec3d texel = a_Surf->T2WOrigin;
                    Vec3d_AddScaled(&texel, static_cast<float>(s), &a_Surf->T2WStepS, &texel);
                    Vec3d_AddScaled(&texel, static_cast<float>(t), &a_Surf->T2WStepT, &texel);
                    if (Trace_ShadowRay(&light.Pos, &texel))
                        continue;
                }
                const int64_t k = ci - dist;
                for (int c3 = 0; c3 < 3; ++c3)
                {
                    const int64_t add = k * (c3 == 0 ? light.IR : c3 == 1 ? light.IG : light.IB);
                    // The sum is made in 64 bits and clamped to half the int32 range, so many
                    // strong lights cannot overflow the accumulator.
                    acc[c3] = static_cast<int32_t>(std::clamp<int64_t>(acc[c3] + add, INT32_MIN / 2, INT32_MAX / 2));
                }
                changed = true;
            }
        }
    }
    return changed;
}

// Length of the part of the segment a..b inside the sphere.
float SegmentInSphere(const Vec3d* a_A, const Vec3d* a_B, const Vec3d* a_Center, float a_RadiusSq)
{
    // Solves the ray–sphere chord and clips it to [0, len]. For example, a segment from (0,0,0) to
    // (10,0,0) with centre (5,0,0) and RadiusSq 4 gives g = 5, h = 4, root = 2 and a length of 7 -
    // 3 = 4. A segment of zero length or a line that misses the sphere gives 0.
    Vec3d dir;
    Vec3d_Subtract(a_B, a_A, &dir);
    const float len = Vec3d_Length(&dir);
    if (len <= 0.0f)
        return 0.0f;
    Vec3d_Scale(&dir, 1.0f / len, &dir);
    Vec3d oc;
    Vec3d_Subtract(a_Center, a_A, &oc);
    const float g = Vec3d_DotProduct(&oc, &dir);
    const float h = a_RadiusSq - (Vec3d_LengthSquared(&oc) - g * g);
    if (h <= 0.0f)
        return 0.0f;
    const float root = static_cast<float>(Light_FastSqrt(h));
    const float n1 = std::max(g - root, 0.0f);
    const float n2 = std::min(g + root, len);
    return n2 > n1 ? n2 - n1 : 0.0f;
}

// Sums the fog of each visible fog sphere over the camera-to-texel segment of every lightmap
// texel. The amount grows with the square of the length inside the sphere, scaled by Volume / (18
// * RadiusSq). Returns false when no texel is fogged, so the caller leaves FogData null.
bool BuildFogMap(const Surf_Surface* a_Surf, const geWorld* a_World, const Vec3d* a_Camera, int a_W, int a_H)
{
    bool any = false;
    const int texels = a_W * a_H;
    for (int f = 0; f < a_World->NumVisibleFog; ++f)
    {
        const geFog* fog = a_World->VisibleFog[f];
        if (fog->RadiusSq <= 0.0f)
            continue;
        const float scale = fog->Volume / (18.0f * fog->RadiusSq);
        for (int t = 0; t < a_H; ++t)
            for (int s = 0; s < a_W; ++s)
            {
                float* acc = &g_FogAccum[(t * a_W + s) * 3];
                if (f == 0)
                    acc[0] = acc[1] = acc[2] = 0.0f;
                Vec3d texel = a_Surf->T2WOrigin;
                Vec3d_AddScaled(&texel, static_cast<float>(s), &a_Surf->T2WStepS, &texel);
                Vec3d_AddScaled(&texel, static_cast<float>(t), &a_Surf->T2WStepT, &texel);
                const float l = SegmentInSphere(a_Camera, &texel, &fog->Pos, fog->RadiusSq);
                if (l <= 0.0f)
                    continue;
                const float k = l * l * scale * 256.0f;
                acc[0] += k * fog->R;
                acc[1] += k * fog->G;
                acc[2] += k * fog->B;
                any = true;
            }
    }
    if (!any)
        return false;
    // The sum is stored in 8.8 fixed point: 12800 gives 50, and anything from 65536 up gives 255.
    for (int i = 0; i < texels * 3; ++i)
    {
        const float v = g_FogAccum[i];
        g_FogMap[i] = v >= 65536.0f ? 255 : v > 0.0f ? static_cast<uint8_t>(static_cast<int32_t>(v) / 256) : 0;
    }
    return true;
}
} // namespace

// Fills the scale table and the square-root tables. On a failed allocation it logs the error and
// returns 0, leaving Engine->LightData untouched.
int Light_EngineInit(geEngine* Engine)
{
    auto* data = static_cast<Light_EngineData*>(Mem_AllocateClear(sizeof(Light_EngineData)));
    if (data == nullptr)
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        return 0;
    }
    for (int j = 0; j < c_ScaleRows; ++j)
        for (int i = 0; i < 256; ++i)
            data->Scale[j][i] = static_cast<uint8_t>(std::min(255, i * j / 62));
    BuildSqrtTables();
    Engine->LightData = data;
    return 1;
}

// A null engine is ignored. Mem_Free is then given whatever LightData holds, which is null if init
// failed.
void Light_EngineShutdown(geEngine* Engine)
{
    if (Engine == nullptr)
        return;
    // The render state must not keep an engine that is going away.
    if (World_GetRenderState()->Engine == Engine)
        World_SetEngine(nullptr);
    Mem_Free(Engine->LightData);
    Engine->LightData = nullptr;
}

// The table is flat: row j begins at offset j * 256. Returns null when the engine or its light
// data is missing.
const uint8_t* Light_GetScaleTable(const geEngine* Engine)
{
    return Engine != nullptr && Engine->LightData != nullptr
               ? &static_cast<const Light_EngineData*>(Engine->LightData)->Scale[0][0]
               : nullptr;
}

// Approximates sqrt from the table entry of the top 13 mantissa bits, keeping the low 32 bits of
// the input. An odd exponent uses the sqrt(2m) table with half = (e - 1) / 2. For example, 8 has e
// = 3 and m = 1, giving 2^1 * 1.414 ≈ 2.828. Likewise 0.5 has e = -1, giving 2^-1 * 1.414 ≈ 0.707.
// Zero and negative inputs give 0.
double Light_FastSqrt(double X)
{
    if (X <= 0.0)
        return 0.0;
    BuildSqrtTables();
    uint64_t bits;
    std::memcpy(&bits, &X, sizeof bits);
    const int32_t exponent = static_cast<int32_t>((bits >> 52) & 0x7FF) - 1023;
    const uint32_t index = static_cast<uint32_t>((bits >> 39) & 0x1FFF);
    const bool odd = (exponent & 1) != 0;
    const int32_t half = (exponent - (odd ? 1 : 0)) / 2;
    const uint64_t mantissa = odd ? g_Sqrt2[index] : g_Sqrt1[index];
    const uint64_t result = (static_cast<uint64_t>(half + 1023) << 52) | (mantissa << 32) | (bits & 0xFFFFFFFFu);
    double out;
    std::memcpy(&out, &result, sizeof out);
    return out;
}

// The data starts zeroed, so every style text is empty. AdvanceStyles then marks every style
// unset, with Char 0 and Changed 0.
bool Light_CreateWorldData(geWorld* World)
{
    World->LightInfo = static_cast<Light_WorldData*>(Mem_AllocateClear(sizeof(Light_WorldData)));
    if (World->LightInfo == nullptr)
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        return false;
    }
    AdvanceStyles(World->LightInfo);
    return true;
}

void Light_FreeWorldData(geWorld* World)
{
    Mem_Free(World->LightInfo);
    World->LightInfo = nullptr;
}

// Returns 0 and logs an error for a null world or text, or an index outside 0..LIGHT_MAX_STYLES-1.
// The buffer is zeroed before the copy, so the text always ends in a zero byte.
int geWorld_SetLightStyle(geWorld* World, int32_t Index, const char* Text)
{
    if (World == nullptr || Text == nullptr || Index < 0 || Index >= LIGHT_MAX_STYLES)
    {
        ERRORLOG_ADD(WORLD_ERR_LIGHT_STYLE);
        return 0;
    }
    Light_Style& s = World->LightInfo->Styles[Index];
    std::memset(s.Text, 0, sizeof s.Text);
    // Only letters 'a'..'z' give meaningful intensities; longer texts are cut.
    std::strncpy(s.Text, Text, LIGHT_STYLE_TEXT - 1);
    s.Position = -1;
    return 1;
}

// Returns '\0' from the time a text is set until the next AdvanceStyles, because Position is -1
// then.
char Light_GetStyleChar(const geWorld* World, int32_t Style)
{
    if (World == nullptr || Style < 0 || Style >= LIGHT_MAX_STYLES)
        return '\0';
    const Light_Style& s = World->LightInfo->Styles[Style];
    return s.Position >= 0 && s.Position < LIGHT_STYLE_TEXT ? s.Text[s.Position] : '\0';
}

// Takes the first unused slot and resets it to default values. The slot's index i is the bit 1 <<
// i that marks the light in surface masks. Logs an error and returns null when every slot is in
// use.
geLight* geWorld_AddLight(geWorld* World)
{
    if (World == nullptr)
        return nullptr;
    Light_WorldData* data = World->LightInfo;
    for (geLight& light : data->Lights)
        if (!light.Used)
        {
            light = geLight{};
            light.Used = 1;
            ++data->NumLights;
            return &light;
        }
    ERRORLOG_ADD(WORLD_ERR_LIGHTS);
    return nullptr;
}

// Null, or a light already removed, is ignored, so NumLights is never decremented twice for one
// slot.
void geWorld_RemoveLight(geWorld* World, geLight* Light)
{
    if (World == nullptr || Light == nullptr || !Light->Used)
        return;
    Light->Used = 0;
    --World->LightInfo->NumLights;
}

// The float colour is used by vertex lighting and the integer IR, IG and IB by lightmaps. A colour
// of 195 gives World_ToInt(256). The world argument is not used.
int geWorld_SetLightAttributes(geWorld* /*World*/, geLight* Light, const Vec3d* Position, const float Color[4],
                               float Radius, int CastShadow)
{
    if (Light == nullptr || Position == nullptr || Color == nullptr)
        return 0;
    Light->Pos = *Position;
    Light->R = Color[0];
    Light->G = Color[1];
    Light->B = Color[2];
    Light->A = Color[3];
    Light->Radius = Radius;
    Light->IR = World_ToInt(Color[0] * 256.0f / 195.0f);
    Light->IG = World_ToInt(Color[1] * 256.0f / 195.0f);
    Light->IB = World_ToInt(Color[2] * 256.0f / 195.0f);
    Light->CastShadow = CastShadow;
    return 1;
}

// Must run once per frame before the lightmaps are set up. It advances the styles, and
// Light_SetupLightmap treats a surface as dynamically lit only if its DLightFrame equals CurFrame.
// Each light is moved into the space of every model visible this frame by undoing the model's
// transform about its pivot. Models whose tree is a single leaf are skipped.
bool Light_PrepareFrame(geWorld* World)
{
    Light_WorldData* data = World->LightInfo;
    AdvanceStyles(data);
    if (data->NumLights <= 0)
        return true;
    World_BSP* bsp = World->CurrentBSP;
    const GBSP_BSPData& d = bsp->BSPData;
    for (int i = 0; i < LIGHT_MAX_DYNAMIC; ++i)
    {
        const geLight& light = data->Lights[i];
        if (!light.Used)
            continue;
        for (int m = 0; m < d.NumModels && m < WORLD_MAX_MODELS; ++m)
        {
            const World_Model& model = bsp->Models[m];
            if (!model.Valid || model.VisFrame != World->CurFrame || d.Models[m].RootNode < 0)
                continue;
            Vec3d pos;
            Vec3d_Subtract(&light.Pos, &model.Pivot, &pos);
            Xform_InverseTransform(&model.XForm, &pos, &pos);
            Vec3d_Add(&pos, &model.Pivot, &pos);
            MarkLightInNode(bsp, d.Models[m].RootNode, &pos, light.Radius, 1u << i, World->CurFrame);
        }
    }
    return true;
}

// Builds the lightmap of the surface at the head of Request and reports through Changed whether
// the driver must reload it. Unanimated surfaces without dynamic light point straight at the
// stored data. Other surfaces have their styles combined in g_Accum in 8.8 fixed point, then the
// dynamic lights added and the result reduced to bytes.
void Light_SetupLightmap(DRV_LightmapRequest* Request, int32_t* Changed)
{
    World_RenderState* state = World_GetRenderState();
    if (Changed != nullptr)
        *Changed = 0;
    if (Request == nullptr || state->World == nullptr || state->BSP == nullptr)
        return;
    geWorld* world = state->World;
    World_BSP* bsp = state->BSP;
    Surf_Surface* surf = SurfaceOf(Request);
    const GBSP_BSPData& d = bsp->BSPData;
    // The pointer must lie inside this BSP's surfaces, since it was recovered from a request with
    // a cast.
    if (surf < bsp->Surfaces || surf >= bsp->Surfaces + d.NumFaces)
        return;
    const GBSP_Face& face = d.Faces[surf->Request.FaceIndex];
    const Light_WorldData* lights = world->LightInfo;
    // Clamped to the lightmap limit so the scratch buffers, sized by LIGHT_MAX_TEXELS, cannot be
    // overrun.
    const int w = std::clamp<int>(surf->Request.Width, 0, BSP_MAX_LIGHTMAP_SIZE);
    const int h = std::clamp<int>(surf->Request.Height, 0, BSP_MAX_LIGHTMAP_SIZE);
    const int texels = w * h;
    const uint8_t* stored = face.LightOfs >= 0 ? d.LightData + face.LightOfs + 1 : nullptr;

    const bool dynamic = surf->DLightFrame == world->CurFrame && lights->NumLights > 0 &&
                         !(d.TexInfos[face.TexInfo].Flags & TEXINFO_NO_DYNAMIC_LIGHT);
    // The driver keeps the lightmap it was given until told it changed: a
    // surface that dynamic light has left must be drawn again without it.
    bool changed = !dynamic && (surf->Flags & SURF_DYNAMIC_LIT) != 0;
    if (dynamic)
        surf->Flags |= SURF_DYNAMIC_LIT;
    else
        surf->Flags &= ~SURF_DYNAMIC_LIT;
    if (!dynamic && !(surf->Flags & SURF_ANIMATED))
    {
        surf->Request.LightmapData = const_cast<uint8_t*>(stored != nullptr ? stored : g_Black);
    }
    else
    {
        if (stored == nullptr)
        {
            std::memset(g_Accum, 0, sizeof(int32_t) * static_cast<size_t>(texels) * 3);
        }
        else
        {
            const uint8_t* scale = Light_GetScaleTable(state->Engine);
            const int styles = BSP_FaceStyleCount(&face);
            for (int k = 0; k < styles; ++k)
            {
                const int style = face.LTypes[k];
                const uint8_t* src = stored + static_cast<size_t>(k) * static_cast<size_t>(texels) * 3;
                // Style 0 uses full intensity, 256 in 8.8 fixed point.
                if (style == 0)
                {
                    for (int i = 0; i < texels * 3; ++i)
                        g_Accum[i] = src[i] * 256;
                }
                else if (style == 11)
                {
                    // Style 11 scales each texel by a row picked from the engine's wave table. The
                    // index cycles 0, 1..7, 1..7, and so on. For example, a wave value of 100
                    // gives row 25, which maps a byte of 200 to 80. Values of 124 and up, or a
                    // missing wave table, give row 30.
                    const int16_t* wave =
                        state->Engine != nullptr ? state->Engine->WaveTable.Values : nullptr;
                    int waveIndex = 0;
                    for (int i = 0; i < texels; ++i)
                    {
                        const int wv = wave != nullptr ? wave[waveIndex] : 124;
                        const int row = wv < 124 ? wv / 4 : 30;
                        for (int c = 0; c < 3; ++c)
                        {
                            const int v = (scale != nullptr ? scale[(row & 63) * 256 + src[i * 3 + c]]
                                                            : src[i * 3 + c]) *
                                          256;
                            g_Accum[i * 3 + c] = k == 0 ? v : g_Accum[i * 3 + c] + v;
                        }
                        waveIndex = waveIndex >= 7 ? 1 : waveIndex + 1;
                    }
                    // This style changes every frame, so the driver must always reload it.
                    changed = true;
                }
                else
                {
                    const int32_t intensity = lights->Styles[style].Intensity;
                    for (int i = 0; i < texels * 3; ++i)
                        g_Accum[i] = k == 0 ? src[i] * intensity : g_Accum[i] + src[i] * intensity;
                }
                if (lights->Styles[style].Changed)
                    changed = true;
            }
        }
        if (dynamic && AddDynamicLights(surf, bsp, lights, w, h))
            changed = true;
        // Converts 8.8 fixed point to bytes: 51200 gives 200, negatives give 0 and anything from
        // 65536 up gives 255.
        for (int i = 0; i < texels * 3; ++i)
        {
            const int32_t v = g_Accum[i];
            g_Lightmap[i] = v < 0 ? 0 : v >= 65536 ? 255 : static_cast<uint8_t>(v / 256);
        }
        surf->Request.LightmapData = g_Lightmap;
    }

    surf->Request.FogData = nullptr;
    // Fog is added only at view level 0 and only when a camera is set.
    if (state->ViewLevel == 0 && world->NumVisibleFog > 0 && state->Camera != nullptr &&
        BuildFogMap(surf, world, Camera_GetPosition(state->Camera), w, h))
    {
        surf->Request.FogData = g_FogMap;
        changed = true;
    }
    if (Changed != nullptr)
        *Changed = changed ? 1 : 0;
}

// Copies In to Out, then adds each light to each vertex with weight cos(angle) * (1 - dist /
// radius), where the cosine holds when Normal is unit length. A light straight above at half the
// radius with R = 200 adds 100. Lights behind the surface or out of range add nothing, and each
// channel is capped at 255.
void Light_LightVertices(const Vec3d* Normal, const Vec3d* Verts, const Frustum_Attr* In, Frustum_Attr* Out,
                         int Count)
{
    World_RenderState* state = World_GetRenderState();
    for (int i = 0; i < Count; ++i)
        Out[i] = In[i];
    if (state->World == nullptr)
        return;
    const Light_WorldData* data = state->World->LightInfo;
    for (const geLight& light : data->Lights)
    {
        if (!light.Used)
            continue;
        for (int i = 0; i < Count; ++i)
        {
            Vec3d v;
            Vec3d_Subtract(&light.Pos, &Verts[i], &v);
            const float dist = Vec3d_Length(&v);
            if (dist >= light.Radius || dist <= 0.0f)
                continue;
            const float dot = Vec3d_DotProduct(Normal, &v) / dist;
            if (dot < 0.0f)
                continue;
            const float k = dot * (1.0f - dist / light.Radius);
            Out[i].r = std::min(255.0f, Out[i].r + k * light.R);
            Out[i].g = std::min(255.0f, Out[i].g + k * light.G);
            Out[i].b = std::min(255.0f, Out[i].b + k * light.B);
        }
    }
}

// Maps the point to lightmap coordinates, one texel per 16 texture units. For example, s = 40
// gives x = 2. A point exactly on the far edge (s = 16 * w) is clamped to the last texel. Points
// outside, surfaces without a lightmap and empty sizes return false.
bool Light_SampleLightmap(const Surf_Surface* Surface, const Vec3d* Point, uint8_t Rgb[3])
{
    World_RenderState* state = World_GetRenderState();
    if (Surface == nullptr || state->BSP == nullptr || !(Surface->Flags & SURF_LIGHTMAP) ||
        Surface->Request.LightmapData == nullptr)
        return false;
    const GBSP_BSPData& d = state->BSP->BSPData;
    const GBSP_TexInfo& ti = d.TexInfos[d.Faces[Surface->Request.FaceIndex].TexInfo];
    const float s = Vec3d_DotProduct(Point, &ti.Vecs[0]) + ti.Shift[0] - static_cast<float>(Surface->Request.MinS);
    const float t = Vec3d_DotProduct(Point, &ti.Vecs[1]) + ti.Shift[1] - static_cast<float>(Surface->Request.MinT);
    const int w = Surface->Request.Width;
    const int h = Surface->Request.Height;
    if (w <= 0 || h <= 0 || !(s >= 0.0f && t >= 0.0f && s <= 16.0f * w && t <= 16.0f * h))
        return false;
    const int x = std::min(static_cast<int>(s / 16.0f), w - 1);
    const int y = std::min(static_cast<int>(t / 16.0f), h - 1);
    const uint8_t* texel = Surface->Request.LightmapData + (y * w + x) * 3;
    Rgb[0] = texel[0];
    Rgb[1] = texel[1];
    Rgb[2] = texel[2];
    return true;
}

bool Light_GetLightmapRGB(const Surf_Surface* Surface, const Vec3d* Point, uint8_t Rgb[3])
{
    return Light_SampleLightmap(Surface, Point, Rgb);
}

// Adds to each vertex the fog of the part of the camera-to-point ray inside the sphere, weighted
// by Volume / radius. For example, with a radius of 10, a camera 20 from the centre and a point
// far behind the sphere, the full chord of 20 is used, adding 2 * Volume times the colour. Rays
// that miss the sphere, or meet it only behind the camera, add nothing, and the results are not
// clamped here.
void Light_FogVertices(const geFog* Fog, const Vec3d* CameraPos, const Vec3d* Points, Frustum_Attr* Attr,
                       int Count)
{
    const float r = Fog->Radius;
    if (r <= 0.0f)
        return;
    Vec3d oc;
    Vec3d_Subtract(&Fog->Pos, CameraPos, &oc);
    const bool cameraInside = Vec3d_Length(&oc) < r;
    for (int i = 0; i < Count; ++i)
    {
        Vec3d d;
        Vec3d_Subtract(&Points[i], CameraPos, &d);
        if (Vec3d_Normalize(&d) <= 0.0f)
            continue;
        const float g = Vec3d_DotProduct(&oc, &d);
        const float h = r * r - (Vec3d_LengthSquared(&oc) - g * g);
        if (h <= 0.0f)
            continue;
        const float root = std::sqrt(h);
        const float n1 = g - root;
        const float n2 = g + root;
        float f;
        if (n1 > 0.0f)
            f = n1;
        else if (n2 > 0.0f)
            f = n2;
        else
            continue;
        const bool pointInside = Vec3d_Distance(&Points[i], &Fog->Pos) < r;
        Vec3d a;
        Vec3d b;
        // The four cases take the part inside the sphere: from the camera to the exit, from the
        // point to the camera, the whole chord, and from the entry to the point.
        if (cameraInside && !pointInside)
        {
            a = *CameraPos;
            Vec3d_AddScaled(CameraPos, f, &d, &b);
        }
        else if (cameraInside)
        {
            a = Points[i];
            b = *CameraPos;
        }
        else if (!pointInside)
        {
            Vec3d_AddScaled(CameraPos, n1, &d, &a);
            Vec3d_AddScaled(CameraPos, n2, &d, &b);
        }
        else
        {
            a = Points[i];
            Vec3d_AddScaled(CameraPos, f, &d, &b);
        }
        const float l = Vec3d_Distance(&a, &b);
        const float k = l * (Fog->Volume / r);
        Attr[i].r += k * Fog->R;
        Attr[i].g += k * Fog->G;
        Attr[i].b += k * Fog->B;
    }
}

// Sets the render state so that Light_SetupLightmap can find the world, and records the driver so
// that later destruction uses the same one. Each lightmapped surface with a texture and no
// lightmap texture yet gets one of its request's size. On the first failure it logs -1 and returns
// 0, leaving the textures already made for Light_DestroyLightmapTextures to free.
int Engine_CreateWorldLightmaps(geEngine* Engine, geWorld* World)
{
    if (Engine == nullptr || World == nullptr)
        return 0;
    World_SetEngine(Engine);
    World_SetWorld(World);
    World_SetBSP(World->CurrentBSP);
    World_BSP* bsp = World->CurrentBSP;
    World->LightmapDriver = Engine->DriverInfo;
    for (int32_t i = 0; i < bsp->BSPData.NumFaces; ++i)
    {
        Surf_Surface& s = bsp->Surfaces[i];
        const GBSP_TexInfo& ti = bsp->BSPData.TexInfos[s.TexInfo];
        if (!(s.Flags & SURF_LIGHTMAP) || ti.Texture < 0 || s.LightmapTexture != nullptr)
            continue;
        Light_SetupLightmap(&s.Request, nullptr);
        s.LightmapTexture = Engine_CreateTexture(Engine, s.Request.Width, s.Request.Height, 1, ENGINE_TEXTURE_LIGHTMAP);
        if (s.LightmapTexture == nullptr)
        {
            ERRORLOG_ADD(-1);
            return 0;
        }
    }
    return 1;
}

// Uses the driver recorded at creation. Every pointer is cleared even when destruction fails, and
// the result is 0 if any texture could not be destroyed or no driver was recorded.
int Light_DestroyLightmapTextures(geWorld* World)
{
    DriverInterface* driver = World->LightmapDriver;
    World_BSP* bsp = World->CurrentBSP;
    int ok = 1;
    for (int32_t i = 0; bsp != nullptr && bsp->Surfaces != nullptr && i < bsp->BSPData.NumFaces; ++i)
    {
        Surf_Surface& s = bsp->Surfaces[i];
        if (s.LightmapTexture == nullptr)
            continue;
        if (driver == nullptr || driver->DestroyTexture == nullptr || !driver->DestroyTexture(s.LightmapTexture))
            ok = 0;
        s.LightmapTexture = nullptr;
    }
    World->LightmapDriver = nullptr;
    return ok;
}

// The engine is only checked for null; destruction goes through the driver the world recorded.
int Engine_DestroyWorldLightmaps(geEngine* Engine, geWorld* World)
{
    if (Engine == nullptr || World == nullptr)
        return 0;
    return Light_DestroyLightmapTextures(World);
}
