// The guard sections of the render drivers and the probe callbacks.
#include "KovoDriverSafety.h"

#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoGlobalSettings.h"

#include "NaloAssert.h"
#include "NaloCriticalSection.h"
#include "NaloCriticalSectionManager.h"
#include "NaloTrace.h"

namespace
{
// Set between the "before" and the "after" call of a D3D probe that switched
// SoftwareOnly on.
bool g_SwitchedSoftwareOnly = false;

CNaloCriticalSection& Section(CNaloCriticalSection*& a_Slot, const char* a_Name)
{
    if (a_Slot == nullptr)
        a_Slot = new CNaloCriticalSection(&GetStartupCriticalSectionManager(), a_Name);
    return *a_Slot;
}

bool TraceSections()
{
    return GetDebugCriticalSectionSetting().GetInt() != 0;
}

bool IsD3D(int a_DriverNr)
{
    return a_DriverNr == KOVO_DRIVER_D3D || a_DriverNr == KOVO_DRIVER_D3DRGB;
}
} // namespace

// The sections live for the whole run (they are never freed), so a crash at
// any point leaves their last state on disk.
CNaloCriticalSection& GetGlideDriverCriticalSection()
{
    static CNaloCriticalSection* s_Section = nullptr;
    return Section(s_Section, "GlideDriver");
}

CNaloCriticalSection& GetSoftwareDriverCriticalSection()
{
    static CNaloCriticalSection* s_Section = nullptr;
    return Section(s_Section, "SoftwareDriver");
}

CNaloCriticalSection& GetD3DDriverCriticalSection()
{
    static CNaloCriticalSection* s_Section = nullptr;
    return Section(s_Section, "D3DDriver");
}

CNaloCriticalSection& GetD3DRGBDriverCriticalSection()
{
    static CNaloCriticalSection* s_Section = nullptr;
    return Section(s_Section, "D3DRGBDriver");
}


CNaloCriticalSection& GetDriverCriticalSection(int a_DriverNr)
{
    NALO_ASSERT(a_DriverNr >= 0 && a_DriverNr < 4);
    switch (a_DriverNr)
    {
    case KOVO_DRIVER_SOFTWARE:
        return GetSoftwareDriverCriticalSection();
    case KOVO_DRIVER_D3D:
        return GetD3DDriverCriticalSection();
    case KOVO_DRIVER_D3DRGB:
        return GetD3DRGBDriverCriticalSection();
    default:
        return GetGlideDriverCriticalSection();
    }
}

std::string GetDriverWarningText(int a_DriverNr)
{
    NALO_ASSERT(a_DriverNr >= 0 && a_DriverNr < 4);
    // "\n" here is the two characters backslash and n: the texts are stored
    // as they stand and the reader breaks the lines.
    switch (a_DriverNr)
    {
    case KOVO_DRIVER_SOFTWARE:
        return "Helvaragon heeft geen enkele beeldschermaansturing gevonden die werkt. \\n"
               "Neem contact op met de klantenservice van Kovo. \\n"
               "U vindt de gegevens van de klantenservice in het menu Start, in de programmagroep van Kovo. \\n ";
    case KOVO_DRIVER_D3D:
    case KOVO_DRIVER_D3DRGB:
        return "Er zijn ernstige problemen met de 3D-videokaart gedetecteerd. \\n"
               "Om verdere problemen te voorkomen is de 3D-videokaart uitgeschakeld. \\n"
               "Kies 'Opties' om de 3D-videokaart weer in te schakelen. ";
    default:
        return "De vorige keer dat het spel werd gestart is er een fatale fout opgetreden. \\n"
               "Helvaragon zal de volgende keer een ander stuurprogramma voor de 3D-videokaart gebruiken. ";
    }
}

void DriverQueryCallBack(bool a_Before, int a_DriverNr, int a_Value, const char* a_ProbeText)
{
    CNaloCriticalSection& section = GetDriverCriticalSection(a_DriverNr);
    if (a_Before)
    {
        if (TraceSections())
            NaloTrace("DriverQueryCallBack(): BEFORE %s, driver %d", a_ProbeText, a_DriverNr);
        GET_GLOBAL_SETTING_DisplayMessage().SetValue(GetDriverWarningText(a_DriverNr));
        g_SwitchedSoftwareOnly = false;
        if (IsD3D(a_DriverNr))
        {
            if (GET_GLOBAL_SETTING_DisplaySoftwareOnly().GetBool())
            {
                // Left on by an earlier crash (or chosen by the player) on a
                // start that probes D3D all the same: the safe value stays,
                // and this probe does not switch it off afterwards.
                if (TraceSections())
                    NaloTrace("DriverQueryCallBack(): SoftwareOnly already ON BEFORE trying D3D; it stays ON");
            }
            else
            {
                if (TraceSections())
                    NaloTrace("DriverQueryCallBack(): switch ON SoftwareOnly BEFORE trying D3D");
                g_SwitchedSoftwareOnly = true;
                GET_GLOBAL_SETTING_DisplaySoftwareOnly().SetValue("1");
            }
        }
        section.Enter();
        return;
    }
    if (TraceSections())
        NaloTrace("DriverQueryCallBack(): AFTER %s, driver %d, success %d", a_ProbeText, a_DriverNr, a_Value);
    GET_GLOBAL_SETTING_DisplayMessage().SetValue("");
    if (g_SwitchedSoftwareOnly)
    {
        if (TraceSections())
            NaloTrace("DriverQueryCallBack(): switch OFF SoftwareOnly AFTER trying D3D");
        GET_GLOBAL_SETTING_DisplaySoftwareOnly().SetValue("0");
        g_SwitchedSoftwareOnly = false;
    }
    section.Leave(a_Value != 0);
}

int EngineCreateQueryCallBack(int a_State, int a_DriverNr, int a_Value)
{
    DriverQueryCallBack(a_State != 0, a_DriverNr, a_Value, "geEngine_Create()");
    return 1;
}

bool CheckAllDriversSafety()
{
    bool foundOne = false;
    for (int driver = 0; driver < KOVO_NR_DRIVERS; ++driver)
        if (CKovoEngine::CheckDriverSafety(driver, driver == KOVO_DRIVER_GLIDE))
            foundOne = true;
    NALO_ASSERT(foundOne);
    return true;
}
