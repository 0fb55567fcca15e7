// The plain execute loop the fast paths are held against: each instruction's
// own Execute, one after another, and a snapshot of what a run leaves behind.
#pragma once

#include "NSCodeBlock.h"
#include "NSInstruction.h"
#include "NSRuntimeError.h"
#include "NSValueStack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Runs like CNSExecContext::Run, without decoded forms. A budget below 0 is no
// limit; when it runs out, runtime error 3017 with the pointer on the
// instruction that did not run.
inline void RunReference(CNSExecContext& a_Context, const CNSCodeBlock& a_Code, int64_t a_Budget = -1)
{
    for (;;)
    {
        const int32_t at = a_Context.m_Ip;
        if (at < 0 || at >= a_Code.Count())
            throw std::out_of_range("invalid vector<T> subscript");
        if (a_Budget == 0)
            RaiseRuntimeError(NSERR_BAD_ACCESS, "Step budget exhausted", "", "");
        if (a_Budget > 0)
            --a_Budget;
        a_Context.m_Ip = at + 1;
        a_Code.At(at)->Execute(a_Context);
        if (a_Context.m_Ip == NS_IP_STOP)
            return;
    }
}

// A value with its tag and exact bits; every NaN is the same here (see CRunState).
inline std::string DescribeValue(const CNSVnt& a_Value)
{
    std::string text = std::to_string(a_Value.GetType()) + ":";
    if (a_Value.IsStr())
        return text + "\"" + a_Value.GetString() + "\"";
    if (!a_Value.IsDbl())
        return text + std::to_string(a_Value.GetWord());
    const double value = a_Value.GetDouble();
    if (std::isnan(value))
        return text + "nan";
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return text + std::to_string(bits);
}

// The error a run raised, as text; empty when it finished.
template <class F>
std::string CatchRun(F&& a_Run)
{
    try
    {
        a_Run();
        return std::string();
    }
    catch (const CNSRuntimeError& error)
    {
        return "runtime " + std::to_string(error.GetCode()) + " " + error.GetMessage();
    }
    catch (const std::out_of_range& error)
    {
        return std::string("out_of_range ") + error.what();
    }
    catch (const std::logic_error& error)
    {
        return std::string("logic_error ") + error.what();
    }
}

// Everything a run can change: the stack's bytes, the text behind every slot,
// the text and block counts, R0 and the instruction pointer.
struct CRunState
{
    std::string error;
    int32_t ip = 0;
    std::string r0;
    int32_t top = 0;
    int32_t texts = 0;
    int32_t blocks = 0;
    std::vector<uint32_t> words;
    // The texts the slots name, by word index; slots naming no text or the
    // empty one are left out, so long stretches of plain words cost nothing.
    std::vector<std::pair<size_t, std::string>> slotTexts;

    // The text the slot at the word index names ("" for none).
    std::string TextAt(size_t a_Index) const
    {
        for (const auto& [index, text] : slotTexts)
        {
            if (index == a_Index)
                return text;
        }
        return std::string();
    }

    static CRunState Take(const std::string& a_Error, const CNSExecContext& a_Context)
    {
        CRunState state;
        const CNSValueStack& stack = a_Context.GetStack();
        state.error = a_Error;
        state.ip = a_Context.m_Ip;
        state.r0 = DescribeValue(a_Context.m_R0);
        state.top = stack.GetTop();
        state.texts = stack.GetTextCount();
        state.blocks = stack.GetBlockCount();
        state.words.reserve(static_cast<size_t>(state.top / 4));
        for (int32_t offset = 0; offset + 4 <= state.top; offset += 4)
        {
            const uint32_t word = stack.GetWord(offset);
            state.words.push_back(word);
            if (word == 0)
                continue;  // id 0 names no text
            std::string text = stack.GetText(offset);
            if (!text.empty())
                state.slotTexts.emplace_back(static_cast<size_t>(offset / 4), std::move(text));
        }
        return state;
    }

    // Whether the word at the index is half of a NaN in both states. IEEE
    // leaves open which NaN operand's payload an operation passes on, and the
    // compiler may swap the operands of an addition, so NaN bits may differ.
    bool BothNaN(const CRunState& a_Other, size_t a_Index) const
    {
        auto isNaN = [](const std::vector<uint32_t>& a_Words, size_t a_Low) {
            if (a_Low + 1 >= a_Words.size())
                return false;
            const uint64_t bits = a_Words[a_Low] | static_cast<uint64_t>(a_Words[a_Low + 1]) << 32;
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return std::isnan(value);
        };
        for (size_t low : {a_Index, a_Index - 1})
        {
            if (low < words.size() && isNaN(words, low) && isNaN(a_Other.words, low))
                return true;
        }
        return false;
    }

    // The first difference, or empty. Words that are NaN bits in both count
    // as equal; a_NaNBits then tells the caller, whose later reads of those
    // words may rightly differ.
    std::string Diff(const CRunState& a_Other, bool* a_NaNBits = nullptr) const
    {
        if (error != a_Other.error)
            return "error '" + error + "' vs '" + a_Other.error + "'";
        if (ip != a_Other.ip)
            return "ip " + std::to_string(ip) + " vs " + std::to_string(a_Other.ip);
        if (r0 != a_Other.r0)
            return "R0 " + r0 + " vs " + a_Other.r0;
        if (top != a_Other.top)
            return "top " + std::to_string(top) + " vs " + std::to_string(a_Other.top);
        if (texts != a_Other.texts)
            return "text count " + std::to_string(texts) + " vs " + std::to_string(a_Other.texts);
        if (blocks != a_Other.blocks)
            return "block count " + std::to_string(blocks) + " vs " + std::to_string(a_Other.blocks);
        std::vector<size_t> nanWords;
        for (size_t i = 0; i < words.size(); ++i)
        {
            if (words[i] != a_Other.words[i] && BothNaN(a_Other, i))
            {
                if (a_NaNBits)
                    *a_NaNBits = true;
                nanWords.push_back(i);  // what these words name may differ too
                continue;
            }
            if (words[i] != a_Other.words[i])
                return "word at " + std::to_string(i * 4) + ": " + std::to_string(words[i]) + " vs " +
                       std::to_string(a_Other.words[i]);
        }
        // Both lists run by rising index.
        const std::string none;
        for (size_t a = 0, b = 0; a < slotTexts.size() || b < a_Other.slotTexts.size();)
        {
            const size_t index = std::min(a < slotTexts.size() ? slotTexts[a].first : SIZE_MAX,
                                          b < a_Other.slotTexts.size() ? a_Other.slotTexts[b].first : SIZE_MAX);
            const std::string& mine = a < slotTexts.size() && slotTexts[a].first == index ? slotTexts[a++].second : none;
            const std::string& theirs =
                b < a_Other.slotTexts.size() && a_Other.slotTexts[b].first == index ? a_Other.slotTexts[b++].second
                                                                                      : none;
            if (mine != theirs && std::find(nanWords.begin(), nanWords.end(), index) == nanWords.end())
                return "text at " + std::to_string(index * 4) + ": \"" + mine + "\" vs \"" + theirs + "\"";
        }
        return std::string();
    }
};
