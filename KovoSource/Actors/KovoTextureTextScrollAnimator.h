// The text scroller (level entity "TextureTextScroller"): a line of text in
// opaque white that moves across a world texture by a fixed step every
// 100 ms, leaving at one edge and coming back in at the other.
#pragma once

#include "KovoFont.h"
#include "KovoTextureAnimator.h"

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The "TextureTextScroller" record as the entity loader lays it out; the
// Unused fields hold places the program does not read.
struct KovoTextureTextScrollerEntity
{
    const char* NaloName;
    const char* GroupName;
    Vec3d Origin;
    // Handed to the animator; text drawing does not use them.
    int32_t TargetX;
    int32_t TargetY;
    // Pixels the text moves per drawing; a positive x step moves it left.
    int32_t XStep;
    int32_t YStep;
    int32_t Unused1;
    const char* TextureName;
    const char* FontName;
    const char* Text;
    int32_t Unused2;
    int32_t Active;
    int32_t Unused3;
};
static_assert(offsetof(KovoTextureTextScrollerEntity, Origin) == 16);
static_assert(offsetof(KovoTextureTextScrollerEntity, XStep) == 36);
static_assert(offsetof(KovoTextureTextScrollerEntity, TextureName) == 48);
static_assert(offsetof(KovoTextureTextScrollerEntity, Text) == 64);
static_assert(offsetof(KovoTextureTextScrollerEntity, Active) == 76);

class CKovoTextureTextScrollAnimator : public CKovoTextureAnimator
{
public:
    // Asserts that fonts are not skipped; makes the font (size 24, weight 0,
    // anti-aliased, falling back to "Times New Roman").
    CKovoTextureTextScrollAnimator(const std::string& a_Name, const std::string& a_TextureName,
                                   const std::string& a_Text, const std::string& a_FontName, int32_t a_XStep,
                                   int32_t a_YStep, int32_t a_TargetX, int32_t a_TargetY);
    ~CKovoTextureTextScrollAnimator() override;

    static const CEntityName& GetEntityName();
    // None while DebugSkipFonts is on or without a texture name.
    static CKovoGO* CreateFromEntity(KovoTextureTextScrollerEntity* a_Entity);

    KovoFontHandle GetFont() const { return m_Font; }
    const std::string& GetText() const { return m_Text; }
    void GetSteps(int32_t& a_XStep, int32_t& a_YStep) const
    {
        a_XStep = m_XStep;
        a_YStep = m_YStep;
    }

    // Puts the saved picture back (when the backup is in use or forced) and
    // draws the text in opaque white at (-a_XOffset, -a_YOffset).
    void DrawText(const std::string& a_Text, bool a_Clip, int32_t a_XOffset, int32_t a_YOffset, bool a_ForceBackup);

protected:
    void CreateAnimation() override;

private:
    int32_t m_XStep;
    int32_t m_YStep;
    KovoFontHandle m_Font;
    std::string m_Text;
};
