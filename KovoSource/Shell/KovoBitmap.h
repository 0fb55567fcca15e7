// One engine bitmap of the game, by name: its size and pixel format, an
// optional second bitmap as alpha map, whether the engine wrapper has it
// attached for 2D drawing and which sub-level worlds hold it. Every bitmap
// is made by the bitmap manager and shared through counted pointers.
#pragma once

#include "IKovoEngineSubLevel.h"

#include "NaloRC.h"
#include "NaloRCPointer.h"
#include "NaloSortedList.h"

#include "Bitmap/Bitmap.h"
#include "Camera.h"

#include <string>

class CNaloFileName;
class IKovoTextureAnimationBackup;

class CKovoBitmap : public CNaloRC
{
public:
    using SubLevelList = CNaloSortedList<CNaloRCPointer<IKovoEngineSubLevel>, std::string>;

    // Each gives null after an error report.
    // An empty bitmap of a_Info's size, mip count, format and colour key;
    // with a_WithAlpha an empty engine alpha of the same kind as well.
    static CNaloRCPointer<CKovoBitmap> Create(const std::string& a_Name, geBitmap_Info a_Info, bool a_WithAlpha);
    // The file of that name in the bitmaps folder.
    static CNaloRCPointer<CKovoBitmap> CreateFromFile(const std::string& a_Name);
    // The file of the name in its own folder, after recording it in the
    // bitmap use record.
    static CNaloRCPointer<CKovoBitmap> CreateFromFile(const CNaloFileName& a_FileName);

    // Takes over a_Bitmap (fails "a_Bitmap!=NULL" for null).
    CKovoBitmap(const std::string& a_Name, geBitmap* a_Bitmap);
    ~CKovoBitmap() override;

    CKovoBitmap(const CKovoBitmap&) = delete;
    CKovoBitmap& operator=(const CKovoBitmap&) = delete;

    const std::string& GetName() const { return m_Name; }
    geBitmap* GetEngineBitmap() const;
    bool IsValid() const { return m_EngineBitmap != nullptr; }
    int GetWidth() const { return m_Info.Width; }
    int GetHeight() const { return m_Info.Height; }
    geRect GetRect() const { return geRect{0, m_Info.Width, 0, m_Info.Height}; }
    gePixelFormat GetFormat() const { return m_Info.Format; }
    bool GetHasColorKey() const { return m_Info.HasColorKey != 0; }
    uint32_t GetColorKey() const { return m_Info.ColorKey; }
    const geBitmap_Info& GetInfo() const { return m_Info; }

    // Set by the engine wrapper only.
    bool GetIsAddedToEngine() const { return m_IsAddedToEngine; }
    void SetIsAddedToEngine(bool a_Added) { m_IsAddedToEngine = a_Added; }
    bool GetIsAddedToWorld() const { return m_SubLevels.Count() > 0; }
    // Kept by the sub-levels as they add and remove the bitmap.
    SubLevelList& GetSubLevels() { return m_SubLevels; }

    CNaloRCPointer<CKovoBitmap> GetAlphaBitmap() const { return m_AlphaBitmap; }
    bool SetAlphaBitmap(const CNaloRCPointer<CKovoBitmap>& a_Alpha);
    bool SetAlphaBitmapFromFileName(const CNaloFileName& a_FileName);
    bool ClearAlphaBitmap();

    bool SetColorKey(bool a_HasColorKey, uint32_t a_ColorKey, bool a_Smart);
    bool SetFormat(gePixelFormat a_Format, bool a_HasColorKey, uint32_t a_ColorKey);
    bool SetGammaCorrection(float a_Gamma);
    bool SetPaletteEntryColor(int a_Index, int a_Red, int a_Green, int a_Blue);
    // A solid colour with a fresh engine alpha.
    bool SetColor(float a_Red, float a_Green, float a_Blue, float a_Alpha);

    // Copies the part of this bitmap at the source position into the texture
    // at the destination position, as much as fits both (and the maximum
    // width and height when not 0). Positions that leave nothing to copy
    // draw nothing and report it (false).
    bool BlitToTextureBitmap(geBitmap* a_TextureBitmap, int a_DestX, int a_DestY, int a_SourceX, int a_SourceY,
                             int a_MaxWidth, int a_MaxHeight, IKovoTextureAnimationBackup* a_Backup);

    // Writes the file name into section Used of ".\Settings\Bitmaps.ini"
    // unless it is there.
    static void RecordUse(const std::string& a_FileName);

private:
    void ReadInfo();

    std::string m_Name;
    geBitmap* m_EngineBitmap = nullptr;
    SubLevelList m_SubLevels;
    bool m_IsAddedToEngine = false;
    CNaloRCPointer<CKovoBitmap> m_AlphaBitmap;
    geBitmap_Info m_Info{};
};

// Fills every pixel of the bitmap's first level with the colour, keeping its
// format (the fonts use it too).
bool FillEngineBitmapWithColor(float a_Red, float a_Green, float a_Blue, float a_Alpha, geBitmap* a_Bitmap);
