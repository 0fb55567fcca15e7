// Ini files read and rewritten as a whole; the rewrite goes through a
// temporary file in the same folder that is synced and renamed over the old.
#include "Runtime/PlatformProfile.h"

#include "File/PlatformDirEntries.h"
#include "File/PlatformPath.h"
#include "Runtime/PlatformNoCase.h"
#include "Runtime/PlatformNoCaseIndex.h"
#include "Runtime/PlatformSyncBatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace
{
struct Line
{
    std::string text;      // without its line end
    std::string_view end;  // "\r\n", "\n" or "" (a last line without one): always one of these literals
};

bool IsBlank(char a_C)
{
    return a_C == ' ' || a_C == '\t' || a_C == '\r' || a_C == '\n' || a_C == '\v' || a_C == '\f';
}

std::string_view Trim(std::string_view a_Text)
{
    while (!a_Text.empty() && IsBlank(a_Text.front()))
        a_Text.remove_prefix(1);
    while (!a_Text.empty() && IsBlank(a_Text.back()))
        a_Text.remove_suffix(1);
    return a_Text;
}

// Settings files are a few kilobytes; larger ones are refused rather than
// read into memory whole.
constexpr size_t MAX_PROFILE_SIZE = 4u * 1024 * 1024;

// a_Regular: the file was a regular file at the last look, so a read that
// gives less than it asked for is at the end, and the size then is a guess
// at what to ask for (a_SizeGuess): most files are read in one call.
bool ReadWhole(const std::string& a_Path, std::string& a_Out, bool& a_Exists, bool a_Regular = false,
               size_t a_SizeGuess = 0)
{
    a_Out.clear();
    a_Exists = false;
    // Not blocking: a pipe in a settings file's place reads as empty.
    const int fd = ::open(a_Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR;
    a_Exists = true;
    size_t size = 0;
    a_Out.resize(std::min(MAX_PROFILE_SIZE, a_Regular ? std::max<size_t>(a_SizeGuess, 256) : 4096) + 1);
    bool ok = true;
    for (;;)
    {
        if (size == a_Out.size())
        {
            if (size > MAX_PROFILE_SIZE)
            {
                ok = false;
                break;
            }
            a_Out.resize(std::min(MAX_PROFILE_SIZE + 1, size * 2));
        }
        const size_t asked = a_Out.size() - size;
        const ssize_t n = ::read(fd, a_Out.data() + size, asked);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            ok = false;
            break;
        }
        size += static_cast<size_t>(n);
        if (n == 0 || (a_Regular && static_cast<size_t>(n) < asked))
            break;
    }
    ::close(fd);
    if (!ok || size > MAX_PROFILE_SIZE)
    {
        a_Out.clear();
        return false;
    }
    a_Out.resize(size);
    return true;
}

// Calls a_Take(line) for each line of a_Text, in order.
template <class Take>
void SplitLines(const std::string& a_Text, const Take& a_Take)
{
    size_t pos = 0;
    while (pos < a_Text.size())
    {
        size_t nl = a_Text.find('\n', pos);
        Line line;
        if (nl == std::string::npos)
        {
            line.text.assign(a_Text, pos);
            pos = a_Text.size();
        }
        else
        {
            size_t stop = nl;
            if (stop > pos && a_Text[stop - 1] == '\r')
            {
                --stop;
                line.end = "\r\n";
            }
            else
                line.end = "\n";
            line.text.assign(a_Text, pos, stop - pos);
            pos = nl + 1;
        }
        a_Take(std::move(line));
    }
}

// The section name of a header line, or false when the line is no header.
bool SectionOf(const std::string& a_Line, std::string_view& a_Name)
{
    std::string_view t = Trim(a_Line);
    if (t.empty() || t.front() != '[')
        return false;
    t.remove_prefix(1);
    const size_t close = t.find(']');
    a_Name = Trim(close == std::string_view::npos ? t : t.substr(0, close));
    return true;
}

// The key of an entry line, or false for blank lines and comments.
bool KeyOf(const std::string& a_Line, std::string_view& a_Key, std::string_view& a_Value)
{
    std::string_view t = Trim(a_Line);
    if (t.empty() || t.front() == ';')
        return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos)
    {
        a_Key = t;
        a_Value = {};
    }
    else
    {
        a_Key = Trim(t.substr(0, eq));
        a_Value = Trim(t.substr(eq + 1));
    }
    return true;
}

// A section: its header line (none for the lines before the first header),
// its lines, and where the first entry of each key is, by the key without
// case, so a lookup or a write does not pass over the whole file.
struct Section
{
    bool hasHeader = false;
    Line header;
    std::string name; // as the header spells it
    std::vector<Line> body;
    PlatformNoCaseIndex keys; // lines of body by key

    std::string_view KeyAt(size_t a_Line) const
    {
        std::string_view key, value;
        KeyOf(body[a_Line].text, key, value);
        return key;
    }
    void IndexKey(size_t a_Line)
    {
        std::string_view key, value;
        if (KeyOf(body[a_Line].text, key, value))
            keys.Add(key, a_Line, [this](size_t a_Other) { return KeyAt(a_Other); });
    }
    void IndexKeys()
    {
        keys.Clear();
        keys.Reserve(body.size());
        for (size_t i = 0; i < body.size(); ++i)
            IndexKey(i);
    }
    const Line* FindKey(std::string_view a_Key, size_t* a_At = nullptr) const
    {
        const size_t found = keys.Find(a_Key, [this](size_t a_Other) { return KeyAt(a_Other); });
        if (found == PlatformNoCaseIndex::NONE)
            return nullptr;
        if (a_At != nullptr)
            *a_At = found;
        return &body[found];
    }
};

// The text of a settings file parsed once: sections in file order, the first
// section of each name found by its name without case. Joined again, it
// gives the text it was parsed from, byte for byte.
struct ProfileText
{
    std::vector<Section> sections; // [0]: the lines before the first header
    PlatformNoCaseIndex first;     // the first section of each name

    ProfileText() { sections.resize(1); }

    void Parse(const std::string& a_Text)
    {
        sections.clear();
        sections.resize(1);
        SplitLines(a_Text, [this](Line&& a_Line) {
            std::string_view name;
            if (SectionOf(a_Line.text, name))
            {
                Section& section = sections.emplace_back();
                section.hasHeader = true;
                section.name.assign(name);
                section.header = std::move(a_Line);
            }
            else
                sections.back().body.push_back(std::move(a_Line));
        });
        for (Section& section : sections)
            section.IndexKeys();
        IndexSections();
    }
    std::string_view NameAt(size_t a_Section) const { return sections[a_Section].name; }
    void IndexSection(size_t a_Section)
    {
        first.Add(sections[a_Section].name, a_Section, [this](size_t a_Other) { return NameAt(a_Other); });
    }
    void IndexSections()
    {
        first.Clear();
        first.Reserve(sections.size());
        for (size_t i = 1; i < sections.size(); ++i)
            IndexSection(i);
    }
    const Section* Find(std::string_view a_Name) const
    {
        const size_t found = first.Find(a_Name, [this](size_t a_Other) { return NameAt(a_Other); });
        return found == PlatformNoCaseIndex::NONE ? nullptr : &sections[found];
    }
    Section* Find(std::string_view a_Name)
    {
        return const_cast<Section*>(std::as_const(*this).Find(a_Name));
    }
    std::string Join() const
    {
        std::string out;
        for (const Section& section : sections)
        {
            if (section.hasHeader)
                out.append(section.header.text).append(section.header.end);
            for (const Line& l : section.body)
                out.append(l.text).append(l.end);
        }
        return out;
    }
    const Line* FirstLine() const
    {
        for (const Section& section : sections)
        {
            if (section.hasHeader)
                return &section.header;
            if (!section.body.empty())
                return &section.body.front();
        }
        return nullptr;
    }
    Line* LastLine()
    {
        for (auto s = sections.rbegin(); s != sections.rend(); ++s)
        {
            if (!s->body.empty())
                return &s->body.back();
            if (s->hasHeader)
                return &s->header;
        }
        return nullptr;
    }
};

bool HasLineBreak(LPCSTR a_Text)
{
    return a_Text != nullptr && std::strpbrk(a_Text, "\r\n") != nullptr;
}

bool WriteAll(int a_Fd, const std::string& a_Data)
{
    size_t done = 0;
    while (done < a_Data.size())
    {
        const ssize_t n = ::write(a_Fd, a_Data.data() + done, a_Data.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Temporary files are "." + the file's name + ".tmp" + six letters or digits.
std::string TempPrefix(std::string_view a_Name)
{
    // Appended rather than prepended: GCC's -O3 string inlining warns
    // (-Wrestrict) about a literal placed before a temporary.
    std::string prefix(".");
    prefix.append(a_Name).append(".tmp");
    return prefix;
}

bool IsOurTempName(std::string_view a_Name, const std::string& a_Prefix)
{
    if (a_Name.size() != a_Prefix.size() + 6 || a_Name.compare(0, a_Prefix.size(), a_Prefix) != 0)
        return false;
    for (size_t i = a_Prefix.size(); i < a_Name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(a_Name[i])))
            return false;
    return true;
}

// The name of a_Path within its folder, and the folder ("." for none).
std::string_view NameOf(const std::string& a_Path)
{
    const size_t cut = a_Path.find_last_of('/');
    return cut == std::string::npos ? std::string_view(a_Path) : std::string_view(a_Path).substr(cut + 1);
}
std::string FolderOf(const std::string& a_Path)
{
    const size_t cut = a_Path.find_last_of('/');
    return cut == std::string::npos ? "." : (cut == 0 ? "/" : a_Path.substr(0, cut));
}

// Removes, from the open folder a_Folder, the temporary files of the files
// with the temporary names a_Prefixes that dead writers left behind. Only
// regular files of our own name pattern are considered; a live writer holds
// a lock on its file until its rename, and a dead writer's lock is gone. The
// folder is read straight from the kernel: no stream, no look at the folder
// beyond its entries.
void RemoveStaleTempsAt(int a_Folder, const std::vector<std::string>& a_Prefixes)
{
    PlatformForEachDirEntry(a_Folder, [&](const dirent64& a_Entry) {
        const std::string_view name(a_Entry.d_name);
        if (a_Entry.d_type != DT_REG && a_Entry.d_type != DT_UNKNOWN)
            return;
        if (std::none_of(a_Prefixes.begin(), a_Prefixes.end(),
                         [&](const std::string& a_Prefix) { return IsOurTempName(name, a_Prefix); }))
            return;
        const std::string named(name);
        const int fd = ::openat(a_Folder, named.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st;
        // Unlocked is enough: a writer locks its file right after making
        // it, and one that loses its file in that moment finds it gone at
        // its rename and writes again.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        {
            // Unlink only the very file examined, not one renamed into its place.
            struct stat again;
            if (::fstatat(a_Folder, named.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                again.st_dev == st.st_dev && again.st_ino == st.st_ino)
                ::unlinkat(a_Folder, named.c_str(), 0);
        }
        ::close(fd);
    });
}

int OpenFolder(const std::string& a_Folder)
{
    return ::open(a_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

enum class ReplaceResult
{
    Done,
    Failed,
    TempLost // a cleaner took the temporary file before it was renamed
};

// The temporary file of a rewrite: written and locked, not yet synced.
struct StagedFile
{
    std::string temp; // its name in the folder
    int fd = -1;
};

// Six letters or digits, new for each temporary file of this thread.
void FillTempName(std::string& a_Name)
{
    static constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local uint64_t state = 0;
    if (state == 0)
    {
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        state = ((static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
                 (static_cast<uint64_t>(::getpid()) << 40) ^ reinterpret_cast<uintptr_t>(&state)) |
                1;
    }
    // xorshift: names need only differ, a taken one is passed over.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    uint64_t bits = state;
    for (size_t i = a_Name.size() - 6; i < a_Name.size(); ++i, bits /= 62)
        a_Name[i] = LETTERS[bits % 62];
}

// Makes the temporary file for a_Name in the open folder a_Folder and writes
// a_Data into it, with the permissions a_Mode.
ReplaceResult Stage(int a_Folder, std::string_view a_Name, const std::string& a_Data, mode_t a_Mode,
                    StagedFile& a_Out)
{
    std::string temp = TempPrefix(a_Name) + "XXXXXX";
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        FillTempName(temp);
        fd = ::openat(a_Folder, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return ReplaceResult::Failed;
    }
    if (fd < 0)
        return ReplaceResult::Failed;
    // Held until the file is closed: tells a cleaner that this writer lives.
    // A cleaner that took the file before the lock leaves the rename without
    // a file to move, and the write is made again.
    ::flock(fd, LOCK_EX);
    if (::fchmod(fd, a_Mode) != 0 || !WriteAll(fd, a_Data))
    {
        ::close(fd);
        ::unlinkat(a_Folder, temp.c_str(), 0);
        return ReplaceResult::Failed;
    }
    a_Out.temp = std::move(temp);
    a_Out.fd = fd;
    return ReplaceResult::Done;
}

// Closes a staged file and, when it reached the disk, renames it over a_Name.
ReplaceResult Commit(int a_Folder, StagedFile& a_File, std::string_view a_Name, bool a_Synced)
{
    bool ok = (::close(a_File.fd) == 0) && a_Synced;
    a_File.fd = -1;
    const std::string name(a_Name);
    if (ok && ::renameat(a_Folder, a_File.temp.c_str(), a_Folder, name.c_str()) != 0)
    {
        if (errno == ENOENT)
            return ReplaceResult::TempLost;
        ok = false;
    }
    if (!ok)
    {
        ::unlinkat(a_Folder, a_File.temp.c_str(), 0);
        return ReplaceResult::Failed;
    }
    return ReplaceResult::Done;
}

// Replaces a_Name in a_Folder by a_Data on its own: temporary file, sync,
// rename (the folder's sync is left to the caller).
bool ReplaceAlone(int a_Folder, std::string_view a_Name, const std::string& a_Data, mode_t a_Mode)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        StagedFile staged;
        if (Stage(a_Folder, a_Name, a_Data, a_Mode, staged) != ReplaceResult::Done)
            return false;
        const bool synced = ::fsync(staged.fd) == 0;
        const ReplaceResult result = Commit(a_Folder, staged, a_Name, synced);
        if (result != ReplaceResult::TempLost)
            return result == ReplaceResult::Done;
    }
    return false;
}

DWORD CopyOut(std::string_view a_Text, LPSTR a_Buffer, DWORD a_Size)
{
    if (a_Buffer == nullptr || a_Size == 0)
        return 0;
    const size_t n = a_Text.size() < a_Size - 1 ? a_Text.size() : a_Size - 1;
    if (n != 0) // an empty view may have no data at all
        std::memcpy(a_Buffer, a_Text.data(), n);
    a_Buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Copies a list of zero-terminated names ended by an extra zero.
DWORD CopyList(const std::vector<std::string>& a_Names, LPSTR a_Buffer, DWORD a_Size)
{
    if (a_Buffer == nullptr || a_Size == 0)
        return 0;
    if (a_Size == 1)
    {
        a_Buffer[0] = '\0';
        return 0;
    }
    std::string all;
    for (const std::string& n : a_Names)
    {
        all += n;
        all += '\0';
    }
    if (all.size() + 1 <= a_Size)
    {
        std::memcpy(a_Buffer, all.data(), all.size());
        a_Buffer[all.size()] = '\0';
        return static_cast<DWORD>(all.size());
    }
    // Cut: the text fills a_Size - 2 characters, then two zeros.
    std::memcpy(a_Buffer, all.data(), a_Size - 2);
    a_Buffer[a_Size - 2] = '\0';
    a_Buffer[a_Size - 1] = '\0';
    return a_Size - 2;
}
// --- files with writes not yet on disk ---

// What identifies the text of a file on disk: a rewrite by rename gives a
// new inode, an edit in place a new size or time.
struct DiskMark
{
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime = 0;
    long long ctime = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    bool operator==(const DiskMark&) const = default;
};

DiskMark MarkFrom(const struct stat& a_St);

DiskMark MarkOf(const std::string& a_Path)
{
    struct stat st;
    if (::stat(a_Path.c_str(), &st) != 0)
        return DiskMark{};
    return MarkFrom(st);
}

DiskMark MarkFrom(const struct stat& a_St)
{
    DiskMark mark;
    mark.exists = true;
    mark.dev = a_St.st_dev;
    mark.ino = a_St.st_ino;
    mark.size = a_St.st_size;
    mark.mtime = static_cast<long long>(a_St.st_mtim.tv_sec) * 1000000000LL + a_St.st_mtim.tv_nsec;
    mark.ctime = static_cast<long long>(a_St.st_ctim.tv_sec) * 1000000000LL + a_St.st_ctim.tv_nsec;
    mark.mode = a_St.st_mode;
    mark.owner = a_St.st_uid;
    return mark;
}

// One write as the caller gave it, kept to be applied again when the file
// changes on disk before the burst is written.
// The section, key and value lie one after another, each zero-terminated,
// inline when they are short, as nearly all are: a burst writes hundreds.
class PendingWrite
{
public:
    PendingWrite(LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Value)
        : m_HasKey(a_Key != nullptr), m_HasValue(a_Value != nullptr)
    {
        const size_t section = std::strlen(a_Section) + 1;
        const size_t key = a_Key ? std::strlen(a_Key) + 1 : 1;
        const size_t value = a_Value ? std::strlen(a_Value) + 1 : 1;
        char* data = m_Inline;
        if (section + key + value > sizeof(m_Inline))
        {
            m_Large = std::make_unique<char[]>(section + key + value);
            data = m_Large.get();
        }
        std::memcpy(data, a_Section, section);
        m_KeyAt = section;
        if (a_Key != nullptr)
            std::memcpy(data + m_KeyAt, a_Key, key);
        else
            data[m_KeyAt] = '\0';
        m_ValueAt = m_KeyAt + key;
        if (a_Value != nullptr)
            std::memcpy(data + m_ValueAt, a_Value, value);
        else
            data[m_ValueAt] = '\0';
    }
    PendingWrite(PendingWrite&& a_Other) noexcept { *this = std::move(a_Other); }
    PendingWrite& operator=(PendingWrite&& a_Other) noexcept
    {
        m_Large = std::move(a_Other.m_Large);
        if (m_Large == nullptr)
            std::memcpy(m_Inline, a_Other.m_Inline, sizeof(m_Inline));
        m_KeyAt = a_Other.m_KeyAt;
        m_ValueAt = a_Other.m_ValueAt;
        m_HasKey = a_Other.m_HasKey;
        m_HasValue = a_Other.m_HasValue;
        return *this;
    }

    LPCSTR Section() const { return Data(); }
    LPCSTR Key() const { return m_HasKey ? Data() + m_KeyAt : nullptr; }
    LPCSTR Value() const { return m_HasValue ? Data() + m_ValueAt : nullptr; }

private:
    const char* Data() const { return m_Large != nullptr ? m_Large.get() : m_Inline; }

    char m_Inline[96];
    std::unique_ptr<char[]> m_Large;
    size_t m_KeyAt = 0;
    size_t m_ValueAt = 0;
    bool m_HasKey = false;
    bool m_HasValue = false;
};

struct ProfileFile
{
    ProfileText text;     // the text with the pending writes applied
    bool loaded = false;  // text holds the disk text of base (with pending writes)
    bool existed = false; // on disk when read
    DiskMark base;        // the disk text the text was built on
    uint64_t baseEpoch = 0; // the burst epoch in which base was last checked
    bool racy = false;      // base was too young to tell a later edit from it
    std::vector<PendingWrite> pending;
    uint64_t version = 1; // changes with every change of the text
    DiskMark seen;        // the disk text when the version was last taken
    uint64_t seenEpoch = 0;
    uint64_t writableEpoch = 0; // the burst epoch in which it was found writable
    DiskMark mark;              // the last look at the disk inside a burst...
    uint64_t markEpoch = 0;     // ...and its epoch: it holds for the epoch
    // Being written behind the program: the text is still only this
    // process's, as with waiting writes, until the write lands.
    bool inFlight = false;

    bool Held() const { return !pending.empty() || inFlight; }
};

// One file's rewrite as a flush takes it from the waiting writes.
struct FlushJob
{
    std::string path;
    std::string text;
    mode_t mode = 0644; // the file's own permissions, kept by the rewrite
    bool ok = false;
};

struct ProfileState
{
    std::mutex mutex;
    std::unordered_map<std::string, ProfileFile> files; // by resolved path
    int burstDepth = 0;
    // Inside a burst, what was looked up on disk holds until the next flush:
    // a burst is one step of the program, not a place to watch for edits.
    uint64_t epoch = 1;
    bool exitFlushInstalled = false;
    PlatformProfileFailureHook failureHook = nullptr;
    // Folders found to take new files, by path, with the burst epoch in
    // which they were: the files of a folder share the look.
    std::unordered_map<std::string, uint64_t> writableFolders;
    // The write behind the program (at most one writer at a time): its
    // thread, started and joined under flightMutex (taken before mutex);
    // landed, queued and flightFailed under mutex. The writer takes the
    // queued jobs after its own; each batch that lands wakes those waiting
    // for one of its files (landing).
    std::mutex flightMutex;
    std::thread flight;
    bool landed = true;
    std::vector<FlushJob> queued;
    std::condition_variable landing;
    std::vector<std::string> flightFailed;
};

// Read without the lock by the resolver and by caches of parsed files: the
// epoch of the open burst (0 when none) and the stamp (see the header).
std::atomic<uint64_t> g_BurstEpoch{0};
std::atomic<uint64_t> g_Stamp{1};

void Touch()
{
    g_Stamp.fetch_add(1, std::memory_order_relaxed);
}

// Called with the mutex held whenever burstDepth or epoch change.
void PublishEpoch(const ProfileState& a_State);

ProfileState& State()
{
    // Never destroyed: static settings write during exit.
    static ProfileState* s_State = new ProfileState;
    return *s_State;
}

// a_File's file on disk as of now, or, inside a burst, as of the first look
// of the epoch (every look of an epoch shares it). The caller holds the mutex.
DiskMark LookLocked(const ProfileState& a_State, const std::string& a_Path, ProfileFile& a_File)
{
    if (a_State.burstDepth == 0)
        return MarkOf(a_Path);
    if (a_File.markEpoch != a_State.epoch)
    {
        a_File.mark = MarkOf(a_Path);
        a_File.markEpoch = a_State.epoch;
    }
    return a_File.mark;
}

// Notes a look at a_Path taken in burst epoch a_Epoch, unless the epoch is
// over or the file was looked at in it already.
void NoteLook(const std::string& a_Path, const struct stat& a_St, uint64_t a_Epoch)
{
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.burstDepth == 0 || state.epoch != a_Epoch)
        return;
    ProfileFile& file = state.files[a_Path];
    if (file.markEpoch == a_Epoch)
        return;
    file.mark = MarkFrom(a_St);
    file.markEpoch = a_Epoch;
}

// a_Known, when given, is a_Section as found in a_Text already.
bool ApplyWrite(ProfileText& a_Text, LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Value, Section* a_Known = nullptr)
{
    // New lines follow the file's own line ends; a new file gets Windows ones.
    std::string_view eol = "\r\n";
    if (const Line* firstLine = a_Text.FirstLine(); firstLine != nullptr && !firstLine->end.empty())
        eol = firstLine->end;

    Section* section = a_Known != nullptr ? a_Known : a_Text.Find(a_Section);
    if (a_Key == nullptr)
    {
        if (section == nullptr)
            return false;
        a_Text.sections.erase(a_Text.sections.begin() + (section - a_Text.sections.data()));
        a_Text.IndexSections();
        return true;
    }
    if (section == nullptr)
    {
        if (a_Value == nullptr)
            return false;
        if (Line* last = a_Text.LastLine(); last != nullptr && last->end.empty())
            last->end = eol;
        Section added;
        added.hasHeader = true;
        added.header = {std::string("[") + a_Section + "]", eol};
        std::string_view name;
        SectionOf(added.header.text, name);
        added.name = std::string(name);
        added.body.push_back({std::string(a_Key) + "=" + a_Value, eol});
        added.IndexKeys();
        a_Text.sections.push_back(std::move(added));
        a_Text.IndexSection(a_Text.sections.size() - 1);
        return true;
    }
    size_t at = 0;
    if (const Line* found = section->FindKey(a_Key, &at))
    {
        if (a_Value == nullptr)
        {
            section->body.erase(section->body.begin() + static_cast<long>(at));
            section->IndexKeys();
            return true;
        }
        // The file's own spelling of the key stays. Most writes repeat the
        // line as it is: that is seen without building it.
        std::string_view key, value;
        KeyOf(found->text, key, value);
        const std::string_view given(a_Value);
        const std::string_view line(found->text);
        if (line.size() == key.size() + 1 + given.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == '=' && line.substr(key.size() + 1) == given)
            return false;
        std::string text;
        text.reserve(key.size() + 1 + given.size());
        text.append(key).append(1, '=').append(given);
        section->body[at].text = std::move(text);
        return true;
    }
    if (a_Value == nullptr)
        return false;
    // After the section's last line that is not blank.
    size_t insert = section->body.size();
    while (insert > 0 && Trim(section->body[insert - 1].text).empty())
        --insert;
    Line& before = insert > 0 ? section->body[insert - 1] : section->header;
    if (before.end.empty())
        before.end = eol;
    const std::string_view key(a_Key);
    const std::string_view value(a_Value);
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append(1, '=').append(value);
    section->body.insert(section->body.begin() + static_cast<long>(insert), Line{std::move(text), eol});
    // Only blank lines follow the new one: no key moved.
    section->IndexKey(insert);
    return true;
}

bool Apply(ProfileText& a_Text, const PendingWrite& a_Write)
{
    return ApplyWrite(a_Text, a_Write.Section(), a_Write.Key(), a_Write.Value());
}

// Whether a file could be made or replaced at a_Path: its folder (or the
// nearest one that exists) must be writable, and an existing file too. Inside
// a burst a look at the disk holds for the epoch, the folder's for all its
// files. The caller holds the mutex.
bool Writable(ProfileState& a_State, const std::string& a_Path, ProfileFile& a_File)
{
    namespace fs = std::filesystem;
    const DiskMark mark = LookLocked(a_State, a_Path, a_File);
    if (mark.exists)
    {
        if ((mark.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return false;
        // The owner's write bit is the owner's right (a read-only mount shows
        // in the folder below); anyone else asks the kernel.
        static const uid_t s_Self = ::geteuid();
        if (!(mark.owner == s_Self && (mark.mode & S_IWUSR) != 0) && ::access(a_Path.c_str(), W_OK) != 0)
            return false;
    }
    const std::string folderPath = FolderOf(a_Path);
    const bool inBurst = a_State.burstDepth > 0;
    if (inBurst)
        if (const auto known = a_State.writableFolders.find(folderPath);
            known != a_State.writableFolders.end() && known->second == a_State.epoch)
            return true;
    bool writable = false;
    bool decided = false;
    struct stat st;
    for (fs::path folder(folderPath); !folder.empty() && !decided;)
    {
        if (::stat(folder.c_str(), &st) == 0)
        {
            writable = S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
            decided = true;
        }
        else if (folder == folder.parent_path())
            break;
        else
            folder = folder.parent_path();
    }
    if (!decided)
        writable = ::access(".", W_OK | X_OK) == 0;
    if (inBurst && writable)
    {
        if (a_State.writableFolders.size() > 256)
            a_State.writableFolders.clear();
        a_State.writableFolders[folderPath] = a_State.epoch;
    }
    return writable;
}

// Takes a_File's waiting writes as the text to write; the caller holds the
// mutex.
FlushJob TakeJobLocked(const std::string& a_Path, ProfileFile& a_File)
{
    Touch();
    // Changed on disk since it was read: the writes go onto the new text.
    const DiskMark now = MarkOf(a_Path);
    if (!(now == a_File.base))
    {
        std::string text;
        bool exists = false;
        if (ReadWhole(a_Path, text, exists, S_ISREG(now.mode), static_cast<size_t>(now.size)))
        {
            a_File.text.Parse(text);
            a_File.existed = exists;
            for (const PendingWrite& w : a_File.pending)
                Apply(a_File.text, w);
        }
    }
    a_File.pending.clear();
    FlushJob job;
    job.path = a_Path;
    job.text = a_File.text.Join();
    if (now.exists)
        job.mode = now.mode & 07777;
    return job;
}

// Notes a_File as written (or not) after its job; the caller holds the mutex.
void LandLocked(const std::string& a_Path, ProfileFile& a_File, bool a_Ok)
{
    const bool wasInFlight = a_File.inFlight;
    a_File.inFlight = false;
    a_File.base = MarkOf(a_Path);
    a_File.existed = a_File.base.exists;
    a_File.seen = a_File.base;
    // The first look of the epoch, for the looks that follow in it.
    const ProfileState& state = State();
    a_File.mark = a_File.base;
    a_File.markEpoch = state.burstDepth > 0 ? state.epoch : 0;
    // What failed to reach the disk is not kept as its text.
    // The text just written is the disk's: kept without a second read.
    a_File.loaded = a_Ok;
    a_File.racy = false;
    a_File.baseEpoch = 0;
    if (a_Ok || !wasInFlight)
        return;
    // Written behind the program: reads saw the lost writes all along, and
    // writes made meanwhile wait on top of them. Those go onto the disk's text.
    ++a_File.version;
    Touch();
    if (a_File.pending.empty())
        return;
    std::string text;
    bool exists = false;
    a_File.loaded = ReadWhole(a_Path, text, exists, S_ISREG(a_File.base.mode), static_cast<size_t>(a_File.base.size));
    a_File.text.Parse(a_File.loaded ? text : std::string());
    a_File.existed = exists;
    for (const PendingWrite& w : a_File.pending)
        Apply(a_File.text, w);
}

std::atomic<PlatformProfileWriteHook> g_WriteHook{nullptr};

// Writes the jobs on the calling thread (without the mutex, or under it for
// a flush the caller waits for). Each file is whole, old or new, at any
// moment: all temporary files are written first, then synced together (see
// PlatformSyncAll), then renamed; each folder is synced once, after all its
// files are renamed. Each folder is opened once: its stale temporary files
// are looked for once (for all its files of the flush), and the temporary
// files are made, renamed and synced through it.
void WriteJobs(std::vector<FlushJob>& a_Jobs)
{
    constexpr size_t MAX_OPEN = 64; // temporary files (and folders kept) open at once
    struct Folder
    {
        std::string path;
        std::vector<std::string> prefixes; // of its files in this flush
        int fd = -1;
        bool opened = false; // tried once: a folder that cannot be had fails its files
        bool written = false;
    };
    std::vector<Folder> folders;
    std::vector<size_t> folderOf(a_Jobs.size());
    for (size_t i = 0; i < a_Jobs.size(); ++i)
    {
        std::string folder = FolderOf(a_Jobs[i].path);
        auto found = std::find_if(folders.begin(), folders.end(), [&](const Folder& f) { return f.path == folder; });
        if (found == folders.end())
        {
            folders.push_back({std::move(folder), {}, -1, false, false});
            found = folders.end() - 1;
        }
        std::string prefix = TempPrefix(NameOf(a_Jobs[i].path));
        if (std::find(found->prefixes.begin(), found->prefixes.end(), prefix) == found->prefixes.end())
            found->prefixes.push_back(std::move(prefix));
        folderOf[i] = static_cast<size_t>(found - folders.begin());
    }
    const auto folderFd = [&](Folder& a_Folder) {
        if (!a_Folder.opened)
        {
            a_Folder.opened = true;
            a_Folder.fd = OpenFolder(a_Folder.path);
            if (a_Folder.fd < 0 && errno == ENOENT)
            {
                std::error_code ec;
                std::filesystem::create_directories(a_Folder.path, ec);
                if (!ec)
                    a_Folder.fd = OpenFolder(a_Folder.path);
            }
            if (a_Folder.fd >= 0)
                RemoveStaleTempsAt(a_Folder.fd, a_Folder.prefixes);
        }
        return a_Folder.fd;
    };
    for (size_t first = 0; first < a_Jobs.size(); first += MAX_OPEN)
    {
        const size_t last = std::min(a_Jobs.size(), first + MAX_OPEN);
        std::vector<StagedFile> staged(last - first);
        std::vector<int> fds;
        std::vector<size_t> open;
        for (size_t i = first; i < last; ++i)
        {
            FlushJob& job = a_Jobs[i];
            job.ok = false;
            if (const PlatformProfileWriteHook hook = g_WriteHook.load(std::memory_order_relaxed))
                hook(job.path.c_str());
            const int folder = folderFd(folders[folderOf[i]]);
            if (folder >= 0 &&
                Stage(folder, NameOf(job.path), job.text, job.mode, staged[i - first]) == ReplaceResult::Done)
            {
                fds.push_back(staged[i - first].fd);
                open.push_back(i);
            }
        }
        std::vector<char> synced;
        PlatformSyncAll(fds, synced);
        for (size_t k = 0; k < open.size(); ++k)
        {
            FlushJob& job = a_Jobs[open[k]];
            Folder& folder = folders[folderOf[open[k]]];
            const ReplaceResult result = Commit(folder.fd, staged[open[k] - first], NameOf(job.path), synced[k] != 0);
            // A cleaner took the temporary file before the rename: written
            // again, alone.
            job.ok = result == ReplaceResult::Done ||
                     (result == ReplaceResult::TempLost && ReplaceAlone(folder.fd, NameOf(job.path), job.text, job.mode));
            folder.written = folder.written || job.ok;
        }
        // Many folders: those done with are closed, and opened again for
        // their sync.
        if (folders.size() > MAX_OPEN)
            for (size_t f = 0; f < folders.size(); ++f)
                if (folders[f].fd >= 0 && std::none_of(folderOf.begin() + static_cast<long>(last), folderOf.end(),
                                                       [f](size_t a_Of) { return a_Of == f; }))
                {
                    ::close(folders[f].fd);
                    folders[f].fd = -1;
                }
    }
    // The folders' syncs together too: one more wait for the disk, not one
    // a folder.
    std::vector<int> fds;
    for (Folder& folder : folders)
    {
        if (folder.written && folder.fd < 0)
            folder.fd = OpenFolder(folder.path);
        if (folder.written && folder.fd >= 0)
            fds.push_back(folder.fd);
    }
    std::vector<char> synced;
    PlatformSyncAll(fds, synced);
    for (const Folder& folder : folders)
        if (folder.fd >= 0)
            ::close(folder.fd);
}

// Writes one file's pending writes now; the caller holds the mutex.
bool FlushFile(const std::string& a_Path, ProfileFile& a_File)
{
    if (a_File.pending.empty())
        return true;
    std::vector<FlushJob> jobs{TakeJobLocked(a_Path, a_File)};
    WriteJobs(jobs);
    LandLocked(a_Path, a_File, jobs[0].ok);
    return jobs[0].ok;
}

// Whether a file of time a_Mtime may still change without its time moving:
// file times come from the coarse clock, so one of the clock's current tick
// may; on a file system that keeps whole seconds, one of the last two.
bool MayChangeUnseen(long long a_Mtime)
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const long long coarse = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const long long window = a_Mtime % 1000000000LL == 0 ? 2000000000LL : 0;
    return a_Mtime >= coarse - window;
}

// Brings a_File's text (no writes waiting) in step with the disk: read and
// parsed only when the file changed there since, and inside a burst looked
// at once per epoch. False when the file could not be read (the text is then
// empty). The caller holds the mutex.
bool LoadLocked(ProfileState& a_State, const std::string& a_Path, ProfileFile& a_File)
{
    if (a_File.Held())
        return true;
    const uint64_t epoch = a_State.burstDepth > 0 ? a_State.epoch : 0;
    if (a_File.loaded && epoch != 0 && a_File.baseEpoch == epoch)
        return true;
    const DiskMark mark = LookLocked(a_State, a_Path, a_File);
    a_File.baseEpoch = epoch;
    if (a_File.loaded && !a_File.racy && mark == a_File.base)
        return true;
    std::string text;
    bool exists = false;
    const bool ok = ReadWhole(a_Path, text, exists, S_ISREG(mark.mode), static_cast<size_t>(mark.size));
    a_File.text.Parse(ok ? text : std::string());
    Touch();
    a_File.base = mark;
    a_File.existed = exists;
    // A mark taken before the read: a change in between reads again later.
    a_File.loaded = ok;
    // File times advance in clock ticks: an edit in place of the same size
    // within the tick of the last one keeps the mark, so a file changed that
    // recently is read again until it is older.
    a_File.racy = mark.exists && MayChangeUnseen(mark.mtime);
    return ok;
}

// Writes every file with waiting writes; with a_OthersOnly, only those that
// the write behind the program is not writing. The caller holds the mutex.
bool FlushAllLocked(ProfileState& a_State, std::vector<std::string>& a_Failed, bool a_OthersOnly = false)
{
    ++a_State.epoch;
    PublishEpoch(a_State);
    std::vector<FlushJob> jobs;
    std::vector<ProfileFile*> files;
    for (auto& [path, file] : a_State.files)
        if (!file.pending.empty() && !(a_OthersOnly && file.inFlight))
        {
            jobs.push_back(TakeJobLocked(path, file));
            files.push_back(&file);
        }
    if (jobs.empty())
        return true;
    WriteJobs(jobs);
    bool ok = true;
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        LandLocked(jobs[i].path, *files[i], jobs[i].ok);
        if (!jobs[i].ok)
        {
            ok = false;
            a_Failed.push_back(jobs[i].path);
        }
    }
    return ok;
}

// Waits until a_Path is no longer being written behind the program (other
// files of the write may still be under way) and hands over what failed in
// the write so far. a_Lock holds the mutex.
std::vector<std::string> WaitForFile(ProfileState& a_State, std::unique_lock<std::mutex>& a_Lock,
                                     const std::string& a_Path)
{
    a_State.landing.wait(a_Lock, [&] {
        const auto found = a_State.files.find(a_Path);
        return found == a_State.files.end() || !found->second.inFlight;
    });
    return std::exchange(a_State.flightFailed, {});
}

// Waits for the write behind the program, if one is under way, and hands
// over what failed in it. The caller holds flightMutex, not mutex.
std::vector<std::string> WaitForFlight(ProfileState& a_State)
{
    if (a_State.flight.joinable())
        a_State.flight.join();
    std::lock_guard lock(a_State.mutex);
    return std::exchange(a_State.flightFailed, {});
}

void ReportFailures(PlatformProfileFailureHook a_Hook, const std::vector<std::string>& a_Failed)
{
    if (a_Hook != nullptr)
        for (const std::string& path : a_Failed)
            a_Hook(path.c_str());
}

void PublishEpoch(const ProfileState& a_State)
{
    g_BurstEpoch.store(a_State.burstDepth > 0 ? a_State.epoch : 0, std::memory_order_relaxed);
    Touch();
}

void FlushAtExit()
{
    // Bursts still open are over: what static objects destroyed after this
    // write goes to disk at once, not into a burst no flush would end.
    {
        ProfileState& state = State();
        std::lock_guard lock(state.mutex);
        state.burstDepth = 0;
        PublishEpoch(state);
    }
    PlatformProfileFlush();
}

// Resolving a name looks at every folder on its way; settings files are
// named again and again, so the result is kept. A kept result holds while
// the file it names exists, or, for a file not there yet, while its folder
// is unchanged (no entry came or went that another case could match).
struct ResolvedName
{
    std::shared_ptr<const std::string> path; // shared: a hit copies no text
    bool exists = false;
    long long folderTime = 0;
    uint64_t epoch = 0; // the burst epoch in which it was last checked
};

long long FolderTime(const std::string& a_Path)
{
    const size_t cut = a_Path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : (cut == 0 ? "/" : a_Path.substr(0, cut));
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// Names looked up as given, without a copy.
struct NameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view a_Name) const { return std::hash<std::string_view>{}(a_Name); }
};
using NameMap = std::unordered_map<std::string, ResolvedName, NameHash, std::equal_to<>>;

using ResolvedPath = std::shared_ptr<const std::string>;

// The absolute, normalised path of a_File as PlatformResolvePath finds it.
// Relative names per working folder, known by its inode (cheaper than asking
// for its name); absolute ones under {0, 0}.
struct ResolvedNames
{
    std::mutex mutex;
    std::map<std::pair<dev_t, ino_t>, NameMap> names;
    size_t count = 0;
    std::pair<dev_t, ino_t> here{0, 0}; // the working folder as of burst epoch hereEpoch
    uint64_t hereEpoch = 0;
    std::string hereName; // its name, once asked for in that epoch (else empty)
    // The names resolved last, inside a burst: runs of settings name one
    // file, as given (relative) and then by its resolved path in turn.
    struct Recent
    {
        std::string name;
        std::pair<dev_t, ino_t> folder{0, 0};
        ResolvedPath path;
        uint64_t epoch = 0;
    };
    static constexpr size_t RECENT = 4;
    Recent recent[RECENT];
    size_t nextRecent = 0;

    const ResolvedPath* FindRecent(std::string_view a_Name, std::pair<dev_t, ino_t> a_Folder, uint64_t a_Epoch) const
    {
        for (const Recent& r : recent)
            if (r.epoch == a_Epoch && r.folder == a_Folder && r.name == a_Name)
                return &r.path;
        return nullptr;
    }
    void NoteRecent(std::string_view a_Name, std::pair<dev_t, ino_t> a_Folder, const ResolvedPath& a_Path,
                    uint64_t a_Epoch)
    {
        Recent& r = recent[nextRecent];
        nextRecent = (nextRecent + 1) % RECENT;
        r.name.assign(a_Name);
        r.folder = a_Folder;
        r.path = a_Path;
        r.epoch = a_Epoch;
    }
    void ForgetRecent()
    {
        for (Recent& r : recent)
        {
            r.epoch = 0;
            r.path.reset();
        }
    }
};

ResolvedNames& Names()
{
    // Never destroyed: static settings write during exit.
    static auto* s_Names = new ResolvedNames;
    return *s_Names;
}

ResolvedPath Resolve(LPCSTR a_File)
{
    ResolvedNames& kept = Names();
    const uint64_t epoch = g_BurstEpoch.load(std::memory_order_relaxed); // 0: no burst
    const std::string_view name(a_File);
    const bool relative = name.empty() || (name[0] != '/' && name[0] != '\\');
    std::pair<dev_t, ino_t> folder{0, 0};
    if (relative)
    {
        // Inside a burst the working folder is looked at once per epoch,
        // like everything else on disk.
        bool known = false;
        if (epoch != 0)
        {
            std::lock_guard lock(kept.mutex);
            if (kept.hereEpoch == epoch)
            {
                folder = kept.here;
                known = true;
            }
        }
        if (!known)
        {
            struct stat here;
            if (::stat(".", &here) != 0)
                return std::make_shared<const std::string>(PlatformResolvePath(a_File));
            folder = {here.st_dev, here.st_ino};
            std::lock_guard lock(kept.mutex);
            kept.here = folder;
            kept.hereEpoch = epoch;
            kept.hereName.clear();
        }
    }
    {
        std::lock_guard lock(kept.mutex);
        if (epoch != 0)
            if (const ResolvedPath* recent = kept.FindRecent(name, folder, epoch))
                return *recent;
        const auto names = kept.names.find(folder);
        if (names != kept.names.end())
        {
            const auto found = names->second.find(name);
            if (found != names->second.end())
            {
                ResolvedName& known = found->second;
                bool holds = epoch != 0 && known.epoch == epoch;
                struct stat st;
                if (!holds && (known.exists ? ::stat(known.path->c_str(), &st) == 0
                                            : FolderTime(*known.path) == known.folderTime))
                {
                    known.epoch = epoch;
                    holds = true;
                }
                if (holds)
                {
                    if (epoch != 0)
                        kept.NoteRecent(name, folder, known.path, epoch);
                    return known.path;
                }
            }
        }
    }
    ResolvedName resolved;
    bool exists = false;
    struct stat look;
    bool lookSet = false; // look is the look at the file the name resolved to
    std::string here; // the working folder's name, for a relative name
    if (relative)
    {
        // Inside a burst the working folder's name is asked for once an
        // epoch too, and a relative name starts there all epoch long.
        if (epoch != 0)
        {
            std::lock_guard lock(kept.mutex);
            if (kept.hereEpoch == epoch && kept.here == folder)
                here = kept.hereName;
        }
        if (here.empty())
        {
            std::error_code ec;
            here = std::filesystem::current_path(ec).string();
            if (ec)
                here.clear();
            else if (epoch != 0)
            {
                std::lock_guard lock(kept.mutex);
                if (kept.hereEpoch == epoch && kept.here == folder)
                    kept.hereName = here;
            }
        }
    }
    std::filesystem::path path;
    if (!here.empty())
    {
        // A drive names the working folder too.
        std::string_view rest = name;
        if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0])))
            rest.remove_prefix(2);
        std::string full = here;
        full.append("/").append(rest);
        path = PlatformResolvePath(full, &exists, &look, &lookSet);
    }
    else
        path = PlatformResolvePath(a_File, &exists, &look, &lookSet);
    resolved.path = std::make_shared<const std::string>(path.lexically_normal().string());
    // The normal form drops "x/.." without a look at the disk: such a name
    // is looked at again as it ends up.
    struct stat st;
    resolved.exists = name.find("..") == std::string_view::npos ? exists : ::stat(resolved.path->c_str(), &st) == 0;
    if (!resolved.exists)
        resolved.folderTime = FolderTime(*resolved.path);
    resolved.epoch = epoch;
    std::lock_guard lock(kept.mutex);
    if (kept.count > 4096)
    {
        kept.names.clear();
        kept.count = 0;
    }
    if (epoch != 0)
        kept.NoteRecent(name, folder, resolved.path, epoch);
    NameMap& names = kept.names[folder];
    const auto found = names.find(name);
    if (found != names.end())
        found->second = resolved;
    else
    {
        names.emplace(std::string(name), resolved);
        ++kept.count;
    }
    // The path a relative name gave is asked for next (the parsed files go
    // by it): it names itself, every part of it being spelt as on disk, or
    // missing without a spelling in another case. Not so after "..", which
    // the normal form takes away without looking at the disk.
    if (relative && name.find("..") == std::string_view::npos)
    {
        NameMap& absolute = kept.names[{0, 0}];
        if (absolute.find(*resolved.path) == absolute.end())
        {
            absolute.emplace(*resolved.path, resolved);
            ++kept.count;
        }
    }
    // Inside a burst, the look at the file taken to resolve its name is the
    // file's first look of the epoch.
    if (lookSet && epoch != 0 && name.find("..") == std::string_view::npos)
        NoteLook(*resolved.path, look, epoch);
    return resolved.path;
}
} // namespace

DWORD GetPrivateProfileStringA(LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Default,
                               LPSTR a_Buffer, DWORD a_Size, LPCSTR a_File)
{
    // Never destroyed: settings read during exit; it is never changed.
    static const ProfileText* const s_None = new ProfileText;
    ProfileState& state = State();
    std::unique_lock lock(state.mutex, std::defer_lock);
    const ProfileText* text = s_None;
    if (a_File != nullptr)
    {
        const ResolvedPath resolved = Resolve(a_File);
        const std::string& path = *resolved;
        lock.lock();
        ProfileFile& file = state.files[path];
        // Waiting writes of this burst are seen; otherwise the disk's text.
        LoadLocked(state, path, file);
        text = &file.text;
    }

    if (a_Section == nullptr)
    {
        std::vector<std::string> names;
        for (const Section& section : text->sections)
            if (section.hasHeader)
                names.push_back(section.name);
        return CopyList(names, a_Buffer, a_Size);
    }

    const Section* section = text->Find(a_Section);
    if (a_Key == nullptr)
    {
        std::vector<std::string> keys;
        if (section != nullptr)
            for (const Line& line : section->body)
            {
                std::string_view key, value;
                if (KeyOf(line.text, key, value))
                    keys.emplace_back(key);
            }
        return CopyList(keys, a_Buffer, a_Size);
    }

    if (section != nullptr)
        if (const Line* line = section->FindKey(a_Key))
        {
            std::string_view key, value;
            KeyOf(line->text, key, value);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return CopyOut(value, a_Buffer, a_Size);
        }
    return CopyOut(Trim(a_Default ? a_Default : ""), a_Buffer, a_Size);
}

BOOL WritePrivateProfileStringA(LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Value, LPCSTR a_File)
{
    const PlatformProfileEntry entry{a_Key, a_Value};
    return WritePrivateProfileKeysA(a_Section, &entry, 1, a_File);
}

BOOL WritePrivateProfileKeysA(LPCSTR a_Section, const PlatformProfileEntry* a_Entries, size_t a_Count,
                              LPCSTR a_File)
{
    if (a_Section == nullptr || a_File == nullptr || *a_File == '\0')
        return FALSE;
    if (HasLineBreak(a_Section) || std::strchr(a_Section, ']') != nullptr)
        return FALSE;
    const auto usable = [](const PlatformProfileEntry& a_Entry) {
        return !HasLineBreak(a_Entry.m_Key) && !HasLineBreak(a_Entry.m_Value) &&
               (a_Entry.m_Key == nullptr || std::strchr(a_Entry.m_Key, '=') == nullptr);
    };
    if (a_Count == 0)
        return TRUE;
    size_t refused = 0;
    for (size_t i = 0; i < a_Count; ++i)
        refused += usable(a_Entries[i]) ? 0 : 1;
    if (refused == a_Count)
        return FALSE;

    const ResolvedPath resolved = Resolve(a_File);
    const std::string& path = *resolved;
    ProfileState& state = State();
    BOOL result = refused == 0 ? TRUE : FALSE;
    {
        std::lock_guard lock(state.mutex);
        ProfileFile& file = state.files[path];
        if (file.pending.empty())
        {
            // The first write of a burst starts from the disk's text (read
            // again only when it changed there).
            if (!LoadLocked(state, path, file))
                return FALSE;
            if (!(file.base == file.seen))
            {
                // Changed on disk since its version was last taken.
                file.seen = file.base;
                ++file.version;
                Touch();
            }
        }
        // A read-only settings file is not written, although the rename could
        // replace it: the write attribute is honoured, for root as well. A
        // folder that cannot take the file fails the write now, not at the
        // end of the burst. Found writable once in a burst epoch, it holds
        // for the epoch, like every other look at the disk.
        const bool known = state.burstDepth > 0 && file.writableEpoch == state.epoch;
        if (!known && !Writable(state, path, file))
            return FALSE;
        if (state.burstDepth > 0)
            file.writableEpoch = state.epoch;
        // Kept only when it changed the text: most writes repeat a value.
        bool changed = false;
        // The section, once there, is looked up once, and grows once for all
        // the keys it may still get; a removal of the whole section (a null
        // key) ends that.
        Section* section = nullptr;
        for (size_t i = 0; i < a_Count; ++i)
        {
            const PlatformProfileEntry& entry = a_Entries[i];
            if (!usable(entry))
                continue;
            if (section == nullptr && entry.m_Key != nullptr && a_Count - i > 1)
                if ((section = file.text.Find(a_Section)) != nullptr)
                {
                    section->body.reserve(section->body.size() + (a_Count - i));
                    section->keys.Reserve(section->keys.Size() + (a_Count - i));
                }
            const bool applied = ApplyWrite(file.text, a_Section, entry.m_Key, entry.m_Value,
                                            entry.m_Key != nullptr ? section : nullptr);
            if (entry.m_Key == nullptr)
                section = nullptr;
            if (!applied)
                continue;
            if (file.pending.empty())
                file.pending.reserve(std::max<size_t>(32, a_Count)); // a burst's writes to a file come by the dozen
            file.pending.emplace_back(a_Section, entry.m_Key, entry.m_Value);
            changed = true;
        }
        if (!changed)
            return result;
        ++file.version;
        Touch();
        // Outside a burst every write is on disk before the call returns.
        if (state.burstDepth == 0 && !file.inFlight && !FlushFile(path, file))
            result = FALSE;
        if (state.burstDepth > 0 || !file.inFlight)
            return result;
    }
    // Its earlier text is still being written behind: that lands first, so
    // the older text never replaces the newer.
    std::vector<std::string> failed;
    PlatformProfileFailureHook hook = nullptr;
    {
        std::unique_lock lock(state.mutex);
        failed = WaitForFile(state, lock, path);
        const auto found = state.files.find(path);
        if (found != state.files.end() && !FlushFile(path, found->second))
            result = FALSE;
        hook = state.failureHook;
    }
    ReportFailures(hook, failed);
    return result;
}

void PlatformProfileBeginBurst()
{
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.burstDepth == 0)
        ++state.epoch;
    ++state.burstDepth;
    PublishEpoch(state);
    if (!state.exitFlushInstalled)
    {
        state.exitFlushInstalled = true;
        std::atexit(FlushAtExit);
    }
}

BOOL PlatformProfileEndBurst()
{
    ProfileState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.burstDepth > 0)
            --state.burstDepth;
        PublishEpoch(state);
        if (state.burstDepth > 0)
            return TRUE;
    }
    return PlatformProfileFlush();
}

BOOL PlatformProfileFlush()
{
    ProfileState& state = State();
    PlatformProfileFailureHook hook = nullptr;
    bool ok = true;
    std::vector<std::string> failed;
    {
        std::lock_guard flightLock(state.flightMutex);
        {
            // The files the write behind is not writing go at once, while it
            // goes on; those it writes wait for it to land.
            std::lock_guard lock(state.mutex);
            ok = FlushAllLocked(state, failed, true);
        }
        const std::vector<std::string> behind = WaitForFlight(state);
        failed.insert(failed.end(), behind.begin(), behind.end());
        ok = behind.empty() && ok;
        std::lock_guard lock(state.mutex);
        ok = FlushAllLocked(state, failed) && ok;
        hook = state.failureHook;
    }
    ReportFailures(hook, failed);
    return ok ? TRUE : FALSE;
}

namespace
{
// The writer behind the program: writes a_Batch, lands it, and goes on with
// the jobs queued meanwhile until there are none.
void Fly(ProfileState& a_State, std::vector<FlushJob> a_Batch)
{
    for (;;)
    {
        WriteJobs(a_Batch);
        std::lock_guard lock(a_State.mutex);
        for (const FlushJob& job : a_Batch)
        {
            if (const auto file = a_State.files.find(job.path); file != a_State.files.end())
                LandLocked(job.path, file->second, job.ok);
            if (!job.ok)
                a_State.flightFailed.push_back(job.path);
        }
        a_State.landing.notify_all();
        if (a_State.queued.empty())
        {
            a_State.landed = true;
            return;
        }
        a_Batch = std::exchange(a_State.queued, {});
    }
}
} // namespace

void PlatformProfileFlushBehind()
{
    ProfileState& state = State();
    std::vector<std::string> failed;
    PlatformProfileFailureHook hook = nullptr;
    {
        std::lock_guard flightLock(state.flightMutex);
        std::unique_lock lock(state.mutex);
        if (!state.exitFlushInstalled)
        {
            state.exitFlushInstalled = true;
            std::atexit(FlushAtExit);
        }
        // A new step looks at the disk again, whether or not it writes now.
        ++state.epoch;
        PublishEpoch(state);
        hook = state.failureHook;
        // A file already under way keeps its new writes for a later flush,
        // so that its texts land in order; the others go now. The program
        // never waits here for the disk.
        std::vector<FlushJob> jobs;
        for (auto& [path, file] : state.files)
            if (!file.pending.empty() && !file.inFlight)
            {
                jobs.push_back(TakeJobLocked(path, file));
                file.inFlight = true;
            }
        failed = std::exchange(state.flightFailed, {});
        if (!state.landed)
        {
            // The writer under way takes them after its own.
            std::move(jobs.begin(), jobs.end(), std::back_inserter(state.queued));
            jobs.clear();
        }
        if (!jobs.empty())
        {
            lock.unlock();
            if (state.flight.joinable())
                state.flight.join(); // ended: it landed its last batch
            lock.lock();
            state.landed = false;
            // Shared: a thread that cannot be had leaves the jobs here.
            const auto batch = std::make_shared<std::vector<FlushJob>>(std::move(jobs));
            try
            {
                state.flight = std::thread([&state, batch] { Fly(state, std::move(*batch)); });
            }
            catch (const std::system_error&)
            {
                // No thread to be had: written now, as by a flush.
                lock.unlock();
                Fly(state, std::move(*batch));
                lock.lock();
                failed.insert(failed.end(), state.flightFailed.begin(), state.flightFailed.end());
                state.flightFailed.clear();
            }
        }
    }
    ReportFailures(hook, failed);
}

BOOL PlatformProfileFlushFile(LPCSTR a_File)
{
    if (a_File == nullptr)
        return FALSE;
    const ResolvedPath resolved = Resolve(a_File);
    const std::string& path = *resolved;
    ProfileState& state = State();
    std::vector<std::string> failed;
    PlatformProfileFailureHook hook = nullptr;
    {
        std::unique_lock lock(state.mutex);
        // Its earlier text must land first; other files' writes go on.
        failed = WaitForFile(state, lock, path);
        const auto found = state.files.find(path);
        if (found != state.files.end() && !FlushFile(path, found->second))
            failed.push_back(path);
        hook = state.failureHook;
    }
    ReportFailures(hook, failed);
    return failed.empty() ? TRUE : FALSE;
}

int PlatformProfilePendingFiles()
{
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    int count = 0;
    for (const auto& [path, file] : state.files)
        if (file.Held())
            ++count;
    return count;
}

void PlatformProfileSetFailureHook(PlatformProfileFailureHook a_Hook)
{
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    state.failureHook = a_Hook;
}

void PlatformProfileSetWriteHook(PlatformProfileWriteHook a_Hook)
{
    g_WriteHook.store(a_Hook, std::memory_order_relaxed);
}

uint64_t PlatformProfileVersion(LPCSTR a_File)
{
    if (a_File == nullptr)
        return 0;
    const ResolvedPath resolved = Resolve(a_File);
    const std::string& path = *resolved;
    ProfileState& state = State();
    const auto note = [&](ProfileFile& a_Found, const DiskMark& a_Mark) {
        if (!a_Found.Held() && !(a_Mark == a_Found.seen))
        {
            a_Found.seen = a_Mark;
            ++a_Found.version;
            Touch();
        }
        a_Found.seenEpoch = state.epoch;
        return a_Found.version;
    };
    uint64_t epoch = 0;
    {
        std::lock_guard lock(state.mutex);
        ProfileFile& file = state.files[path];
        // While writes wait, the text is this process's own; a change on disk
        // then is merged when the burst is written.
        if (file.Held() || (state.burstDepth > 0 && file.seenEpoch == state.epoch))
            return file.version;
        // Another look of the epoch already asked the disk.
        if (state.burstDepth > 0 && file.markEpoch == state.epoch)
            return note(file, file.mark);
        epoch = state.burstDepth > 0 ? state.epoch : 0;
    }
    const DiskMark mark = MarkOf(path);
    std::lock_guard lock(state.mutex);
    ProfileFile& file = state.files[path];
    if (epoch != 0 && state.burstDepth > 0 && state.epoch == epoch && file.markEpoch != epoch)
    {
        file.mark = mark;
        file.markEpoch = epoch;
    }
    return note(file, mark);
}

PlatformProfileRead PlatformProfileReadText(LPCSTR a_File, std::string& a_Text)
{
    a_Text.clear();
    if (a_File == nullptr)
        return PlatformProfileRead::Missing;
    const ResolvedPath resolved = Resolve(a_File);
    const std::string& path = *resolved;
    {
        ProfileState& state = State();
        std::lock_guard lock(state.mutex);
        const auto found = state.files.find(path);
        if (found != state.files.end() && found->second.Held())
        {
            a_Text = found->second.text.Join();
            return PlatformProfileRead::Read;
        }
        // Inside a burst the file is read once an epoch, like every other
        // look at the disk, and kept for the reads and writes that follow:
        // a settings file is read here by a parser of its own and then
        // written through the profile.
        if (state.burstDepth > 0)
        {
            ProfileFile& file = state.files[path];
            if (LoadLocked(state, path, file))
            {
                if (!file.existed)
                    return PlatformProfileRead::Missing;
                a_Text = file.text.Join();
                return PlatformProfileRead::Read;
            }
        }
    }
    bool exists = false;
    if (ReadWhole(path, a_Text, exists))
        return exists ? PlatformProfileRead::Read : PlatformProfileRead::Missing;
    if (!exists)
        return PlatformProfileRead::Failed;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) > MAX_PROFILE_SIZE)
        return PlatformProfileRead::TooLarge;
    return PlatformProfileRead::Failed;
}

std::string PlatformProfileResolvePath(LPCSTR a_File)
{
    return a_File == nullptr ? std::string() : *Resolve(a_File);
}

std::shared_ptr<const std::string> PlatformProfileResolvePathShared(LPCSTR a_File)
{
    return a_File == nullptr ? std::make_shared<const std::string>() : Resolve(a_File);
}

uint64_t PlatformProfileStamp()
{
    return g_BurstEpoch.load(std::memory_order_relaxed) == 0 ? 0 : g_Stamp.load(std::memory_order_relaxed);
}

namespace
{
// What dead writers left in the folders this process reads settings from:
// each folder is read once, at the first file asked for in it, and the
// names of its files that then had temporary files wait for their own first
// request. Kept by folder, not by file, so a process that reads ever new
// files (actors by the hundred) keeps no more than a few names.
struct StaleTemps
{
    std::mutex mutex;
    std::unordered_map<std::string, std::vector<std::string>> byFolder;
};

StaleTemps& Stale()
{
    // Never destroyed: static settings are read during exit.
    static auto* s_Stale = new StaleTemps;
    return *s_Stale;
}

// The names of the files that the temporary files in a_Folder belong to
// ("." + name + ".tmp" + six letters or digits), each once.
std::vector<std::string> FilesWithTemps(int a_Folder)
{
    constexpr size_t TAIL = 4 + 6; // ".tmp" and six letters or digits
    std::vector<std::string> names;
    PlatformForEachDirEntry(a_Folder, [&](const dirent64& a_Entry) {
        const std::string_view entry(a_Entry.d_name);
        if ((a_Entry.d_type != DT_REG && a_Entry.d_type != DT_UNKNOWN) || entry.size() < 2 + TAIL ||
            entry[0] != '.')
            return;
        const std::string_view name = entry.substr(1, entry.size() - 1 - TAIL);
        if (!IsOurTempName(entry, TempPrefix(name)))
            return;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    });
    return names;
}
} // namespace

void PlatformProfileRemoveStaleTemps(LPCSTR a_File)
{
    if (a_File == nullptr)
        return;
    const ResolvedPath path = Resolve(a_File);
    const std::string folderName = FolderOf(*path);
    const std::string_view name = NameOf(*path);
    StaleTemps& stale = Stale();
    std::unique_lock lock(stale.mutex);
    auto known = stale.byFolder.find(folderName);
    if (known != stale.byFolder.end())
    {
        // Read before: only a file that then had temporary files has any
        // left to remove, once.
        std::vector<std::string>& waiting = known->second;
        const auto found = std::find(waiting.begin(), waiting.end(), name);
        if (found == waiting.end())
            return;
        waiting.erase(found);
        lock.unlock();
        if (const int folder = OpenFolder(folderName); folder >= 0)
        {
            RemoveStaleTempsAt(folder, {TempPrefix(name)});
            ::close(folder);
        }
        return;
    }
    const int folder = OpenFolder(folderName);
    std::vector<std::string> waiting;
    if (folder >= 0)
        waiting = FilesWithTemps(folder);
    const auto found = std::find(waiting.begin(), waiting.end(), name);
    const bool own = found != waiting.end();
    if (own)
        waiting.erase(found);
    stale.byFolder.emplace(folderName, std::move(waiting));
    lock.unlock();
    // Read again from its start: the look above left the folder at its end.
    if (own && ::lseek(folder, 0, SEEK_SET) == 0)
        RemoveStaleTempsAt(folder, {TempPrefix(name)});
    if (folder >= 0)
        ::close(folder);
}

void PlatformProfileForget()
{
    ProfileState& state = State();
    bool inBurst = false;
    {
        std::lock_guard lock(state.mutex);
        inBurst = state.burstDepth > 0;
    }
    if (!inBurst)
        PlatformProfileFlush();
    {
        // A file with writes waiting (or under way) keeps them and its text,
        // which is what reads see anyway, for the burst's flush.
        std::lock_guard lock(state.mutex);
        for (auto file = state.files.begin(); file != state.files.end();)
            file = file->second.Held() ? std::next(file) : state.files.erase(file);
        Touch();
    }
    ResolvedNames& names = Names();
    std::lock_guard lock(names.mutex);
    names.names.clear();
    names.count = 0;
    names.hereEpoch = 0;
    names.hereName.clear();
    names.ForgetRecent();
}
