/*
 * Encodes Cairo surfaces in memory and writes the bytes to disk only when they differ from the
 * file there. The encoders return whole byte vectors, which is what lets writeIfChanged compare
 * before it writes. A changed file is written under a temporary name and then renamed over the
 * target.
 */
#include "tools/assetgen/Output.h"

#include <cstdio>
#include <jpeglib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {

// Cairo calls this repeatedly with pieces of the PNG; `closure` is the vector passed by encodePng.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<uint8_t> encodePng(cairo_surface_t* surface) {
    std::vector<uint8_t> out;
    cairo_surface_flush(surface);
    // A partial stream is dropped, so an empty result means failure.
    if (cairo_surface_write_to_png_stream(surface, appendBytes, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    return out;
}

// Needs an image surface with 32-bit pixels, since it reads the pixel memory directly.
std::vector<uint8_t> encodeJpeg(cairo_surface_t* surface, int quality) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // Starting from null makes libjpeg allocate the buffer with malloc and grow it as needed; the
    // caller has to free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + size_t(cinfo.next_scanline) * stride);
        for (int x = 0; x < w; ++x) {  // backgrounds are opaque: premultiplied equals straight
            row[x * 3] = (src[x] >> 16) & 255;
            row[x * 3 + 1] = (src[x] >> 8) & 255;
            row[x * 3 + 2] = src[x] & 255;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing flushes the last data and sets the final buffer and size, so the copy must come
    // later.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string existing;
    // Comparing sizes first keeps std::equal from reading past `existing`.
    if (readFile(path, existing) && existing.size() == bytes.size() &&
        std::equal(bytes.begin(), bytes.end(), existing.begin(), [](uint8_t a, char b) { return a == uint8_t(b); })) {
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The temporary file lies in the target's folder, so the rename stays within one file system.
    std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

bool writeIfChanged(const std::string& path, const std::string& text) {
    return writeIfChanged(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace assetgen
