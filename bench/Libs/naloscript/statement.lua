-- The Lua 5.4 twin of bench_naloscript_string's Statement: per turn the one
-- statement s = s .. tostring(i) .. ";", the string's length summed and the
-- string emptied every 100 turns. Embedded by the benchmark program the file
-- returns the function; `lua5.4 statement.lua [n] [runs]` times it by hand.
local tostring = tostring

local function statement(n)
    local s, total, i = "", 0, 0
    while i < n do
        if i % 100 == 0 then
            total = total + #s
            s = ""
        end
        s = s .. tostring(i) .. ";"
        i = i + 1
    end
    return total + #s
end

if not arg then
    return statement
end

local n = tonumber(arg[1]) or 200000
local runs = tonumber(arg[2]) or 1
local result
local t0 = os.clock()
for _ = 1, runs do
    result = statement(n)
end
local t = (os.clock() - t0) / runs
print(string.format("lua5.4 statement(%d) x%d: result %d, %.9f s per call", n, runs, result, t))
