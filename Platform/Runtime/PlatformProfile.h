// Profile strings (ini files) with the Windows rules: sections and keys
// without regard to case, a missing file or folder created on write, and
// every write on disk atomically (temporary file + rename), so a crash never
// leaves a half-written settings file behind. A write is on disk at once,
// unless a burst is open: then the writes of each file wait and reach the
// disk together, as one rewrite, when the outermost burst ends (or at an
// explicit flush, or at exit), and a crash inside leaves the old file whole.
#pragma once

#include "Runtime/PlatformTypes.h"

#include <cstdint>
#include <memory>
#include <string>

// Copies the value of a_Key in a_Section of a_File (surrounding blanks and
// one pair of matching quotes removed) into a_Buffer, or a_Default when the
// entry is missing; with a null a_Key it lists the section's keys, with a
// null a_Section the file's sections (each name zero-terminated, the list
// ended by a second zero). Returns the number of characters copied, without
// the terminator; a value cut to fit gives a_Size - 1 (a_Size - 2 for lists).
DWORD GetPrivateProfileStringA(LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Default,
                               LPSTR a_Buffer, DWORD a_Size, LPCSTR a_File);

// Sets a_Key of a_Section in a_File to a_Value ("key=value"), adding the
// section and key when they are missing; a null a_Value removes the key, a
// null a_Key the whole section. Returns FALSE when the file could not be
// written (the old file is then left as it was), when the file is read-only,
// or when a name or value holds a line break or a section name holds "]".
// Files above 4 MiB are neither read (the default is returned) nor written
// (FALSE). A write also removes temporary files that dead writers left
// beside the file (hidden, of this writer's name pattern and unlocked).
// Inside a burst the checks above still answer at once (a read-only file or
// folder gives FALSE now), and reads of the file see the waiting writes.
BOOL WritePrivateProfileStringA(LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Value, LPCSTR a_File);

// One key and its value for WritePrivateProfileKeysA (a null a_Value
// removes the key).
struct PlatformProfileEntry
{
    LPCSTR m_Key;
    LPCSTR m_Value;
};
// Sets the keys of a_Section in a_File in the order given, as as many calls
// of WritePrivateProfileStringA would, with one look at the file and one
// change of its version; outside a burst they reach the disk as one rewrite.
// An entry that call would refuse is left out. FALSE when an entry was left
// out or the file could not be written.
BOOL WritePrivateProfileKeysA(LPCSTR a_Section, const PlatformProfileEntry* a_Entries, size_t a_Count,
                              LPCSTR a_File);

// Bursts nest; the end of the outermost one writes every waiting file and
// returns FALSE when one could not be written. The first burst also has the
// waiting writes flushed at normal exit.
void PlatformProfileBeginBurst();
BOOL PlatformProfileEndBurst();
// Writes every waiting file now, bursts open or not (after the write behind
// the program, if one is under way).
BOOL PlatformProfileFlush();
// The same without waiting for the disk: one writer thread writes every
// waiting file, each still atomically, while the caller goes on; reads and
// writes meanwhile see the text as written. A flush behind while one is
// under way hands the writer the files it is not writing yet; a file it is
// writing keeps its new writes for a later flush. PlatformProfileFlush and
// the end of the outermost burst write the other files at once and then
// wait for it; exit waits for it; PlatformProfileFlushFile and a write
// outside a burst wait only while their own file is under way. What failed
// in it goes to the failure hook at the next of those (or at the next
// PlatformProfileFlushBehind), on the caller's thread. Starts a new burst
// epoch, as a flush does.
void PlatformProfileFlushBehind();
// Writes the waiting writes of a_File only, now.
BOOL PlatformProfileFlushFile(LPCSTR a_File);
// Files with writes waiting (those being written behind included).
int PlatformProfilePendingFiles();

// Called (outside the lock) with the path of each waiting file that a flush
// could not write; the writes accepted for it are then lost.
using PlatformProfileFailureHook = void (*)(const char* a_File);
void PlatformProfileSetFailureHook(PlatformProfileFailureHook a_Hook);

// Called with the path of each file a flush is about to rewrite, on the
// thread that rewrites it (the caller's, or the writer's behind it): lets a
// test see which thread writes and hold the writer where it likes.
using PlatformProfileWriteHook = void (*)(const char* a_File);
void PlatformProfileSetWriteHook(PlatformProfileWriteHook a_Hook);

// A number that changes whenever the text of a_File changes: with each write
// of this process and whenever the file on disk changed otherwise (one stat).
uint64_t PlatformProfileVersion(LPCSTR a_File);

enum class PlatformProfileRead
{
    Read,
    Missing,
    TooLarge,
    Failed
};
// The text of a_File as reads see it, waiting writes included (inside a
// burst read from the disk once an epoch, as profile reads are).
PlatformProfileRead PlatformProfileReadText(LPCSTR a_File, std::string& a_Text);

// PlatformResolvePath for settings files, made absolute and normal, kept
// between calls while the file it names exists (or, when it does not, while
// its folder is unchanged). Inside a burst a name resolved once holds until
// the next flush, and so does the working folder a relative name starts in.
std::string PlatformProfileResolvePath(LPCSTR a_File);
// The same, shared: for callers that keep the path (no copy of the text).
std::shared_ptr<const std::string> PlatformProfileResolvePathShared(LPCSTR a_File);

// Inside a burst, a number that stays the same while no settings file
// changed as this process sees it (no write, no flush, no new look at the
// disk); it moves with each of those. 0 outside a burst, where every look
// must ask the disk. A cache of parsed files that saw stamp S may serve
// while the stamp is still S.
uint64_t PlatformProfileStamp();

// Removes what dead writers left beside a_File (see above), the first time
// this process asks for it; later calls for the file cost no look at the
// disk. A folder is read once per process, at the first of its files asked
// for: what a dead writer leaves there after that goes at the file's next
// write.
void PlatformProfileRemoveStaleTemps(LPCSTR a_File);

// Drops all that is known of every file: the next looks go to the disk. A
// file with writes waiting keeps them and its text: outside a burst they are
// flushed first, inside one they wait for its flush.
void PlatformProfileForget();

// A burst for the life of the object.
class CPlatformProfileBurst
{
public:
    CPlatformProfileBurst() { PlatformProfileBeginBurst(); }
    ~CPlatformProfileBurst() { PlatformProfileEndBurst(); }
    CPlatformProfileBurst(const CPlatformProfileBurst&) = delete;
    CPlatformProfileBurst& operator=(const CPlatformProfileBurst&) = delete;
};
