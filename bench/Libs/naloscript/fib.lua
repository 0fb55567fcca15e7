-- The Lua 5.4 twin of bench_naloscript_call's Fib: the same recursion.
-- Embedded by the benchmark program the file returns the function;
-- `lua5.4 fib.lua [n]` times it by hand.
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
local t0 = os.clock()
local result = fib(n)
local t = os.clock() - t0
print(string.format("lua5.4 fib(%d) = %d: %.2f ms", n, result, t * 1e3))
