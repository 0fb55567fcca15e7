// The world record and the run-time records the world modules share
// (visibility, surfaces, lights, fog, user polygons, render pass). Only the
// modules of this folder include it.
#pragma once

#include "DriverLightmap.h"
#include "Engine/Xform.h"
#include "EntitySet.h"
#include "Frustum.h"
#include "GBSPFile.h"
#include "World.h"

#include <cstddef>
#include <cstdint>

struct geEngine;
struct geCamera;
struct geBitmap;
struct geActor;
struct BitmapList;
struct WBitmap_Set;
struct geUserPoly;

// A float from file data as an int: NaN gives 0 and the value is held
// within +-2^30, so later integer sums cannot overflow.
inline int32_t World_ToInt(float a_Value)
{
    if (!(a_Value == a_Value))
        return 0;
    if (a_Value > 1073741824.0f)
        return 1073741824;
    if (a_Value < -1073741824.0f)
        return -1073741824;
    return static_cast<int32_t>(a_Value);
}

// Error numbers of the world modules.
constexpr int32_t WORLD_ERR_MEMORY = 52;
constexpr int32_t WORLD_ERR_READ = 18;
constexpr int32_t WORLD_ERR_LIGHTMAP = 29;
constexpr int32_t WORLD_ERR_BEGIN_WORLD = 22;
constexpr int32_t WORLD_ERR_END_WORLD = 23;
constexpr int32_t WORLD_ERR_BEGIN_MODELS = 24;
constexpr int32_t WORLD_ERR_END_MODELS = 25;
constexpr int32_t WORLD_ERR_BEGIN_MESHES = 26;
constexpr int32_t WORLD_ERR_END_MESHES = 27;
constexpr int32_t WORLD_ERR_LIGHT_STYLE = 43;
constexpr int32_t WORLD_ERR_ACTOR = 44;
constexpr int32_t WORLD_ERR_LIGHTS = 49;

constexpr int WORLD_MAX_MODELS = 256;
constexpr int WORLD_MAX_AREAS = 256;
constexpr int WORLD_MAX_ENTITY_SETS = 256;
constexpr int WORLD_MAX_VISIBLE_FOG = 12;
constexpr int WORLD_MAX_DEFERRED = 1024;
constexpr int WORLD_MAX_DEFERRED_FACES = 255;
constexpr int WORLD_MAX_DEFERRED_FACE_VERTS = 16;
constexpr int WORLD_MAX_VIEW_LEVELS = 2;

constexpr int LIGHT_MAX_STYLES = 12;
constexpr int LIGHT_STYLE_TEXT = 70;
constexpr int LIGHT_MAX_DYNAMIC = 32;
constexpr int LIGHT_MAX_TEXELS = 18 * 18;

// Surface flags.
constexpr uint32_t SURF_TRANSPARENT = 1;
constexpr uint32_t SURF_ANIMATED = 2;
constexpr uint32_t SURF_LIGHTMAP = 4;
constexpr uint32_t SURF_WAVES = 8;
// The lightmap last handed to the driver held dynamic light.
constexpr uint32_t SURF_DYNAMIC_LIT = 16;

// Model render flags.
constexpr uint32_t MODEL_RENDER_NORMAL = 1;
constexpr uint32_t MODEL_RENDER_MIRRORS = 2;
constexpr uint32_t MODEL_RENDER_ALWAYS = 4;

// One face's drawing data. The head is what the driver gets as lightmap
// request; Light_SetupLightmap finds the surface from it.
struct Surf_Surface
{
    DRV_LightmapRequest Request; // Width, Height, MinS, MinT, LightmapData, FogData, FaceIndex
    Vec3d T2WOrigin;             // world position of lightmap texel (0, 0), 1 unit in front
    Vec3d T2WStepS;              // world step of one texel along s
    Vec3d T2WStepT;
    Vec3d Mins, Maxs;            // world box of the face's vertices
    int32_t VisFrame;
    int32_t TexInfo;
    int32_t XStep16, YStep16;    // 16 x 1024 / |axis|
    int32_t XStep, YStep;        // 1024 / |axis|
    float UOffset, VOffset;
    int32_t DLightFrame;
    uint32_t DLightMask;
    uint32_t Flags;
    DRV_Texture* LightmapTexture; // made by the engine while a driver runs
};
static_assert(offsetof(Surf_Surface, Request) == 0);

struct World_Model
{
    int32_t Index;
    Xform XForm;
    Vec3d Mins, Maxs;   // model space
    Vec3d TMins, TMaxs; // world space
    Vec3d Pivot;
    Vec3d Center;
    int32_t VisFrame;
    void* UserData;
    GBSP_Model* BSPModel;
    int32_t AreaOpen;
    uint32_t RenderFlags;
    int32_t Moved;
    int32_t Valid;
};

struct World_Leaf
{
    int32_t VisFrame;
    int32_t Parent;
    geUserPoly* PolyList; // newest first
};

struct World_BSP
{
    GBSP_BSPData BSPData;
    Surf_Surface* Surfaces;
    Frustum_Attr* TexVerts; // one per face-vertex entry
    WBitmap_Set* WBitmaps;
    World_Model Models[WORLD_MAX_MODELS];
    World_Leaf* Leaves;
    int32_t* NodeVisFrame;
    int32_t* NodeParents;
    int32_t* ClusterVisFrame;
    int32_t* AreaVisFrame;
    uint8_t AreaConnections[WORLD_MAX_AREAS * WORLD_MAX_AREAS];
};

struct World_Sky
{
    Vec3d Axis;
    float Dpm;
    int32_t Textures[6];
    float DrawScale;
    Vec3d Points[6][4];
    Frustum_Attr Attr[6][4];
};

struct Light_Style
{
    int32_t Changed;
    int32_t Intensity;
    char Char;
    char Text[LIGHT_STYLE_TEXT];
    int32_t Position;
};

struct geLight
{
    int32_t Used;
    float R, G, B, A;
    Vec3d Pos;
    float Radius;
    int32_t IR, IG, IB;
    int32_t CastShadow;
};

struct Light_WorldData
{
    Light_Style Styles[LIGHT_MAX_STYLES];
    geLight Lights[LIGHT_MAX_DYNAMIC];
    int32_t NumLights;
};

typedef int (*geFog_AttributeCallback)(geFog* Fog);

struct World_FogData
{
    int32_t Leaf;
    Vec3d Mins, Maxs;
    int32_t VisFrame;
    geWorld* World;
};

struct geFog
{
    Vec3d Pos;
    float R, G, B; // stored x 256/255
    float Brightness;
    float Volume;
    float Radius;
    float Radius2;  // radius x 2
    float RadiusSq; // radius squared
    World_FogData UserData;
    geFog_AttributeCallback Callback;
    geFog* Next;
    geFog* Prev;
};

struct World_ActorEntry
{
    geActor* Actor;
    uint32_t Flags;
    uint32_t UserFlags;
};

struct geWorld
{
    int32_t VisFrame;
    int32_t CurFrame;
    int32_t LastCameraLeaf;
    int32_t ForceVis;
    int32_t VisEnabled;
    World_BSP* CurrentBSP;
    World_Sky Sky;
    float SkyAngle;
    Light_WorldData* LightInfo;
    int32_t NumActors;
    World_ActorEntry* Actors;
    EntitySet_Table EntitySets;
    geUserPoly* FramePolys;
    int32_t NumUserPolys;
    int32_t Stats[6]; // nodes, nodes outside, leaves, leaves outside, leaf lists deferred, user polys drawn
    geFog* FogList;
    geFog* VisibleFog[WORLD_MAX_VISIBLE_FOG];
    int32_t NumVisibleFog;
    BitmapList* Bitmaps;
    DriverInterface* LightmapDriver; // the driver that holds the surfaces' lightmap textures
    int32_t Changed;
    int32_t RefCount;
    Xform LastCameraXForm;
};

// Statistics slots.
enum
{
    WORLD_STAT_NODES = 0,
    WORLD_STAT_NODES_OUT,
    WORLD_STAT_LEAVES,
    WORLD_STAT_LEAVES_OUT,
    WORLD_STAT_DEFERRED_LISTS,
    WORLD_STAT_USER_POLYS
};

// What the render pass shares with the surface, light, user-polygon and
// visibility modules for the view level being drawn.
struct World_RenderState
{
    geEngine* Engine;
    geWorld* World;
    World_BSP* BSP;
    geCamera* Camera;
    int32_t ViewLevel;
    int32_t CanDoTransparency;
    Vec3d CameraPos;           // in the space of the model being walked
    Frustum_Info CameraFrustum[WORLD_MAX_VIEW_LEVELS]; // camera space, per level
    Frustum_Info WorldFrustum;  // world (or model) space, of the walk
    int32_t NodeCulling;        // off while models are walked
};

World_RenderState* World_GetRenderState(void);

// Render pass pieces the surface module calls back into.
bool World_RenderViewLevel(const Frustum_Info* CameraFrustum);
// A deferred item of the current view level; false when the list is full.
bool World_AddDeferred(int32_t Kind, void* Item);

// Visibility (Vis.cpp).
bool Vis_MarkVisible(geEngine* Engine, geWorld* World, geCamera* Camera, const Frustum_Info* Frustum);
bool Vis_SetupModelAreas(World_BSP* BSP);
int32_t World_FindLeafFromNode(const World_BSP* BSP, int32_t Node, const Vec3d* Point);

// Lights (Light.cpp).
bool Light_CreateWorldData(geWorld* World);
void Light_FreeWorldData(geWorld* World);
bool Light_PrepareFrame(geWorld* World);
void Light_LightVertices(const Vec3d* Normal, const Vec3d* Verts, const Frustum_Attr* In,
                         Frustum_Attr* Out, int Count);

// Fog (Fog.cpp).
void World_RemoveAllFog(geWorld* World);
int World_FogAttributeCallback(geFog* Fog);

// Destroys the surfaces' lightmap textures on the driver that made them.
int Light_DestroyLightmapTextures(geWorld* World);

// Surfaces and bitmaps (Surface.cpp, WBitmap.cpp).
bool Surface_Create(geWorld* World);
void Surface_Destroy(geWorld* World);
bool Face_Draw(int32_t FaceIndex, uint32_t ActivePlanes);
struct World_DeferredFace;
void Face_DrawDeferred(geCamera* Camera, World_DeferredFace* Face);
void Face_ClearDeferred(int32_t ViewLevel);
bool Sky_PrepareView(World_Sky* Sky, geCamera* Camera, const Frustum_Info* Frustum);

// User polygons (User.cpp).
void User_DrawLeafPolys(geEngine* Engine, geUserPoly* List);
void User_PrepareDraw(geEngine* Engine, geWorld* World, geCamera* Camera, const Frustum_Info* Frustum);
void User_DestroyFrameList(geWorld* World);
void User_DestroyLeafPolys(geWorld* World);

// Current engine, world and BSP of the modules.
void World_SetEngine(geEngine* Engine);
void World_SetWorld(geWorld* World);
void World_SetBSP(World_BSP* BSP);
