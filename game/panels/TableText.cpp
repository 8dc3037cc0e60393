/*
 * Scans the format once, swapping placeholders for numbers; TableText fetches the format by key
 * first.
 */
#include "game/panels/TableText.h"

#include "app/StringData.h"

namespace kelp {

std::string FormatTableText(const std::string& format, std::initializer_list<long long> values) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && format[j] == 'l') ++j;
        // i stands on the '%' and j on the letter, so %lld gives a distance of 3 and is filled,
        // while %llld gives 4 and is copied.
        if (j < format.size() && (format[j] == 'd' || format[j] == 'u') && j - i <= 3) {
            // Missing values print as 0 and surplus ones are ignored.
            out += next != values.end() ? std::to_string(*next++) : std::string("0");
            i = j;
            continue;
        }
        out += format[i];
    }
    return out;
}

std::string TableText(const char* key, std::initializer_list<long long> values) {
    return FormatTableText(StringData::shared()->stringFromKey(key), values);
}

}  // namespace kelp
