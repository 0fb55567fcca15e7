-- The Lua 5.4 twin of bench_naloscript_string's Build: the texts of the
-- numbers i - n/2 for i = 0 .. n-1 joined into one string, gathered in a
-- buffer table as Lua code does it. Embedded by the benchmark program the
-- file returns the function; `lua5.4 concat.lua [n] [runs]` times it by hand.
local tostring = tostring
local concat = table.concat

local function build(n)
    local parts = {}
    local half = n // 2
    for i = 0, n - 1 do
        parts[i + 1] = tostring(i - half)
    end
    return #concat(parts)
end

if not arg then
    return build
end

local n = tonumber(arg[1]) or 200000
local runs = tonumber(arg[2]) or 1
local result
local t0 = os.clock()
for _ = 1, runs do
    result = build(n)
end
local t = (os.clock() - t0) / runs
print(string.format("lua5.4 build(%d) x%d: result %d, %.9f s per call", n, runs, result, t))
