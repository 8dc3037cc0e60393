// Fixed-length UTF-16LE text fields of records: a field of `count` units holds 2 × count bytes,
// zero-padded, with no length prefix and no terminator when the text fills it.
#pragma once

#include <string>

namespace kelp::net {

// Encodes UTF-8 text as exactly 2 × count bytes of UTF-16LE (cut or zero-padded) at out.
// Bytes that are not UTF-8 become U+FFFD. A count of 0 or less writes nothing.
void encodeTextField(const std::string& utf8, unsigned char* out, int count);

// Decodes a field of `count` units read from `in` up to its first zero unit into UTF-8. Units that
// are not valid UTF-16 (lone surrogates) become U+FFFD. Never reads past 2 × count bytes.
std::string decodeTextField(const unsigned char* in, int count);

}  // namespace kelp::net
