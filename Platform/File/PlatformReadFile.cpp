// Whole-file reads through stdio: a stream iterator over a folder throws
// from inside the standard library, so the kind of file is checked first and
// every read is checked after.
#include "File/PlatformReadFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

bool PlatformReadFile(const std::string& a_Path, std::vector<uint8_t>& a_Bytes, std::string& a_Error,
                      uint64_t a_MaxBytes)
{
    a_Bytes.clear();
    std::error_code ec;
    // The error_code overload does not throw. For a missing path the type is not a folder, so
    // control goes on to fopen, which reports the real errno.
    const std::filesystem::file_status status = std::filesystem::status(a_Path, ec);
    if (status.type() == std::filesystem::file_type::directory)
    {
        a_Error = "is a folder, not a file";
        return false;
    }
    // The file is opened before the regular-file test, so a missing file reports why it could not
    // be opened rather than "is not a regular file".
    std::FILE* file = std::fopen(a_Path.c_str(), "rb");
    if (file == nullptr)
    {
        a_Error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    if (status.type() != std::filesystem::file_type::regular)
    {
        std::fclose(file);
        a_Error = "is not a regular file";
        return false;
    }
    const uint64_t size = std::filesystem::file_size(a_Path, ec);
    // A size that cannot be read, or one above a_MaxBytes (1 GiB by default), is refused before
    // any memory is reserved.
    if (ec || size > a_MaxBytes)
    {
        std::fclose(file);
        a_Error = ec ? "cannot read its size: " + ec.message()
                     : "is larger than " + std::to_string(a_MaxBytes) + " bytes";
        return false;
    }
    a_Bytes.resize(static_cast<size_t>(size));
    // An empty file skips fread and succeeds with no bytes.
    const size_t read = size > 0 ? std::fread(a_Bytes.data(), 1, a_Bytes.size(), file) : 0;
    const bool failed = std::ferror(file) != 0 || read != a_Bytes.size();
    // errno is saved before fclose, which may overwrite it.
    const int readErrno = errno;
    std::fclose(file);
    if (failed)
    {
        a_Bytes.clear();
        a_Error = std::string("cannot read: ") + (readErrno != 0 ? std::strerror(readErrno) : "short read");
        return false;
    }
    return true;
}
