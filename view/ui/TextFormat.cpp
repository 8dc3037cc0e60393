/*
 * Replaces printf-style conversions with ready-made strings in one pass from left to right. The
 * other helpers pass their pattern through fillFormat.
 */
#include "view/ui/TextFormat.h"

#include "app/StringData.h"

#include <cctype>
#include <cstring>

std::string fillFormat(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    auto next = args.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Flags, width, precision and length modifiers, then the conversion letter.
        std::size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0123456789.hlqjzt", format[j]) != nullptr) ++j;
        // Copies the unusable part as written and resumes at j, so the character there is examined
        // afresh.
        if (j >= format.size() || std::strchr("diuxXfFeEgGsc", format[j]) == nullptr || next == args.end()) {
            out.append(format, i, j - i);
            i = j;
            continue;
        }
        // Width and precision are dropped: "%02d" with "7" gives "7". The inserted value is not
        // scanned again, so a percent sign in it stays.
        out += *next++;
        i = j + 1;
    }
    return out;
}

std::string formatKey(const char* key, std::initializer_list<std::string> args) {
    return fillFormat(StringData::shared()->stringFromKey(key), args);
}

std::string numbered(const char* pattern, long long n) { return fillFormat(pattern, {std::to_string(n)}); }
