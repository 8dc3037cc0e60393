/*
 * Converts property-list XML to a Value tree and back. parse() has pugixml build a document,
 * unwraps the plist element and lets Reader descend through it recursively; write() emits a fixed
 * header and lets writeValue() recurse over the tree. The two directions depend on each other's
 * formats: what formatReal(), encodeBase64() and appendEscaped() produce must be readable by
 * parseReal(), decodeBase64() and the XML parser. A change on one side therefore needs checking
 * against the other.
 */
#include "engine/files/PropertyList.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

namespace engine::plist {

namespace {

// Deeper documents are refused rather than risking the stack on hostile input.
constexpr int kMaxDepth = 256;

std::string_view trim(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool parseInteger(std::string_view text, int64_t& out) {
    text = trim(text);
    // from_chars does not accept a leading plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Requiring `ptr == end` refuses trailing characters, so "12px" is an error and not 12.
    if (ec == std::errc() && ptr == end && !text.empty()) return true;
    // Unsigned 64-bit values beyond the signed range keep their bits.
    uint64_t unsignedValue = 0;
    // For example, "18446744073709551615" overflows the signed parse, succeeds here and is stored
    // as -1.
    auto [uptr, uec] = std::from_chars(text.data(), end, unsignedValue);
    if (uec == std::errc() && uptr == end && !text.empty()) {
        out = static_cast<int64_t>(unsignedValue);
        return true;
    }
    return false;
}

bool parseReal(std::string_view text, double& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale, so the decimal separator is a point everywhere. It also
    // accepts "nan" and "infinity", which is how the special values from formatReal() read back
    // once the plus sign is gone.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool decodeBase64(std::string_view text, std::string& out) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact.push_back(c);
    }
    // One character left over holds 6 bits, too few for a byte, so no valid input has this length.
    // Two or three left over are accepted, and the missing padding is added below.
    if (compact.size() % 4 == 1) return false;
    while (compact.size() % 4 != 0) compact.push_back('=');
    // This early return also protects the two index expressions below, which need at least four
    // characters.
    if (compact.empty()) {
        out.clear();
        return true;
    }
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are subtracted from its
    // result. "QQ" becomes "QQ==", decodes to 3 bytes with a padding of 2, and leaves the single
    // byte "A".
    size_t padding = 0;
    if (compact[compact.size() - 1] == '=') ++padding;
    if (compact[compact.size() - 2] == '=') ++padding;
    std::vector<unsigned char> bytes(compact.size() / 4 * 3);
    int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                  static_cast<int>(compact.size()));
    if (written < 0 || static_cast<size_t>(written) < padding) return false;
    out.assign(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(written) - padding);
    return true;
}

std::string encodeBase64(std::string_view bytes) {
    // Every started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 = 2 groups and 8
    // characters. EVP_EncodeBlock also writes a terminating zero, which falls on the string's own
    // terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(std::max(written, 0)));
    return out;
}

// Recursive descent over the XML nodes, one read() per value. `out` is assigned when a value has
// been read completely, and a failure returns false through all levels, so `error` keeps the
// reason set at the innermost one.
class Reader {
public:
    std::string error;

    bool read(const pugi::xml_node& node, Value& out, int depth) {
        // The root has depth 0 and each dict or array adds 1, so a value at depth 256 is still
        // read and one at 257 is refused.
        if (depth > kMaxDepth) return fail("nesting too deep");
        const std::string_view name = node.name();
        if (name == "dict") return readDict(node, out, depth);
        if (name == "array") return readArray(node, out, depth);
        if (name == "string" || name == "date") {
            out = Value(std::string(node.child_value()));
            return true;
        }
        if (name == "integer") {
            int64_t number = 0;
            // An element without text has an empty child_value(), which parseInteger() refuses; an
            // empty integer element is therefore an error and not 0.
            if (!parseInteger(node.child_value(), number)) return fail("bad integer");
            out = Value(number);
            return true;
        }
        if (name == "real") {
            double number = 0;
            if (!parseReal(node.child_value(), number)) return fail("bad real");
            out = Value(number);
            return true;
        }
        if (name == "true" || name == "false") {
            out = Value(name == "true");
            return true;
        }
        if (name == "data") {
            std::string bytes;
            if (!decodeBase64(node.child_value(), bytes)) return fail("bad base64 data");
            out = Value(std::move(bytes));
            return true;
        }
        return fail("unknown element <" + std::string(name) + ">");
    }

private:
    bool fail(std::string reason) {
        error = std::move(reason);
        return false;
    }

    bool readDict(const pugi::xml_node& node, Value& out, int depth) {
        ValueMap map;
        // Null means that a key is expected next. An empty key element gives a pointer to an empty
        // string, not null, so the empty key is valid. The pointer refers to text owned by the
        // document, which parse() keeps alive while the Reader runs.
        const char* pendingKey = nullptr;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Text nodes are passed over, such as the one the parser keeps for a dict that holds
            // nothing but blanks.
            if (child.type() != pugi::node_element) continue;
            if (pendingKey == nullptr) {
                if (std::strcmp(child.name(), "key") != 0) return fail("dict value without a key");
                pendingKey = child.child_value();
                continue;
            }
            Value value;
            if (!read(child, value, depth + 1)) return false;
            // A repeated key overwrites the earlier value, so the last one in the document wins.
            map[pendingKey] = std::move(value);
            pendingKey = nullptr;
        }
        if (pendingKey != nullptr) return fail("dict key without a value");
        out = Value(std::move(map));
        return true;
    }

    bool readArray(const pugi::xml_node& node, Value& out, int depth) {
        ValueVector vector;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Value value;
            if (!read(child, value, depth + 1)) return false;
            vector.push_back(std::move(value));
        }
        out = Value(std::move(vector));
        return true;
    }
};

// True when the bytes are valid UTF-8 made only of characters XML 1.0 allows in text.
bool isXmlText(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        // The lead byte gives the sequence length and the top bits of the code. For C3 A9 the
        // length is 2 and the code starts as 3; the loop below makes it (3 << 6) | 0x29 = 0xE9.
        if ((c & 0xE0) == 0xC0) { length = 2; code = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { length = 3; code = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { length = 4; code = c & 0x07; }
        else return false;
        // Checked before the continuation bytes are read, so a sequence cut off at the end of the
        // string does not run past it.
        if (i + length > s.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code that needs each length, indexed by length. Anything lower is an overlong
        // form: C0 80 decodes to 0, which is below 0x80, and is refused.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF) return false;
        // Surrogate halves are not characters in UTF-8, and the two codes on the next line are
        // excluded by XML 1.0.
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        if (code == 0xFFFE || code == 0xFFFF) return false;
        i += length;
    }
    return true;
}

void appendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;  // a bare CR would be folded into a newline on reading
        default: out.push_back(c);
        }
    }
}

std::string formatReal(double d) {
    // The special values return early because the suffix step at the end would otherwise turn them
    // into text such as "nan.0".
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that parses back to the same double. 3
    // comes out as "3" and gets ".0" appended, while 1e+30 has an "e" and stays as it is.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    std::string text(buffer, ec == std::errc() ? ptr : buffer);
    // Keep the text recognisably real even for whole numbers.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

void writeValue(std::string& out, const Value& value, int indent) {
    // `pad` is the indentation of the value's own line. A container reuses it for its closing tag
    // and puts its children one tab deeper.
    const std::string pad(static_cast<size_t>(indent), '\t');
    out += pad;
    switch (value.type()) {
    case Value::Type::Null: out += "<string></string>\n"; return;
    case Value::Type::Bool: out += value.asBool() ? "<true/>\n" : "<false/>\n"; return;
    case Value::Type::Int: out += "<integer>" + std::to_string(value.asInt64()) + "</integer>\n"; return;
    case Value::Type::Double: out += "<real>" + formatReal(value.asDouble()) + "</real>\n"; return;
    case Value::Type::String: {
        const std::string text = value.asString();
        // The choice loses nothing on the way back, since Reader turns both string and data
        // elements into a string Value.
        if (isXmlText(text)) {
            out += "<string>";
            appendEscaped(out, text);
            out += "</string>\n";
        } else {
            out += "<data>" + encodeBase64(text) + "</data>\n";
        }
        return;
    }
    case Value::Type::Vector: {
        const ValueVector& vector = value.asValueVector();
        if (vector.empty()) {
            out += "<array/>\n";
            return;
        }
        out += "<array>\n";
        for (const Value& element : vector) writeValue(out, element, indent + 1);
        out += pad + "</array>\n";
        return;
    }
    case Value::Type::Map: {
        const ValueMap& map = value.asValueMap();
        if (map.empty()) {
            out += "<dict/>\n";
            return;
        }
        // Pointers are sorted instead of entries, which avoids copying whole subtrees for the sake
        // of the order. They stay valid because the map is const here.
        std::vector<const ValueMap::value_type*> entries;
        entries.reserve(map.size());
        for (const auto& entry : map) entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
        out += "<dict>\n";
        for (const auto* entry : entries) {
            out += pad + "\t<key>";
            appendEscaped(out, entry->first);
            out += "</key>\n";
            writeValue(out, entry->second, indent + 1);
        }
        out += pad + "</dict>\n";
        return;
    }
    }
}

}  // namespace

bool parse(std::string_view xml, Value& out, std::string* error) {
    out = Value();
    // Returns false in every case, so that a failing path can end with `return report(...)`, and
    // it tolerates callers that passed no error string.
    auto report = [&](std::string reason) {
        if (error != nullptr) *error = std::move(reason);
        return false;
    };

    pugi::xml_document document;
    // Keep a string made only of blanks ("<string> </string>") as it stands.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
    if (!result) return report(std::string("not XML: ") + result.description());

    pugi::xml_node root = document.document_element();
    if (!root) return report("no root element");
    // The wrapper is optional: a document whose root is directly a dict, an array or another value
    // element is read as it stands.
    if (std::strcmp(root.name(), "plist") == 0) {
        pugi::xml_node body;
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            // `body` is already set when a second element turns up, so the document is refused
            // rather than one of its values being silently dropped.
            if (body) return report("more than one value in <plist>");
            body = child;
        }
        if (!body) return report("empty <plist>");
        root = body;
    }

    Reader reader;
    // Reading into a local keeps `out` null until the whole tree has been accepted.
    Value value;
    if (!reader.read(root, value, 0)) return report(reader.error);
    out = std::move(value);
    return true;
}

std::string write(const Value& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // Starts at indent 0, so the root value lines up with the plist element instead of being
    // indented under it.
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace engine::plist
