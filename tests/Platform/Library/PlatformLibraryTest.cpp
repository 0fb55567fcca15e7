// Library loading by Windows names, failures, built-in libraries and the counter.
#include "Library/PlatformLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Record
{
    int32_t m_Version;
    int32_t m_SubVersion;
    int32_t m_Calls;
};
using DriverHookFunction = int (*)(void**);

// Where a library's program headers end and where its last loaded segment
// lies in the file, read from its headers; zeros when they cannot be read.
struct LoadLayout
{
    size_t m_HeadersEnd = 0;
    size_t m_LastLoadStart = 0;
    size_t m_LastLoadEnd = 0;
};

LoadLayout ReadLoadLayout(const std::string& a_Library)
{
    LoadLayout layout;
    ElfW(Ehdr) header;
    if (a_Library.size() < sizeof header)
        return layout;
    std::memcpy(&header, a_Library.data(), sizeof header);
    const size_t headersEnd = header.e_phoff + size_t{header.e_phnum} * sizeof(ElfW(Phdr));
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || headersEnd > a_Library.size())
        return layout;
    layout.m_HeadersEnd = headersEnd;
    for (size_t i = 0; i < header.e_phnum; ++i)
    {
        ElfW(Phdr) segment;
        std::memcpy(&segment, a_Library.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        const size_t end = segment.p_offset + segment.p_filesz;
        if (segment.p_type == PT_LOAD && segment.p_filesz > 0 && end > layout.m_LastLoadEnd)
        {
            layout.m_LastLoadStart = segment.p_offset;
            layout.m_LastLoadEnd = end;
        }
    }
    return layout;
}

TEST(PlatformLibrary, LoadsTheSharedLibraryOfADllNameWithoutRegardToCase)
{
    HMODULE module = LoadLibraryA(".\\Drivers\\TestDrv.dll");
    ASSERT_NE(module, nullptr) << PlatformLibraryErrorText();
    // Another spelling of the same file is the same library with one more use.
    HMODULE again = LoadLibraryA("DRIVERS/testdrv.DLL");
    EXPECT_EQ(again, module);

    auto hook = reinterpret_cast<DriverHookFunction>(GetProcAddress(module, "DriverHook"));
    ASSERT_NE(hook, nullptr);
    void* record = nullptr;
    EXPECT_EQ(hook(&record), 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(static_cast<Record*>(record)->m_Version, 100);
    EXPECT_EQ(static_cast<Record*>(record)->m_SubVersion, 3);

    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr);

    EXPECT_EQ(PlatformLibraryPath(module), "Drivers/TestDrv.so");
    EXPECT_EQ(PlatformLibraryErrorText(), "");

    EXPECT_EQ(FreeLibrary(again), TRUE);
    EXPECT_NE(GetProcAddress(module, "DriverHook"), nullptr); // still loaded once
    EXPECT_EQ(FreeLibrary(module), TRUE);
    EXPECT_EQ(FreeLibrary(module), FALSE);
    EXPECT_EQ(GetProcAddress(module, "DriverHook"), nullptr);
    EXPECT_EQ(PlatformLibraryPath(module), "");
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(PlatformLibrary, MissingAndBrokenLibrariesFailCleanly)
{
    // Each failure names the host path it tried and the system's reason.
    EXPECT_EQ(LoadLibraryA(".\\Drivers\\GlideDrv.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(PlatformLibraryErrorText(), "Drivers/GlideDrv.so: No such file or directory");
    EXPECT_EQ(LoadLibraryA("NoFolder\\D3DDrv.dll"), nullptr);
    EXPECT_EQ(PlatformLibraryErrorText(), "NoFolder/D3DDrv.so: No such file or directory");
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    // A folder of that name is no library either.
    std::filesystem::create_directories("Folder.so");
    EXPECT_EQ(LoadLibraryA("Folder.dll"), nullptr);
    EXPECT_EQ(PlatformLibraryErrorText(), "./Folder.so: not a file");
    // Nor a named pipe, which is refused without waiting for a writer.
    std::filesystem::remove("Pipe.so");
    ASSERT_EQ(::mkfifo("Pipe.so", 0600), 0);
    EXPECT_EQ(LoadLibraryA("Pipe.dll"), nullptr);
    EXPECT_EQ(PlatformLibraryErrorText(), "./Pipe.so: not a file");
    std::filesystem::remove("Pipe.so");
    // A file in place of a folder on the way.
    std::ofstream("Plain") << "x";
    EXPECT_EQ(LoadLibraryA("Plain\\SoftDrv.dll"), nullptr);
    EXPECT_EQ(PlatformLibraryErrorText(), "Plain/SoftDrv.so: Not a directory");

    std::filesystem::create_directories("Broken");
    std::ofstream("Broken/D3DDrvRGB.so") << "not a shared library";
    EXPECT_EQ(LoadLibraryA("Broken\\D3DDrvRGB.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    // The loader's reason after the path, which is said once.
    const std::string text = PlatformLibraryErrorText();
    EXPECT_EQ(text.rfind("Broken/D3DDrvRGB.so: ", 0), 0u) << text;
    EXPECT_EQ(text.find("D3DDrvRGB", 10), std::string::npos) << text;
    EXPECT_GT(text.size(), std::string("Broken/D3DDrvRGB.so: ").size()) << text;

    // A library cut short is refused before the loader maps it past its end
    // (the loader's write there would kill the process); one that keeps all
    // its program headers say is loaded (the section table after them is
    // not loaded). The cuts are placed by the headers: how much a library
    // keeps after its loaded contents depends on the compiler and linker.
    std::ifstream whole("Drivers/TestDrv.so", std::ios::binary);
    const std::string library((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    const LoadLayout layout = ReadLoadLayout(library);
    ASSERT_GT(layout.m_LastLoadEnd, layout.m_LastLoadStart) << "no loaded contents in Drivers/TestDrv.so";
    ASSERT_GT(layout.m_HeadersEnd, 100u);
    ASSERT_GT(layout.m_LastLoadStart + (layout.m_LastLoadEnd - layout.m_LastLoadStart) / 2, layout.m_HeadersEnd);
    ASSERT_GE(library.size(), layout.m_LastLoadEnd);
    const struct
    {
        const char* m_Where;
        size_t m_Keep;
        size_t m_Needed; // 0: the cut loads
    } cuts[] = {
        {"inside the program headers", 100, layout.m_HeadersEnd},
        {"in the middle of the last loaded segment",
         layout.m_LastLoadStart + (layout.m_LastLoadEnd - layout.m_LastLoadStart) / 2, layout.m_LastLoadEnd},
        {"one byte short of the loaded contents", layout.m_LastLoadEnd - 1, layout.m_LastLoadEnd},
        {"right after the loaded contents", layout.m_LastLoadEnd, 0},
    };
    std::filesystem::create_directories("Short");
    for (const auto& cut : cuts)
    {
        SCOPED_TRACE(std::string(cut.m_Where) + ": " + std::to_string(cut.m_Keep) + " bytes kept");
        std::ofstream("Short/TestDrv.so", std::ios::binary | std::ios::trunc) << library.substr(0, cut.m_Keep);
        HMODULE module = LoadLibraryA("Short\\TestDrv.dll");
        if (cut.m_Needed == 0)
        {
            ASSERT_NE(module, nullptr) << PlatformLibraryErrorText();
            EXPECT_NE(GetProcAddress(module, "DriverHook"), nullptr);
            EXPECT_EQ(FreeLibrary(module), TRUE);
            continue;
        }
        EXPECT_EQ(module, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
        EXPECT_EQ(PlatformLibraryErrorText(), "Short/TestDrv.so: file too short (cut off?): " +
                                                  std::to_string(cut.m_Keep) + " bytes, its contents need " +
                                                  std::to_string(cut.m_Needed));
    }

    // A folder that cannot be entered is named as such, not as a missing
    // file (root enters any folder).
    if (::geteuid() != 0)
    {
        std::filesystem::create_directories("Closed");
        std::filesystem::permissions("Closed", std::filesystem::perms::none);
        EXPECT_EQ(LoadLibraryA("Closed\\SoftDrv.dll"), nullptr);
        EXPECT_EQ(PlatformLibraryErrorText(), "Closed/SoftDrv.so: Permission denied");
        std::filesystem::permissions("Closed", std::filesystem::perms::owner_all);
    }

    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
    EXPECT_EQ(FreeLibrary(reinterpret_cast<HMODULE>(0x1234)), FALSE);
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x1234), "DriverHook"), nullptr);
}

TEST(PlatformLibrary, HostPathReplacesTheDllExtension)
{
    EXPECT_EQ(PlatformLibraryHostPath("X.dll"), "./X.so");
    EXPECT_EQ(PlatformLibraryHostPath("X"), "./X.so");
    EXPECT_EQ(PlatformLibraryHostPath("Lib\\Y.DLL"), "Lib/Y.so");
}

FARPROC BuiltinLookup(const char* a_Name)
{
    static intptr_t (*create)() = [] { return intptr_t{42}; };
    return std::string(a_Name) == "DirectSoundCreate" ? reinterpret_cast<FARPROC>(create) : nullptr;
}

TEST(PlatformLibrary, BuiltinLibrariesAreFoundByNameInAnyFolder)
{
    ASSERT_TRUE(PlatformRegisterBuiltinLibrary("DSOUND.DLL", BuiltinLookup));
    EXPECT_FALSE(PlatformRegisterBuiltinLibrary("dsound.dll", BuiltinLookup));
    HMODULE module = LoadLibraryA("C:\\Windows\\System\\dsound.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleA("DSOUND.DLL"), module);
    FARPROC create = GetProcAddress(module, "DirectSoundCreate");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t (*)()>(create)(), 42);
    EXPECT_EQ(GetProcAddress(module, "DirectSoundEnumerateA"), nullptr);
    EXPECT_EQ(FreeLibrary(module), TRUE);
    PlatformUnregisterBuiltinLibrary("DSOUND.DLL");
    EXPECT_EQ(LoadLibraryA("DSOUND.DLL"), nullptr);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

TEST(PlatformLibrary, PerformanceCounterRunsAtItsFrequency)
{
    LARGE_INTEGER frequency;
    ASSERT_EQ(QueryPerformanceFrequency(&frequency), TRUE);
    EXPECT_EQ(frequency.QuadPart, 10000000);
    LARGE_INTEGER before;
    LARGE_INTEGER after;
    ASSERT_EQ(QueryPerformanceCounter(&before), TRUE);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(QueryPerformanceCounter(&after), TRUE);
    const LONGLONG elapsed = after.QuadPart - before.QuadPart;
    EXPECT_GE(elapsed, frequency.QuadPart / 50);     // at least 20 ms
    EXPECT_LT(elapsed, frequency.QuadPart * 10);     // and not absurd
    EXPECT_EQ(QueryPerformanceFrequency(nullptr), FALSE);
}
} // namespace
