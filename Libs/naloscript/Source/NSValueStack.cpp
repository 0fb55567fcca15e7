// The value stack: growth, raw and typed pushes and pops, and the text table.
#include "NSValueStack.h"

#include "NSNumberText.h"
#include "NSRuntimeError.h"

#include <cstring>
#include <new>

int32_t NSSizeOfType(int32_t a_Type)
{
    // Each slot takes 4 bytes. A Double is the only type that takes 8.
    return a_Type == NST_DOUBLE ? 8 : 4;
}

// The () zero-fills the initial buffer, so raw slots never hold leftover bytes.
CNSValueStack::CNSValueStack()
    : m_Buffer(new uint8_t[INITIAL_CAPACITY]()), m_Top(0), m_Capacity(INITIAL_CAPACITY), m_LiveTexts(0), m_LiveBlocks(0)
{
}

CNSValueStack::~CNSValueStack() = default;

void CNSValueStack::Ensure(int32_t a_Bytes)
{
    // The sum is computed in 64 bits, so a huge a_Bytes cannot overflow int32. For example, with
    // top 9998 and capacity 10000, a request for 4 bytes grows the stack once, to 15000.
    while (static_cast<int64_t>(m_Top) + a_Bytes > m_Capacity)
        Grow();
}

void CNSValueStack::Grow()
{
    // Capacity runs 10000, 15000, and so on up to 100000. The request after that raises an error
    // instead of growing, so the stack never exceeds 100000 bytes.
    if (m_Capacity >= MAX_CAPACITY)
        RaiseRuntimeError(NSERR_STACK_OVERFLOW, "Stack overflow", "", "");
    const int32_t capacity = m_Capacity + GROW_STEP;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[static_cast<size_t>(capacity)]());
    // Slots are addressed by offset, not by pointer, so replacing the buffer invalidates nothing
    // the rest of the code holds.
    std::memcpy(buffer.get(), m_Buffer.get(), static_cast<size_t>(m_Capacity));
    m_Buffer = std::move(buffer);
    m_Capacity = capacity;
}

void CNSValueStack::CheckAccess(int32_t a_Offset, int32_t a_Size) const
{
    // The 64-bit sum keeps an offset near INT32_MAX from wrapping around and passing the check.
    if (a_Offset < 0 || static_cast<int64_t>(a_Offset) + a_Size > m_Top)
        RaiseRuntimeError(NSERR_STACK_ACCESS, "Stack access out of range", "", "");
}

void CNSValueStack::CheckPop(int32_t a_Size) const
{
    if (m_Top < a_Size)
        RaiseRuntimeError(NSERR_STACK_ACCESS, "Stack access out of range", "", "");
}

uint32_t CNSValueStack::LoadWord(int32_t a_Offset) const
{
    uint32_t word;
    // memcpy because offsets need not be aligned. There is no range check here; the public
    // accessors check first.
    std::memcpy(&word, m_Buffer.get() + a_Offset, sizeof word);
    return word;
}

void CNSValueStack::StoreWord(int32_t a_Offset, uint32_t a_Word)
{
    std::memcpy(m_Buffer.get() + a_Offset, &a_Word, sizeof a_Word);
}

namespace
{
// A freed text keeps its buffer for the next one unless it is larger than this.
constexpr size_t KEPT_TEXT_CAPACITY = 256;
// The spare buffer is not kept beyond this.
constexpr size_t SPARE_TEXT_CAPACITY = size_t{1} << 20;
}  // namespace

uint32_t CNSValueStack::NewText(std::string_view a_Text, int32_t a_Owner)
{
    uint32_t id;
    // Freed ids are reused last-in, first-out. A SetText that frees and then makes a text
    // therefore gets back the same id.
    if (!m_FreeIds.empty())
    {
        id = m_FreeIds.back();
        m_FreeIds.pop_back();
    }
    else
    {
        // This may reallocate m_Texts, which invalidates every TextEntry reference and text
        // pointer taken before the call.
        m_Texts.emplace_back();
        // Ids are the index plus one, so 0 never names a text.
        id = static_cast<uint32_t>(m_Texts.size());
    }
    TextEntry& entry = m_Texts[id - 1];
    // For example, with an entry capacity of 15, a 100-char text and a spare of capacity 300, the
    // buffers swap. The entry gets the 300-capacity buffer and the spare keeps the small one.
    if (a_Text.size() > entry.text.capacity() && a_Text.size() <= m_Spare.capacity())
        entry.text.swap(m_Spare);
    entry.text.assign(a_Text.data(), a_Text.size());
    entry.owner = a_Owner;
    entry.live = true;
    ++m_LiveTexts;
    return id;
}

const std::string* CNSValueStack::FindText(uint32_t a_Id) const
{
    // Returns null for id 0, for an id past the table, and for a freed entry.
    if (a_Id == 0 || a_Id > m_Texts.size())
        return nullptr;
    const TextEntry& entry = m_Texts[a_Id - 1];
    return entry.live ? &entry.text : nullptr;
}

void CNSValueStack::FreeText(uint32_t a_Id, int32_t a_Owner)
{
    // Only the owning slot frees a text; a copied id (a caller error) frees nothing.
    if (a_Id == 0 || a_Id > m_Texts.size())
        return;
    TextEntry& entry = m_Texts[a_Id - 1];
    if (!entry.live || entry.owner != a_Owner)
        return;
    // Buffers of at most 256 are only cleared, so they are kept. A larger buffer becomes the spare
    // if it beats the current spare and is at most 1 MiB. Whichever buffer then sits in the entry
    // is released. For example, an entry of capacity 1000 with a spare of 300 leaves a spare of
    // 1000, and the 300 buffer is released.
    if (entry.text.capacity() > KEPT_TEXT_CAPACITY)
    {
        if (entry.text.capacity() > m_Spare.capacity() && entry.text.capacity() <= SPARE_TEXT_CAPACITY)
            entry.text.swap(m_Spare);
        std::string().swap(entry.text);
        // clear keeps the spare's capacity but drops any text a swap brought into it.
        m_Spare.clear();
    }
    else
        entry.text.clear();
    entry.live = false;
    entry.owner = -1;
    m_FreeIds.push_back(a_Id);
    --m_LiveTexts;
}

void CNSValueStack::PushWord(uint32_t a_Word)
{
    Ensure(4);
    StoreWord(m_Top, a_Word);
    m_Top += 4;
}

void CNSValueStack::PushDouble(double a_Value)
{
    Ensure(8);
    std::memcpy(m_Buffer.get() + m_Top, &a_Value, sizeof a_Value);
    m_Top += 8;
}

int32_t CNSValueStack::PushHandle(uint32_t a_Handle)
{
    PushWord(a_Handle);
    // The returned top is the offset just above the handle's slot.
    return m_Top;
}

void CNSValueStack::PushText(const std::string& a_Text)
{
    // The space is ensured before NewText, so a stack overflow is raised before a text is
    // registered that no slot would own.
    Ensure(4);
    // The owner is the slot's own offset, m_Top before the increment.
    StoreWord(m_Top, NewText(a_Text, m_Top));
    m_Top += 4;
}

uint32_t CNSValueStack::PopWord()
{
    CheckPop(4);
    m_Top -= 4;
    return LoadWord(m_Top);
}

double CNSValueStack::PopDouble()
{
    CheckPop(8);
    m_Top -= 8;
    double value;
    std::memcpy(&value, m_Buffer.get() + m_Top, sizeof value);
    return value;
}

std::string CNSValueStack::PopText()
{
    CheckPop(4);
    m_Top -= 4;
    const uint32_t id = LoadWord(m_Top);
    const std::string* text = FindText(id);
    if (!text)
        return std::string();
    TextEntry& entry = m_Texts[id - 1];
    // A slot that merely holds a copy of another slot's id gets a copy of the text, and nothing is
    // freed.
    if (entry.owner != m_Top)
        return *text;
    // The slot owns the text, which is freed now: moved out, not copied.
    std::string result = std::move(entry.text);
    // Resets the moved-from string to a known empty state before FreeText inspects its capacity.
    entry.text.clear();
    FreeText(id, m_Top);
    return result;
}

uint32_t CNSValueStack::GetWord(int32_t a_Offset) const
{
    CheckAccess(a_Offset, 4);
    return LoadWord(a_Offset);
}

void CNSValueStack::SetWord(int32_t a_Offset, uint32_t a_Word)
{
    CheckAccess(a_Offset, 4);
    StoreWord(a_Offset, a_Word);
}

double CNSValueStack::GetDouble(int32_t a_Offset) const
{
    CheckAccess(a_Offset, 8);
    double value;
    std::memcpy(&value, m_Buffer.get() + a_Offset, sizeof value);
    return value;
}

void CNSValueStack::SetDouble(int32_t a_Offset, double a_Value)
{
    CheckAccess(a_Offset, 8);
    std::memcpy(m_Buffer.get() + a_Offset, &a_Value, sizeof a_Value);
}

std::string CNSValueStack::GetText(int32_t a_Offset) const
{
    CheckAccess(a_Offset, 4);
    const std::string* text = FindText(LoadWord(a_Offset));
    return text ? *text : std::string();
}

void CNSValueStack::SetText(int32_t a_Offset, const std::string& a_Text)
{
    CheckAccess(a_Offset, 4);
    // Frees only a text this slot owns. The free id is then reused at once by NewText.
    FreeText(LoadWord(a_Offset), a_Offset);
    StoreWord(a_Offset, NewText(a_Text, a_Offset));
}

CNSValueStack::TextEntry* CNSValueStack::OwnedText(int64_t a_Offset, int32_t a_Top, uint32_t& a_Id)
{
    // Checks against a_Top instead of m_Top, so callers can require the slot to lie below a slot
    // they are about to pop.
    if (a_Offset < 0 || a_Offset + 4 > a_Top)
        return nullptr;
    a_Id = LoadWord(static_cast<int32_t>(a_Offset));
    if (a_Id == 0 || a_Id > m_Texts.size())
        return nullptr;
    TextEntry& entry = m_Texts[a_Id - 1];
    return entry.live && entry.owner == a_Offset ? &entry : nullptr;
}

bool CNSValueStack::TryAppendText(int64_t a_Offset, const std::string& a_Text)
{
    // Freeing and making the text anew would give the slot the same id back.
    uint32_t id;
    TextEntry* entry = OwnedText(a_Offset, m_Top, id);
    if (!entry)
        return false;
    entry->text.append(a_Text);
    return true;
}

bool CNSValueStack::TryPushIntText(int32_t a_Value)
{
    // Checks capacity without Ensure, so the fast path never grows the stack and never raises.
    if (m_Top + 4 > m_Capacity)
        return false;
    char buffer[NS_NUMBER_TEXT_SIZE];
    const size_t length = NSIntToText(a_Value, buffer);
    StoreWord(m_Top, NewText(std::string_view(buffer, length), m_Top));
    m_Top += 4;
    return true;
}

bool CNSValueStack::TryPushSlotText(int64_t a_Offset)
{
    if (a_Offset < 0 || a_Offset + 4 > m_Top || m_Top + 4 > m_Capacity)
        return false;
    // Reads the source id before NewText, which may reallocate the table. A source that names no
    // text leaves the new slot with an empty text.
    const uint32_t source = LoadWord(static_cast<int32_t>(a_Offset));
    // The new entry may move the table, so the source is found after it.
    const uint32_t id = NewText(std::string_view(), m_Top);
    if (const std::string* text = FindText(source))
    {
        std::string& copy = m_Texts[id - 1].text;
        if (text->size() > copy.capacity() && text->size() <= m_Spare.capacity())
            copy.swap(m_Spare);
        copy.assign(*text);
    }
    StoreWord(m_Top, id);
    m_Top += 4;
    return true;
}

bool CNSValueStack::TryMovePoppedText(int64_t a_Offset, const std::string& a_Suffix)
{
    const int32_t popped = m_Top - 4;
    uint32_t id, poppedId;
    // Requiring the target to lie below popped keeps the target from being the popped slot itself.
    TextEntry* owned = popped >= 0 ? OwnedText(a_Offset, popped, id) : nullptr;
    TextEntry* moved = owned ? OwnedText(popped, m_Top, poppedId) : nullptr;
    if (!moved)
        return false;
    // The popped text is freed and the slot's text made anew, which gives
    // the slot its own id back: the buffers change places instead.
    moved->text.append(a_Suffix);
    owned->text.swap(moved->text);
    m_Top = popped;
    // The slot's old text is now in the popped entry, and it is released together with that entry.
    FreeText(poppedId, popped);
    return true;
}

bool CNSValueStack::TryAppendPoppedText(int64_t a_Offset)
{
    const int32_t popped = m_Top - 4;
    uint32_t id;
    TextEntry* owned = popped >= 0 ? OwnedText(a_Offset, popped, id) : nullptr;
    if (!owned)
        return false;
    TextEntry& entry = *owned;
    m_Top = popped;
    // The top is already lowered, so this reads the popped slot directly without a range check.
    const uint32_t addendId = LoadWord(popped);
    if (addendId == id)
    {
        // The popped slot holds a copy of the id: it owns nothing, and the
        // text is doubled.
        entry.text.append(std::string(entry.text));
        return true;
    }
    if (const std::string* addend = FindText(addendId))
        entry.text.append(*addend);
    // The popped text is freed first, as PopText does before SetText frees
    // and remakes the slot's text, which gets its own id back.
    FreeText(addendId, popped);
    return true;
}

void CNSValueStack::PushValue(const CNSVnt& a_Value)
{
    switch (a_Value.GetType())
    {
    case NST_DOUBLE: PushDouble(a_Value.GetDouble()); break;
    case NST_STRING: PushText(a_Value.GetString()); break;
    // Int, Class and every other type are stored as one 32-bit word.
    default: PushWord(a_Value.GetWord()); break;
    }
}

void CNSValueStack::SetValue(int32_t a_Offset, const CNSVnt& a_Value)
{
    switch (a_Value.GetType())
    {
    case NST_DOUBLE: SetDouble(a_Offset, a_Value.GetDouble()); break;
    case NST_STRING: SetText(a_Offset, a_Value.GetString()); break;
    default: SetWord(a_Offset, a_Value.GetWord()); break;
    }
}

CNSVnt CNSValueStack::PopValue(int32_t a_Type)
{
    switch (a_Type)
    {
    case NST_DOUBLE: return CNSVnt(PopDouble());
    case NST_STRING: return CNSVnt(PopText());
    case NST_CLASS: return CNSVnt(static_cast<NSHandle>(PopWord()));
    // Any type that is not Double, String or Class is read back as a signed Int.
    default: return CNSVnt(static_cast<int32_t>(PopWord()));
    }
}

CNSVnt CNSValueStack::GetValue(int32_t a_Offset, int32_t a_Type) const
{
    switch (a_Type)
    {
    case NST_DOUBLE: return CNSVnt(GetDouble(a_Offset));
    case NST_STRING: return CNSVnt(GetText(a_Offset));
    case NST_CLASS: return CNSVnt(static_cast<NSHandle>(GetWord(a_Offset)));
    default: return CNSVnt(static_cast<int32_t>(GetWord(a_Offset)));
    }
}

void CNSValueStack::PushDefault(int32_t a_Type)
{
    switch (a_Type)
    {
    case NST_DOUBLE: PushDouble(0.0); break;
    case NST_STRING: PushText(std::string()); break;
    default: PushWord(0); break;
    }
}

void CNSValueStack::Discard(int32_t a_Type)
{
    switch (a_Type)
    {
    case NST_DOUBLE:
        CheckPop(8);
        m_Top -= 8;
        break;
    // A String is popped through PopText so that a text the slot owns is freed, not leaked.
    case NST_STRING: PopText(); break;
    default:
        CheckPop(4);
        m_Top -= 4;
        break;
    }
}

void CNSValueStack::PushArgs(const CNSArgList& a_Args)
{
    // The arguments are pushed in list order, so the last argument ends up nearest the top.
    for (const CNSVnt& value : a_Args)
        PushValue(value);
}

CNSIndexList CNSValueStack::PopIndices(int32_t a_Count)
{
    // Checked once, before any pop, so the words are either all popped or none. The 64-bit product
    // keeps a large count from wrapping. For example, after pushing 3 and then 5, PopIndices(2)
    // yields {3, 5}.
    if (a_Count < 0 || static_cast<int64_t>(a_Count) * 4 > m_Top)
        RaiseRuntimeError(NSERR_STACK_ACCESS, "Stack access out of range", "", "");
    CNSIndexList indices(static_cast<size_t>(a_Count));
    for (int32_t i = a_Count - 1; i >= 0; --i)
        indices[static_cast<size_t>(i)] = static_cast<int32_t>(PopWord());
    return indices;
}

bool CNSValueStack::PushBlock(int32_t a_Type, int64_t a_Count)
{
    if (a_Count < 0 || a_Count > MAX_BLOCK_ELEMENTS || m_LiveElements + a_Count > MAX_TOTAL_ELEMENTS)
        return false;
    // Runs before allocation, so a stack overflow is raised before any elements exist. The limits
    // checked above return false instead.
    Ensure(4);
    CNSVnt initial;
    switch (a_Type)
    {
    case NST_DOUBLE: initial = CNSVnt(0.0); break;
    case NST_STRING: initial = CNSVnt(std::string()); break;
    case NST_CLASS: initial = CNSVnt(NSHandle{0}); break;
    default: initial = CNSVnt(static_cast<int32_t>(0)); break;
    }
    std::unique_ptr<std::vector<CNSVnt>> elements;
    try
    {
        // a_Count copies of the type's default value. A failed allocation answers false rather
        // than throwing.
        elements = std::make_unique<std::vector<CNSVnt>>(static_cast<size_t>(a_Count), initial);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    uint32_t id;
    if (!m_FreeBlockIds.empty())
    {
        id = m_FreeBlockIds.back();
        m_FreeBlockIds.pop_back();
    }
    else
    {
        m_Blocks.emplace_back();
        id = static_cast<uint32_t>(m_Blocks.size());
    }
    BlockEntry& entry = m_Blocks[id - 1];
    entry.elements = std::move(elements);
    entry.type = a_Type;
    // The block is owned by the slot about to be pushed, so only that offset frees it.
    entry.owner = m_Top;
    ++m_LiveBlocks;
    m_LiveElements += a_Count;
    StoreWord(m_Top, id);
    m_Top += 4;
    return true;
}

void CNSValueStack::PopBlock()
{
    CheckPop(4);
    m_Top -= 4;
    FreeBlock(LoadWord(m_Top), m_Top);
}

void CNSValueStack::FreeBlock(uint32_t a_Id, int32_t a_Owner)
{
    if (a_Id == 0 || a_Id > m_Blocks.size())
        return;
    BlockEntry& entry = m_Blocks[a_Id - 1];
    if (!entry.elements || entry.owner != a_Owner)
        return;
    // Returns the block's elements to the total budget that PushBlock checks against
    // MAX_TOTAL_ELEMENTS.
    m_LiveElements -= static_cast<int64_t>(entry.elements->size());
    entry.elements.reset();
    entry.owner = -1;
    m_FreeBlockIds.push_back(a_Id);
    --m_LiveBlocks;
}

const CNSValueStack::BlockEntry& CNSValueStack::BlockAt(int32_t a_Offset, int64_t a_Index) const
{
    CheckAccess(a_Offset, 4);
    const uint32_t id = LoadWord(a_Offset);
    // A negative index is rejected first, so the unsigned comparison that follows cannot see a
    // wrapped value.
    if (id == 0 || id > m_Blocks.size() || !m_Blocks[id - 1].elements || a_Index < 0 ||
        static_cast<uint64_t>(a_Index) >= m_Blocks[id - 1].elements->size())
        RaiseRuntimeError(NSERR_STACK_ACCESS, "Stack access out of range", "", "");
    return m_Blocks[id - 1];
}

CNSVnt CNSValueStack::GetElement(int32_t a_Offset, int64_t a_Index) const
{
    return (*BlockAt(a_Offset, a_Index).elements)[static_cast<size_t>(a_Index)];
}

void CNSValueStack::SetElement(int32_t a_Offset, int64_t a_Index, const CNSVnt& a_Value)
{
    const BlockEntry& entry = BlockAt(a_Offset, a_Index);
    CNSVnt& element = (*entry.elements)[static_cast<size_t>(a_Index)];
    switch (entry.type)
    {
    // Converts to the block's element type, not to the value's own type. For example, writing an
    // Int into a Double block stores a Double.
    case NST_DOUBLE: element = CNSVnt(a_Value.GetRawDouble()); break;
    case NST_STRING: element = CNSVnt(a_Value.GetString()); break;
    case NST_CLASS: element = CNSVnt(static_cast<NSHandle>(a_Value.GetWord())); break;
    default: element = CNSVnt(static_cast<int32_t>(a_Value.GetWord())); break;
    }
}

void CNSValueStack::Unwind(int32_t a_Top)
{
    // A top at or above the current one does nothing, so Unwind can never raise the top.
    if (a_Top < 0 || a_Top >= m_Top)
        return;
    // Scans the whole table and frees every text owned by a slot at or above a_Top. For example,
    // with a_Top 40, a text owned by offset 44 is freed and one owned by 36 is kept.
    for (size_t i = 0; i < m_Texts.size(); ++i)
    {
        if (m_Texts[i].live && m_Texts[i].owner >= a_Top)
            FreeText(static_cast<uint32_t>(i + 1), m_Texts[i].owner);
    }
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i].elements && m_Blocks[i].owner >= a_Top)
            FreeBlock(static_cast<uint32_t>(i + 1), m_Blocks[i].owner);
    }
    m_Top = a_Top;
}
