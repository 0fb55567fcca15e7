// The natives of on-screen messages, the communicator, the missions and the
// game type. CommunicatorEnable and CommunicatorSay reach the communicator
// through the current sub-level's player and do nothing without one; the
// preloading natives and ShowMission(s) take the current player's
// communicator (CKovoCommunicator::GetCommunicator), which asserts when
// there is none.
#include "KovoScriptNatives.h"

#include "IKovoPlayer.h"
#include "KovoApplicationLink.h"
#include "KovoCommPortrait.h"
#include "KovoCommunicator.h"
#include "KovoGame.h"
#include "KovoMissions.h"
#include "KovoPlayerProfile.h"
#include "KovoSoundDef.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloTokenizer.h"
#include "NaloTrace.h"

#include <cstdint>

namespace
{
// Frame numbers have four digits; a portrait has at most this many frames.
constexpr int32_t MAX_PORTRAIT_FRAMES = 9999;
// Voice numbers preloaded by one call at most: a script's range cannot keep
// the loader going for ever.
constexpr int64_t MAX_COMM_SOUNDS = 10000;

void Warn(const std::string& a_Text)
{
    CKovoApplicationLink::Get().ReportWarning(a_Text);
}
} // namespace

// Any nonzero Int turns the communicator on, so 2 counts the same as 1. When there is no sub-level
// or the player is not of a kind KovoScriptPlayer returns, the call changes nothing.
CNSVnt NSCommunicatorEnable(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsInt()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IKovoPlayer* player = KovoScriptPlayer(subLevel))
        KovoScriptPlayerCommunicator(*player).SetEnabled(args[0].GetInt() != 0);
    return CNSVnt();
}

CNSVnt NSCommunicatorSay(const CNSArgList& args)
{
    // The arguments are two strings and an Int. The strings go to SayMessage unchanged, and the
    // Int is narrowed to int.
    NALO_ASSERT((args.size()==3) && (args[0].IsStr()) && (args[1].IsStr()) && (args[2].IsInt()));
    CNaloRCPointer<CKovoSubLevel> subLevel = KovoScriptCurrentSubLevel();
    if (IKovoPlayer* player = KovoScriptPlayer(subLevel))
    {
        CKovoCommunicator& communicator = KovoScriptPlayerCommunicator(*player);
        communicator.SayMessage(args[0].GetString(), args[1].GetString(), static_cast<int>(args[2].GetInt()));
        // The communicator is activated only after the message has been handed to it, and this
        // happens on every call.
        communicator.Activate();
    }
    return CNSVnt();
}

CNSVnt NSSay(const CNSArgList& args)
{
    NALO_ASSERT((args.size()==1) && (args[0].IsStr()));
    // This reaches the game directly instead of going through the sub-level, so it does not need a
    // player. The script's text first passes through StripQuotesIfString.
    CKovoGame::Get().DisplayMessage(StripQuotesIfString(args[0].GetString()), false);
    return CNSVnt();
}

CNSVnt NSDebugMessage(const CNSArgList& args)
{
    NALO_ASSERT((args.size()==1) && (args[0].IsStr()));
    // The argument is checked even when the switch is off; only the trace depends on it.
    if (KovoScriptDebug())
        NaloTraceString(args[0].GetString());
    return CNSVnt();
}

CNSVnt NSLoadCommPortrait(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 2) && (args[0].IsStr()) && (args[1].IsInt()));
    const std::string name = args[0].GetString();
    // Frame files are named Portrait<name><frame>.bmp, with frames counted from 1. For example,
    // name "Guard" and count 3 give PortraitGuard0001.bmp, PortraitGuard0002.bmp and
    // PortraitGuard0003.bmp. A count of zero or less loads nothing and gives no warning.
    int32_t count = args[1].GetInt();
    if (count < 1)
        return CNSVnt();
    // The name becomes part of a file name: it must not lead out of the
    // bitmap folder.
    if (!CKovoSoundDef::IsValidFileName(NaloFormat("Portrait%s%04d.bmp", name.c_str(), 1)))
    {
        Warn(NaloFormat("Script::LoadCommPortrait : Portrait name '%s' refused: it must be a plain name inside the "
                        "bitmap folder.",
                        name.c_str()));
        return CNSVnt();
    }
    // The cap keeps every frame number at four digits. A count of 12000 gives a warning and loads
    // frames 1 to 9999.
    if (count > MAX_PORTRAIT_FRAMES)
    {
        Warn(NaloFormat("Script::LoadCommPortrait : Portrait '%s' has %d frames, only the first %d are loaded.",
                        name.c_str(), count, MAX_PORTRAIT_FRAMES));
        count = MAX_PORTRAIT_FRAMES;
    }
    CKovoCommunicator* communicator = CKovoCommunicator::GetCommunicator();
    for (int32_t i = 1; i <= count; ++i)
        communicator->PreloadPortrait(name, NaloFormat("Portrait%s%04d.bmp", name.c_str(), i));
    return CNSVnt();
}

CNSVnt NSLoadCommSounds(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 2) && (args[0].IsInt()) && (args[1].IsInt()));
    const int32_t first = args[0].GetInt();
    int32_t last = args[1].GetInt();
    // The range is inclusive, so 5 to 5 loads one sound. A reversed range is refused with a
    // warning instead of an assertion.
    if (first > last)
    {
        Warn(NaloFormat("Script::LoadCommSounds : No sounds loaded since first argument (%d) is larger then second "
                        "(%d).",
                        first, last));
        return CNSVnt();
    }
    // The length is computed in 64 bits because last - first + 1 could overflow an int32. For
    // example, 5 to 20004 is 20000 sounds, so the warning reads "Only sounds 5 to 10004 of 5 to
    // 20004". The new end cannot overflow: the range is longer than 10000, so first + 9999 is
    // below last.
    if (int64_t{last} - first + 1 > MAX_COMM_SOUNDS)
    {
        Warn(NaloFormat("Script::LoadCommSounds : Only sounds %d to %d of %d to %d are loaded.", first,
                        static_cast<int32_t>(first + MAX_COMM_SOUNDS - 1), first, last));
        last = static_cast<int32_t>(first + MAX_COMM_SOUNDS - 1);
    }
    CKovoCommunicator* communicator = CKovoCommunicator::GetCommunicator();
    // Counted in 64 bits: a range ending at the largest Int must not wrap.
    for (int64_t n = first; n <= last; ++n)
        communicator->PreloadSound(GetCommSoundFileName(static_cast<int>(n)));
    return CNSVnt();
}

CNSVnt NSSetCommPortraitAnim(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 4) && (args[0].IsStr()) && (args[1].IsInt()) && (args[2].IsInt()) &&
                (args[3].IsDbl()));
    const std::string name = args[0].GetString();
    const int32_t type = args[2].GetInt();
    // A portrait of an unknown type would fail when it is next stepped.
    if (type < CPAT_NONE || type > CPAT_PINGPONG)
    {
        Warn(NaloFormat("Script::SetCommPortraitAnim : Unknown animation type %d for portrait '%s'; the animation "
                        "is not changed.",
                        type, name.c_str()));
        return CNSVnt();
    }
    // The Double is narrowed to float for the communicator.
    CKovoCommunicator::GetCommunicator()->SetPortraitAnim(name, args[1].GetInt() > 0, static_cast<int>(type),
                                                          static_cast<float>(args[3].GetDouble()));
    return CNSVnt();
}

CNSVnt NSGetGameType(const CNSArgList&)
{
    // The value is read from key GameType in section General of the player's ini file, with 0 as
    // the default. Arguments are ignored and not checked.
    CNaloSetting gameType("GameType", "General", 0, GetPlayerIniFileName());
    return CNSVnt(static_cast<int32_t>(gameType.GetInt()));
}

CNSVnt NSAddMission(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 4) && (args[0].IsInt()) && (args[1].IsStr()) && (args[2].IsStr()) &&
                (args[3].IsInt()));
    const int32_t number = args[0].GetInt();
    const std::string message = args[1].GetString();
    const std::string portrait = args[2].GetString();
    const int32_t sound = args[3].GetInt();
    // The arguments are traced before they are handed over, so the trace appears even if the call
    // fails.
    if (KovoScriptDebug())
        NaloTrace("!!!!! AddMission( %d, %s, %s, %d )", number, message.c_str(), portrait.c_str(), sound);
    // Number and sound are narrowed to int.
    CKovoMissions::GetMissions()->AddMessage(static_cast<int>(number), message, portrait, static_cast<int>(sound));
    return CNSVnt();
}

CNSVnt NSCompleteMission(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsInt()));
    if (KovoScriptDebug())
        NaloTrace("!!!!! CompleteMission( %d )", args[0].GetInt());
    CKovoMissions::GetMissions()->SetMissionDone(static_cast<int>(args[0].GetInt()));
    return CNSVnt();
}

CNSVnt NSShowMission(const CNSArgList& args)
{
    NALO_ASSERT((args.size() == 1) && (args[0].IsInt()));
    if (KovoScriptDebug())
        NaloTrace("!!!!! ShowMission( %d )", args[0].GetInt());
    CKovoCommunicator* communicator = CKovoCommunicator::GetCommunicator();
    // The missions speak through the communicator they are given, so their text appears in that
    // communicator.
    CKovoMissions::GetMissions()->SayMission(*communicator, static_cast<int>(args[0].GetInt()));
    return CNSVnt();
}

CNSVnt NSShowMissions(const CNSArgList& args)
{
    NALO_ASSERT(args.size() == 0);
    if (KovoScriptDebug())
        NaloTrace("!!!!! ShowMissions()");
    CKovoCommunicator* communicator = CKovoCommunicator::GetCommunicator();
    // SayOpenMissions receives the same communicator that ShowMission uses.
    CKovoMissions::GetMissions()->SayOpenMissions(*communicator);
    return CNSVnt();
}
