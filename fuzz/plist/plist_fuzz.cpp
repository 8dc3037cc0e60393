// Property lists arrive from resource files; a damaged one must never crash the reader, and
// whatever it accepted must survive a write and a second read unchanged.
#include "engine/base/Log.h"
#include "engine/files/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    engine::Value first;
    if (!engine::plist::parse(xml, first)) return 0;
    engine::Value second;
    if (!engine::plist::parse(engine::plist::write(first), second)) std::abort();
    // NaN never compares equal to itself, so compare the written texts instead of the values.
    if (engine::plist::write(first) != engine::plist::write(second)) std::abort();
    return 0;
}
