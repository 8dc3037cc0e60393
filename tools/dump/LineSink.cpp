#include "tools/dump/LineSink.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace kelp::dump {

namespace {

std::string compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A text that can stand without quotes: printable ASCII without spaces, quotes, '=' or '\'.
bool bare(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (c <= ' ' || c >= 0x7F || c == '"' || c == '=' || c == '\\') return false;
    return true;
}

std::string textValue(const Json& value) {
    if (value.is_string() && bare(value.get_ref<const std::string&>())) return value.get<std::string>();
    return compact(value);
}

bool isOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys)
        if (k == key) return true;
    return false;
}

void appendPairs(std::string& out, const Json& object, std::initializer_list<std::string_view> skip) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (isOneOf(it.key(), skip)) continue;
        out += ' ';
        out += it.key();
        out += '=';
        out += textValue(it.value());
    }
}

template <typename T>
T field(const Json& line, const char* key, T fallback) {
    auto it = line.find(key);
    return it != line.end() && !it->is_null() ? it->get<T>() : fallback;
}

}  // namespace

std::string textLine(const Json& line) {
    char head[64];
    std::snprintf(head, sizeof head, "%.6f #%d ", field<double>(line, "t", 0.0), field<int>(line, "conn", 0));
    std::string out = head;
    out += field<std::string>(line, "kind", "unknown");
    if (line.contains("dir")) out += " " + field<std::string>(line, "dir", "");

    if (line.contains("event")) {
        out += " " + field<std::string>(line, "event", "");
        appendPairs(out, line, {"t", "conn", "kind", "dir", "event"});
        return out;
    }

    out += " " + std::to_string(field<int>(line, "main", 0)) + "/" + std::to_string(field<int>(line, "sub", 0));
    const std::string status = field<std::string>(line, "status", "ok");
    out += " " + field<std::string>(line, "name", "UNKNOWN");
    if (status == "malformed") out += " MALFORMED";
    if (line.contains("check")) out += " BAD_CHECK";
    if (status != "ok") {
        out += " size=" + std::to_string(field<int>(line, "size", 0));
        out += " hex=" + field<std::string>(line, "hex", "");
        return out;
    }
    if (auto it = line.find("fields"); it != line.end()) appendPairs(out, *it, {});
    return out;
}

std::string jsonLine(const Json& line) {
    return compact(line);
}

void LinePrinter::line(const Json& line) {
    const std::string text = format_ == LineFormat::Json ? jsonLine(line) : textLine(line);
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
    if (flushEachLine_) std::fflush(out_);
}

}  // namespace kelp::dump
