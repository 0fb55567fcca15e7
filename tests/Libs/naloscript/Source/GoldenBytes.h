// Hand-assembled object files for the loader tests: a little-endian byte
// builder of its own and a small golden unit written field by field.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CBytes
{
public:
    CBytes& U8(int a_Value)
    {
        m_Bytes.push_back(static_cast<uint8_t>(a_Value));
        return *this;
    }
    CBytes& I16(int a_Value)
    {
        U8(a_Value & 0xFF);
        return U8((a_Value >> 8) & 0xFF);
    }
    CBytes& I32(int64_t a_Value)
    {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<int>((a_Value >> (8 * i)) & 0xFF));
        return *this;
    }
    CBytes& F64(double a_Value)
    {
        uint64_t bits;
        std::memcpy(&bits, &a_Value, 8);
        for (int i = 0; i < 8; ++i)
            U8(static_cast<int>((bits >> (8 * i)) & 0xFF));
        return *this;
    }
    CBytes& Str(const std::string& a_Text)
    {
        I16(static_cast<int>(a_Text.size()));
        for (char c : a_Text)
            U8(static_cast<unsigned char>(c));
        return *this;
    }
    // An item reference: levels from the item up, as (kind, index) pairs.
    CBytes& Ref(std::initializer_list<std::pair<int, int>> a_Levels)
    {
        U8(static_cast<int>(a_Levels.size()));
        for (const auto& level : a_Levels)
            U8(level.first).I16(level.second);
        return *this;
    }
    CBytes& NoRef() { return U8(255); }

    const std::vector<uint8_t>& Get() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
};

// Kind bytes, type bytes and records follow the object-file format as
// written down for the compiler; nothing here comes from the runtime.
//
// class CKovoScriptGameObject
//     method Say(Int amount)                       -- host method
//     handler OnHitCommand(Int amount, @self)      -- calls @self.Say(amount)
// global Int counter
// native Report(Int value)
// function @init: counter = 5
// function OnLoad: counter += 1; Report(counter)
// function OnUnLoad: Report(99)
inline std::vector<uint8_t> GoldenUnit()
{
    CBytes b;
    b.I32(27).I32(86400);  // version, compilation time (Fri Jan  2 00:00:00 1970)

    // Classes: 1.
    b.I32(1);
    b.U8(66).Str("CKovoScriptGameObject").U8(0).NoRef();
    b.I32(0);  // members
    b.I32(2);  // callables
    // 0: method Say(Int amount)
    b.U8(60).Str("Say").U8(0).NoRef();
    b.I32(1).U8(53).Str("amount").U8(2).NoRef().I32(-4);
    // 1: event handler OnHitCommand(Int amount, Class @self), type Int
    b.U8(61).Str("OnHitCommand").U8(2).NoRef();
    b.I32(2);
    b.U8(53).Str("amount").U8(2).NoRef().I32(-8);
    b.U8(53).Str("@self").U8(4).Ref({{66, 0}}).I32(-4);
    b.I32(0);  // locals
    b.I16(4);  // code
    b.U8(3).U8(1).U8(2).U8(2).Ref({{53, 0}, {61, 1}, {66, 0}});  // PUSH amount
    b.U8(3).U8(1).U8(4).U8(2).Ref({{53, 1}, {61, 1}, {66, 0}});  // PUSH @self
    b.U8(3).U8(3).U8(4).Ref({{60, 0}, {66, 0}}).U8(1);             // MOV (SINK), CALL Say
    b.U8(0).I32(-2);                                                // RET
    b.I32(0);  // overrides

    // Globals: Int counter at 0.
    b.I32(1).U8(55).Str("counter").U8(2).NoRef().I32(0);
    // Externals, constant objects: none.
    b.I32(0);
    b.I32(0);

    // Global functions: 4.
    b.I32(4);
    // 0: native Report(Int value)
    b.U8(65).Str("Report").U8(0).NoRef().I32(1).U8(53).Str("value").U8(2).NoRef().I32(-4);
    // 1: @init
    b.U8(59).Str("@init").U8(0).NoRef().I32(0).I32(0);
    b.I16(2);
    b.U8(3).U8(2).Ref({{55, 0}}).U8(0).U8(2).I32(5);  // MOV counter, 5
    b.U8(0).I32(-2);
    // 2: OnLoad
    b.U8(59).Str("OnLoad").U8(0).NoRef().I32(0).I32(0);
    b.I16(4);
    b.U8(6).U8(2).Ref({{55, 0}}).U8(0).U8(2).I32(1).U8(1);  // UPDATE counter += 1
    b.U8(3).U8(1).U8(2).U8(2).Ref({{55, 0}});               // PUSH counter
    b.U8(3).U8(3).U8(4).Ref({{65, 0}}).U8(1);               // MOV (SINK), CALL Report
    b.U8(0).I32(-2);
    // 3: OnUnLoad
    b.U8(59).Str("OnUnLoad").U8(0).NoRef().I32(0).I32(0);
    b.I16(3);
    b.U8(3).U8(1).U8(2).U8(0).U8(2).I32(99);   // PUSH 99
    b.U8(3).U8(3).U8(4).Ref({{65, 0}}).U8(1);  // MOV (SINK), CALL Report
    b.U8(0).I32(-2);
    return b.Get();
}

// The smallest valid unit: header and five empty sections.
inline std::vector<uint8_t> EmptyUnit(int a_Version = 27)
{
    CBytes b;
    b.I32(a_Version).I32(0);
    for (int i = 0; i < 5; ++i)
        b.I32(0);
    return b.Get();
}
