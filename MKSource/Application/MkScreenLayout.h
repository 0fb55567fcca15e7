// What the loading, results and retry pages share: their layout file (one
// ini file in the settings folder, every key in section General, positions
// in a reference screen of 640 x 480), the fonts and pictures it places, the
// wording from section General of the language file, the player's game
// type and the game's input the pages listen to.
//
// Layout files are untrusted: a number that is no number counts as 0 (a
// non-finite one too), sizes are clamped with a report, a picture name with
// folders is refused (pictures come from the bitmap folder only) and a
// picture that cannot be read is reported and not drawn.
#pragma once

#include "MkScreenImage.h"
#include "MkScreenText.h"

#include <initializer_list>
#include <string>

class CMkInput;
class IKovoEngineSubLevel;
template <class T>
class CNaloRCPointer;

class CMkScreenLayout
{
public:
    // a_FileName: the file in the settings folder ("Loading.ini"); a_Owner
    // names the page in traces ("CMkGStateLOADING").
    CMkScreenLayout(const std::string& a_FileName, const std::string& a_Owner);

    const std::string& GetPath() const { return m_Path; }
    const std::string& GetOwner() const { return m_Owner; }

    // A number key of section General; a text that is no finite number
    // counts as 0, and the value stays within +-1000000.
    float ReadNumber(const std::string& a_Key, float a_Default) const;
    // A number key kept in a_Minimum .. a_Maximum, reported when outside.
    float ReadClamped(const std::string& a_Key, float a_Default, float a_Minimum, float a_Maximum) const;
    std::string ReadText(const std::string& a_Key, const std::string& a_Default) const;

    // The keys of a text entry: the family, the size (clamped into 8 .. 64,
    // then times a_SizeFactor) and the place in reference units.
    struct TextEntry
    {
        std::string m_Family;
        float m_Size = 10.0f;
        float m_X = 0.0f;
        float m_Y = 1.0f;
    };
    TextEntry ReadTextEntry(const std::string& a_Entry, float a_SizeFactor = 1.0f) const;
    // The font's height in pixels on a screen of a_ScreenHeight lines.
    static int FontPixels(int a_ScreenHeight, float a_Size);
    // The rectangle of a_Text's wording measured with its font (none:
    // nothing wide); negative places centre.
    static void PlaceText(CMkScreenText& a_Text, float a_X, float a_Y);
    // The places of an image entry into a_Image and the picture's name
    // without extension.
    void ReadImageEntry(CMkScreenImage& a_Image, const std::string& a_Entry, std::string& a_FileName) const;

    // A new font of a text entry (.Font, .Size, .X, .Y) and its rectangle
    // measured for a_Text's wording; a_SizeFactor multiplies the size (the
    // results page's large fonts). The pages call it while the entry's font
    // is still empty. Asserts "m_Initialized" (the engine wrapper).
    void CreateFontFromIni(CMkScreenText& a_Text, const std::string& a_Entry, float a_SizeFactor = 1.0f) const;
    // The picture of an image entry (.FileName, .X, .Y, .Width, .Height,
    // .BaseX, .BaseY, .BaseWidth, .BaseHeight); with a_WithAlpha its
    // "A.bmp" becomes the alpha map when both exist.
    void LoadScreenImage(CMkScreenImage& a_Image, const std::string& a_Entry, bool a_WithAlpha) const;

private:
    std::string m_Path;
    std::string m_Owner;
};

// Adds each set picture not yet in the world of a_SubLevel (outside the
// engine frame): a picture is drawn only from a world that holds it.
void AddScreenImages(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel,
                     std::initializer_list<const CMkScreenImage*> a_Images);

// The text of a key of section General of the language file; "<No Value>"
// when missing.
std::string GetMkScreenText(const std::string& a_Key);
// GameType of section General of the player's profile (default 0).
int GetMkGameType();

// The game's input the pages listen to: the application's when it is a
// CMkInput, else none. Tests that run a page without the application put
// their own in (the previous one is returned).
CMkInput* GetMkScreenInput();
using MkScreenInputSource = CMkInput* (*)();
MkScreenInputSource SetMkScreenInputSource(MkScreenInputSource a_Source);
