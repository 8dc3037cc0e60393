// Texts of the string table filled with numbers ("解锁%d倍炮台成功，获得%d金币"): the table's
// integer placeholders (%d, %ld, %lld, %u) take the values in order and "%%" is a percent sign.
// Anything else is copied as it stands, so a text never drives a printf-style call.
#pragma once

#include <initializer_list>
#include <string>

namespace kelp {

std::string FormatTableText(const std::string& format, std::initializer_list<long long> values);
// The text of the key, filled.
std::string TableText(const char* key, std::initializer_list<long long> values = {});

}  // namespace kelp
