// Makes a signed-distance-field font: one page image whose alpha channel holds
// FreeType's distance field of every glyph (128 on the outline, larger inside)
// and a BMFont text descriptor of the glyph rectangles, metrics and kerning.
//
//   sdf_bmfont FONT.ttf OUTDIR NAME [PAGE_SIZE] [SPREAD] [MAX_PIXEL_SIZE]
//
// writes OUTDIR/NAME.fnt and OUTDIR/NAME.png. The pixel size is the largest one
// up to MAX_PIXEL_SIZE whose glyphs all fit the square page.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Glyph {
    uint32_t code = 0;
    int width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int x = 0, y = 0;
    std::vector<uint8_t> alpha;  // width x height distance values
};

// Latin scripts of the countries where the program is flown, plus the
// punctuation, currency and arrow signs its texts use.
std::vector<uint32_t> characterSet() {
    std::vector<uint32_t> set;
    for (uint32_t c = 32; c <= 126; ++c) set.push_back(c);
    for (uint32_t c = 160; c <= 383; ++c) set.push_back(c);
    const uint32_t extra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                              0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x0394, 0x03BC};
    set.insert(set.end(), std::begin(extra), std::end(extra));
    return set;
}

bool renderGlyphs(FT_Face face, int pixelSize, std::vector<Glyph>& glyphs) {
    glyphs.clear();
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize))) return false;
    const int base = static_cast<int>(face->size->metrics.ascender >> 6);
    for (uint32_t code : characterSet()) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 && code != 32) continue;  // the font lacks it: drawn as a space
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING)) continue;
        Glyph g;
        g.code = code;
        g.xadvance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        const bool hasOutline = face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0;
        if (hasOutline && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) == 0) {
            const FT_Bitmap& bm = face->glyph->bitmap;
            g.width = static_cast<int>(bm.width);
            g.height = static_cast<int>(bm.rows);
            g.xoffset = face->glyph->bitmap_left;
            g.yoffset = base - face->glyph->bitmap_top;
            g.alpha.resize(static_cast<size_t>(g.width) * g.height);
            for (int y = 0; y < g.height; ++y) {
                const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                std::memcpy(&g.alpha[static_cast<size_t>(y) * g.width], row, static_cast<size_t>(g.width));
            }
        }
        glyphs.push_back(std::move(g));
    }
    return true;
}

// Shelf packing, tallest glyphs first, with a gap of one texel so that
// filtering never blends in a neighbour.
bool pack(std::vector<Glyph>& glyphs, int pageSize) {
    std::vector<Glyph*> order;
    for (Glyph& g : glyphs) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    const int gap = 1;
    int x = gap, y = gap, shelf = 0;
    for (Glyph* g : order) {
        if (g->width == 0 || g->height == 0) continue;
        if (x + g->width + gap > pageSize) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        if (g->width + 2 * gap > pageSize || y + g->height + gap > pageSize) return false;
        g->x = x;
        g->y = y;
        x += g->width + gap;
        shelf = std::max(shelf, g->height);
    }
    return true;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& alpha, int size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);
    // White everywhere; the distance field lives in the alpha channel.
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(size) * 2);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            row[2 * x] = 255;
            row[2 * x + 1] = alpha[static_cast<size_t>(y) * size + x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FONT.ttf OUTDIR NAME [PAGE_SIZE] [SPREAD] [MAX_PIXEL_SIZE]\n", argv[0]);
        return 2;
    }
    const std::string fontPath = argv[1], outDir = argv[2], name = argv[3];
    const int pageSize = argc > 4 ? std::atoi(argv[4]) : 512;
    const int spread = argc > 5 ? std::atoi(argv[5]) : 4;
    const int maxPixelSize = argc > 6 ? std::atoi(argv[6]) : 48;

    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, fontPath.c_str(), 0, &face)) {
        std::fprintf(stderr, "cannot open %s\n", fontPath.c_str());
        return 1;
    }
    FT_Int spreadValue = spread;
    if (FT_Property_Set(lib, "sdf", "spread", &spreadValue)) {
        std::fprintf(stderr, "FreeType has no distance-field renderer (2.11 or later needed)\n");
        return 1;
    }

    std::vector<Glyph> glyphs;
    int pixelSize = maxPixelSize;
    for (; pixelSize >= 8; --pixelSize) {
        if (renderGlyphs(face, pixelSize, glyphs) && pack(glyphs, pageSize)) break;
    }
    if (pixelSize < 8) {
        std::fprintf(stderr, "the glyphs do not fit a %d x %d page\n", pageSize, pageSize);
        return 1;
    }

    std::vector<uint8_t> page(static_cast<size_t>(pageSize) * pageSize, 0);
    for (const Glyph& g : glyphs) {
        for (int y = 0; y < g.height; ++y) {
            std::memcpy(&page[static_cast<size_t>(g.y + y) * pageSize + g.x], &g.alpha[static_cast<size_t>(y) * g.width],
                        static_cast<size_t>(g.width));
        }
    }
    const std::string pngName = name + ".png";
    if (!writePng(outDir + "/" + pngName, page, pageSize)) {
        std::fprintf(stderr, "cannot write %s/%s\n", outDir.c_str(), pngName.c_str());
        return 1;
    }

    const std::string fntPath = outDir + "/" + name + ".fnt";
    FILE* out = std::fopen(fntPath.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", fntPath.c_str());
        return 1;
    }
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    const int base = static_cast<int>(face->size->metrics.ascender >> 6);
    std::fprintf(out,
                 "info face=\"%s %s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                 "padding=%d,%d,%d,%d spacing=1,1\n",
                 face->family_name, face->style_name, pixelSize, spread, spread, spread, spread);
    std::fprintf(out, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight, base,
                 pageSize, pageSize);
    std::fprintf(out, "page id=0 file=\"%s\"\n", pngName.c_str());
    std::fprintf(out, "chars count=%zu\n", glyphs.size());
    for (const Glyph& g : glyphs) {
        std::fprintf(out,
                     "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                     g.code, g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance);
    }
    std::vector<std::string> kerning;
    if (FT_HAS_KERNING(face)) {
        char line[96];
        for (const Glyph& a : glyphs) {
            for (const Glyph& b : glyphs) {
                FT_Vector k;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a.code), FT_Get_Char_Index(face, b.code),
                                   FT_KERNING_UNFITTED, &k)) {
                    continue;
                }
                const long amount = (k.x + (k.x >= 0 ? 32 : -32)) / 64;  // nearest whole pixel
                if (amount == 0) continue;
                std::snprintf(line, sizeof line, "kerning first=%u second=%u amount=%ld\n", a.code, b.code, amount);
                kerning.push_back(line);
            }
        }
    }
    std::fprintf(out, "kernings count=%zu\n", kerning.size());
    for (const std::string& k : kerning) std::fputs(k.c_str(), out);
    const bool ok = std::fclose(out) == 0;
    std::printf("%s: %d px, %zu glyphs, %zu kerning pairs, line height %d, base %d\n", name.c_str(), pixelSize,
                glyphs.size(), kerning.size(), lineHeight, base);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ok ? 0 : 1;
}
