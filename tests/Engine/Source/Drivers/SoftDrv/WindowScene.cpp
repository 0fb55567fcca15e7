// Draws the known scene through the engine into a real main window (run under
// a virtual X display), captures the whole screen with xwd and checks the
// scene's colours where the window's client area lies on the screen.
// Usage: softdrv_window_scene <xwd program> <driver folder>
//        softdrv_window_scene --skip <reason>   (exit 77: skipped)
#include "SoftDrvScene.h"

#include "Window/PlatformWindow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int WINDOW_X = 40, WINDOW_Y = 30;

// An xwd screen dump: big-endian header words, then colour entries, then rows.
struct Capture
{
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels; // 0x00RRGGBB
};

class Reader
{
public:
    explicit Reader(const std::vector<uint8_t>& a_Bytes) : m_Bytes(a_Bytes) {}
    bool Word(uint32_t* a_V) // big-endian
    {
        if (m_Bytes.size() - m_At < 4)
            return false;
        *a_V = (uint32_t{m_Bytes[m_At]} << 24) | (uint32_t{m_Bytes[m_At + 1]} << 16) |
               (uint32_t{m_Bytes[m_At + 2]} << 8) | m_Bytes[m_At + 3];
        m_At += 4;
        return true;
    }
    bool Skip(uint64_t a_Count)
    {
        if (a_Count > m_Bytes.size() - m_At)
            return false;
        m_At += static_cast<size_t>(a_Count);
        return true;
    }
    size_t At() const { return m_At; }
    size_t Left() const { return m_Bytes.size() - m_At; }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_At = 0;
};

// Channel value 0..255 from a pixel and its mask.
uint32_t Channel(uint32_t a_Pixel, uint32_t a_Mask)
{
    if (!a_Mask)
        return 0;
    int shift = 0;
    while (!((a_Mask >> shift) & 1))
        ++shift;
    const uint32_t max = a_Mask >> shift;
    return static_cast<uint32_t>((static_cast<uint64_t>((a_Pixel & a_Mask) >> shift) * 255 + max / 2) / max);
}

bool ReadXwd(const std::string& a_Path, Capture* a_Out, std::string* a_Error)
{
    std::ifstream in(a_Path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Reader r(bytes);
    uint32_t h[25];
    for (uint32_t& w : h)
        if (!r.Word(&w))
            return *a_Error = "short xwd header", false;
    const uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5], byteOrder = h[7],
                   bitsPerPixel = h[11], bytesPerLine = h[12], redMask = h[14], greenMask = h[15],
                   blueMask = h[16], colours = h[19];
    if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 ||
        width > 16384 || height > 16384 || headerSize < 100)
        return *a_Error = "unsupported xwd dump (needs a 24 or 32 bit ZPixmap)", false;
    if (static_cast<uint64_t>(bytesPerLine) < static_cast<uint64_t>(width) * (bitsPerPixel / 8))
        return *a_Error = "xwd row too short", false;
    if (!r.Skip(headerSize - 100) || !r.Skip(static_cast<uint64_t>(colours) * 12))
        return *a_Error = "truncated xwd header", false;
    if (static_cast<uint64_t>(bytesPerLine) * height > r.Left())
        return *a_Error = "truncated xwd pixels", false;
    a_Out->Width = static_cast<int>(width);
    a_Out->Height = static_cast<int>(height);
    a_Out->Pixels.resize(static_cast<size_t>(width) * height);
    const size_t base = r.At();
    const uint32_t bpp = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = bytes.data() + base + static_cast<size_t>(y) * bytesPerLine + x * bpp;
            uint32_t v = 0;
            for (uint32_t i = 0; i < bpp; ++i)
                v |= static_cast<uint32_t>(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (bpp - 1 - i));
            a_Out->Pixels[static_cast<size_t>(y) * width + x] =
                (Channel(v, redMask) << 16) | (Channel(v, greenMask) << 8) | Channel(v, blueMask);
        }
    return true;
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
} // namespace

int main(int a_Argc, char** a_Argv)
{
    if (a_Argc == 3 && std::string(a_Argv[1]) == "--skip")
    {
        std::printf("SKIPPED: %s\n", a_Argv[2]);
        return 77;
    }
    if (a_Argc != 3)
    {
        std::fprintf(stderr, "usage: %s <xwd program> <driver folder>\n", a_Argv[0]);
        return 2;
    }
    const std::string xwd = a_Argv[1], folder = a_Argv[2];
    if (PlatformIsHeadless())
    {
        std::fprintf(stderr, "no display: this test needs a real (virtual) X display\n");
        return 1;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "SoftDrvWindowScene";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "SoftDrvWindowScene", "SoftDrv scene", WS_POPUP | WS_VISIBLE, WINDOW_X,
                                  WINDOW_Y, SOFTDRV_SCENE_WIDTH, SOFTDRV_SCENE_HEIGHT, nullptr, nullptr, nullptr,
                                  nullptr);
    if (!window)
    {
        std::fprintf(stderr, "CreateWindowExA failed\n");
        return 1;
    }
    int result = 1;
    {
        SoftDrvScene scene;
        std::string error;
        if (!scene.Start(window, folder, &error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            PlatformWindowShutdown();
            return 1;
        }
        const std::string dump = "softdrv_window_scene.xwd";
        std::string last = "no capture";
        // The display maps the window in its own time: draw and look again
        // until the scene shows (a few seconds at most).
        for (int attempt = 0; attempt < 20 && result != 0; ++attempt)
        {
            Pump();
            if (!scene.RenderFrame(&error))
            {
                std::fprintf(stderr, "%s\n", error.c_str());
                break;
            }
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const std::string command = "\"" + xwd + "\" -root -silent -out " + dump;
            if (std::system(command.c_str()) != 0)
            {
                last = "xwd failed";
                continue;
            }
            Capture capture;
            if (!ReadXwd(dump, &capture, &last))
                continue;
            POINT origin{0, 0};
            ClientToScreen(window, &origin);
            last = SoftDrvScene::Check(capture.Pixels.data(), capture.Width, capture.Height, origin.x, origin.y);
            if (last.empty())
            {
                std::printf("scene found on the screen at %d,%d (attempt %d)\n", static_cast<int>(origin.x),
                            static_cast<int>(origin.y), attempt + 1);
                result = 0;
            }
        }
        std::remove(dump.c_str());
        if (result != 0)
            std::fprintf(stderr, "the screen does not show the scene:\n%s", last.c_str());
    }
    PlatformWindowShutdown();
    return result;
}
