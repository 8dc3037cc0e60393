// Character-set converters between UTF-8 (engine, string table), GBK (the servers' name checks) and
// UTF-16LE (the fixed text fields of records), and the checks the registration and profile screens
// run on names. Every function reads only the bytes of the string it is given.
#pragma once

#include <string>

// UTF-8 to GBK. The result is a zero-filled buffer of 2 × (length + 1) bytes holding the converted
// text; on a conversion failure it is the input unchanged.
std::string u2a(const std::string& text);
// GBK to UTF-16LE, formed like u2a.
std::string a2l(const std::string& text);
// UTF-16LE (up to the first zero unit) to UTF-8, formed like u2a (4 × units + 1 bytes).
std::string l2u(const std::string& text);
// UTF-8 to UTF-16LE through GBK: a2l(u2a(text)).
std::string u2l(const std::string& text);

// Number of 16-bit units before the first zero unit (an odd last byte is not a unit).
int u2len(const std::string& text);
// Display width: one per ASCII character, two per double-byte GBK character.
unsigned u8zhlen(const std::string& text);
// True when the text holds only the digits 0-9 (the empty text included).
bool isNumber(const std::string& text);
// True when a name holds anything other than ASCII letters, digits and GBK Chinese characters.
bool isContainInvalidChar(const std::string& text);
