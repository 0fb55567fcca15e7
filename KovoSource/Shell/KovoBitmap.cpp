// Game bitmaps over engine bitmaps: creation from an information record or a
// file, alpha maps, colour keys, formats, gamma, palette entries, solid
// colours and copies into world textures.
#include "KovoBitmap.h"

#include "IKovoTextureAnimationBackup.h"
#include "KovoBitmapMgr.h"
#include "KovoCompareKeys.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoResourceFolderName.h"

#include "NaloAssert.h"
#include "NaloEngineFile.h"
#include "NaloFileName.h"
#include "NaloFileSystem.h"
#include "NaloFormat.h"
#include "NaloPath.h"
#include "NaloReportError.h"
#include "NaloSetting.h"
#include "NaloText.h"
#include "NaloTrace.h"

#include "Bitmap/BitmapFile.h"
#include "Bitmap/Palette.h"
#include "Bitmap/PixelFormat.h"
#include "Engine/VFile.h"

#include <cctype>
#include <algorithm>

namespace
{
// Settings file whose section Used lists each bitmap file name RecordUse is given; the path is
// relative to the working directory.
const char* const c_UseRecordFile = ".\\Settings\\Bitmaps.ini";

bool DebugBitmap()
{
    // Read again on each call rather than cached.
    return GET_GLOBAL_SETTING_DebugBitmap().GetInt() != 0;
}

bool DebugLoading()
{
    return GET_GLOBAL_SETTING_DebugLoading().GetInt() != 0;
}

// The trace of a creation, once for each switch that asks for it.
void TraceCreation(const char* a_Format, const std::string& a_Name)
{
    // With both switches on, each creation is traced twice.
    if (DebugBitmap())
        NaloTrace(a_Format, a_Name.c_str());
    if (DebugLoading())
        NaloTrace(a_Format, a_Name.c_str());
}

// a_Path: the file's game path, named when it cannot be read.
CNaloRCPointer<CKovoBitmap> LoadFromOpenFile(const std::string& a_Name, CNaloEngineFile& a_File,
                                             const std::string& a_Path)
{
    // A file the engine cannot decode yields a null handle after a report naming the full path;
    // otherwise the new object owns the engine bitmap.
    geBitmap* bitmap = geBitmap_CreateFromFile(a_File.GetFile());
    if (bitmap == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          "Bitmap file " + NaloFullPath(a_Path) +
                              " cannot be read: it is damaged or no picture the game reads "
                              "(geBitmap_CreateFromFile() fails)");
        return CNaloRCPointer<CKovoBitmap>();
    }
    return CNaloRCPointer<CKovoBitmap>(new CKovoBitmap(a_Name, bitmap));
}
} // namespace

// ---------------------------------------------------------------- creation

CNaloRCPointer<CKovoBitmap> CKovoBitmap::Create(const std::string& a_Name, geBitmap_Info a_Info, bool a_WithAlpha)
{
    TraceCreation("CKovoBitmap::Create( %s )", a_Name);
    // Created at 16-bit 565 with the record's Width, Height and LowMip, then converted below to
    // the record's own format, colour key and palette.
    geBitmap* bitmap = geBitmap_CreateFromInfo(a_Info.Width, a_Info.Height, a_Info.LowMip, GE_PIXELFORMAT_16BIT_565_RGB);
    if (bitmap == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__, "geBitmap_CreateFromInfo() fails");
        return CNaloRCPointer<CKovoBitmap>();
    }
    // Owned by the new object from here on, also when a check below fails.
    CNaloRCPointer<CKovoBitmap> result(new CKovoBitmap(a_Name, bitmap));
    NALO_ASSERT_TEXT(geBitmap_SetFormat(bitmap, a_Info.Format, a_Info.HasColorKey, a_Info.ColorKey, a_Info.Palette),
                     "geBitmap_SetFormat( bitmap, a_Info.Format, a_Info.HasColorKey, a_Info.ColorKey, a_Info.Palette )",
                     std::string());
    if (a_WithAlpha)
    {
        geBitmap_Info bitmapInfo{};
        NALO_ASSERT_TEXT(geBitmap_GetInfo(bitmap, &bitmapInfo, nullptr), "geBitmap_GetInfo( bitmap, &bitmapInfo, 0 )",
                         std::string());
        // Made from the converted bitmap's record, so the alpha map has the same size and format
        // as the bitmap.
        geBitmap* alpha = geBitmap_CreateFromBitmapInfo(&bitmapInfo);
        // SetAlpha is tried only when the alpha map exists; a failed creation leaves set false for
        // the assert below.
        const bool set = alpha != nullptr && geBitmap_SetAlpha(bitmap, alpha);
        if (alpha != nullptr)
            geBitmap_Destroy(&alpha); // the bitmap holds its own reference
        NALO_ASSERT_TEXT(set, "geBitmap_SetAlpha( bitmap, alpha )", std::string());
    }
    // The constructor read m_Info while the bitmap was still 16-bit 565, so it is read again after
    // the conversion and alpha.
    result->ReadInfo();
    return result;
}

CNaloRCPointer<CKovoBitmap> CKovoBitmap::CreateFromFile(const std::string& a_Name)
{
    TraceCreation("CKovoBitmap::CreateFromFile( %s )", a_Name);
    CNaloEngineFile file;
    // The name is resolved in the bitmaps resource folder; unlike the CNaloFileName overload, this
    // one records no use.
    const std::string path = CKovoResourceFolderName::Bitmaps().MakePath(a_Name);
    if (!file.Open(path))
    {
        NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("KovoOpenEngineFile( %s ) fails", a_Name.c_str()));
        return CNaloRCPointer<CKovoBitmap>();
    }
    return LoadFromOpenFile(a_Name, file, path);
}

CNaloRCPointer<CKovoBitmap> CKovoBitmap::CreateFromFile(const CNaloFileName& a_FileName)
{
    if (DebugBitmap())
        NaloTrace("CKovoBitmap::CreateFromFile( %s )", a_FileName.GetText());
    // Recorded before the file is opened, so a missing file is listed too.
    RecordUse(a_FileName.GetName());
    CNaloEngineFile file;
    // Opened read-only through the file system, which takes the name's own folder.
    if (!CNaloFileSystem::Instance()->OpenEngineFile(a_FileName, file, VFILE_OPEN_READONLY))
    {
        NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("KovoOpenEngineFile( %s ) fails", a_FileName.GetText()));
        return CNaloRCPointer<CKovoBitmap>();
    }
    // The path for the error report is rebuilt from the file name's folder and name.
    return LoadFromOpenFile(a_FileName.GetName(), file, a_FileName.GetFolder().MakePath(a_FileName.GetName()));
}

void CKovoBitmap::RecordUse(const std::string& a_FileName)
{
    // A key the file lacks is written with 0 when the setting goes. A name
    // from a level that cannot be a key of the file (none, or one the file
    // would read back as something else) is not recorded.
    if (EmptyOrSpacesOnly(a_FileName) || a_FileName.find_first_of("=\r\n") != std::string::npos ||
        a_FileName.front() == '[' || a_FileName.front() == ';' || a_FileName.size() > CNaloSetting::MAX_LENGTH ||
        std::isspace(static_cast<unsigned char>(a_FileName.front())) != 0 ||
        std::isspace(static_cast<unsigned char>(a_FileName.back())) != 0)
        return;
    // Reached only with a non-empty name, since EmptyOrSpacesOnly is tested first and front() and
    // back() need one; the object is made only for the write-back of its key, and its value is
    // never read.
    const CNaloSetting record(a_FileName, "Used", 0, c_UseRecordFile);
}

CKovoBitmap::CKovoBitmap(const std::string& a_Name, geBitmap* a_Bitmap)
    : m_Name(a_Name), m_EngineBitmap(a_Bitmap), m_SubLevels(CompareKeyWithSubLevelName<IKovoEngineSubLevel>)
{
    NALO_ASSERT_MSG(a_Bitmap!=NULL, NaloFormat("Cannot construct bitmap %s without ge_Bitmap*", a_Name.c_str()));
    const bool result = geBitmap_GetInfo(m_EngineBitmap, &m_Info, nullptr) != 0;
    if (!result)
        geBitmap_Destroy(&m_EngineBitmap); // the object is not made, so it cannot free it
    NALO_ASSERT_MSG(result, NaloFormat("geBitmap_GetInfo() fails for bitmap %s", a_Name.c_str()));
}

CKovoBitmap::~CKovoBitmap()
{
    // Reported, not thrown: a destructor must not throw. The engine bitmap
    // is freed all the same; whoever still lists it is told by the report.
    try
    {
        NALO_ASSERT_MSG(! m_IsAddedToEngine, "Bitmap still exists in engine");
        NALO_ASSERT_MSG(m_SubLevels.Count()==0, "Bitmap still exists in sublevel(s)");
    }
    catch (const std::exception&)
    {
    }
    geBitmap_Destroy(&m_EngineBitmap);
    m_AlphaBitmap.Release();
    m_SubLevels.DeleteAll();
}

void CKovoBitmap::ReadInfo()
{
    // Called after each change of format, colour key or alpha so that m_Info, which
    // BlitToTextureBitmap and SetPaletteEntryColor read, matches the engine bitmap; its result is
    // not checked.
    geBitmap_GetInfo(m_EngineBitmap, &m_Info, nullptr);
}

geBitmap* CKovoBitmap::GetEngineBitmap() const
{
    NALO_ASSERT(m_EngineBitmap);
    return m_EngineBitmap;
}

// ---------------------------------------------------------------- alpha maps

bool CKovoBitmap::SetAlphaBitmap(const CNaloRCPointer<CKovoBitmap>& a_Alpha)
{
    if (a_Alpha.IsNull())
        return ClearAlphaBitmap();
    // Passing the alpha map already held keeps the handle but still applies it to the engine
    // bitmap and records its use again.
    if (a_Alpha.Get() != m_AlphaBitmap.Get())
        m_AlphaBitmap = a_Alpha;
    if (DebugBitmap())
        NaloTrace("CKovoBitmap::SetAlphaBitmap( %s )", a_Alpha->GetName().c_str());
    RecordUse(a_Alpha->GetName());
    const bool result = geBitmap_SetAlpha(m_EngineBitmap, a_Alpha->GetEngineBitmap()) != 0;
    NALO_ASSERT_MSG(result, "CKovoBitmap::SetAlphaBitmap() fails");
    // Always true; a failed SetAlpha shows only through the assert.
    return true;
}

bool CKovoBitmap::ClearAlphaBitmap()
{
    // The handle is released before the engine bitmap drops its alpha.
    m_AlphaBitmap.Release();
    const bool result = geBitmap_SetAlpha(m_EngineBitmap, nullptr) != 0;
    NALO_ASSERT_MSG(result, "CKovoBitmap::ClearAlphaBitmap() fails");
    return true;
}

bool CKovoBitmap::SetAlphaBitmapFromFileName(const CNaloFileName& a_FileName)
{
    // Only the name is compared, so a file of the same name in another folder counts as already
    // set.
    if (m_AlphaBitmap.IsNotNull() && m_AlphaBitmap->GetName() == a_FileName.GetName())
        return true;
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    NALO_ASSERT(bitmapMgr);
    return SetAlphaBitmap(bitmapMgr->GetOrCreateBitmapFromFileName(a_FileName));
}

// ---------------------------------------------------------------- changes

bool CKovoBitmap::SetColorKey(bool a_HasColorKey, uint32_t a_ColorKey, bool a_Smart)
{
    const bool done = geBitmap_SetColorKey(m_EngineBitmap, a_HasColorKey, a_ColorKey, a_Smart) != 0;
    // A failure is reported, yet m_Info is still reread and false returned.
    if (!done)
        NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("geBitmap_SetColorKey() fails for bitmap %s", m_Name.c_str()));
    ReadInfo();
    return done;
}

bool CKovoBitmap::SetFormat(gePixelFormat a_Format, bool a_HasColorKey, uint32_t a_ColorKey)
{
    const bool done = geBitmap_SetFormat(m_EngineBitmap, a_Format, a_HasColorKey, a_ColorKey, nullptr) != 0;
    if (!done)
        NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("geBitmap_SetFormat( ) fails for bitmap %s", m_Name.c_str()));
    ReadInfo();
    return done;
}

bool CKovoBitmap::SetGammaCorrection(float a_Gamma)
{
    // Unlike SetColorKey and SetFormat, m_Info is not reread after a gamma change.
    if (geBitmap_SetGammaCorrection(m_EngineBitmap, 1, a_Gamma))
        return true;
    NaloReportErrorAt(__FILE__, __LINE__,
                      NaloFormat("geBitmap_SetGammaCorrection( ) fails for bitmap %s", m_Name.c_str()));
    return false;
}

bool CKovoBitmap::SetPaletteEntryColor(int a_Index, int a_Red, int a_Green, int a_Blue)
{
    // Only 8-bit palettized bitmaps have entries to change; any other format returns true with
    // nothing changed.
    if (m_Info.Format != GE_PIXELFORMAT_8BIT)
        return true;
    Palette* pal = geBitmap_GetPalette(m_EngineBitmap);
    NALO_ASSERT(pal);
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    // The entry's alpha is read first and written back, so only red, green and blue change; for
    // example, setting entry 5 keeps its alpha.
    bool success = Palette_GetEntryColor(pal, a_Index, &red, &green, &blue, &alpha) != 0;
    NALO_ASSERT(success);
    success = Palette_SetEntryColor(pal, a_Index, a_Red, a_Green, a_Blue, alpha) != 0;
    NALO_ASSERT(success);
    success = geBitmap_SetPalette(m_EngineBitmap, pal) != 0;
    NALO_ASSERT(success);
    return true;
}

// Fills every pixel with one colour: the format is saved, the bitmap converted to 16-bit 565 and
// locked, each row written, the lock released, mips refreshed and the saved format restored. The
// float channels are truncated, so 127.9 becomes 127.
bool FillEngineBitmapWithColor(float a_Red, float a_Green, float a_Blue, float a_Alpha, geBitmap* a_Bitmap)
{
    geBitmap_Info info{};
    int res = geBitmap_GetInfo(a_Bitmap, &info, nullptr);
    NALO_ASSERT_MSG(res, "Couldn't get bitmap info.");
    const gePixelFormat format = info.Format;
    res = geBitmap_SetFormat(a_Bitmap, GE_PIXELFORMAT_16BIT_565_RGB, 0, 0, nullptr);
    NALO_ASSERT_MSG(res, "Couldn't change format.");
    geBitmap* lock = nullptr;
    res = geBitmap_LockForWrite(a_Bitmap, &lock, 0, 0);
    NALO_ASSERT_MSG(res, "Couldn't lock bitmap.");
    geBitmap_Info lockInfo{};
    // The format and row length are read from the locked bitmap, as those are what the writes
    // below must follow.
    res = geBitmap_GetInfo(lock, &lockInfo, nullptr);
    NALO_ASSERT_MSG(res, "Couldn't get bitmap info.");
    auto* bits = static_cast<uint8_t*>(geBitmap_GetBits(lock));
    NALO_ASSERT_MSG(bits, "Couldn't get bits.");

    // The pixel is composed once and written Width times per row; PutPixel advances bits through
    // the pointer it is given.
    const uint32_t pixel = PixelFormat_ComposePixel(lockInfo.Format, static_cast<int>(a_Red), static_cast<int>(a_Green),
                                                    static_cast<int>(a_Blue), static_cast<int>(a_Alpha));
    const uint32_t bytesPerPixel = PixelFormat_BytesPerPixel(lockInfo.Format);
    for (int y = 0; y < lockInfo.Height; ++y)
    {
        for (int x = 0; x < lockInfo.Width; ++x)
            PixelFormat_PutPixel(lockInfo.Format, &bits, pixel);
        // Rows can be longer than the visible width: with Width 100, RowPixels 128 and 2 bytes a
        // pixel, 56 bytes are skipped to reach the next row.
        bits += static_cast<size_t>(lockInfo.RowPixels - lockInfo.Width) * bytesPerPixel;
    }

    res = geBitmap_UnLock(lock);
    NALO_ASSERT_MSG(res, "Couldn't unlock bitmap.");
    res = geBitmap_RefreshMips(a_Bitmap);
    NALO_ASSERT_MSG(res, "Couldn't refresh mips.");
    // The original format returns with the colour key flag passed as 0, whatever it was before.
    res = geBitmap_SetFormat(a_Bitmap, format, 0, 0, nullptr);
    NALO_ASSERT_MSG(res, "Couldn't change format.");
    return true;
}

bool CKovoBitmap::SetColor(float a_Red, float a_Green, float a_Blue, float a_Alpha)
{
    int res = 0;
    // Palettized bitmaps also get palette entry 0 set to the colour.
    if (Palette* pal = geBitmap_GetPalette(m_EngineBitmap))
    {
        res = Palette_SetEntryColor(pal, 0, static_cast<int>(a_Red), static_cast<int>(a_Green),
                                    static_cast<int>(a_Blue), static_cast<int>(a_Alpha));
        NALO_ASSERT_MSG(res, "Couldn't set the color.");
        res = geBitmap_SetPalette(m_EngineBitmap, pal);
        NALO_ASSERT_MSG(res, "Couldn't set the palette.");
    }
    FillEngineBitmapWithColor(a_Red, a_Green, a_Blue, a_Alpha, m_EngineBitmap);

    geBitmap_Info info{};
    res = geBitmap_GetInfo(m_EngineBitmap, &info, nullptr);
    NALO_ASSERT_MSG(res, "Couldn't get bitmap info.");
    // A gray alpha map the size of the bitmap is filled and attached, replacing the engine
    // bitmap's alpha; m_AlphaBitmap is not changed.
    geBitmap* alpha = geBitmap_CreateFromInfo(info.Width, info.Height, 1, GE_PIXELFORMAT_8BIT_GRAY);
    NALO_ASSERT_MSG(alpha, "Couldn't set alpha bitmap.");
    // The try frees the alpha map if the fill throws, as nothing else owns it yet.
    try
    {
        FillEngineBitmapWithColor(0.0f, 0.0f, 0.0f, 255.0f, alpha);
    }
    catch (...)
    {
        geBitmap_Destroy(&alpha);
        throw;
    }
    res = geBitmap_SetAlpha(m_EngineBitmap, alpha);
    geBitmap_Destroy(&alpha); // the bitmap holds its own reference
    NALO_ASSERT_MSG(res, "Couldn't set alpha bitmap.");
    return true;
}

bool CKovoBitmap::BlitToTextureBitmap(geBitmap* a_TextureBitmap, int a_DestX, int a_DestY, int a_SourceX,
                                      int a_SourceY, int a_MaxWidth, int a_MaxHeight,
                                      IKovoTextureAnimationBackup* a_Backup)
{
    NALO_ASSERT(a_TextureBitmap);
    geBitmap_Info texture{};
    const bool result = geBitmap_GetInfo(a_TextureBitmap, &texture, nullptr) != 0;
    NALO_ASSERT_MSG(result, "geBitmap_GetInfo() fails.");

    // The copy is limited by the room after each position: texture 256 wide at destination 200
    // leaves 56, bitmap 64 wide from source 0 leaves 64, so width is 56; a maximum of 0 means no
    // further limit.
    int width = std::min(texture.Width - a_DestX, m_Info.Width - a_SourceX);
    int height = std::min(texture.Height - a_DestY, m_Info.Height - a_SourceY);
    if (a_MaxWidth != 0 && a_MaxWidth < width)
        width = a_MaxWidth;
    if (a_MaxHeight != 0 && a_MaxHeight < height)
        height = a_MaxHeight;
    // The positions come from level data. The engine reads a negative size
    // as "as much as fits", so a position past either bitmap (or before its
    // start) would copy the wrong part: nothing is copied then.
    if (a_DestX < 0 || a_DestY < 0 || a_SourceX < 0 || a_SourceY < 0 || width <= 0 || height <= 0)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CKovoBitmap::BlitToTextureBitmap(): nothing of bitmap %s fits (source %d,%d, "
                                     "destination %d,%d)",
                                     m_Name.c_str(), a_SourceX, a_SourceY, a_DestX, a_DestY));
        return false;
    }
    // The backup is restored only when the copy leaves part of the texture uncovered; a copy of
    // the full texture size replaces every pixel anyway.
    if (a_Backup != nullptr && (width < texture.Width || height < texture.Height))
        a_Backup->Restore();
    // The result of geBitmap_Blit is not checked; true means only that the sizes passed the
    // checks.
    geBitmap_Blit(m_EngineBitmap, a_SourceX, a_SourceY, a_TextureBitmap, a_DestX, a_DestY, width, height);
    return true;
}
