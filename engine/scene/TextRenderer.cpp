/*
 * Turns a UTF-8 string and a style into one or two RGBA images, fill and outline, of the same
 * size. render picks the fonts, has layoutLines break the text, measures the lines, sizes the
 * images and then composites each line at its aligned place. Fonts come from font(), which starts
 * SDL_ttf on first use, maps a name to a file and keeps the opened handles in fonts_ for later
 * calls. The default face is searched for once and its path kept. Failures to start the library or
 * find a font are remembered as well, so labels without a font do not repeat the search.
 */
#include "engine/scene/TextRenderer.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace engine {

namespace {

// Follows symbolic links and accepts regular files only, so a directory or an empty path counts as
// missing.
bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool looksLikeFontFile(const std::string& name) {
    auto endsWith = [&](const char* suffix) {
        std::size_t n = std::strlen(suffix);
        return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, suffix) == 0;
    };
    return endsWith(".ttf") || endsWith(".ttc") || endsWith(".otf");
}

// The file fontconfig picks for a Chinese face, or "".
std::string fontconfigChineseFont() {
    // A configuration of our own, dropped after the one question: the process-wide one stays
    // untouched for any other user of fontconfig.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return "";
    std::string found;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei:lang=zh-cn"))) {
        // Both substitutions must come before the match: they apply the configured rules and fill
        // in the properties the pattern leaves open.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to match, so it is copied into found before the pattern is
            // destroyed. Fontconfig answers with the nearest font it has, which may lack Chinese,
            // so defaultFontPath still tests the glyphs.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) found = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

// Whether the font file draws Chinese (tried with 中).
bool hasChineseGlyphs(const std::string& path) {
    // SDL_ttf must already be started here; defaultFontPath sees to that. The size does not matter
    // for asking whether a glyph exists.
    TTF_Font* font = TTF_OpenFont(path.c_str(), 16);
    if (!font) return false;
    bool has = TTF_GlyphIsProvided32(font, 0x4E2D) != 0;
    TTF_CloseFont(font);
    return has;
}

// The byte length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
std::size_t utf8Length(unsigned char lead) {
    // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up count as stray and give 1, so a
    // walk over malformed text still moves forward.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The text split into whole UTF-8 characters (a truncated sequence at the end stays one piece).
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // The limit keeps a cut-off sequence inside the string. For "a中" the pieces are 1 and 3
        // bytes long; if the last byte is missing, the second piece is the 2 bytes left.
        std::size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Over-composites a straight-alpha surface (RGBA32) onto the image at (x, y), clipped to it.
void composite(Image& image, SDL_Surface* surface, int x, int y) {
    // The conversion fixes the byte order to R, G, B, A, which the channel indexes below rely on.
    // If it fails, the image stays as it was.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= image.height) continue;
        // Surface rows may be padded, so they are stepped by pitch, while the image's rows are
        // packed at 4 bytes a pixel.
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch;
        for (int col = 0; col < rgba->w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= image.width) continue;
            const uint8_t* s = src + col * 4;
            uint8_t* d = &image.rgba[(static_cast<std::size_t>(ty) * image.width + tx) * 4];
            float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            float outA = sa + da * (1 - sa);
            // A fully transparent result is skipped, as the colour below is divided by outA.
            if (outA <= 0) continue;
            for (int c = 0; c < 3; ++c) {
                // Colours are weighted by their alpha and divided by the combined alpha, because
                // the image stores straight alpha. Alpha 128 over alpha 128 gives outA of about
                // 0.752, stored as 192.
                d[c] = static_cast<uint8_t>(std::lround((s[c] * sa + d[c] * da * (1 - sa)) / outA));
            }
            d[3] = static_cast<uint8_t>(std::lround(outA * 255));
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

// Zero bytes make each pixel transparent, which composite needs as its starting ground. Negative
// sizes become 0 and give an empty buffer.
void blankImage(Image& image, int width, int height) {
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
}

}  // namespace

TextRenderer& TextRenderer::instance() {
    static TextRenderer* renderer = new TextRenderer();  // kept: labels may outlive static destruction
    return *renderer;
}

TextRenderer::~TextRenderer() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

// Tries to start SDL_ttf at most once; after a failure each later call returns false without
// another attempt or log line. A library that is already running is used as it is.
bool TextRenderer::startTtf() {
    if (ttfReady_) return true;
    if (ttfFailed_) return false;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        ttfFailed_ = true;
        logError("text: SDL_ttf cannot start (%s)", TTF_GetError());
        return false;
    }
    ttfReady_ = true;
    return true;
}

const std::string& TextRenderer::defaultFontPath() {
    if (defaultResolved_ || !startTtf()) return defaultPath_;
    // Set before the search, so that a search that finds nothing is not repeated for every label
    // either.
    defaultResolved_ = true;
    const std::string candidates[] = {fontconfigChineseFont(), "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                      "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                                      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
    for (const std::string& path : candidates) {
        // The glyph test matters most for the first candidate, which is fontconfig's best guess
        // and no promise of Chinese. The first file that passes wins.
        if (fileExists(path) && hasChineseGlyphs(path)) {
            defaultPath_ = path;
            break;
        }
    }
    // Without a Chinese face the Latin texts still show.
    const char* fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (defaultPath_.empty() && fileExists(fallback)) defaultPath_ = fallback;
    if (defaultPath_.empty()) {
        logError("text: no TrueType font found; labels stay empty");
    } else {
        logInfo("text: system font %s", defaultPath_.c_str());
    }
    return defaultPath_;
}

// Returns a handle that stays owned by fonts_, so callers must not close it, or null when no font
// can be had.
TTF_Font* TextRenderer::font(const std::string& fontName, int pixelSize, int outline) {
    if (!startTtf()) return nullptr;
    // A font file among the resources (or at a path) is used as it is; any other name is a family
    // name, served by the default face.
    std::string path;
    if (looksLikeFontFile(fontName)) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (fileExists(full)) path = full;
    }
    if (path.empty()) path = defaultFontPath();
    if (path.empty()) return nullptr;
    // The key holds the resolved file, not the name asked for, so different family names share one
    // handle. The outline is part of it because SDL_ttf keeps that setting on the handle: size 24
    // with outlines 0 and 2 needs two handles.
    auto key = std::make_pair(path, std::make_pair(pixelSize, outline));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* opened = TTF_OpenFont(path.c_str(), pixelSize);
    if (!opened) {
        // A failed open is not cached, so the next call tries again; only the message is held to
        // one per file.
        logOnce("text-font:" + path, LogLevel::Error, "text: cannot open font " + path + " (" + TTF_GetError() + ")");
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(opened, outline);
    fonts_[key] = opened;
    return opened;
}

// Text that SDL_ttf cannot measure counts as width 0, so it never causes a wrap.
int TextRenderer::lineWidth(TTF_Font* f, const std::string& text) const {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<std::string> TextRenderer::layoutLines(const std::string& utf8, const TextStyle& style) {
    std::vector<std::string> lines;
    int pixelSize = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    TTF_Font* f = font(style.fontName, pixelSize, 0);
    // The outline adds its width on both sides of a line but is not in the measured width, so it
    // comes off the box first: a box of 100.6 with outline 3 leaves 94 pixels.
    int boxWidth = static_cast<int>(std::floor(style.dimensions.width)) - 2 * std::max(0, style.outlineWidth);
    std::size_t start = 0;
    while (true) {
        std::size_t end = utf8.find('\n', start);
        std::string paragraph = utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Without a font nothing can be measured, and without a box width nothing needs wrapping,
        // so the paragraph stays one line.
        if (!f || style.dimensions.width <= 0) {
            lines.push_back(paragraph);
        } else {
            // Greedy wrapping: break after the last space that fits, else before the character
            // that does not fit.
            std::string line;
            std::size_t lastSpace = std::string::npos;  // in `line`, the byte after a space
            for (const std::string& ch : characters(paragraph)) {
                std::string candidate = line + ch;
                // The first character of a line is taken even if it is too wide; otherwise a
                // narrow box would give empty lines and no progress.
                if (!line.empty() && lineWidth(f, candidate) > boxWidth) {
                    // A space that does not fit becomes the break itself and is dropped, so the
                    // next line does not begin with it.
                    if (ch == " ") {
                        lines.push_back(line);
                        line.clear();
                        lastSpace = std::string::npos;
                        continue;
                    }
                    if (lastSpace != std::string::npos) {
                        // If four letters fit, "ab cd" overflows at "d" with lastSpace at 3: "ab"
                        // is pushed without its space, and "c" plus "d" starts the next line.
                        lines.push_back(line.substr(0, lastSpace - 1));
                        line = line.substr(lastSpace) + ch;
                    } else {
                        lines.push_back(line);
                        line = ch;
                    }
                    lastSpace = std::string::npos;
                    continue;
                }
                line = candidate;
                if (ch == " ") lastSpace = line.size();
            }
            // Pushed even when empty, so blank lines keep their place and the result has at least
            // one line, which render's height sum relies on.
            lines.push_back(line);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

bool TextRenderer::render(const std::string& utf8, const TextStyle& style, RenderedText& out) {
    int pixelSize = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    int outline = std::max(0, style.outlineWidth);
    TTF_Font* fillFont = font(style.fontName, pixelSize, 0);
    TTF_Font* outlineFont = outline > 0 ? font(style.fontName, pixelSize, outline) : nullptr;
    int boxW = std::max(0, static_cast<int>(std::lround(style.dimensions.width)));
    int boxH = std::max(0, static_cast<int>(std::lround(style.dimensions.height)));
    // The images still get the box's size, so a label without a font keeps its place in the
    // layout.
    if (!fillFont || (outline > 0 && !outlineFont)) {
        blankImage(out.fill, boxW, boxH);
        out.outline = Image();
        out.size = Size(static_cast<float>(boxW), static_cast<float>(boxH));
        return false;
    }

    std::vector<std::string> lines = layoutLines(utf8, style);
    int lineSkip = TTF_FontLineSkip(fillFont);
    int fontHeight = TTF_FontHeight(fillFont);
    std::vector<int> widths;
    int textW = 0;
    for (const std::string& line : lines) {
        widths.push_back(lineWidth(fillFont, line));
        textW = std::max(textW, widths.back());
    }
    bool empty = utf8.empty();
    // The last line needs its full height, the others just the line skip. Three lines with skip
    // 30, height 28 and outline 2 come to 2 * 30 + 28 + 4 = 92.
    int textH = empty ? 0 : static_cast<int>(lines.size() - 1) * lineSkip + fontHeight;
    textW += 2 * outline;
    textH += empty ? 0 : 2 * outline;
    int width = boxW > 0 ? boxW : textW;
    int height = boxH > 0 ? boxH : textH;
    out.size = Size(static_cast<float>(width), static_cast<float>(height));
    blankImage(out.fill, width, height);
    if (outline > 0) {
        blankImage(out.outline, width, height);
    } else {
        out.outline = Image();
    }
    if (empty || width == 0 || height == 0) return true;

    int top = 0;
    // Text taller than a fixed box gives a negative top here: (40 - 60) / 2 = -10. composite then
    // clips what falls outside.
    if (style.vAlignment == TextVAlignment::Center) top = (height - textH) / 2;
    if (style.vAlignment == TextVAlignment::Bottom) top = height - textH;
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color stroke{style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, 255};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty line has nothing to rasterise, but its index still counts in y, so the gap
        // remains.
        if (lines[i].empty()) continue;
        int lineW = widths[i] + 2 * outline;
        int left = 0;
        if (style.hAlignment == TextHAlignment::Center) left = (width - lineW) / 2;
        if (style.hAlignment == TextHAlignment::Right) left = width - lineW;
        int y = top + static_cast<int>(i) * lineSkip;
        if (outlineFont) {
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(outlineFont, lines[i].c_str(), stroke)) {
                composite(out.outline, s, left, y);
                SDL_FreeSurface(s);
            }
        }
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(fillFont, lines[i].c_str(), white)) {
            // The outlined glyphs reach outward by outline pixels on each side, so the fill is
            // moved in by that much to sit in their middle.
            composite(out.fill, s, left + outline, y + outline);
            SDL_FreeSurface(s);
        }
    }
    return true;
}

}  // namespace engine
