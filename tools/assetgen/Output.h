// Writing generated files: PNG and JPEG encoding of Cairo surfaces and writes that leave a file
// alone when its bytes are unchanged (so that an unchanged asset keeps its time stamp).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

std::vector<uint8_t> encodePng(cairo_surface_t* surface);
std::vector<uint8_t> encodeJpeg(cairo_surface_t* surface, int quality = 90);

// Writes bytes to path (parents made) unless the file already holds exactly these bytes.
// Writes go to a temporary file renamed over the target. Returns false on an I/O error.
bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeIfChanged(const std::string& path, const std::string& text);

bool readFile(const std::string& path, std::string& out);

}  // namespace assetgen
