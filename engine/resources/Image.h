// Image: decoded pixels, 8-bit RGBA, rows top to bottom. Decodes PNG and JPEG bytes (SDL2_image)
// and writes PNG files. Safe to use on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) from the top-left, as 0xRRGGBBAA; 0 outside the image.
    uint32_t pixelAt(int x, int y) const;
};

// Decodes an encoded picture (PNG, JPEG). On failure returns false and, when asked, a reason.
bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);

// Writes the image as a PNG file (straight, not atomically renamed: screenshots and test fixtures).
bool saveImageAsPng(const Image& image, const std::string& path);

}  // namespace engine
