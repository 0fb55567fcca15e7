// Tokenizer of the console's command lines (Player.Hide( 1, 'a b' )):
// identifiers, numbers, quoted strings and one-character punctuation.
#pragma once

#include <string>

// Advances a_Position over blanks (only ' ').
void SkipSpaces(const std::string& a_Text, size_t& a_Position);

// Reads the next token (empty at the end of the text) and advances past it;
// false with a message in a_Error on a syntax error.
bool GetNextToken(const std::string& a_Text, std::string& a_Token, std::string& a_Error,
                  size_t& a_Position);

// The longest run of letters, digits and "_" from a_Position.
void ReadIdentifier(const std::string& a_Text, size_t& a_Position, std::string& a_Result);

bool IsIdentifier(const std::string& a_Text);
// At least two characters, opening and closing with a single or double quote.
bool IsString(const std::string& a_Text);
// Every character passes the number rule and the text reads as a float.
bool IsNumber(const std::string& a_Text, float* a_Result);

std::string StripQuotes(const std::string& a_Text);
std::string StripQuotesIfString(const std::string& a_Text);
bool GetStringValue(const std::string& a_Text, std::string& a_Result);
