// BMP reading through one bounded cursor: every field is read with a bounds
// check, offsets are computed in 64 bits.
#include "BmpImage.h"

#include <fstream>
#include <iterator>
#include <map>

namespace LevelWriter {

namespace {

// Reads little-endian integers from a fixed byte range at a moving position. m_Pos never exceeds
// m_Size: Seek refuses positions past the end, and every read checks the bytes left before it
// advances. A failed read leaves the position where it was.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool Seek(uint64_t pos)
    {
        // Seeking to exactly m_Size is allowed. From there, every later read fails cleanly.
        if (pos > m_Size)
            return false;
        m_Pos = pos;
        return true;
    }
    bool U16(uint32_t& v)
    {
        // Because m_Pos <= m_Size always holds, this subtraction cannot wrap around.
        if (m_Size - m_Pos < 2)
            return false;
        // The low byte comes first, so the bytes 0x34 0x12 give 0x1234.
        v = m_Data[m_Pos] | (m_Data[m_Pos + 1] << 8);
        m_Pos += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (m_Size - m_Pos < 4)
            return false;
        v = static_cast<uint32_t>(m_Data[m_Pos]) | (static_cast<uint32_t>(m_Data[m_Pos + 1]) << 8) |
            (static_cast<uint32_t>(m_Data[m_Pos + 2]) << 16) |
            (static_cast<uint32_t>(m_Data[m_Pos + 3]) << 24);
        m_Pos += 4;
        return true;
    }
    // Reinterprets the unsigned bits as signed, so FF FF FF FF gives -1. This is how a negative
    // (top-down) BMP height arrives.
    bool I32(int32_t& v)
    {
        uint32_t u;
        if (!U32(u))
            return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    // Points at n bytes from pos, when they are all inside the data.
    const uint8_t* At(uint64_t pos, uint64_t n) const
    {
        // Written as n > m_Size - pos rather than pos + n > m_Size, so a huge n cannot overflow
        // the sum and slip past the check.
        if (pos > m_Size || n > m_Size - pos)
            return nullptr;
        return m_Data + pos;
    }

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Pos = 0;
};

} // namespace

// Works in two passes. It first collects distinct colours in order of first appearance, each
// getting the next palette index. If a 257th distinct colour shows up, the palette is replaced by
// a fixed 3-3-2 cube and every pixel is rounded into it. rgb must hold at least 3 * width * height
// bytes.
void QuantizeRgb(const std::vector<uint8_t>& rgb, int width, int height, PalettedImage& out)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    out.width = width;
    out.height = height;
    out.pixels.assign(count, 0);
    out.palette.fill(0);
    // Keys are colours packed as 0xRRGGBB, mapped to their palette index.
    std::map<uint32_t, uint8_t> colours;
    bool exact = true;
    for (size_t i = 0; i < count && exact; ++i) {
        uint32_t key = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
        if (colours.count(key))
            continue;
        // Checked before insertion. A size of 256 means indices 0 to 255 are all taken, so a new
        // colour cannot fit.
        if (colours.size() == 256) {
            exact = false;
            break;
        }
        // The index is the map size before insertion, so the first colour gets 0 and the second
        // gets 1.
        uint8_t index = static_cast<uint8_t>(colours.size());
        colours[key] = index;
        out.palette[3 * index] = rgb[3 * i];
        out.palette[3 * index + 1] = rgb[3 * i + 1];
        out.palette[3 * index + 2] = rgb[3 * i + 2];
    }
    if (exact) {
        // Every key was inserted in the first pass, so operator[] here only finds existing
        // entries.
        for (size_t i = 0; i < count; ++i)
            out.pixels[i] = colours[(rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2]];
        return;
    }
    // Index bits are rrrgggbb. Red and green levels 0 to 7 and blue levels 0 to 3 are spread over
    // 0 to 255. For example, red level 3 gives 3*255/7 = 109, and index 0xFF is white. This
    // overwrites every palette entry from the first pass.
    for (int i = 0; i < 256; ++i) {
        out.palette[3 * i] = static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7);
        out.palette[3 * i + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
        out.palette[3 * i + 2] = static_cast<uint8_t>((i & 3) * 255 / 3);
    }
    for (size_t i = 0; i < count; ++i) {
        // Rounds to the nearest level. Red 128 gives (896+127)/255 = 4, and blue 200 gives
        // (600+127)/255 = 2.
        int r = (rgb[3 * i] * 7 + 127) / 255;
        int g = (rgb[3 * i + 1] * 7 + 127) / 255;
        int b = (rgb[3 * i + 2] * 3 + 127) / 255;
        out.pixels[i] = static_cast<uint8_t>((r << 5) | (g << 2) | b);
    }
}

bool ReadBmp(const uint8_t* data, size_t size, PalettedImage& out, std::string& error)
{
    Cursor c(data, size);
    const uint8_t* magic = c.At(0, 2);
    if (!magic || magic[0] != 'B' || magic[1] != 'M') {
        error = "not a BMP file";
        return false;
    }
    uint32_t fileSize, reserved, pixelOffset, headerSize, planes, bits, compression, clrUsed;
    int32_t width, height;
    // Reads in file order: the 14-byte file header (magic, size, two 16-bit reserved words read as
    // one U32, pixel offset), then the info header from offset 14 (size, width, height, planes,
    // bit count, compression).
    if (!c.Seek(2) || !c.U32(fileSize) || !c.U32(reserved) || !c.U32(pixelOffset) ||
        !c.U32(headerSize) || !c.I32(width) || !c.I32(height) || !c.U16(planes) || !c.U16(bits) ||
        !c.U32(compression)) {
        error = "BMP header is truncated";
        return false;
    }
    // At least 40 bytes are needed so that the palette-size field at offset 46 lies inside the
    // info header (14 + 40 = 54).
    if (headerSize < 40) {
        error = "BMP header older than the 40-byte form is not supported";
        return false;
    }
    // Skips the image size and resolution fields at offsets 34 to 45.
    if (!c.Seek(46) || !c.U32(clrUsed)) {
        error = "BMP header is truncated";
        return false;
    }
    if (planes != 1 || compression != 0 || (bits != 8 && bits != 24)) {
        error = "only uncompressed 8- and 24-bit BMP files are supported";
        return false;
    }
    const bool topDown = height < 0;
    // Negated in 64 bits, so a height of INT32_MIN does not overflow before the range check.
    const int64_t h = topDown ? -static_cast<int64_t>(height) : height;
    if (width <= 0 || h <= 0 || width > MAX_BMP_SIDE || h > MAX_BMP_SIDE) {
        error = "BMP size out of range";
        return false;
    }
    // Rows are padded to a multiple of 4 bytes. Width 3 at 24 bits is 72 bits, giving (72+31)/32 =
    // 3 words, so 12 bytes per row, 3 of them padding.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    // The whole pixel block is bounds-checked once, so the row pointers below need no further
    // checks. Both sides are at most 4096, so the product cannot overflow 64 bits.
    const uint8_t* pixels = c.At(pixelOffset, stride * static_cast<uint64_t>(h));
    if (!pixels) {
        error = "BMP pixel data is truncated";
        return false;
    }
    const int w = width;
    const int hh = static_cast<int>(h);
    if (bits == 8) {
        // A colour count of zero means a full 256-entry palette.
        uint64_t entries = clrUsed == 0 ? 256 : clrUsed;
        if (entries > 256) {
            error = "BMP palette has more than 256 entries";
            return false;
        }
        // The palette follows the info header at 14 + headerSize. Each entry is 4 bytes: blue,
        // green, red, unused.
        const uint8_t* pal = c.At(14 + static_cast<uint64_t>(headerSize), entries * 4);
        if (!pal) {
            error = "BMP palette is truncated";
            return false;
        }
        out.width = w;
        out.height = hh;
        // Entries past `entries` stay black.
        out.palette.fill(0);
        for (uint64_t i = 0; i < entries; ++i) {
            // Swaps the stored blue-green-red order to red-green-blue.
            out.palette[3 * i] = pal[4 * i + 2];
            out.palette[3 * i + 1] = pal[4 * i + 1];
            out.palette[3 * i + 2] = pal[4 * i];
        }
        out.pixels.resize(static_cast<size_t>(w) * hh);
        for (int y = 0; y < hh; ++y) {
            // Bottom-up files store the last image row first, so output row y comes from stored
            // row hh-1-y.
            const uint8_t* row = pixels + stride * static_cast<uint64_t>(topDown ? y : hh - 1 - y);
            for (int x = 0; x < w; ++x) {
                // Indices past the declared palette are rejected. On this failure, out is already
                // partly filled.
                if (row[x] >= entries) {
                    error = "BMP pixel refers past the palette";
                    return false;
                }
                out.pixels[static_cast<size_t>(y) * w + x] = row[x];
            }
        }
        return true;
    }
    // 24-bit pixels are stored blue, green, red. They are turned into top-first red-green-blue
    // triples and then quantised.
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * hh * 3);
    for (int y = 0; y < hh; ++y) {
        const uint8_t* row = pixels + stride * static_cast<uint64_t>(topDown ? y : hh - 1 - y);
        for (int x = 0; x < w; ++x) {
            size_t o = (static_cast<size_t>(y) * w + x) * 3;
            rgb[o] = row[3 * x + 2];
            rgb[o + 1] = row[3 * x + 1];
            rgb[o + 2] = row[3 * x];
        }
    }
    QuantizeRgb(rgb, w, hh, out);
    return true;
}

bool ReadBmpFile(const std::string& path, PalettedImage& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open '" + path + "'";
        return false;
    }
    // The file size is measured by seeking to the end. tellg gives -1 on failure, which the len <
    // 0 test catches before anything is allocated.
    in.seekg(0, std::ios::end);
    std::streamoff len = in.tellg();
    if (len < 0 || len > 64 * 1024 * 1024) {
        error = "'" + path + "' is not a readable BMP of at most 64 MB";
        return false;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(len));
    // An empty file skips the read. ReadBmp then fails with "not a BMP file", because the two-byte
    // magic cannot be read.
    if (len > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), len)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    if (!ReadBmp(bytes.data(), bytes.size(), out, error)) {
        // Prefixes the path so the message says which file failed.
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace LevelWriter
