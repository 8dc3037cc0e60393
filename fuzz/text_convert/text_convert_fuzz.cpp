// Texts reach the converters from records and from the player's typing; whatever the bytes, each
// converter reads only its input and returns a buffer of the size it promises.
#include "app/TextConvert.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string gbk = u2a(text);
    std::string wide = a2l(gbk);
    std::string back = l2u(wide);
    (void)u2l(text);
    (void)l2u(text);
    int units = u2len(text);
    if (units < 0 || static_cast<size_t>(units) > size / 2) std::abort();
    (void)u8zhlen(text);
    (void)isNumber(text);
    (void)isContainInvalidChar(text);
    (void)back;
    return 0;
}
