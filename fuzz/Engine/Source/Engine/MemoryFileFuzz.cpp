// Drives a writable memory file with a stream of writes, seeks, reads and
// line reads from fuzz bytes and checks every result against a plain model.
#include "VFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Reads the fuzz bytes one at a time. Once they run out, every Byte is 0, so a step still runs
// with zero arguments.
struct Input
{
    const uint8_t* Data;
    size_t Left;
    uint8_t Byte()
    {
        if (Left == 0)
            return 0;
        --Left;
        return *Data++;
    }
    // Joins two input bytes into a signed 16-bit offset, from -32768 to 32767, so seeks can go
    // backwards.
    int32_t Small() { return static_cast<int32_t>(static_cast<int16_t>(Byte() | (Byte() << 8))); }
};

// Aborts on any mismatch with the model, so the fuzzer reports it as a crash.
void Check(bool a_Ok)
{
    if (!a_Ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    Input in{a_Data, a_Size};
    VFile_MemoryBlock empty = {nullptr, 0};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &empty, VFILE_OPEN_CREATE);
    Check(file != nullptr);
    // model holds the expected contents of the file and position its expected cursor. Both are
    // compared with Tell and Size after every step.
    std::string model;
    int64_t position = 0;
    char buffer[300];
    // At most 200 operations, or fewer when the input runs out first.
    for (int step = 0; step < 200 && in.Left > 0; ++step)
    {
        switch (in.Byte() % 4)
        {
        case 0: // write
        {
            // count is 0 to 255. When it is a nonzero multiple of 3, a line feed goes in the
            // middle, e.g. count 6 puts it at index 3, which gives the line reads something to
            // stop at.
            const int32_t count = in.Byte();
            std::string text(static_cast<size_t>(count), static_cast<char>(in.Byte()));
            if (count % 3 == 0 && count > 0)
                text[count / 2] = '\n';
            Check(geVFile_Write(file, text.data(), count) == 1);
            // A write past the end grows the model. A write inside the model overwrites it in
            // place.
            if (position + count > static_cast<int64_t>(model.size()))
                model.resize(static_cast<size_t>(position + count));
            model.replace(static_cast<size_t>(position), static_cast<size_t>(count), text);
            position += count;
            break;
        }
        case 1: // seek
        {
            // origin is 0 to 2 and is compared with VFILE_SEEK_CURRENT and VFILE_SEEK_END. Any
            // other value counts from the start.
            const int origin = in.Byte() % 3;
            const int32_t offset = in.Small();
            int64_t target = origin == VFILE_SEEK_CURRENT ? position + offset
                             : origin == VFILE_SEEK_END ? static_cast<int64_t>(model.size()) - offset
                                                        : offset;
            // A seek is expected to fail when the target is negative or, from the end, when the
            // offset exceeds the size. A seek beyond the end succeeds and zero-fills the gap, e.g.
            // size 10 and a seek to 15 from the start makes the size 15.
            const bool valid = target >= 0 && !(origin == VFILE_SEEK_END && offset > static_cast<int64_t>(model.size()));
            Check(geVFile_Seek(file, offset, origin) == (valid ? 1 : 0));
            if (valid)
            {
                position = target;
                if (position > static_cast<int64_t>(model.size()))
                    model.resize(static_cast<size_t>(position), '\0');
            }
            break;
        }
        case 2: // read
        {
            const int32_t count = in.Byte();
            // A read must fail when fewer than count bytes remain, except that count 0 always
            // succeeds. A failed read leaves the model's position unchanged.
            const bool enough = static_cast<int64_t>(model.size()) - position >= count;
            Check(geVFile_Read(file, buffer, count) == (enough || count == 0 ? 1 : 0));
            if (enough)
            {
                Check(model.compare(static_cast<size_t>(position), static_cast<size_t>(count), buffer,
                                    static_cast<size_t>(count)) == 0);
                position += count;
            }
            break;
        }
        case 3: // read a line
        {
            // size is 1 to 256, which always fits the 300-byte buffer.
            const int32_t size = 1 + in.Byte();
            const int ok = geVFile_ReadLine(file, buffer, size);
            const int64_t left = static_cast<int64_t>(model.size()) - position;
            // A line read is expected to succeed only when bytes remain and the buffer has room
            // for one character plus the terminator.
            Check(ok == ((left > 0 && size > 1) ? 1 : 0));
            if (ok)
            {
                // The line runs to its line feed, or to what fits, or to the end.
                const int64_t limit = left < size - 1 ? left : size - 1;
                // Example: 10 bytes left and size 5 give limit 4. A line feed at index 2 gives
                // taken 3, counting the feed itself.
                int64_t taken = limit;
                for (int64_t i = 0; i < limit; ++i)
                    if (model[static_cast<size_t>(position + i)] == '\n')
                    {
                        taken = i + 1;
                        break;
                    }
                Check(model.compare(static_cast<size_t>(position), static_cast<size_t>(taken), buffer,
                                    static_cast<size_t>(taken)) == 0);
                // The buffer must be terminated right after the bytes taken.
                Check(buffer[taken] == '\0');
                position += taken;
            }
            break;
        }
        }
        int32_t told = -1, size = -1;
        Check(geVFile_Tell(file, &told) && told == position);
        Check(geVFile_Size(file, &size) && size == static_cast<int32_t>(model.size()));
    }
    geVFile_Close(file);
    return 0;
}
