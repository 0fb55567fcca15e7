// The game's decoration actor of "KovoAnyActor" entities (trees, props):
// the framework's level actor that can be a target of the hero, can wear a
// texture of its own in a colour, gets a wide box when it is a tree, and
// does its frame and render work only near the camera.
#pragma once

#include "KovoAnyActor.h"
#include "KovoBitmap.h"

#include "EntityName.h"

#include "NaloRCPointer.h"

#include <cstddef>
#include <cstdint>

// The game's "KovoAnyActor" record: the framework's fields, then the game's.
struct MkAnyActorEntity
{
    KovoAnyActorEntity Base;
    // Non-zero: the hero can aim at it.
    int32_t Targetable;
    // Bitmap file names in the bitmap folder (no folders of their own).
    const char* TextureName;
    const char* AlphaName;
    // Non-zero: material 0 wears the texture in the colour below (0..255).
    int32_t UseTexture;
    float Red;
    float Green;
    float Blue;
};
static_assert(offsetof(MkAnyActorEntity, Base) == 0);
static_assert(offsetof(MkAnyActorEntity, Targetable) == sizeof(KovoAnyActorEntity));

class CMkAnyActor : public CKovoAnyActor
{
public:
    // The tree whose box is widened.
    static constexpr const char* TREE_ACTOR = "tree.act";
    static constexpr float TREE_HALF_WIDTH = 30.0f;

    // Asserts "a_Entity != 0".
    CMkAnyActor(const std::string& a_Name, const std::string& a_DefinitionName, MkAnyActorEntity* a_Entity);
    ~CMkAnyActor() override;

    // "KovoAnyActor" with the game's record layout.
    static const CEntityName& GetEntityName();
    static const CEntityLayout& GetLayout();
    // The framework builds the actor; then the texture. Null when the
    // entity names no actor.
    static CKovoGO* CreateFromEntity(MkAnyActorEntity* a_Entity);
    // A texture or alpha name the actor may load: a plain file name, no
    // folder, no "..", not empty.
    static bool IsPlainBitmapName(const char* a_Name);

    bool IsTargetable() const { return m_Targetable; }
    bool HasTexture() const { return m_HasTexture; }
    CNaloRCPointer<CKovoBitmap> GetTexture() const { return m_Texture; }

    void UpdateBoundingBox() override;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    static CKovoAnyActor* Create(const std::string& a_Name, const std::string& a_DefinitionName,
                                 KovoAnyActorEntity* a_Entity);
    void LoadTexture(const MkAnyActorEntity& a_Entity);

    bool m_Targetable;
    bool m_HasTexture = false;
    CNaloRCPointer<CKovoBitmap> m_Texture;
    float m_TextureColour[3] = {255.0f, 255.0f, 255.0f};
};
