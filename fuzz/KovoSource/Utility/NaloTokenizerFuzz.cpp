// Tokenizes arbitrary command lines: every call must end, advance, and give
// tokens of the kinds the tokenizer promises.
#include "NaloTokenizer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    const std::string line(reinterpret_cast<const char*>(a_Data), a_Size);
    size_t position = 0;
    std::string token, error;
    for (size_t steps = 0;; ++steps)
    {
        // Each accepted token moves position forward, so a line of n bytes allows at most n tokens
        // and one ending call; more steps than n + 1 means the tokenizer stopped advancing.
        if (steps > line.size() + 1)
            std::abort(); // no progress
        const size_t before = position;
        if (!GetNextToken(line, token, error, position))
        {
            if (error.empty())
                std::abort();
            break;
        }
        // A call that succeeds with an empty token marks the end of input, and is accepted only
        // once position has reached the end of the line.
        if (token.empty())
        {
            if (position < line.size())
                std::abort();
            break;
        }
        if (position <= before || position > line.size())
            std::abort();
        if (!(token.size() == 1 || IsIdentifier(token) || IsString(token) ||
              IsNumber(token, nullptr) || token == "-" || token == "+"))
            std::abort();
        StripQuotesIfString(token);
    }
    return 0;
}
