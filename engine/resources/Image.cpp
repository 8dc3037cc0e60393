/*
 * Decodes picture bytes into tightly packed RGBA rows and writes such rows out as PNG, using
 * SDL_image for the formats. Both directions set up the codecs first, and pixelAt() reads single
 * pixels from the same layout.
 */
#include "engine/resources/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

// SDL_image loads its codecs lazily; do it once before two threads could race on it.
void initialiseCodecs() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

}  // namespace

// Packs red into the top byte and alpha into the lowest, so the bytes 255, 128, 0, 255 give
// 0xFF8000FF. Positions outside the image, or beyond a short buffer, give 0.
uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const size_t index = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    if (index + 4 > rgba.size()) return 0;
    return (uint32_t{rgba[index]} << 24) | (uint32_t{rgba[index + 1]} << 16) | (uint32_t{rgba[index + 2]} << 8) |
           uint32_t{rgba[index + 3]};
}

bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string* error) {
    // Cleared first, so a failed decode leaves an empty image and no old pixels.
    out = Image();
    auto fail = [&](const char* reason) {
        if (error != nullptr) *error = reason;
        return false;
    };
    if (data == nullptr || size == 0) return fail("no bytes");
    // SDL takes the length as an int, and a larger size would not survive the cast below.
    if (size > static_cast<size_t>(INT_MAX)) return fail("too large");
    initialiseCodecs();

    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (stream == nullptr) return fail("cannot read the bytes");
    // SDL_image closes the stream even when decoding fails, so no path here frees it.
    SDL_Surface* decoded = IMG_Load_RW(stream, /*freesrc=*/1);
    if (decoded == nullptr) return fail("not a picture SDL_image can decode");
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (converted == nullptr) return fail("cannot convert the pixels to RGBA");

    out.width = converted->w;
    out.height = converted->h;
    const size_t rowBytes = static_cast<size_t>(out.width) * 4;
    out.rgba.resize(rowBytes * static_cast<size_t>(out.height));
    SDL_LockSurface(converted);
    const auto* source = static_cast<const uint8_t*>(converted->pixels);
    for (int row = 0; row < out.height; ++row) {
        // Surface rows may be padded, so they are copied one at a time from pitch to rowBytes.
        std::memcpy(out.rgba.data() + rowBytes * static_cast<size_t>(row),
                    source + static_cast<size_t>(converted->pitch) * static_cast<size_t>(row), rowBytes);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

bool saveImageAsPng(const Image& image, const std::string& path) {
    // SDL reads height times pitch bytes, so a shorter buffer is refused.
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return false;
    initialiseCodecs();
    // The surface borrows the image's pixels without copying them; saving only reads them, which
    // allows the const_cast.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
