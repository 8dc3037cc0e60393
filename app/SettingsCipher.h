// The cipher of the settings store: AES-256 in independent 16-byte blocks under the application key,
// wrapped in standard base64. `encode` turns a value text into what is stored, `decode` reverses it.
// The key is installed once at start-up from the build settings and must never change.
#pragma once

#include <string>

// Installs the application key: at most 32 characters copied into a zero-filled 32-byte key.
void coAesSetKey(const char* key);

// Zero-pads to a multiple of 16 bytes and enciphers each block on its own (no chaining, no IV).
std::string coAesEncript(const std::string& plain);
// Zero-pads to a multiple of 16 bytes, deciphers each block on its own and strips trailing zeros.
std::string coAesDecript(const std::string& cipher);

// Standard alphabet, '=' padding, no line breaks.
std::string coBase64Encode(const std::string& bytes);
// Lenient: characters outside the alphabet decode as zero bits instead of being refused, so a
// damaged stored value gives meaningless bytes rather than an error.
std::string coBase64Decode(const std::string& text);

// Value text to stored text, and back.
std::string encode(const std::string& text);
std::string decode(const std::string& stored);
