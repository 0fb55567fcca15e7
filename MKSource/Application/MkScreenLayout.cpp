// The pages' layout files, texts and pictures.
#include "MkScreenLayout.h"

#include "MkInput.h"

#include "IKovoEngineSubLevel.h"
#include "KovoStatesTextLink.h"

#include "KovoApplication.h"
#include "KovoBitmapMgr.h"
#include "KovoEngine.h"
#include "KovoLanguage.h"
#include "KovoPlayerProfile.h"
#include "KovoResourceFolderName.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloPath.h"
#include "NaloReportError.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Every key of the layout, language and player files is read from this one section.
constexpr const char* c_Section = "General";
// Bound, positive and negative, on every number ReadNumber returns.
constexpr float c_LargestNumber = 1000000.0f;
// Turns reference units into screen fractions: x 320 gives half the width and y 240 half the
// height.
constexpr float c_ToX = 0.0015625f;      // 1 / 640
constexpr float c_ToY = 0.0020833334f;   // 1 / 480

int WholeNumber(float a_Value)
{
    // ReadNumber keeps values (and sums of two) far inside int's range.
    return static_cast<int>(a_Value);
}

// The default input source; null before the application exists or when its input is not a
// CMkInput.
CMkInput* ApplicationInput()
{
    if (!CKovoApplication::InstanceExists())
        return nullptr;
    // The application makes its input before any page runs.
    return dynamic_cast<CMkInput*>(&CKovoApplication::Instance().GetInput());
}

// Starts at ApplicationInput; SetMkScreenInputSource puts ApplicationInput back instead of storing
// null.
MkScreenInputSource g_InputSource = &ApplicationInput;
} // namespace

// The path is fixed once here from the settings folder, so every read of this layout goes to the
// same file.
CMkScreenLayout::CMkScreenLayout(const std::string& a_FileName, const std::string& a_Owner)
    : m_Path(CKovoResourceFolderName::Settings().MakePath(a_FileName)), m_Owner(a_Owner)
{
}

// Makes a new CNaloSetting for every read and parses its text with strtof.
float CMkScreenLayout::ReadNumber(const std::string& a_Key, float a_Default) const
{
    CNaloSetting setting(a_Key, c_Section, a_Default, m_Path);
    const std::string& text = setting.GetValue();
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // When strtof consumes nothing, the text is no number; that text, and inf or nan, give 0, not
    // a_Default. Text after a leading number is ignored, so "1.5x" reads as 1.5.
    if (end == text.c_str() || !std::isfinite(value))
        return 0.0f;
    // Example: 5e7 becomes 1000000 and -3e9 becomes -1000000.
    return value < -c_LargestNumber ? -c_LargestNumber : value > c_LargestNumber ? c_LargestNumber : value;
}

float CMkScreenLayout::ReadClamped(const std::string& a_Key, float a_Default, float a_Minimum,
                                   float a_Maximum) const
{
    const float value = ReadNumber(a_Key, a_Default);
    if (value >= a_Minimum && value <= a_Maximum)
        return value;
    // Example: with bounds 8 and 64, a value of 100 keeps 64 and 2 keeps 8; text that is no number
    // arrives as 0 and also keeps 8, with a report.
    const float kept = value < a_Minimum ? a_Minimum : a_Maximum;
    NaloReportErrorAt(__FILE__, __LINE__,
                      NaloFormat("%s: %s of section %s in %s is %g, outside %g .. %g; %g is used", m_Owner.c_str(),
                                 a_Key.c_str(), c_Section, m_Path.c_str(), static_cast<double>(value),
                                 static_cast<double>(a_Minimum), static_cast<double>(a_Maximum),
                                 static_cast<double>(kept)));
    return kept;
}

// Returns the setting's text with a_Default given as its default; nothing is checked here.
std::string CMkScreenLayout::ReadText(const std::string& a_Key, const std::string& a_Default) const
{
    CNaloSetting setting(a_Key, c_Section, a_Default, m_Path);
    return setting.GetValue();
}

CMkScreenLayout::TextEntry CMkScreenLayout::ReadTextEntry(const std::string& a_Entry, float a_SizeFactor) const
{
    TextEntry entry;
    entry.m_Family = ReadText(a_Entry + ".Font", "Comic Sans MS");
    // The clamp comes before the factor. Example: Size 100 is clamped to 64, and times 1.5 gives
    // 96.
    entry.m_Size = ReadClamped(a_Entry + ".Size", 10.0f, 8.0f, 64.0f) * a_SizeFactor;
    entry.m_X = ReadNumber(a_Entry + ".X", 0.0f);
    entry.m_Y = ReadNumber(a_Entry + ".Y", 1.0f);
    return entry;
}

int CMkScreenLayout::FontPixels(int a_ScreenHeight, float a_Size)
{
    // Example: 960 screen lines x 1/480 x size 12 give 24 pixels; the cast drops any fraction.
    return static_cast<int>(static_cast<float>(a_ScreenHeight) * c_ToY * a_Size);
}

void CMkScreenLayout::PlaceText(CMkScreenText& a_Text, float a_X, float a_Y)
{
    float width = 0.0f;
    float height = 0.0f;
    if (a_Text.m_Font.IsNotNull())
    {
        width = a_Text.m_Font->GetTextWidth(a_Text.m_Text);
        height = a_Text.m_Font->GetTextHeight(a_Text.m_Text);
    }
    // Example: x 320 sets left to 0.5; x -1 with a width of 0.25 centres the text at left 0.375.
    // The rectangle fits the wording at this call only, so a later change of m_Text leaves it
    // unchanged.
    a_Text.m_Left = a_X < 0.0f ? (1.0f - width) * 0.5f : a_X * c_ToX;
    a_Text.m_Top = a_Y < 0.0f ? (1.0f - height) * 0.5f : a_Y * c_ToY;
    a_Text.m_Right = a_Text.m_Left + width;
    a_Text.m_Bottom = a_Text.m_Top + height;
}

// The font is made before PlaceText because PlaceText measures the wording with it; without a font
// the rectangle has no size.
void CMkScreenLayout::CreateFontFromIni(CMkScreenText& a_Text, const std::string& a_Entry, float a_SizeFactor) const
{
    const TextEntry entry = ReadTextEntry(a_Entry, a_SizeFactor);
    CKovoEngine& engine = CKovoEngine::Instance();
    NALO_ASSERT_TEXT(engine.GetInitialized(), "m_Initialized", std::string());
    NaloTrace("%s::CreateFontFromIni(%s)\n", m_Owner.c_str(), entry.m_Family.c_str());
    // Any font a_Text held is replaced, and the pixel size follows the screen height, so a layout
    // keeps its proportions at any resolution.
    a_Text.m_Font = CKovoStatesTextLink::Get().CreateFontAlways(
        entry.m_Family, FontPixels(engine.GetScreenHeight(), entry.m_Size), 0, true);
    PlaceText(a_Text, entry.m_X, entry.m_Y);
}

void CMkScreenLayout::ReadImageEntry(CMkScreenImage& a_Image, const std::string& a_Entry,
                                     std::string& a_FileName) const
{
    a_FileName = ReadText(a_Entry + ".FileName", "");
    float x = ReadNumber(a_Entry + ".X", 0.0f);
    float y = ReadNumber(a_Entry + ".Y", 0.0f);
    const float width = ReadNumber(a_Entry + ".Width", 32.0f);
    const float height = ReadNumber(a_Entry + ".Height", 32.0f);
    const float baseX = ReadNumber(a_Entry + ".BaseX", 0.0f);
    const float baseY = ReadNumber(a_Entry + ".BaseY", 0.0f);
    const float baseWidth = ReadNumber(a_Entry + ".BaseWidth", 32.0f);
    const float baseHeight = ReadNumber(a_Entry + ".BaseHeight", 32.0f);
    // A negative place centres the picture in the 640 x 480 reference screen. Example: width 100
    // with X -1 gives x 270.
    if (x < 0.0f)
        x = (640.0f - width) * 0.5f;
    if (y < 0.0f)
        y = (480.0f - height) * 0.5f;

    // Source edges are whole bitmap pixels, with fractions dropped toward zero. Example: BaseX
    // 10.7 and BaseWidth 20 give left 10 and right 30.
    a_Image.m_SourceLeft = WholeNumber(baseX);
    a_Image.m_SourceRight = WholeNumber(baseX + baseWidth);
    a_Image.m_SourceTop = WholeNumber(baseY);
    a_Image.m_SourceBottom = WholeNumber(baseY + baseHeight);
    // Example: x 320 with width 64 gives left 0.5 and right 0.6; y 0 with height 48 gives top 0
    // and bottom 0.1.
    a_Image.m_Left = x * c_ToX;
    a_Image.m_Right = (x + width) * c_ToX;
    a_Image.m_Top = y * c_ToY;
    a_Image.m_Bottom = (y + height) * c_ToY;
}

void CMkScreenLayout::LoadScreenImage(CMkScreenImage& a_Image, const std::string& a_Entry, bool a_WithAlpha) const
{
    CKovoEngine& engine = CKovoEngine::Instance();
    NALO_ASSERT_TEXT(engine.GetInitialized(), "m_Initialized", std::string());
    std::string name;
    ReadImageEntry(a_Image, a_Entry, name);

    // The old bitmap is dropped first, so each early return below leaves the image empty and
    // undrawn rather than showing an earlier picture.
    a_Image.m_Bitmap.Release();
    // Pictures come from the bitmap folder only; a name that is not plain
    // would reach elsewhere.
    if (!IsPlainFileName(name + ".bmp"))
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("%s: %s.FileName '%s' in %s is not a file of the bitmap folder; not drawn",
                                     m_Owner.c_str(), a_Entry.c_str(), name.c_str(), m_Path.c_str()));
        return;
    }
    CKovoBitmapMgr* bitmaps = engine.GetBitmapMgr();
    NALO_ASSERT_TEXT(bitmaps != nullptr, "m_BitmapMgr", std::string());
    a_Image.m_Bitmap = bitmaps->FindOrAddBitmap(name + ".bmp");
    if (a_Image.m_Bitmap.IsNull())
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("%s: picture '%s.bmp' of %s in %s cannot be read; not drawn", m_Owner.c_str(),
                                     name.c_str(), a_Entry.c_str(), m_Path.c_str()));
        return;
    }
    // The alpha file is checked on disk first, so a missing one goes unreported, unlike a missing
    // picture.
    if (a_WithAlpha && FileExists(CKovoResourceFolderName::Bitmaps().MakePath(name + "A.bmp")))
    {
        const CNaloRCPointer<CKovoBitmap> alpha = bitmaps->FindOrAddBitmap(name + "A.bmp");
        // A bitmap found under both names is not made its own alpha map.
        if (alpha.IsNotNull() && alpha.Get() != a_Image.m_Bitmap.Get())
            a_Image.m_Bitmap->SetAlphaBitmap(alpha);
    }
}

// A null sub-level adds nothing; an image without a bitmap is skipped, and a bitmap already in the
// world is not added twice.
void AddScreenImages(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel,
                     std::initializer_list<const CMkScreenImage*> a_Images)
{
    if (a_SubLevel.IsNull())
        return;
    for (const CMkScreenImage* image : a_Images)
        if (image->m_Bitmap.IsNotNull() && !a_SubLevel->GetBitmapHasBeenAdded(image->m_Bitmap))
            a_SubLevel->AddBitmap(image->m_Bitmap);
}

// GetLanguageFileName is called on every read rather than kept.
std::string GetMkScreenText(const std::string& a_Key)
{
    CNaloSetting text(a_Key, c_Section, "<No Value>", GetLanguageFileName());
    return text.GetValue();
}

// The value is not clamped here; any int in the profile is returned, unlike the 0 .. 1 range the
// sub-level settings read.
int GetMkGameType()
{
    CNaloSetting gameType("GameType", c_Section, 0, GetPlayerIniFileName());
    return gameType.GetInt();
}

// Calls the current source each time, so a source a test puts in takes effect at once.
CMkInput* GetMkScreenInput()
{
    return g_InputSource != nullptr ? g_InputSource() : nullptr;
}

MkScreenInputSource SetMkScreenInputSource(MkScreenInputSource a_Source)
{
    const MkScreenInputSource previous = g_InputSource;
    // Null restores the application source, so g_InputSource always points to a function.
    g_InputSource = a_Source != nullptr ? a_Source : &ApplicationInput;
    return previous;
}
