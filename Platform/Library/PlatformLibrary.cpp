// Library loading over dlopen/dlsym/dlclose with Windows names, the
// platform's own built-in libraries, and the performance counter.
#include "Library/PlatformLibrary.h"

#include "File/PlatformPath.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

namespace
{
struct Module
{
    void* m_Dl = nullptr;                     // dlopen handle, null for a built-in
    PlatformBuiltinLookup m_Builtin = nullptr; // lookup of a built-in library
    std::string m_Name;                        // built-in file name or host path
    int m_Uses = 0;
};

// Handles are small numbers, not host pointers, so a stale or foreign handle
// is recognised and refused instead of being passed to dlsym or dlclose.
std::map<uintptr_t, Module>& Modules()
{
    static std::map<uintptr_t, Module> s_Modules;
    return s_Modules;
}

std::map<std::string, PlatformBuiltinLookup>& Builtins()
{
    static std::map<std::string, PlatformBuiltinLookup> s_Builtins;
    return s_Builtins;
}

uintptr_t g_NextHandle = 0x10000;
thread_local std::string t_ErrorText;

// The program's own instance handle, distinct from every library handle.
const uintptr_t c_ProgramInstance = 0x400000;

std::string LowerAscii(std::string_view a_Text)
{
    std::string result(a_Text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

// The last name of a path with either separator.
std::string_view BaseName(std::string_view a_Path)
{
    const size_t slash = a_Path.find_last_of("\\/:");
    return slash == std::string_view::npos ? a_Path : a_Path.substr(slash + 1);
}

HMODULE ToHandle(uintptr_t a_Id)
{
    return reinterpret_cast<HMODULE>(a_Id);
}

Module* Find(HMODULE a_Module)
{
    auto it = Modules().find(reinterpret_cast<uintptr_t>(a_Module));
    return it == Modules().end() ? nullptr : &it->second;
}

HMODULE AddUse(const std::string& a_Name, void* a_Dl, PlatformBuiltinLookup a_Builtin)
{
    for (auto& [id, module] : Modules())
    {
        if (module.m_Name == a_Name)
        {
            ++module.m_Uses;
            if (a_Dl != nullptr)
                ::dlclose(a_Dl); // the module already holds one reference
            return ToHandle(id);
        }
    }
    const uintptr_t id = g_NextHandle;
    g_NextHandle += 0x10;
    Modules()[id] = Module{a_Dl, a_Builtin, a_Name, 1};
    return ToHandle(id);
}

// What keeps the open file a_Fd of a_Size bytes from being mapped, before
// dlopen maps it: a file cut short after its program headers is mapped past
// its end, and the loader's first write there kills the process (SIGBUS).
// Empty when the file may go to dlopen, which judges everything else (a
// header that is no ELF header, another machine's library).
std::string MappingProblem(int a_Fd, uint64_t a_Size)
{
    constexpr unsigned char c_NativeClass = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;
    constexpr uint64_t c_Beyond = UINT64_MAX; // past any file's end
    uint64_t needed = 0; // the bytes the program headers and the loaded segments reach
    ElfW(Ehdr) header;
    if (a_Size >= sizeof header && ::pread(a_Fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == c_NativeClass &&
        header.e_phentsize == sizeof(ElfW(Phdr)))
    {
        needed = header.e_phoff > a_Size ? c_Beyond : header.e_phoff + uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
        for (unsigned i = 0; i < header.e_phnum && needed <= a_Size; ++i)
        {
            ElfW(Phdr) segment;
            const off_t at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
            if (::pread(a_Fd, &segment, sizeof segment, at) != static_cast<ssize_t>(sizeof segment))
                needed = c_Beyond;
            else if (segment.p_type == PT_LOAD)
                needed = std::max<uint64_t>(needed, segment.p_offset > c_Beyond - segment.p_filesz
                                                        ? c_Beyond
                                                        : uint64_t{segment.p_offset} + segment.p_filesz);
        }
    }
    if (needed <= a_Size)
        return std::string();
    return "file too short (cut off?): " + std::to_string(a_Size) + " bytes" +
           (needed == c_Beyond ? std::string() : ", its contents need " + std::to_string(needed));
}
} // namespace

std::string PlatformLibraryHostPath(LPCSTR a_FileName)
{
    std::string name = a_FileName == nullptr ? std::string() : std::string(a_FileName);
    const std::string_view base = BaseName(name);
    const size_t dot = base.rfind('.');
    if (dot == std::string_view::npos)
        name += ".so";
    else if (LowerAscii(base.substr(dot)) == ".dll")
        name = name.substr(0, name.size() - 4) + ".so";
    std::string path = PlatformResolvePath(name);
    // dlopen searches the system folders for a bare name; the game means a file.
    if (path.find('/') == std::string::npos)
        path = "./" + path;
    return path;
}

HMODULE LoadLibraryA(LPCSTR a_FileName)
{
    t_ErrorText.clear();
    if (a_FileName == nullptr || a_FileName[0] == '\0')
    {
        t_ErrorText = "no library name";
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string builtinName = LowerAscii(BaseName(a_FileName));
    auto builtin = Builtins().find(builtinName);
    if (builtin != Builtins().end())
    {
        SetLastError(ERROR_SUCCESS);
        return AddUse("builtin:" + builtinName, nullptr, builtin->second);
    }

    // Every failure's text starts with the path it tried and gives the
    // system's reason: a folder that cannot be entered is not "no such file".
    const std::string path = PlatformLibraryHostPath(a_FileName);
    // The kind and the size come from the file opened, the one whose headers
    // are read: a path looked at apart from it may name another file by then.
    // O_NONBLOCK: opening a pipe by that name does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
    {
        t_ErrorText = path + ": " + std::strerror(errno);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        t_ErrorText = path + ": not a file";
        ::close(fd);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const std::string problem = MappingProblem(fd, static_cast<uint64_t>(st.st_size));
    ::close(fd);
    if (!problem.empty())
    {
        t_ErrorText = path + ": " + problem;
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    // The loader opens the path again. The check above guards against a
    // driver file cut short or damaged by accident (a half-copied install),
    // not against one swapped for another between the check and here: who
    // can replace the file can put any library there. It is not loaded
    // through /proc/self/fd/N either: the loader then keeps that name for
    // the library, a later driver opened under the same number would be
    // taken for it, and debuggers and the sanitizers' reports lose its name.
    void* dl = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl == nullptr)
    {
        // dlerror names the file it failed on, which may be a library the
        // driver needs: the driver's path comes first all the same.
        const char* text = ::dlerror();
        std::string reason = text != nullptr ? text : "cannot load";
        if (reason.rfind(path + ": ", 0) == 0)
            reason.erase(0, path.size() + 2);
        t_ErrorText = path + ": " + reason;
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return AddUse(path, dl, nullptr);
}

FARPROC GetProcAddress(HMODULE a_Module, LPCSTR a_ProcName)
{
    Module* module = Find(a_Module);
    if (module == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (a_ProcName == nullptr || IS_INTRESOURCE(a_ProcName))
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC proc = nullptr;
    if (module->m_Builtin != nullptr)
        proc = module->m_Builtin(a_ProcName);
    else
        proc = reinterpret_cast<FARPROC>(::dlsym(module->m_Dl, a_ProcName));
    SetLastError(proc != nullptr ? ERROR_SUCCESS : ERROR_PROC_NOT_FOUND);
    return proc;
}

BOOL FreeLibrary(HMODULE a_Module)
{
    auto it = Modules().find(reinterpret_cast<uintptr_t>(a_Module));
    if (it == Modules().end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--it->second.m_Uses > 0)
        return TRUE;
    void* dl = it->second.m_Dl;
    Modules().erase(it);
    if (dl != nullptr && ::dlclose(dl) != 0)
        return FALSE;
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR a_ModuleName)
{
    if (a_ModuleName == nullptr)
        return ToHandle(c_ProgramInstance);
    const std::string wanted = LowerAscii(BaseName(a_ModuleName));
    for (auto& [id, module] : Modules())
    {
        std::string name = LowerAscii(BaseName(module.m_Name));
        if (name == wanted || (name.size() > 3 && name.substr(name.size() - 3) == ".so" &&
                               name.substr(0, name.size() - 3) + ".dll" == wanted))
            return ToHandle(id);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

bool PlatformRegisterBuiltinLibrary(const char* a_FileName, PlatformBuiltinLookup a_Lookup)
{
    if (a_FileName == nullptr || a_Lookup == nullptr)
        return false;
    return Builtins().emplace(LowerAscii(BaseName(a_FileName)), a_Lookup).second;
}

void PlatformUnregisterBuiltinLibrary(const char* a_FileName)
{
    if (a_FileName != nullptr)
        Builtins().erase(LowerAscii(BaseName(a_FileName)));
}

std::string PlatformLibraryErrorText()
{
    return t_ErrorText;
}

std::string PlatformLibraryPath(HMODULE a_Module)
{
    const Module* module = Find(a_Module);
    return module == nullptr || module->m_Dl == nullptr ? std::string() : module->m_Name;
}

namespace
{
constexpr LONGLONG c_CounterFrequency = 10000000; // 100 ns ticks
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* a_Frequency)
{
    if (a_Frequency == nullptr)
        return FALSE;
    a_Frequency->QuadPart = c_CounterFrequency;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* a_Count)
{
    if (a_Count == nullptr)
        return FALSE;
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    a_Count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * c_CounterFrequency + now.tv_nsec / 100;
    return TRUE;
}
