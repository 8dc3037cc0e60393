#include "net/codec/TextField.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kelp::net {

namespace {

// One pair of converters per thread: iconv descriptors are not safe to share between threads and
// opening them for every field would cost more than the conversion.
class Converters {
public:
    Converters()
        : toUtf16_(iconv_open("UTF-16LE", "UTF-8")), toUtf8_(iconv_open("UTF-8", "UTF-16LE")) {}
    ~Converters() {
        if (toUtf16_ != invalid()) iconv_close(toUtf16_);
        if (toUtf8_ != invalid()) iconv_close(toUtf8_);
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    static Converters& forThisThread() {
        thread_local Converters converters;
        return converters;
    }

    // Converts the whole input; a sequence the input encoding does not allow is skipped
    // (`skipUnit` bytes at a time) and the replacement character written in its place.
    std::string convert(bool toUtf16, const char* in, size_t inLeft, size_t skipUnit) {
        iconv_t cd = toUtf16 ? toUtf16_ : toUtf8_;
        const std::string replacement = toUtf16 ? std::string("\xFD\xFF", 2) : std::string("\xEF\xBF\xBD");
        std::string result;
        if (cd == invalid()) return result;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char chunk[512];
        auto* input = const_cast<char*>(in);
        while (inLeft > 0) {
            char* output = chunk;
            size_t outLeft = sizeof chunk;
            size_t rc = iconv(cd, &input, &inLeft, &output, &outLeft);
            result.append(chunk, static_cast<size_t>(output - chunk));
            if (rc != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a sequence cut off at the end): replace one unit and go on.
            size_t skip = inLeft < skipUnit ? inLeft : skipUnit;
            input += skip;
            inLeft -= skip;
            result += replacement;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        return result;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t toUtf16_;
    iconv_t toUtf8_;
};

}  // namespace

void encodeTextField(const std::string& utf8, unsigned char* out, int count) {
    if (count <= 0) return;
    const size_t fieldBytes = static_cast<size_t>(count) * 2;
    std::string units = Converters::forThisThread().convert(true, utf8.data(), utf8.size(), 1);
    size_t copy = units.size() < fieldBytes ? units.size() : fieldBytes;
    std::memcpy(out, units.data(), copy);
    std::memset(out + copy, 0, fieldBytes - copy);
}

std::string decodeTextField(const unsigned char* in, int count) {
    if (count <= 0) return {};
    size_t units = 0;
    while (units < static_cast<size_t>(count) && (in[2 * units] | in[2 * units + 1]) != 0) ++units;
    if (units == 0) return {};
    return Converters::forThisThread().convert(false, reinterpret_cast<const char*>(in), units * 2, 2);
}

}  // namespace kelp::net
