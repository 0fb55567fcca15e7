// The runtime's own number-to-text for the casts Int -> String and
// Double -> String: the same text as printf's "%d" and "%lg", without going
// through printf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Room for any text the two functions below write.
constexpr size_t NS_NUMBER_TEXT_SIZE = 32;

// Write the text into a_Buffer (not terminated) and answer its length.
size_t NSIntToText(int32_t a_Value, char* a_Buffer);
size_t NSDoubleToText(double a_Value, char* a_Buffer);

std::string NSIntText(int32_t a_Value);
std::string NSDoubleText(double a_Value);
