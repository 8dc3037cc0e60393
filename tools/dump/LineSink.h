// Where kelp-dump's lines go: every record and every stream event is one JSON object, which a
// printer writes as a text line or as a JSON line, and which tests collect as they are.
#pragma once

#include "tools/dump/DumpTypes.h"

#include <cstdio>
#include <string>

namespace kelp::dump {

class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void line(const Json& line) = 0;
};

enum class LineFormat : uint8_t {
    Text,  // one line per record: time, connection, kind, direction, command, name, fields
    Json,  // one JSON object per line
};

// The line as text: "0.001200 #1 plaza c>s 3/4 SUB_GP_LOAD_BALANCE", fields as name=value (a text
// in quotes when it has spaces, quotes or control characters; objects and lists as compact JSON).
std::string textLine(const Json& line);
// The line as compact JSON; text that is not valid UTF-8 is replaced, so the output always is.
std::string jsonLine(const Json& line);

// Writes each line to a stream; with `flushEachLine` (a live proxy) every line shows as it passes.
class LinePrinter : public LineSink {
public:
    LinePrinter(std::FILE* out, LineFormat format, bool flushEachLine)
        : out_(out), format_(format), flushEachLine_(flushEachLine) {}
    void line(const Json& line) override;

private:
    std::FILE* out_;
    LineFormat format_;
    bool flushEachLine_;
};

}  // namespace kelp::dump
