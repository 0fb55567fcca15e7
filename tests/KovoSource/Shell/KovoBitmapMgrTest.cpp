// Game bitmaps and the bitmap manager over generated BMP files: loading once
// and sharing without regard to case, the use record, missing and broken
// files, alpha maps, the check at shut-down and copies into textures. Each
// case is a child process, as settings and the file system live once per run.
#include "KovoBitmap.h"
#include "KovoBitmapMgr.h"
#include "KovoLoadUpdater.h"
#include "IKovoTextureAnimationBackup.h"
#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"

#include "EngineTestSupport.h"

#include "AssertTestSupport.h"
#include "NaloDataError.h"
#include "NaloFileSystem.h"
#include "NaloReportError.h"

#include "Bitmap/BitmapFile.h"
#include "Bitmap/Palette.h"

#include <algorithm>
#include <functional>

using enginetest::EngineFolder;
using enginetest::RecordChecks;
using enginetest::Reported;
using enginetest::WriteBitmap;
using enginetest::SOFTWARE;
using enginetest::Start;
using kovotest::RunInChild;

namespace
{
// TraceCount counts exact-line matches in the engine test traces, so a count of 1 shows a file was
// read once.
int TraceCount(const std::string& a_Line)
{
    return static_cast<int>(std::count(enginetest::g_Traces.begin(), enginetest::g_Traces.end(), a_Line));
}

// The colour of the pixel at x, y of the bitmap's first level: 'R' red,
// 'B' blue, '?' anything else.
char PixelAt(geBitmap* a_Bitmap, int a_X, int a_Y)
{
    // The lock reads the pixels as 32-bit XRGB whatever the bitmap's own format, so red is always
    // bits 16 to 23 and blue is bits 0 to 7.
    geBitmap* lock = nullptr;
    EXPECT_TRUE(geBitmap_LockForReadFormat(a_Bitmap, &lock, 0, 0, GE_PIXELFORMAT_32BIT_XRGB, 0, 0));
    geBitmap_Info info{};
    geBitmap_GetInfo(lock, &info, nullptr);
    const auto* bits = static_cast<const uint32_t*>(geBitmap_GetBits(lock));
    // Rows are RowPixels apart, which can exceed the width, so the row step uses RowPixels rather
    // than Width.
    const uint32_t pixel = bits[a_Y * info.RowPixels + a_X];
    geBitmap_UnLock(lock);
    const uint32_t red = (pixel >> 16) & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    // The thresholds 0xC0 and 0x40 leave room for the rounding of a 16-bit source. A pure red read
    // from 565, for example, still gives red above 0xC0 and blue 0.
    return red > 0xC0 && blue < 0x40 ? 'R' : blue > 0xC0 && red < 0x40 ? 'B' : '?';
}

// RecordingBackup counts how often a blit asks for the texture animation to be restored.
class RecordingBackup : public IKovoTextureAnimationBackup
{
public:
    void Restore() override { ++m_Restores; }
    int m_Restores = 0;
};

class KovoBitmaps : public kovotest::TempFolderTest
{
protected:
    // There are three generated files: hidefog 8 by 8 grey, fade 16 by 8 black, and spark_a 4 by 4
    // white.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        WriteBitmap(m_Folder, "hidefog.bmp", 8, 8, 0x808080);
        WriteBitmap(m_Folder, "fade.bmp", 16, 8, 0x000000);
        WriteBitmap(m_Folder, "spark_a.bmp", 4, 4, 0xFFFFFF);
    }
    // UseRecord gives an empty string when no record file exists, so a find in it fails instead of
    // throwing.
    std::string UseRecord() const
    {
        const std::filesystem::path path = m_Folder / "Settings" / "Bitmaps.ini";
        return std::filesystem::exists(path) ? kovotest::ReadFile(path) : std::string();
    }
};
} // namespace

TEST_F(KovoBitmaps, EachFileIsReadOnceAndSharedWithoutRegardToCase)
{
    // DebugBitmap is on so that each file read leaves a CreateFromFile trace, which the counts
    // below depend on.
    kovotest::WriteFile(m_Folder / "DAREVED.INI", "[Debug]\r\nDebugBitmap=1\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             RecordChecks();
                             static const CKovo3DBitmapFileName hideFog("hidefog.bmp");
                             static const CKovo3DBitmapFileName fadeUpper("FADE.BMP");
                             CKovoBitmapMgr manager;
                             // Nothing is read for a lookup.
                             EXPECT_TRUE(manager.FindBitmapByFileName(hideFog).IsNull());
                             EXPECT_TRUE(enginetest::g_Traces.empty());

                             CNaloRCPointer<CKovoBitmap> fog = manager.GetOrCreateBitmapFromFileName(hideFog);
                             CNaloRCPointer<CKovoBitmap> fade = manager.GetOrCreateBitmap("fade.bmp");
                             // Any spelling of a loaded name returns the same object. Two files
                             // make two entries and one read each.
                             EXPECT_EQ(manager.GetOrCreateBitmap("HIDEFOG.BMP").Get(), fog.Get());
                             EXPECT_EQ(manager.GetOrCreateBitmapFromFileName(fadeUpper).Get(), fade.Get());
                             EXPECT_EQ(manager.FindBitmap("Fade.Bmp").Get(), fade.Get());
                             // The first spelling stays the name.
                             EXPECT_EQ(fade->GetName(), "fade.bmp");
                             EXPECT_EQ(manager.GetCount(), 2);
                             EXPECT_EQ(TraceCount("CKovoBitmap::CreateFromFile( hidefog.bmp )"), 1);
                             EXPECT_EQ(TraceCount("CKovoBitmap::CreateFromFile( fade.bmp )"), 1);
                             EXPECT_EQ(fade->GetWidth(), 16);
                             EXPECT_EQ(fade->GetHeight(), 8);
                             EXPECT_EQ(fade->GetRect().Right, 16);
                             EXPECT_TRUE(kovotest::g_Reports.empty());

                             // An existing name is returned as it is, whatever the information.
                             geBitmap_Info info{};
                             info.Width = 32;
                             info.Height = 32;
                             info.Format = GE_PIXELFORMAT_16BIT_565_RGB;
                             EXPECT_EQ(manager.GetOrCreateBitmapFromInfo("FADE.bmp", info, false).Get(), fade.Get());
                             // Adding a name that already exists, in any case, asserts and adds
                             // nothing.
                             EXPECT_ASSERTION(manager.AddBitmap("fade.BMP", info, false), "! exist");
                             EXPECT_EQ(manager.GetCount(), 2);
                             // Both holds are released before the manager goes, so its shut-down
                             // check finds nothing still in use.
                             fog.Release();
                             fade.Release();
                         }),
              0);
    // Only the load through a file-name object is recorded.
    EXPECT_NE(UseRecord().find("hidefog.bmp=0"), std::string::npos) << UseRecord();
    // fade.bmp was asked for twice, by plain name and through a file-name object, but the object
    // matched the bitmap already loaded and no record was written.
    EXPECT_EQ(UseRecord().find("fade"), std::string::npos) << UseRecord();
}

TEST_F(KovoBitmaps, MissingAndBrokenFilesAreReportedAndMakeNoBitmap)
{
    // The file starts with the BMP signature but holds no bitmap after it.
    kovotest::WriteFile(m_Folder / "Bitmaps" / "broken.bmp", "BM this is no bitmap");
    // A header that promises more pixels than the file holds.
    std::vector<uint8_t> truncated = BmpWriter::Solid24(64, 64, 0xFF0000);
    // The 64 by 64 file is cut to half its bytes, leaving the header intact.
    truncated.resize(truncated.size() / 2);
    ASSERT_TRUE(BmpWriter::WriteFile((m_Folder / "Bitmaps" / "half.bmp").string(), truncated));
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             RecordChecks();
                             static const CKovo3DBitmapFileName missing("missing.bmp");
                             CKovoBitmapMgr manager;
                             EXPECT_TRUE(manager.AddBitmapFromFile("nothere.bmp").IsNull());
                             EXPECT_TRUE(Reported("KovoOpenEngineFile( nothere.bmp ) fails"));
                             // The askers that cannot do without it end the run, naming the file.
                             const auto needed = [](const std::function<void()>& a_Get, const char* a_Name) {
                                 try
                                 {
                                     a_Get();
                                     ADD_FAILURE() << a_Name << " made";
                                 }
                                 catch (const CNaloDataError& e)
                                 {
                                     EXPECT_EQ(e.m_Message, std::string("Bitmap ") + a_Name +
                                                                " cannot be loaded: the file is missing or damaged");
                                 }
                             };
                             // A plain lookup only reports a missing file, while these getters end
                             // the load by throwing.
                             needed([&] { manager.GetOrCreateBitmap("nothere.bmp"); }, "nothere.bmp");
                             needed([&] { manager.GetOrCreateBitmapFromFileName(missing); }, "missing.bmp");
                             EXPECT_TRUE(Reported("KovoOpenEngineFile( missing.bmp ) fails"));
                             // Each damaged file gives a null result and exactly one report. That
                             // report carries both the path under Bitmaps and the failing engine
                             // call.
                             for (const char* name : {"broken.bmp", "half.bmp"})
                             {
                                 kovotest::g_Reports.clear();
                                 EXPECT_TRUE(manager.AddBitmapFromFile(name).IsNull()) << name;
                                 // The report names the file the player must mend.
                                 ASSERT_EQ(kovotest::g_Reports.size(), 1u) << name;
                                 const std::string& report = kovotest::g_Reports.front();
                                 EXPECT_NE(report.find(std::string("/Bitmaps/") + name + " cannot be read"),
                                           std::string::npos)
                                     << report;
                                 EXPECT_NE(report.find("geBitmap_CreateFromFile() fails"), std::string::npos) << report;
                                 needed([&] { manager.GetOrCreateBitmap(name); }, name);
                             }
                             // No failed load leaves an entry in the manager.
                             EXPECT_EQ(manager.GetCount(), 0);
                         }),
              0);
    // Recorded before it was opened.
    EXPECT_NE(UseRecord().find("missing.bmp=0"), std::string::npos) << UseRecord();
}

TEST_F(KovoBitmaps, UseRecordIsWrittenOnceAndKeepsExistingValues)
{
    // The record already exists with a value of 7 for fade.bmp.
    kovotest::WriteFile(m_Folder / "Settings" / "Bitmaps.ini", "[Used]\r\nfade.bmp=7\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             RecordChecks();
                             static const CKovo3DBitmapFileName spark("spark_a.bmp");
                             static const CKovo3DBitmapFileName fade("fade.bmp");
                             CKovoBitmapMgr manager;
                             // spark_a.bmp is loaded, released and loaded again, and fade.bmp is
                             // loaded through a file-name object once. The record below keeps
                             // fade's 7 and adds spark_a only once.
                             CNaloRCPointer<CKovoBitmap> first = manager.GetOrCreateBitmapFromFileName(spark);
                             first.Release();
                             manager.GetOrCreateBitmapFromFileName(spark);
                             manager.GetOrCreateBitmapFromFileName(fade);
                         }),
              0);
    const std::string record = UseRecord();
    EXPECT_EQ(record, "[Used]\r\nfade.bmp=7\r\nspark_a.bmp=0\r\n") << record;
}

TEST_F(KovoBitmaps, ABitmapStillHeldAtShutDownIsReportedWithItsCount)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             RecordChecks();
                             CNaloRCPointer<CKovoBitmap> held;
                             {
                                 CKovoBitmapMgr manager;
                                 // The returned pointer is dropped at once, so only the manager
                                 // holds hidefog. fade.bmp is held by both held and the manager,
                                 // which makes its count 2.
                                 manager.GetOrCreateBitmap("hidefog.bmp");
                                 held = manager.GetOrCreateBitmap("fade.bmp");
                                 // Exit asserts on the first bitmap with a count above 1 and names
                                 // it with that count.
                                 EXPECT_ASSERTION(manager.Exit(), "m_Bitmaps[ i ]->GetUseCount()==1");
                                 EXPECT_EQ(kovotest::g_LastMessage, "bitmap fade.bmp is still in use(2)");
                                 kovotest::g_Reports.clear();
                             } // the destructor reports again and lets go of its hold
                             EXPECT_TRUE(Reported("bitmap fade.bmp is still in use(2)"));
                             EXPECT_EQ(kovotest::g_Reports.size(), 1u);
                             // The other holder keeps a whole bitmap.
                             EXPECT_EQ(held->GetUseCount(), 1);
                             EXPECT_EQ(held->GetWidth(), 16);
                         }),
              0);
}

TEST_F(KovoBitmaps, AlphaMapsAndTheirLinksAreBrokenAtShutDown)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             RecordChecks();
                             CKovoBitmapMgr manager;
                             CNaloRCPointer<CKovoBitmap> a = manager.GetOrCreateBitmap("hidefog.bmp");
                             CNaloRCPointer<CKovoBitmap> b = manager.GetOrCreateBitmap("spark_a.bmp");
                             // Clearing an alpha that is not there succeeds.
                             EXPECT_TRUE(a->SetAlphaBitmap(CNaloRCPointer<CKovoBitmap>()));
                             EXPECT_TRUE(a->SetAlphaBitmap(b));
                             EXPECT_EQ(geBitmap_GetAlpha(a->GetEngineBitmap()), b->GetEngineBitmap());
                             // b has three holders: the test's pointer, the manager, and a's alpha
                             // link.
                             EXPECT_EQ(b->GetUseCount(), 3);
                             // Each other's alpha: the engine refuses the loop, the link stays.
                             EXPECT_ASSERTION(b->SetAlphaBitmap(a), "result");
                             EXPECT_EQ(kovotest::g_LastMessage, "CKovoBitmap::SetAlphaBitmap() fails");
                             EXPECT_EQ(b->GetAlphaBitmap().Get(), a.Get());

                             // An engine-level alpha only.
                             geBitmap_Info info{};
                             info.Width = 8;
                             info.Height = 4;
                             info.Format = GE_PIXELFORMAT_16BIT_565_RGB;
                             // With true, the engine bitmap gets an alpha of its own, but no
                             // CKovoBitmap is linked as its alpha.
                             CNaloRCPointer<CKovoBitmap> made = manager.GetOrCreateBitmapFromInfo("made", info, true);
                             EXPECT_TRUE(made->GetAlphaBitmap().IsNull());
                             EXPECT_NE(geBitmap_GetAlpha(made->GetEngineBitmap()), nullptr);
                             EXPECT_FALSE(made->GetIsAddedToWorld());
                             EXPECT_EQ(made->GetWidth(), 8);
                             a.Release();
                             b.Release();
                             made.Release();
                             // With every pointer released, Exit reports nothing.
                             manager.Exit();
                             EXPECT_TRUE(kovotest::g_Reports.empty());
                             // Both are deleted with the manager (the leak check of the run
                             // sees any that is not).
                         }),
              0);
}

TEST_F(KovoBitmaps, ABitmapLeftInAWorldOrTheEngineIsReportedWhenItGoes)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             RecordChecks();
                             // Made directly rather than through a manager, so the release below
                             // deletes it. The assertion that fires on deletion is recorded.
                             CNaloRCPointer<CKovoBitmap> bitmap = CKovoBitmap::CreateFromFile("fade.bmp");
                             ASSERT_TRUE(bitmap.IsNotNull());
                             bitmap->SetIsAddedToEngine(true);
                             bitmap.Release();
                             EXPECT_EQ(kovotest::g_LastExpression, "! m_IsAddedToEngine");
                             EXPECT_EQ(kovotest::g_LastMessage, "Bitmap still exists in engine");

                             bitmap = CKovoBitmap::CreateFromFile("fade.bmp");
                             enginetest::TestSubLevel subLevel(nullptr, nullptr);
                             // The sub-level lives on the stack. The extra reference keeps its
                             // count from reaching zero when the bitmap's link lets go of it.
                             subLevel.AddRef(); // held on the stack
                             bitmap->GetSubLevels().Insert("TestSubLevel", CNaloRCPointer<IKovoEngineSubLevel>(&subLevel));
                             EXPECT_TRUE(bitmap->GetIsAddedToWorld());
                             bitmap.Release();
                             EXPECT_EQ(kovotest::g_LastExpression, "m_SubLevels.Count()==0");
                             EXPECT_EQ(kovotest::g_LastMessage, "Bitmap still exists in sublevel(s)");
                             // Back at 1 means the deleted bitmap released its hold on the
                             // sub-level.
                             EXPECT_EQ(subLevel.GetUseCount(), 1);
                         }),
              0);
}

TEST_F(KovoBitmaps, BlitsCopyWhatFitsAndRefusePositionsThatLeaveNothing)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             RecordChecks();
                             geBitmap_Info info{};
                             info.Width = 8;
                             info.Height = 8;
                             info.Format = GE_PIXELFORMAT_16BIT_565_RGB;
                             // The source is an 8 by 8 solid red bitmap, and the texture is 16 by
                             // 16 blue.
                             CNaloRCPointer<CKovoBitmap> source = CKovoBitmap::Create("source", info, false);
                             ASSERT_TRUE(source->SetColor(255.0f, 0.0f, 0.0f, 255.0f));
                             geBitmap* texture = geBitmap_CreateFromInfo(16, 16, 1, GE_PIXELFORMAT_16BIT_565_RGB);
                             FillEngineBitmapWithColor(0.0f, 0.0f, 255.0f, 255.0f, texture);
                             RecordingBackup backup;

                             struct Case
                             {
                                 int DestX, DestY, SourceX, SourceY, MaxWidth, MaxHeight;
                                 bool Copied;
                             };
                             // The sizes are derived as follows: at 12, 12 the texture leaves 16 -
                             // 12 = 4 in each direction, and from source 6, 6 the bitmap leaves 8
                             // - 6 = 2.
                             const Case cases[] = {
                                 {0, 0, 0, 0, 0, 0, true},     // 8 x 8: a maximum of 0 is no limit
                                 {12, 12, 0, 0, 0, 0, true},   // cut at the texture's edge: 4 x 4
                                 {0, 0, 6, 6, 0, 0, true},     // cut at the bitmap's edge: 2 x 2
                                 {0, 0, 0, 0, 3, 1, true},     // the maxima: 3 x 1
                                 {16, 0, 0, 0, 0, 0, false},   // past the texture
                                 {20, 0, 0, 0, 0, 0, false},   // width would be negative
                                 {0, 0, 8, 0, 0, 0, false},    // past the bitmap
                                 {0, 0, 0, 30, 0, 0, false},   // height would be negative
                                 {-4, 0, 0, 0, 0, 0, false},   // before the texture
                                 {0, 0, -2, 0, 0, 0, false},   // before the bitmap
                             };
                             for (const Case& c : cases)
                             {
                                 // The texture is refilled before each case, so a refused case can
                                 // be shown to leave it untouched.
                                 FillEngineBitmapWithColor(0.0f, 0.0f, 255.0f, 255.0f, texture);
                                 kovotest::g_Reports.clear();
                                 EXPECT_EQ(source->BlitToTextureBitmap(texture, c.DestX, c.DestY, c.SourceX, c.SourceY,
                                                                       c.MaxWidth, c.MaxHeight, &backup),
                                           c.Copied)
                                     << c.DestX << "," << c.DestY << " " << c.SourceX << "," << c.SourceY;
                                 // A refused copy makes exactly one report, and a copy that
                                 // succeeds makes none.
                                 EXPECT_EQ(kovotest::g_Reports.size(), c.Copied ? 0u : 1u);
                                 if (!c.Copied)
                                 {
                                     // The texture is untouched.
                                     EXPECT_EQ(PixelAt(texture, 0, 0), 'B');
                                     EXPECT_EQ(PixelAt(texture, 15, 15), 'B');
                                 }
                             }
                             // Spot checks of the copies.
                             FillEngineBitmapWithColor(0.0f, 0.0f, 255.0f, 255.0f, texture);
                             backup.m_Restores = 0;
                             // The copy at 12, 12 covers x and y 12 to 15. Pixel 15, 15 turns red,
                             // while 11, 15 to its left stays blue.
                             EXPECT_TRUE(source->BlitToTextureBitmap(texture, 12, 12, 0, 0, 0, 0, &backup));
                             EXPECT_EQ(PixelAt(texture, 15, 15), 'R');
                             EXPECT_EQ(PixelAt(texture, 11, 15), 'B');
                             EXPECT_EQ(backup.m_Restores, 1); // smaller than the texture
                             FillEngineBitmapWithColor(0.0f, 0.0f, 255.0f, 255.0f, texture);
                             // A null backup is accepted. The 3 by 1 copy reaches x 2 on row 0
                             // only.
                             EXPECT_TRUE(source->BlitToTextureBitmap(texture, 0, 0, 0, 0, 3, 1, nullptr));
                             EXPECT_EQ(PixelAt(texture, 2, 0), 'R');
                             EXPECT_EQ(PixelAt(texture, 3, 0), 'B');
                             EXPECT_EQ(PixelAt(texture, 0, 1), 'B');
                             // A null texture asserts.
                             EXPECT_ASSERTION(source->BlitToTextureBitmap(nullptr, 0, 0, 0, 0, 0, 0, nullptr),
                                              "a_TextureBitmap");
                             geBitmap_Destroy(&texture);
                         }),
              0);
}

TEST_F(KovoBitmaps, PaletteEntriesColourKeysAndFailuresOfTheEngine)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             RecordChecks();
                             // Entry 3 of the palette is given an alpha of 77 so the test can
                             // check below that setting its colour leaves that alpha alone.
                             Palette* palette = Palette_Create(GE_PIXELFORMAT_32BIT_ARGB, 256);
                             Palette_SetEntryColor(palette, 3, 1, 2, 3, 77);
                             geBitmap_Info info{};
                             info.Width = 4;
                             info.Height = 4;
                             info.Format = GE_PIXELFORMAT_8BIT;
                             info.Palette = palette;
                             CNaloRCPointer<CKovoBitmap> paletted = CKovoBitmap::Create("paletted", info, false);
                             Palette_Destroy(&palette);
                             ASSERT_EQ(paletted->GetFormat(), GE_PIXELFORMAT_8BIT);
                             // Only the red, green and blue of entry 3 change.
                             EXPECT_TRUE(paletted->SetPaletteEntryColor(3, 10, 20, 30));
                             int r = 0, g = 0, b = 0, a = 0;
                             Palette_GetEntryColor(geBitmap_GetPalette(paletted->GetEngineBitmap()), 3, &r, &g, &b, &a);
                             EXPECT_EQ(r, 10);
                             EXPECT_EQ(g, 20);
                             EXPECT_EQ(b, 30);
                             EXPECT_EQ(a, 77); // the entry keeps its own alpha

                             // Without a palette nothing happens.
                             CNaloRCPointer<CKovoBitmap> plain = CKovoBitmap::CreateFromFile("fade.bmp");
                             // fade.bmp has no palette, yet the call still returns true.
                             EXPECT_TRUE(plain->SetPaletteEntryColor(3, 10, 20, 30));
                             EXPECT_TRUE(plain->SetColorKey(true, 5, false));
                             EXPECT_TRUE(plain->GetHasColorKey());
                             EXPECT_EQ(plain->GetColorKey(), 5u);
                             EXPECT_TRUE(plain->SetFormat(GE_PIXELFORMAT_16BIT_565_RGB, false, 0));
                             EXPECT_EQ(plain->GetFormat(), GE_PIXELFORMAT_16BIT_565_RGB);
                             // The format change leaves the bitmap without its colour key.
                             EXPECT_FALSE(plain->GetHasColorKey());
                             EXPECT_TRUE(plain->SetGammaCorrection(1.5f));

                             // The engine refuses changes of a locked bitmap: reported, false.
                             geBitmap* lock = nullptr;
                             // While the engine bitmap is locked, the colour key and format
                             // changes fail. Each failure is reported by name, and the format
                             // stays as it was.
                             ASSERT_TRUE(geBitmap_LockForRead(plain->GetEngineBitmap(), &lock, 0, 0));
                             EXPECT_FALSE(plain->SetColorKey(true, 9, false));
                             EXPECT_TRUE(Reported("geBitmap_SetColorKey() fails for bitmap fade.bmp"));
                             EXPECT_FALSE(plain->SetFormat(GE_PIXELFORMAT_8BIT_GRAY, false, 0));
                             EXPECT_TRUE(Reported("geBitmap_SetFormat( ) fails for bitmap fade.bmp"));
                             EXPECT_EQ(plain->GetFormat(), GE_PIXELFORMAT_16BIT_565_RGB);
                             geBitmap_UnLock(lock);
                             // A bitmap cannot be made without an engine bitmap, and the message
                             // names the attempted bitmap.
                             EXPECT_ASSERTION(CKovoBitmap("null", nullptr), "a_Bitmap!=NULL");
                             EXPECT_EQ(kovotest::g_LastMessage, "Cannot construct bitmap null without ge_Bitmap*");
                         }),
              0);
}

namespace
{
// What the loading screen would print at each of its updates.
std::vector<std::string> g_LoadingScreen;
// RecordLoadingScreen keeps the description shown at each loading-screen update, in order.
void RecordLoadingScreen()
{
    g_LoadingScreen.push_back(CKovoLoadUpdater::GetCurrentDescription());
}
} // namespace

// DebugLoading is on so each load runs as a timed step.
TEST_F(KovoBitmaps, LoadsRunAsTimedStepsExceptThoseByFileName)
{
    kovotest::WriteFile(m_Folder / "DAREVED.INI", "[Debug]\r\nDebugLoading=1\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             RecordChecks();
                             SetKovoUpdateLoadingScreenHook(RecordLoadingScreen);
                             static const CKovo3DBitmapFileName spark("spark_a.bmp");
                             CKovoBitmapMgr manager;
                             geBitmap_Info info{};
                             info.Width = 2;
                             info.Height = 2;
                             info.Format = GE_PIXELFORMAT_16BIT_565_RGB;
                             manager.AddBitmap("made", info, false);
                             manager.GetOrCreateBitmap("fade.bmp");
                             manager.GetOrCreateBitmapFromFileName(spark);
                             manager.AddBitmapFromFile("nothere.bmp");
                             const std::string none = "No Description";
                             // Each timed step shows its own description and then "No Description"
                             // once it ends. The file-name load of spark_a.bmp adds nothing, while
                             // the failing load of nothere.bmp still counts as a step.
                             EXPECT_EQ(g_LoadingScreen,
                                       (std::vector<std::string>{"CKovoBitmapMgr::AddBitmap( made )", none,
                                                                 "CKovoBitmapMgr::AddBitmapFromFile( fade.bmp )", none,
                                                                 "CKovoBitmapMgr::AddBitmapFromFile( nothere.bmp )",
                                                                 none}));
                             EXPECT_EQ(TraceCount("CKovoBitmapMgr::AddBitmap( made )"), 1);
                             EXPECT_EQ(TraceCount("CKovoBitmap::Create( made )"), 1);
                             EXPECT_EQ(TraceCount("CKovoBitmap::CreateFromFile( fade.bmp )"), 1);
                             SetKovoUpdateLoadingScreenHook(nullptr);
                         }),
              0);
}

// The fixture adds nothing to EngineFolder.
class KovoBitmapAlphas : public EngineFolder
{
};

TEST_F(KovoBitmapAlphas, AnAlphaMapByFileNameComesFromTheEnginesManagerOnce)
{
    PutDrivers(SOFTWARE);
    WriteBitmap(m_Folder, "spark.bmp", 4, 4, 0xFFFFFF);
    WriteBitmap(m_Folder, "spark_a.bmp", 4, 4, 0x808080);
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             ASSERT_TRUE(start.Init());
                             static const CKovoAlphaBitmapFileName alphaName("spark_a.bmp");
                             CKovoBitmapMgr* manager = start.Engine().GetBitmapMgr();
                             {
                                 CNaloRCPointer<CKovoBitmap> spark = manager->GetOrCreateBitmap("spark.bmp");
                                 // The alpha is loaded through the engine's own manager, so it can
                                 // be found there by name afterwards.
                                 EXPECT_TRUE(spark->SetAlphaBitmapFromFileName(alphaName));
                                 const CNaloRCPointer<CKovoBitmap> alpha = manager->FindBitmap("spark_a.bmp");
                                 ASSERT_TRUE(alpha.IsNotNull());
                                 EXPECT_EQ(spark->GetAlphaBitmap().Get(), alpha.Get());
                                 // The same name again leaves the engine bitmap alone.
                                 geBitmap* lock = nullptr;
                                 ASSERT_TRUE(geBitmap_LockForRead(spark->GetEngineBitmap(), &lock, 0, 0));
                                 // Changes to a locked bitmap fail, as the palette test shows, so
                                 // a true here means no engine call was made.
                                 EXPECT_TRUE(spark->SetAlphaBitmapFromFileName(alphaName));
                                 geBitmap_UnLock(lock);
                             }
                             start.End();
                         }),
              0);
    // The record lists spark_a.bmp from the alpha load, next to hidefog.bmp, which this test never
    // asks for itself.
    EXPECT_EQ(kovotest::ReadFile(m_Folder / "Settings" / "Bitmaps.ini"), "[Used]\r\nhidefog.bmp=0\r\nspark_a.bmp=0\r\n");
}
