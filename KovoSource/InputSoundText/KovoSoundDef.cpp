// Sound definitions: the volume of each sound file, tunable in Volume.ini.
#include "KovoSoundDef.h"

#include "KovoSoundSystem.h"

#include "NaloAssert.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

namespace
{
const char* const c_VolumeIniFileName = ".\\Settings\\Volume.ini";
constexpr size_t c_MaxFileNameLength = 200;
} // namespace

CKovoSoundDef::CKovoSoundDef(CKovoSoundSystem* a_SoundSystem, const std::string& a_FileName)
    : m_FileName(a_FileName), m_SoundSystem(a_SoundSystem)
{
    NALO_ASSERT(IsValidFileName(a_FileName));
    // A missing key is written with its default when the setting goes, so
    // every sound ever loaded leaves a line ready to be tuned.
    CNaloSetting setting(m_FileName, "Volumes", 1.0f, c_VolumeIniFileName);
    const float volume = setting.GetFloat();
    if (volume > 1.0f)
    {
        NaloTrace("%s volume setting too high ( 0 <= volume(%5.2f) <= 1.0 )", m_FileName.c_str(),
                  static_cast<double>(volume));
        m_Volume = 1.0f;
    }
    else if (volume < 0.0f)
    {
        NaloTrace("%s volume setting too low ( 0 <= volume(%5.2f) <= 1.0 )", m_FileName.c_str(),
                  static_cast<double>(volume));
        m_Volume = 0.0f;
    }
    else if (volume == volume)
        m_Volume = volume;
}

CKovoSoundDef::~CKovoSoundDef()
{
    // Frees the engine's copy of the sound now rather than at the end of the
    // run; once the engine system is gone it has freed it already.
    if (m_Definition != 0 && m_SoundSystem != nullptr && m_SoundSystem->GetIsInitialized())
        geSound_FreeSoundDef(m_SoundSystem->GetSystem(), m_Definition);
}

bool CKovoSoundDef::IsValidFileName(const std::string& a_FileName)
{
    if (a_FileName.empty() || a_FileName.size() > c_MaxFileNameLength)
        return false;
    if (a_FileName.find("..") != std::string::npos)
        return false;
    // Leading or trailing blanks would be trimmed from the Volume.ini key.
    if (a_FileName.front() == ' ' || a_FileName.back() == ' ')
        return false;
    for (const char c : a_FileName)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            return false;
        switch (c)
        {
        case '/':
        case '\\':
        case ':':
        case '=':
        case '[':
        case ']':
        case ';':
            return false;
        default:
            break;
        }
    }
    return true;
}
