// qbfmake: turns an outline or bitmap font into one of the game's .QBF glyph files,
// and draws sample text from a .QBF file into a picture to look at.
//
//   qbfmake make FONTFILE OUT.QBF [options]
//     --size W H      pixel size handed to FreeType (W may differ from H to widen a face)
//     --ascent N      rows 1..N lie above the baseline (the rest hold descenders)
//     --cell N        monospaced: every glyph is N columns wide, its first column blank
//     --extra N       proportional: blank columns added right of the ink (default 0)
//     --embolden N    thicken outlines by N/64 pixel before rendering (outline fonts only)
//   qbfmake preview FONT.QBF SPACING SCALE OUT.pgm TEXT [TEXT ...]
//     draws each TEXT as one line the way the game does (a blank advances 8 pixels,
//     each glyph advances its width plus SPACING); SCALE enlarges every pixel.
//
// Every glyph of the codes 33..126 is written as 13 items on lines of their own,
// ending CR LF: its width, then its 12 rows as strings of "1" (set) and "0" (unset).

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kRows = 12;
constexpr int kFirst = 33;
constexpr int kLast = 126;

struct Glyph {
    int width = 0;
    std::vector<std::string> rows = std::vector<std::string>(kRows);
};

struct MakeOptions {
    double sizeW = 12;
    double sizeH = 12;
    int ascent = 9;
    int cell = 0;
    int extra = 0;
    int embolden = 0;
    std::string hint = "native";
    int threshold = 128;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "qbfmake: %s\n", message.c_str());
    return 1;
}

// One rendered glyph as a grid of set pixels, positioned against the baseline:
// 'top' is the number of rows above the baseline, 'left' the pen offset.
struct Raster {
    int left = 0;
    int top = 0;
    int w = 0;
    int h = 0;
    std::vector<unsigned char> bits;  // w * h, 1 = set
    bool At(int x, int y) const { return bits[static_cast<size_t>(y * w + x)] != 0; }
};

bool RenderChar(FT_Face face, int code, const MakeOptions& opt, Raster& out) {
    FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (index == 0) return false;
    FT_Int32 flags = FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    if (opt.hint == "auto") flags |= FT_LOAD_FORCE_AUTOHINT;
    if (opt.hint == "none") flags = FT_LOAD_NO_HINTING | FT_LOAD_MONOCHROME;
    if (opt.hint == "light") flags = FT_LOAD_TARGET_LIGHT;
    if (FT_Load_Glyph(face, index, flags)) return false;
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && opt.embolden > 0) {
        FT_Outline_Embolden(&face->glyph->outline, opt.embolden);
    }
    const FT_Render_Mode mode = opt.hint == "light" ? FT_RENDER_MODE_LIGHT : FT_RENDER_MODE_MONO;
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(face->glyph, mode)) {
        return false;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.w = static_cast<int>(bm.width);
    out.h = static_cast<int>(bm.rows);
    out.bits.assign(static_cast<size_t>(out.w * out.h), 0);
    for (int y = 0; y < out.h; ++y) {
        const unsigned char* row = bm.buffer + y * bm.pitch;
        for (int x = 0; x < out.w; ++x) {
            bool set = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                                           : row[x] >= opt.threshold;
            out.bits[static_cast<size_t>(y * out.w + x)] = set ? 1 : 0;
        }
    }
    return true;
}

// Columns [first, last] of the raster that hold ink; false when it has none.
bool InkColumns(const Raster& r, int& first, int& last) {
    first = r.w;
    last = -1;
    for (int x = 0; x < r.w; ++x) {
        for (int y = 0; y < r.h; ++y) {
            if (r.At(x, y)) {
                if (x < first) first = x;
                last = x;
            }
        }
    }
    return last >= 0;
}

int Make(int argc, char** argv) {
    if (argc < 4) return Fail("make needs FONTFILE and OUT.QBF");
    const std::string fontPath = argv[2];
    const std::string outPath = argv[3];
    MakeOptions opt;
    for (int i = 4; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](auto& v) {
            if (i + 1 >= argc) return false;
            v = static_cast<std::remove_reference_t<decltype(v)>>(std::atof(argv[++i]));
            return true;
        };
        bool ok = true;
        if (a == "--size") ok = next(opt.sizeW) && next(opt.sizeH);
        else if (a == "--ascent") ok = next(opt.ascent);
        else if (a == "--cell") ok = next(opt.cell);
        else if (a == "--extra") ok = next(opt.extra);
        else if (a == "--embolden") ok = next(opt.embolden);
        else if (a == "--threshold") ok = next(opt.threshold);
        else if (a == "--hint" && i + 1 < argc) opt.hint = argv[++i];
        else return Fail("unknown option " + a);
        if (!ok) return Fail("option " + a + " needs a value");
    }

    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return Fail("cannot start FreeType");
    FT_Face face;
    if (FT_New_Face(lib, fontPath.c_str(), 0, &face)) return Fail("cannot open " + fontPath);
    if (face->num_fixed_sizes > 0 && !FT_IS_SCALABLE(face)) {
        if (FT_Select_Size(face, 0)) return Fail("cannot select the bitmap size of " + fontPath);
    } else if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(opt.sizeW * 64),
                                static_cast<FT_F26Dot6>(opt.sizeH * 64), 72, 72)) {
        return Fail("cannot set the pixel size");
    }

    std::vector<Glyph> glyphs;
    int clipped = 0;
    for (int code = kFirst; code <= kLast; ++code) {
        Raster r;
        if (!RenderChar(face, code, opt, r)) {
            return Fail("no glyph for code " + std::to_string(code) + " in " + fontPath);
        }
        int inkFirst = 0;
        int inkLast = 0;
        if (!InkColumns(r, inkFirst, inkLast)) {
            return Fail("glyph for code " + std::to_string(code) + " is empty");
        }
        Glyph g;
        int shift = 0;  // raster column x lands in glyph column x + shift (0-based)
        if (opt.cell > 0) {
            // Keep the face's own placement inside the cell, one column in from its
            // left edge: the first column stays blank (text drawn next to a value box
            // that clears up to the next cell's first column keeps all its ink).
            g.width = opt.cell;
            shift = r.left + 1;
            if (inkFirst + shift < 1) shift = 1 - inkFirst;
            if (inkLast + shift > opt.cell - 1) shift = opt.cell - 1 - inkLast;
            if (inkFirst + shift < 1) {
                shift = 1 - inkFirst;  // too wide: keep the left part
            }
        } else {
            shift = -inkFirst;
            g.width = inkLast - inkFirst + 1 + opt.extra;
        }
        for (int row = 0; row < kRows; ++row) g.rows[static_cast<size_t>(row)] = std::string(static_cast<size_t>(g.width), '0');
        // Every glyph sits on the shared baseline; one that would stick out at the top
        // or the bottom (an accent, a deep bracket) is moved just enough to fit, so
        // none of its pixels are lost.
        int inkTop = r.h;
        int inkBottom = -1;
        for (int y = 0; y < r.h; ++y) {
            for (int x = 0; x < r.w; ++x) {
                if (r.At(x, y)) {
                    if (y < inkTop) inkTop = y;
                    inkBottom = y;
                }
            }
        }
        int lift = 0;  // rows the glyph is moved down (negative: up)
        const int firstRow = opt.ascent - r.top + inkTop;
        const int lastRow = opt.ascent - r.top + inkBottom;
        if (lastRow - firstRow < kRows) {
            if (firstRow < 0) lift = -firstRow;
            if (lastRow > kRows - 1) lift = kRows - 1 - lastRow;
            if (lift != 0) {
                std::fprintf(stderr, "qbfmake: %s: '%c' moved %d row(s) %s to fit\n", outPath.c_str(),
                             code, lift < 0 ? -lift : lift, lift < 0 ? "up" : "down");
            }
        }
        for (int y = 0; y < r.h; ++y) {
            int row = opt.ascent - r.top + y + lift;  // 0-based row in the glyph
            for (int x = 0; x < r.w; ++x) {
                if (!r.At(x, y)) continue;
                int col = x + shift;
                int first = opt.cell > 0 ? 1 : 0;
                if (row < 0 || row >= kRows || col < first || col >= g.width) {
                    ++clipped;
                    std::fprintf(stderr, "qbfmake: %s: '%c' loses pixel at row %d column %d\n",
                                 outPath.c_str(), code, row + 1, col + 1);
                    continue;
                }
                g.rows[static_cast<size_t>(row)][static_cast<size_t>(col)] = '1';
            }
        }
        glyphs.push_back(g);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    std::ostringstream text;
    for (const Glyph& g : glyphs) {
        text << g.width << "\r\n";
        for (const std::string& row : g.rows) text << row << "\r\n";
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    if (!out) return Fail("cannot write " + outPath);
    std::fprintf(stderr, "qbfmake: wrote %s (%zu glyphs, %d pixels clipped)\n", outPath.c_str(),
                 glyphs.size(), clipped);
    return 0;
}

// A reader for our own files: items one per line, CR LF line ends.
bool ReadQbf(const std::string& path, std::vector<Glyph>& glyphs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<std::string> items;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        items.push_back(line);
    }
    for (size_t i = 0; i + 13 <= items.size(); i += 13) {
        Glyph g;
        g.width = std::atoi(items[i].c_str());
        for (int r = 0; r < kRows; ++r) g.rows[static_cast<size_t>(r)] = items[i + 1 + static_cast<size_t>(r)];
        glyphs.push_back(g);
    }
    return true;
}

int Preview(int argc, char** argv) {
    if (argc < 7) return Fail("preview needs FONT.QBF SPACING SCALE OUT.pgm TEXT...");
    std::vector<Glyph> glyphs;
    if (!ReadQbf(argv[2], glyphs)) return Fail(std::string("cannot read ") + argv[2]);
    const int spacing = std::atoi(argv[3]);
    const int scale = std::max(1, std::atoi(argv[4]));
    const std::string outPath = argv[5];
    const int lines = argc - 6;
    const int margin = 4;
    const int lineHeight = kRows + 4;
    int width = 0;
    for (int l = 0; l < lines; ++l) {
        int pen = 0;
        for (const char* p = argv[6 + l]; *p; ++p) {
            int k = static_cast<unsigned char>(*p) - 32;
            if (k <= 0 || k > static_cast<int>(glyphs.size())) pen += 8;
            else pen += glyphs[static_cast<size_t>(k - 1)].width + spacing;
        }
        width = std::max(width, pen);
    }
    const int w = width + 2 * margin;
    const int h = lines * lineHeight + 2 * margin;
    std::vector<unsigned char> img(static_cast<size_t>(w * h), 0);
    for (int l = 0; l < lines; ++l) {
        int pen = margin;
        int top = margin + l * lineHeight;
        for (const char* p = argv[6 + l]; *p; ++p) {
            int k = static_cast<unsigned char>(*p) - 32;
            if (k <= 0 || k > static_cast<int>(glyphs.size())) {
                pen += 8;
                continue;
            }
            const Glyph& g = glyphs[static_cast<size_t>(k - 1)];
            for (int r = 0; r < kRows; ++r) {
                const std::string& row = g.rows[static_cast<size_t>(r)];
                // The game shades each row differently; show that as a mild gradient.
                unsigned char shade = static_cast<unsigned char>(255 - r * 8);
                for (int e = 0; e < g.width && e < static_cast<int>(row.size()); ++e) {
                    if (row[static_cast<size_t>(e)] == '1') {
                        img[static_cast<size_t>((top + r) * w + pen + e)] = shade;
                    }
                }
            }
            pen += g.width + spacing;
        }
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << "P5\n" << w * scale << " " << h * scale << "\n255\n";
    for (int y = 0; y < h * scale; ++y) {
        for (int x = 0; x < w * scale; ++x) out.put(static_cast<char>(img[static_cast<size_t>((y / scale) * w + x / scale)]));
    }
    return out ? 0 : Fail("cannot write " + outPath);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "make") == 0) return Make(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "preview") == 0) return Preview(argc, argv);
    std::fprintf(stderr,
                 "usage: qbfmake make FONTFILE OUT.QBF [--size W H] [--ascent N] [--cell N]"
                 " [--extra N] [--embolden N]\n"
                 "       qbfmake preview FONT.QBF SPACING SCALE OUT.pgm TEXT...\n");
    return 2;
}
