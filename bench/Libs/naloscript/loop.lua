-- The Lua 5.4 twin of bench_naloscript_loop's Loop handler. Embedded by the
-- benchmark program the file returns the function; `lua5.4 loop.lua [turns] [runs]`
-- times it by hand, as the benchmark program does. math.abs stands for the native call.
local abs = math.abs

local function loop(n)
    local i, a, c, k, d, s = 0, 1, 0, 0, 1.0, ""
    while i < n do
        a = a * 7
        a = a + i
        a = a % 1000003
        d = d * 0.5
        d = d + 1.5
        c = abs(a)
        k = i % 100
        if k == 0 then s = "" end
        s = s .. "ab"
        i = i + 1
    end
    return a, c, #s
end

if not arg then
    return loop
end

local n = tonumber(arg[1]) or 10000000
local runs = tonumber(arg[2]) or 1
local a, c, len
local t0 = os.clock()
for _ = 1, runs do
    a, c, len = loop(n)
end
local t = (os.clock() - t0) / runs
print(string.format("lua5.4 loop(%d) x%d: result %d, %.9f s per call; %.1f ns/loop (c=%d len=%d)",
    n, runs, a, t, t * 1e9 / n, c, len))
