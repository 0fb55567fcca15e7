// What the game's six pick-up kinds share on top of the framework's item:
// their level records, the pick-up effect they own as a child and move into
// each new sub-level, the frame and render that only run near the camera,
// and the way to the hero's values.
#pragma once

#include "KovoItem.h"

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct World_Model;
class CMkPickUpEffect;
class CMkPlayerProperties;

// The record of "ItemCoin" and "ItemHealth" entities.
struct MkSizedItemEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* Text;
    // 1 small, 2 medium, 3 or more large; 0 or less small.
    int32_t Size;
    int32_t Secret;
    const char* ItemText;
    // The world model the item rides on; none = fixed.
    World_Model* Model;
};
static_assert(offsetof(MkSizedItemEntity, NaloName) == 16);
static_assert(offsetof(MkSizedItemEntity, Size) == 32);

// The record of "ItemHart", "ItemLife", "ItemMirror" and "ItemPotion".
struct MkItemEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* Text;
    int32_t Secret;
    const char* ItemText;
    World_Model* Model;
};
static_assert(offsetof(MkItemEntity, Secret) == 32);

class CMkItem : public CKovoItem
{
public:
    enum Size : int32_t
    {
        Small = 0,
        Medium = 1,
        Large = 2,
    };

    // Builds the framework item and the pick-up effect named after a_EffectName.
    CMkItem(const std::string& a_EntityClass, const std::string& a_ActorFile, bool a_Respawns,
            const std::string& a_ItemText, const std::string& a_EffectName);
    ~CMkItem() override;

    static const CEntityLayout& GetSizedLayout();
    static const CEntityLayout& GetLayout();
    // The record's Size to 0..2.
    static int32_t ClampSize(int32_t a_EntitySize);

    CMkPickUpEffect* GetPickUpEffect() const;
    const std::string& GetItemText() const { return m_ItemText; }
    const std::string& GetText() const { return m_Text; }

protected:
    // Position, names, texts, model and secret of the record; the item
    // becomes active.
    void Place(const Vec3d& a_Origin, const char* a_NaloName, const char* a_Text, World_Model* a_Model,
               int32_t a_Secret);
    // The properties of the sub-level's player when it is the hero; null
    // otherwise, and then the item gives nothing and stays.
    CMkPlayerProperties* FindHeroProperties();
    void StartEffect(int a_Value);

    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    std::string m_ItemText;
    std::string m_Text;
    CKovoGO* m_PickUpEffect = nullptr;
};
