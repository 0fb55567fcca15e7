-- The Lua 5.4 twin of bench_naloscript_loop's Loop handler. Embedded by the
-- benchmark program the file returns the function; `lua5.4 loop.lua [turns]`
-- times it by hand. math.abs stands for the native call.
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
local t0 = os.clock()
local a, c, len = loop(n)
local t = os.clock() - t0
print(string.format("lua5.4 loop: %d turns, %.1f ns/loop, %.1f M loops/s (a=%d c=%d len=%d)",
    n, t * 1e9 / n, n / t / 1e6, a, c, len))
