/*
 * Packs named pictures into one texture with a plist of their positions, and writes PNG, JPEG and
 * text files below an output folder. A Sheet collects pictures through Add; Write then sorts them,
 * places them in rows, copies them into the texture and saves both files. The placements and the
 * texture stay in the object after Write, and a second call computes them anew. The file writers
 * create missing folders first and throw a runtime_error when the file cannot be opened or
 * written.
 */
#include "tools/assetgen/Output.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace assetgen {

void Sheet::Add(const std::string& name, const Surface& picture) {
    // emplace leaves an existing entry alone, so the first picture of a name is kept and the
    // second one raises the error.
    if (!pictures_.emplace(name, picture).second) {
        throw std::runtime_error("frame " + name + " twice in sheet " + path_);
    }
}

const Surface& Sheet::Get(const std::string& name) const {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) throw std::runtime_error("no frame " + name + " in sheet " + path_);
    return it->second;
}

void Sheet::Write(const std::string& outDir) {
    constexpr int kPad = 2;
    std::vector<std::string> order;
    long area = 0;
    int widest = 0;
    for (const auto& [name, s] : pictures_) {
        order.push_back(name);
        // Each picture counts with its padding, and the product is taken as long so that large
        // sheets do not overflow an int on the way.
        area += long(Width(s) + kPad) * (Height(s) + kPad);
        widest = std::max(widest, Width(s) + kPad);
    }
    // Tallest first, then by name, so that the packing never depends on anything but the frames.
    std::sort(order.begin(), order.end(), [this](const std::string& a, const std::string& b) {
        int ha = Height(pictures_.at(a)), hb = Height(pictures_.at(b));
        if (ha != hb) return ha > hb;
        return a < b;
    });
    // The width doubles until a square of it holds the area with 15 percent to spare and the
    // widest picture. An area of 100000 needs 115000: 256 * 256 = 65536 is too small, so the width
    // is 512. The height is whatever the rows need.
    int sheetWidth = 256;
    while (long(sheetWidth) * sheetWidth < area * 1.15 || sheetWidth < widest) sheetWidth *= 2;
    int x = kPad, y = kPad, shelf = 0, bottom = 0;
    rects_.clear();
    for (const auto& name : order) {
        const Surface& s = pictures_.at(name);
        int w = Width(s), h = Height(s);
        // A picture that would cross the right edge starts a new row below the tallest one of this
        // row. At width 512 with x = 400, a picture 150 wide would end at 552 with its padding, so
        // x returns to 2.
        if (x + w + kPad > sheetWidth) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        rects_[name] = {x, y, w, h};
        x += w + kPad;
        shelf = std::max(shelf, h);
        bottom = std::max(bottom, y + h + kPad);
    }
    // Without pictures bottom is 0, which NewSurface raises to 1.
    texture_ = NewSurface(sheetWidth, bottom);
    {
        // The inner block ends the context before the texture is written out.
        Canvas c(texture_);
        for (const auto& [name, r] : rects_) {
            // The offset puts the picture's corner on its place, and the rectangle keeps the fill
            // within it. With whole-number offsets and the nearest filter the pixels are copied
            // without blending.
            cairo_set_source_surface(*c, pictures_.at(name).get(), r.x, r.y);
            cairo_pattern_set_filter(cairo_get_source(*c), CAIRO_FILTER_NEAREST);
            cairo_rectangle(*c, r.x, r.y, r.width, r.height);
            cairo_fill(*c);
        }
    }
    WritePng(outDir, path_ + ".png", texture_);

    // Only the file name, since both files lie in one folder: "Image/Net/Chat/chat" gives
    // "chat.png".
    std::string texture = std::filesystem::path(path_).filename().string() + ".png";
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const auto& [name, r] : rects_) {
        // Names enter the XML unescaped, so they must not contain characters such as & or <.
        plist += "        <key>" + name + "</key>\n        <dict>\n";
        plist += "            <key>x</key><integer>" + std::to_string(r.x) + "</integer>\n";
        plist += "            <key>y</key><integer>" + std::to_string(r.y) + "</integer>\n";
        plist += "            <key>width</key><integer>" + std::to_string(r.width) + "</integer>\n";
        plist += "            <key>height</key><integer>" + std::to_string(r.height) + "</integer>\n";
        plist += "        </dict>\n";
    }
    plist += "    </dict>\n    <key>texture</key>\n    <string>" + texture +
             "</string>\n    <key>format</key>\n    <integer>1</integer>\n</dict>\n</plist>\n";
    WriteText(outDir, path_ + ".plist", plist);
}

void EnsureParent(const std::string& path) {
    // Folders that already exist are left as they are.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
}

void WritePng(const std::string& outDir, const std::string& relPath, const Surface& s) {
    std::string path = outDir + "/" + relPath;
    EnsureParent(path);
    cairo_surface_flush(s.get());
    if (cairo_surface_write_to_png(s.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteJpeg(const std::string& outDir, const std::string& relPath, const Surface& s, int quality) {
    std::string path = outDir + "/" + relPath;
    EnsureParent(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    // Drawing still pending must reach the memory before the pixels are read directly.
    cairo_surface_flush(s.get());
    int w = Width(s), h = Height(s), stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be set before the compressor is created, as creation may already
    // report through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above and would overwrite a quality set earlier,
    // so the order of these calls matters.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are stride bytes apart, which may be more than four times the width. Each pixel is
        // one 32-bit number with alpha on top, so shifts work in either byte order: 0xff336699
        // gives 0x33, 0x66, 0x99.
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + size_t(cinfo.next_scanline) * stride);
        for (int x = 0; x < w; ++x) {
            // Backgrounds are opaque; premultiplied equals straight colour there.
            row[x * 3 + 0] = (src[x] >> 16) & 0xff;
            row[x * 3 + 1] = (src[x] >> 8) & 0xff;
            row[x * 3 + 2] = src[x] & 0xff;
        }
        JSAMPROW rows[1] = {row.data()};
        // This call also advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

void WriteText(const std::string& outDir, const std::string& relPath, const std::string& text) {
    std::string path = outDir + "/" + relPath;
    EnsureParent(path);
    // Binary mode keeps line ends as given. A failed open is not tested here: it leaves the stream
    // in a failed state, which the check after writing reports.
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace assetgen
