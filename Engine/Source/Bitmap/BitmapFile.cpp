// Reading and writing GeBm files, and reading uncompressed Windows BMP.
// Every field is read through one bounded reader; sizes from the file are
// checked against the bytes left before anything is allocated.
#include "BitmapFile.h"

#include "BitmapInternal.h"

#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// An alpha bitmap may itself carry one; deeper nesting is refused.
constexpr int MAX_ALPHA_DEPTH = 4;
// Cap on the pixel memory a level marked as carrying no pixels may allocate, since such a level
// reads nothing from the file to bound it: 16 << 20 is 16777216 bytes.
constexpr uint64_t MAX_EMPTY_LEVEL_BYTES = 16ull << 20;

// Header flag bits. Size exponents take priority over size bytes; if neither is set, the width and
// height are two 16-bit values.
constexpr uint8_t GEBM_SIZE_EXPONENTS = 1;
constexpr uint8_t GEBM_COLORKEY = 2;
constexpr uint8_t GEBM_ALPHA = 4;
constexpr uint8_t GEBM_PALETTE = 8;
constexpr uint8_t GEBM_SIZE_BYTES = 32;
// Per-level byte: the low four bits give the mip index, and these higher bits mark the level.
constexpr uint8_t LEVEL_NO_PIXELS = 16;
constexpr uint8_t LEVEL_REFUSED = 32;
constexpr uint8_t LEVEL_END = 15;
// Palette flag byte: the low five bits hold the entry format. Bit 32 means 256 entries; otherwise
// a count byte follows.
constexpr uint8_t PALETTE_256 = 32;
constexpr uint8_t PALETTE_REFUSED = 64;

// Every read of a file goes through this wrapper. Each request is checked against the source's
// remaining bytes before anything is read. Offset counts only the bytes taken through this reader.
class Reader
{
public:
    explicit Reader(geBitmap_Source* a_Source) : m_Source(a_Source) {}

    // Fails without reading when the count exceeds what is left or does not fit the source's
    // 32-bit Read. A zero count succeeds and consumes nothing.
    bool Bytes(void* a_Buffer, uint64_t a_Count)
    {
        if (a_Count > m_Source->Remaining() || a_Count > 0xFFFFFFFFu)
            return false;
        if (a_Count && !m_Source->Read(a_Buffer, static_cast<uint32_t>(a_Count)))
            return false;
        m_Offset += a_Count;
        return true;
    }
    bool U8(uint8_t* a_Value) { return Bytes(a_Value, 1); }
    // Little-endian: bytes 0x34 0x12 give 0x1234.
    bool U16(uint16_t* a_Value)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        *a_Value = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t* a_Value)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        *a_Value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                   (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    bool I32(int32_t* a_Value)
    {
        uint32_t v;
        if (!U32(&v))
            return false;
        *a_Value = static_cast<int32_t>(v);
        return true;
    }
    // The whole skip is checked up front, so an oversized gap fails before any bytes are consumed.
    // It then reads in 256-byte chunks, so Offset stays in step.
    bool Skip(uint64_t a_Count)
    {
        if (a_Count > m_Source->Remaining())
            return false;
        uint8_t buffer[256];
        while (a_Count)
        {
            const uint64_t n = a_Count < sizeof(buffer) ? a_Count : sizeof(buffer);
            if (!Bytes(buffer, n))
                return false;
            a_Count -= n;
        }
        return true;
    }
    uint64_t Remaining() const { return m_Source->Remaining(); }
    uint64_t Offset() const { return m_Offset; }

private:
    geBitmap_Source* m_Source;
    uint64_t m_Offset = 0;
};

// Writes nothing and succeeds for zero bytes. Counts above 32 bits fail, matching the Sink's
// uint32_t Write.
bool PutBytes(geBitmap_Sink* a_Sink, const void* a_Data, uint64_t a_Count)
{
    return a_Count <= 0xFFFFFFFFu && (a_Count == 0 || a_Sink->Write(a_Data, static_cast<uint32_t>(a_Count)));
}

bool PutU8(geBitmap_Sink* a_Sink, uint8_t a_Value)
{
    return PutBytes(a_Sink, &a_Value, 1);
}

bool PutU16(geBitmap_Sink* a_Sink, uint16_t a_Value)
{
    const uint8_t b[2] = {static_cast<uint8_t>(a_Value), static_cast<uint8_t>(a_Value >> 8)};
    return PutBytes(a_Sink, b, 2);
}

// Reads one pixel value of the format, stored as the format stores pixels.
bool ReadPixelValue(Reader& a_R, gePixelFormat a_Format, uint32_t* a_Value)
{
    uint8_t bytes[4] = {0, 0, 0, 0};
    // The key is stored in the file with the format's own byte count and layout. The caller only
    // asks for it when that count is nonzero.
    const uint32_t bpp = PixelFormat_BytesPerPixel(a_Format);
    if (!a_R.Bytes(bytes, bpp))
        return false;
    uint8_t* cursor = bytes;
    *a_Value = PixelFormat_GetPixel(a_Format, &cursor);
    return true;
}

// Zero and negative values give false.
bool IsPowerOfTwo(int a_V)
{
    return a_V > 0 && (a_V & (a_V - 1)) == 0;
}

// Gives the smallest n with 2^n >= the value; for the powers of two the writer passes this is
// exact, e.g. 64 gives 6.
int Log2(int a_V)
{
    int n = 0;
    while ((1 << n) < a_V)
        ++n;
    return n;
}

Palette* ReadPalette(Reader& a_R)
{
    uint8_t flags;
    if (!a_R.U8(&flags))
        return nullptr;
    if (flags & PALETTE_REFUSED)
    {
        ERRORLOG_ADD(100);
        return nullptr;
    }
    // Example: a count byte of 16 with a 3-byte format means 48 entry bytes, checked against what
    // is left before the palette is created.
    const auto format = static_cast<gePixelFormat>(flags & 31);
    int count = 256;
    if (!(flags & PALETTE_256))
    {
        uint8_t n;
        if (!a_R.U8(&n))
            return nullptr;
        count = n;
    }
    // A zero count is refused; with bit 32 clear, a count byte of 0 does not mean 256.
    if (!PixelFormat_IsRaw(format) || count == 0)
    {
        ERRORLOG_ADD(100);
        return nullptr;
    }
    const uint64_t bytes = static_cast<uint64_t>(count) * PixelFormat_BytesPerPixel(format);
    if (bytes > a_R.Remaining())
        return nullptr;
    Palette* pal = Palette_Create(format, count);
    if (!pal)
        return nullptr;
    if (!a_R.Bytes(pal->Data, bytes))
    {
        Palette_Destroy(&pal);
        return nullptr;
    }
    return pal;
}

geBitmap* ReadGeBm(Reader& a_R, int a_Depth);

// The GeBm body after the tag.
geBitmap* ReadGeBmBody(Reader& a_R, int a_Depth)
{
    uint8_t version, flags, formatByte, mips;
    if (!a_R.U8(&version))
        return nullptr;
    // Only the high nibble is checked; the writer always emits 0x40.
    if ((version >> 4) != 4)
    {
        ERRORLOG_ADD(101);
        return nullptr;
    }
    if (!a_R.U8(&flags) || !a_R.U8(&formatByte) || !a_R.U8(&mips))
        return nullptr;
    const auto format = static_cast<gePixelFormat>(formatByte);
    // The mips byte packs the highest level in the file (high nibble) and the mip count passed to
    // creation (low nibble); 0x34 gives highest 3 and count 4.
    const int highest = mips >> 4;
    const int wanted = mips & 15;
    if (!PixelFormat_IsValid(format) || format == GE_PIXELFORMAT_NO_DATA || highest >= GEBITMAP_MAX_MIPS ||
        wanted > GEBITMAP_MAX_MIPS)
    {
        ERRORLOG_ADD(102);
        return nullptr;
    }
    int width, height;
    // Exponent form: one byte, high nibble for width and low for height, so 0x75 gives 128 by 32.
    if (flags & GEBM_SIZE_EXPONENTS)
    {
        uint8_t size;
        if (!a_R.U8(&size))
            return nullptr;
        width = 1 << (size >> 4);
        height = 1 << (size & 15);
    }
    else if (flags & GEBM_SIZE_BYTES)
    {
        uint8_t w, h;
        if (!a_R.U8(&w) || !a_R.U8(&h))
            return nullptr;
        width = w, height = h;
    }
    else
    {
        uint16_t w, h;
        if (!a_R.U16(&w) || !a_R.U16(&h))
            return nullptr;
        width = w, height = h;
    }
    uint32_t key = 0;
    // A colour key is only read when the format has bytes per pixel. Otherwise the flag is ignored
    // and the bitmap gets no key.
    const bool keyed = (flags & GEBM_COLORKEY) && PixelFormat_BytesPerPixel(format);
    if (keyed && !ReadPixelValue(a_R, format, &key))
        return nullptr;
    Palette* pal = nullptr;
    if ((flags & GEBM_PALETTE) && !(pal = ReadPalette(a_R)))
        return nullptr;
    geBitmap* bitmap = BitmapInt_Create(width, height, wanted, format);
    if (!bitmap)
    {
        Palette_Destroy(&pal);
        return nullptr;
    }
    bitmap->Info.Palette = pal;
    bitmap->Info.HasColorKey = keyed ? 1 : 0;
    bitmap->Info.ColorKey = key;

    bool ok = true;
    // A wavelet bitmap is returned with its info set but no levels allocated and no level records
    // consumed.
    if (format == GE_PIXELFORMAT_WAVELET)
        ERRORLOG_ADD(103); // not read: the bitmap stays without pixels
    else
    {
        for (;;)
        {
            uint8_t level;
            if (!a_R.U8(&level))
            {
                ok = false;
                break;
            }
            // Levels may come in any order. A record whose index exceeds the header's highest
            // level, such as the writer's terminator 15, ends the list.
            const int m = level & 15;
            if (m > highest)
                break;
            if (level & LEVEL_REFUSED)
            {
                ERRORLOG_ADD(104);
                ok = false;
                break;
            }
            // The byte count is computed in 64 bits from the level's dimensions, so it can be
            // compared with the bytes left before the level is allocated.
            const uint64_t bytes = static_cast<uint64_t>(PixelFormat_BytesPerPixel(format)) *
                                   BitmapInt_LevelSize(width, m) * BitmapInt_LevelSize(height, m);
            // Pixels must be in the file; an empty level may not ask for more
            // than a sane amount of memory either.
            if ((!(level & LEVEL_NO_PIXELS) && bytes > a_R.Remaining()) ||
                ((level & LEVEL_NO_PIXELS) && bytes > MAX_EMPTY_LEVEL_BYTES))
            {
                ERRORLOG_ADD(107);
                ok = false;
                break;
            }
            // A level marked with no pixels is allocated but left unread, so no pixel bytes follow
            // its record.
            if (!BitmapInt_MakeLevels(bitmap, m, m) ||
                (!(level & LEVEL_NO_PIXELS) && !a_R.Bytes(bitmap->Data[m], bytes)))
            {
                ok = false;
                break;
            }
            // Marking the level as modified makes the writer emit it again if the bitmap is saved.
            bitmap->Modified[m] = 1;
        }
    }
    if (ok && (flags & GEBM_ALPHA))
    {
        // The alpha bitmap follows the levels with its own GeBm tag. Past MAX_ALPHA_DEPTH it is
        // not read at all, which fails the whole bitmap.
        geBitmap* alpha = a_Depth < MAX_ALPHA_DEPTH ? ReadGeBm(a_R, a_Depth + 1) : nullptr;
        if (!alpha)
        {
            if (a_Depth >= MAX_ALPHA_DEPTH)
                ERRORLOG_ADD(105);
            ok = false;
        }
        else
        {
            // The Destroy that follows drops the one reference ReadGeBm returned, whether or not
            // SetAlpha succeeded.
            ok = geBitmap_SetAlpha(bitmap, alpha) != 0;
            geBitmap_Destroy(&alpha);
        }
    }
    if (!ok)
    {
        geBitmap_Destroy(&bitmap);
        return nullptr;
    }
    return bitmap;
}

geBitmap* ReadGeBm(Reader& a_R, int a_Depth)
{
    // Nested alpha bitmaps carry their own tag; the top level's tag has already been consumed by
    // geBitmap_CreateFromSource.
    char tag[4];
    if (!a_R.Bytes(tag, 4) || std::memcmp(tag, "GeBm", 4) != 0)
        return nullptr;
    return ReadGeBmBody(a_R, a_Depth);
}

// A BMP whose first four bytes were already read.
geBitmap* ReadBMP(Reader& a_R)
{
    // The caller took "BM" and the low half of the file size as its tag, so the header continues
    // here with the size's high word. Offset therefore matches the file position.
    uint16_t sizeHigh, reserved1, reserved2;
    uint32_t pixelOffset;
    if (!a_R.U16(&sizeHigh) || !a_R.U16(&reserved1) || !a_R.U16(&reserved2) || !a_R.U32(&pixelOffset))
        return nullptr;
    uint32_t headerSize, compression, imageSize, used, important;
    int32_t width, height, xppm, yppm;
    uint16_t planes, bitCount;
    if (!a_R.U32(&headerSize) || !a_R.I32(&width) || !a_R.I32(&height) || !a_R.U16(&planes) ||
        !a_R.U16(&bitCount) || !a_R.U32(&compression) || !a_R.U32(&imageSize) || !a_R.I32(&xppm) ||
        !a_R.I32(&yppm) || !a_R.U32(&used) || !a_R.U32(&important))
    {
        ERRORLOG_ADD(110);
        return nullptr;
    }
    if (headerSize < 40)
    {
        ERRORLOG_ADD(110);
        return nullptr;
    }
    if (!a_R.Skip(headerSize - 40))
        return nullptr;
    if (compression != 0)
    {
        ERRORLOG_ADD(111);
        return nullptr;
    }
    gePixelFormat format;
    switch (bitCount)
    {
    case 8: format = GE_PIXELFORMAT_8BIT; break;
    case 16: format = GE_PIXELFORMAT_16BIT_555_RGB; break;
    case 24: format = GE_PIXELFORMAT_24BIT_BGR; break;
    case 32: format = GE_PIXELFORMAT_32BIT_XRGB; break;
    default: ERRORLOG_ADD(112); return nullptr;
    }
    // A negative height marks rows stored top-down; zero, and any magnitude above 65535, is
    // refused.
    if (width <= 0 || width > 65535 || height == 0 || height < -65535 || height > 65535)
    {
        ERRORLOG_ADD(113);
        return nullptr;
    }
    const int rows = std::abs(height);
    Palette* pal = nullptr;
    if (format == GE_PIXELFORMAT_8BIT)
    {
        // A used-colour count of zero means 256. Each entry is four bytes, read as 32-bit XRGB.
        const uint32_t count = used ? used : 256;
        if (count > 256)
        {
            ERRORLOG_ADD(114);
            return nullptr;
        }
        if (static_cast<uint64_t>(count) * 4 > a_R.Remaining())
            return nullptr;
        pal = Palette_Create(GE_PIXELFORMAT_32BIT_XRGB, static_cast<int>(count));
        if (!pal || !a_R.Bytes(pal->Data, static_cast<uint64_t>(count) * 4))
        {
            Palette_Destroy(&pal);
            return nullptr;
        }
    }
    // The pixel offset may not point back into bytes already read; any gap after the header and
    // palette is skipped.
    if (pixelOffset < a_R.Offset())
    {
        ERRORLOG_ADD(115);
        Palette_Destroy(&pal);
        return nullptr;
    }
    const uint32_t bpp = PixelFormat_BytesPerPixel(format);
    // BMP rows are padded to four bytes: 5 pixels at 3 bytes is 15, rounded up to 16. All rows are
    // checked against the bytes left before allocating.
    const uint64_t rowBytes = (static_cast<uint64_t>(bpp) * width + 3) & ~3ull;
    if (!a_R.Skip(pixelOffset - a_R.Offset()) || rowBytes * rows > a_R.Remaining())
    {
        Palette_Destroy(&pal);
        return nullptr;
    }
    geBitmap* bitmap = geBitmap_CreateFromInfo(width, rows, 1, format);
    if (!bitmap)
    {
        Palette_Destroy(&pal);
        return nullptr;
    }
    bitmap->Info.Palette = pal;
    // RowPixels is rounded up to a multiple of four pixels (5 becomes 8). The bitmap's stride is
    // this times bpp, not the file's padded row.
    bitmap->Info.RowPixels = (width + 3) & ~3;
    if (!BitmapInt_MakeLevels(bitmap, 0, 0))
    {
        geBitmap_Destroy(&bitmap);
        return nullptr;
    }
    const uint64_t stride = static_cast<uint64_t>(bitmap->Info.RowPixels) * bpp;
    for (int i = 0; i < rows; ++i)
    {
        // Bottom-up files (positive height) fill the last row first: with 3 rows, i = 0 goes to y
        // = 2.
        const int y = height > 0 ? rows - 1 - i : i;
        if (!a_R.Bytes(bitmap->Data[0] + y * stride, static_cast<uint64_t>(bpp) * width) ||
            !a_R.Skip(rowBytes - static_cast<uint64_t>(bpp) * width))
        {
            geBitmap_Destroy(&bitmap);
            return nullptr;
        }
    }
    bitmap->Modified[0] = 1;
    return bitmap;
}

bool WritePalette(const Palette* a_Pal, geBitmap_Sink* a_Sink)
{
    // Size must be 1 to 256 to fit the count byte or the 256 flag, and the format must fit the
    // five low flag bits.
    if (a_Pal->Size > 256 || a_Pal->Size <= 0 || (a_Pal->Format & ~31))
    {
        ERRORLOG_ADD(120);
        return false;
    }
    auto* pal = const_cast<Palette*>(a_Pal);
    void* data;
    gePixelFormat format;
    int size;
    if (!Palette_Lock(pal, &data, &format, &size))
        return false;
    // Same layout ReadPalette expects: a flag byte with the format and maybe the 256 bit, an
    // optional count byte, then raw entries. The palette is unlocked whatever the outcome.
    bool ok = PutU8(a_Sink, static_cast<uint8_t>(format | (size == 256 ? PALETTE_256 : 0))) &&
              (size == 256 || PutU8(a_Sink, static_cast<uint8_t>(size))) &&
              PutBytes(a_Sink, data, static_cast<uint64_t>(size) * PixelFormat_BytesPerPixel(format));
    Palette_UnLock(pal);
    return ok;
}

bool WriteGeBm(const geBitmap* a_Bitmap, geBitmap_Sink* a_Sink, int a_Depth)
{
    auto* bitmap = const_cast<geBitmap*>(a_Bitmap);
    // A lock cannot be written, and alpha nesting deeper than the reader accepts is refused.
    if (!bitmap || bitmap->LockOwner || a_Depth > MAX_ALPHA_DEPTH)
    {
        ERRORLOG_ADD(121);
        return false;
    }
    // With a driver attached, the driver copy is downloaded first so the system levels written
    // below are current.
    if (bitmap->Driver && !BitmapInt_Download(bitmap))
    {
        ERRORLOG_ADD(121);
        return false;
    }
    const geBitmap_Info& info = bitmap->Info;
    const uint32_t bpp = PixelFormat_BytesPerPixel(info.Format);
    uint8_t flags = 0;
    // 128 by 32 uses exponents, 100 by 50 uses bytes, and 300 by 200 falls to 16-bit values.
    if (IsPowerOfTwo(info.Width) && IsPowerOfTwo(info.Height))
        flags |= GEBM_SIZE_EXPONENTS;
    else if (info.Width <= 255 && info.Height <= 255)
        flags |= GEBM_SIZE_BYTES;
    if (info.HasColorKey && bpp)
        flags |= GEBM_COLORKEY;
    if (bitmap->Alpha)
        flags |= GEBM_ALPHA;
    if (info.Palette)
        flags |= GEBM_PALETTE;
    // The low nibble stores SeekMipCount, which the reader passes to creation as the wanted mip
    // count.
    const uint8_t mips = static_cast<uint8_t>((info.HighMip << 4) | (bitmap->SeekMipCount & 15));
    bool ok = PutBytes(a_Sink, "GeBm", 4) && PutU8(a_Sink, 0x40) && PutU8(a_Sink, flags) &&
              PutU8(a_Sink, static_cast<uint8_t>(info.Format)) && PutU8(a_Sink, mips);
    if (flags & GEBM_SIZE_EXPONENTS)
        ok = ok && PutU8(a_Sink, static_cast<uint8_t>((Log2(info.Width) << 4) | Log2(info.Height)));
    else if (flags & GEBM_SIZE_BYTES)
        ok = ok && PutU8(a_Sink, static_cast<uint8_t>(info.Width)) && PutU8(a_Sink, static_cast<uint8_t>(info.Height));
    else
        ok = ok && PutU16(a_Sink, static_cast<uint16_t>(info.Width)) && PutU16(a_Sink, static_cast<uint16_t>(info.Height));
    if (ok && (flags & GEBM_COLORKEY))
    {
        uint8_t bytes[4];
        uint8_t* cursor = bytes;
        PixelFormat_PutPixel(info.Format, &cursor, info.ColorKey);
        ok = PutBytes(a_Sink, bytes, bpp);
    }
    if (ok && info.Palette)
        ok = WritePalette(info.Palette, a_Sink);
    if (!ok)
        return false;
    if (info.Format == GE_PIXELFORMAT_WAVELET)
        ERRORLOG_ADD(122); // no levels are written
    else
    {
        std::vector<uint8_t> packed;
        for (int m = info.LowMip; m <= info.HighMip && ok; ++m)
        {
            // The lowest level is written whenever it exists; higher levels only when they are
            // marked modified.
            if (!bitmap->Data[m] || !(m == info.LowMip || bitmap->Modified[m]))
                continue;
            const uint64_t w = BitmapInt_LevelSize(info.Width, m), h = BitmapInt_LevelSize(info.Height, m);
            const uint64_t stride = static_cast<uint64_t>(BitmapInt_LevelSize(info.RowPixels, m)) * bpp;
            const uint64_t rowBytes = w * bpp;
            ok = PutU8(a_Sink, static_cast<uint8_t>(m));
            // The reader expects tightly packed rows, so when RowPixels padding makes the stride
            // wider, rows are copied into a packed buffer first.
            if (stride == rowBytes)
                ok = ok && PutBytes(a_Sink, bitmap->Data[m], rowBytes * h);
            else
            {
                packed.resize(rowBytes * h);
                for (uint64_t y = 0; y < h; ++y)
                    std::memcpy(packed.data() + y * rowBytes, bitmap->Data[m] + y * stride, rowBytes);
                ok = ok && PutBytes(a_Sink, packed.data(), packed.size());
            }
        }
        // Index 15 exceeds any valid highest level, so it ends the reader's level loop.
        ok = ok && PutU8(a_Sink, LEVEL_END);
    }
    if (ok && bitmap->Alpha)
        ok = WriteGeBm(bitmap->Alpha, a_Sink, a_Depth + 1);
    return ok;
}
} // namespace

geBitmap_MemorySource::geBitmap_MemorySource(const void* Data, size_t Size)
    : m_Data(static_cast<const uint8_t*>(Data)), m_Size(Data ? Size : 0)
{
}

// The comparison is against the bytes left, so no addition can overflow. A short read fails
// without consuming anything.
bool geBitmap_MemorySource::Read(void* Buffer, uint32_t Count)
{
    if (Count > m_Size - m_Position)
        return false;
    std::memcpy(Buffer, m_Data + m_Position, Count);
    m_Position += Count;
    return true;
}

uint64_t geBitmap_MemorySource::Remaining() const
{
    return m_Size - m_Position;
}

// Appends to the in-memory byte vector and always reports success.
bool geBitmap_MemorySink::Write(const void* Buffer, uint32_t Count)
{
    const auto* bytes = static_cast<const uint8_t*>(Buffer);
    Bytes.insert(Bytes.end(), bytes, bytes + Count);
    return true;
}

geBitmap* geBitmap_CreateFromSource(geBitmap_Source* Source)
{
    if (!Source)
        return nullptr;
    Reader reader(Source);
    char tag[4];
    if (!reader.Bytes(tag, 4))
    {
        ERRORLOG_ADD(106);
        return nullptr;
    }
    geBitmap* bitmap = nullptr;
    // GeBm is matched on all four tag bytes, BMP only on the first two. Any other tag, or a failed
    // read, logs 106 and returns null.
    if (std::memcmp(tag, "GeBm", 4) == 0)
        bitmap = ReadGeBmBody(reader, 0);
    else if (tag[0] == 'B' && tag[1] == 'M')
        bitmap = ReadBMP(reader);
    if (!bitmap)
        ERRORLOG_ADD(106);
    return bitmap;
}

int geBitmap_WriteToSink(const geBitmap* Bitmap, geBitmap_Sink* Sink)
{
    if (!Bitmap || !Sink)
        return 0;
    return WriteGeBm(Bitmap, Sink, 0) ? 1 : 0;
}

// The source lives only for this call; a null Data makes it empty, so the tag read fails.
geBitmap* geBitmap_CreateFromMemory(const void* Data, size_t Size)
{
    geBitmap_MemorySource source(Data, Size);
    return geBitmap_CreateFromSource(&source);
}

// A fresh reader starts its Offset at zero, reading the palette from the source's current
// position.
Palette* Palette_ReadFromSource(geBitmap_Source* Source)
{
    if (!Source)
        return nullptr;
    Reader reader(Source);
    return ReadPalette(reader);
}

int Palette_WriteToSink(const Palette* Pal, geBitmap_Sink* Sink)
{
    return Pal && Sink && WritePalette(Pal, Sink) ? 1 : 0;
}
