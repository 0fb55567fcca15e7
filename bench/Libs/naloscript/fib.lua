-- The Lua 5.4 twin of bench_naloscript_call's Fib: the same recursion.
-- Embedded by the benchmark program the file returns the function;
-- `lua5.4 fib.lua [n] [runs]` times it by hand.
local function fib(n)
    if n < 2 then
        return n
    end
    return fib(n - 1) + fib(n - 2)
end

if not arg then
    return fib
end

local n = tonumber(arg[1]) or 27
local runs = tonumber(arg[2]) or 1
local result
local t0 = os.clock()
for _ = 1, runs do
    result = fib(n)
end
local t = (os.clock() - t0) / runs
print(string.format("lua5.4 fib(%d) x%d: result %d, %.9f s per call", n, runs, result, t))
