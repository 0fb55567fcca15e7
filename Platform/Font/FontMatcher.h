// Chooses installed font files for GDI face names through fontconfig, and
// lists the families that enumeration reports. Internal to Platform/Font.
#pragma once

#include <string>
#include <vector>

struct FontMatch {
    std::string m_File;
    int m_Index = 0;
    std::string m_Family; // the installed family that serves the request
    bool m_Found = false;
};

struct FontFamilyEntry {
    std::string m_Name;
    std::vector<std::string> m_Styles;
};

class FontMatcher {
public:
    // The process-wide matcher (fontconfig is loaded once). Not thread-safe:
    // the GDI layer calls it under its lock.
    static FontMatcher& Instance();

    // The face fontconfig chooses for a name, a GDI weight (0 = normal) and
    // italic flag. Results are cached.
    FontMatch Match(const std::string& a_Name, int a_Weight, bool a_Italic);

    // Installed scalable families and the game's Windows face names that
    // map onto them, sorted without regard to case.
    const std::vector<FontFamilyEntry>& Families();

private:
    FontMatcher();
    ~FontMatcher() = default;

    void* m_Config = nullptr;
    bool m_FamiliesListed = false;
    std::vector<FontFamilyEntry> m_Families;
    struct CacheEntry {
        std::string m_Key;
        FontMatch m_Match;
    };
    std::vector<CacheEntry> m_Cache;
};

// True when two face names are equal without regard to ASCII case.
bool FontNameEquals(const std::string& a_A, const std::string& a_B);
