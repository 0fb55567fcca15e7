// One communicator portrait: a named speaker picture of one or more frame
// bitmaps with its own frame animation and opacity.
#pragma once

#include "IKovoEngineSubLevel.h"
#include "KovoBitmap.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <string>
#include <vector>

class CKovoEngine;

// What a step does past an end of the frame list.
enum
{
    CPAT_NONE = 0,
    CPAT_LOOP = 1,
    CPAT_ONCE = 2,
    CPAT_PINGPONG = 3
};

class CKovoCommPortrait : public CNaloObject
{
public:
    // Where frames are added so the engine can draw them: the game's current
    // sub-level (CKovoGame::GetCurrentSubLevel). Default: none.
    using CurrentSubLevelFunc = CNaloRCPointer<IKovoEngineSubLevel> (*)();
    static void SetCurrentSubLevelFunc(CurrentSubLevelFunc a_Func);

    CKovoCommPortrait(const std::string& a_Name, const CNaloRCPointer<CKovoBitmap>& a_Bitmap);
    ~CKovoCommPortrait() override = default;

    CKovoCommPortrait(const CKovoCommPortrait&) = delete;
    CKovoCommPortrait& operator=(const CKovoCommPortrait&) = delete;

    // Returns the new random-step flag (not a_Regular).
    bool SetAnimation(bool a_Regular, int a_Type, float a_FrameTime);
    void UpdateAnimation();
    // Clamped to 0..255.
    void SetAlpha(float a_Alpha);
    // The current frame stretched over the rectangle (fractions of the screen).
    void Draw(CKovoEngine& a_Engine, float a_Left, float a_Right, float a_Top, float a_Bottom);
    void AddBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) { m_Bitmaps.push_back(a_Bitmap); }
    void AddLastBitmapToSubLevel();
    // The engine draws only bitmaps of its world: adds one to the current
    // sub-level unless it is there already; nothing without a sub-level.
    static void AddBitmapToCurrentSubLevel(const CNaloRCPointer<CKovoBitmap>& a_Bitmap);

    float GetAlpha() const { return m_Alpha; }
    float GetFrameTime() const { return m_FrameTime; }
    int GetAnimIndex() const { return m_AnimIndex; }
    void SetAnimIndex(int a_Index) { m_AnimIndex = a_Index; }
    int GetAnimType() const { return m_AnimType; }
    int GetBitmapCount() const { return static_cast<int>(m_Bitmaps.size()); }
    const CNaloRCPointer<CKovoBitmap>& GetBitmap(int a_Index) const { return m_Bitmaps[static_cast<size_t>(a_Index)]; }
    bool GetForward() const { return m_Forward; }
    const std::string& GetName() const { return m_Name; }
    bool GetRandomStep() const { return m_RandomStep; }

private:
    // The end rule of the animation type; a_Forward tells which end was passed.
    void ApplyEndRule(bool a_Forward);

    float m_Alpha = 0.0f;
    float m_FrameTime = 0.05f;
    int m_AnimIndex = 0;
    int m_AnimType = CPAT_PINGPONG;
    std::vector<CNaloRCPointer<CKovoBitmap>> m_Bitmaps;
    bool m_Forward = true;
    std::string m_Name;
    bool m_RandomStep = true;
};
