#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>
#include <sys/stat.h>

#include "base/diagnostics.h"
#include "display/display.h"

namespace os2::display {

namespace {

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void reportPngError(png_structp png, png_const_charp message)
{
    diagnostic("PNG writer: %s", message);
    png_longjmp(png, 1);
}

// Encodes into the open file; false after any error libpng reports.
bool encode(FILE *file, const gpi::Surface &surface)
{
    PngWrite write;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, reportPngError, nullptr);
    if (!write.png)
        return false;
    write.info = png_create_info_struct(write.png);
    if (!write.info)
        return false;
    std::vector<png_byte> row(static_cast<size_t>(surface.width) * 3);
    if (setjmp(png_jmpbuf(write.png)))
        return false;
    png_init_io(write.png, file);
    // Screenshots are written while the program waits for them: speed over
    // size. One fixed filter costs a quarter of trying all five per row.
    png_set_compression_level(write.png, 1);
    png_set_filter(write.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(write.png, write.info, surface.width, surface.height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(write.png, write.info);
    for (LONG y = surface.height - 1; y >= 0; --y) { // PNG rows go from the top
        for (LONG x = 0; x < surface.width; ++x) {
            const uint32_t pixel = surface.pixel(x, y);
            row[x * 3] = static_cast<png_byte>(pixel >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(pixel >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(pixel);
        }
        png_write_row(write.png, row.data());
    }
    png_write_end(write.png, nullptr);
    return true;
}

} // namespace

bool writePng(const gpi::Surface &surface, const std::string &path)
{
    if (surface.width <= 0 || surface.height <= 0) {
        diagnostic("PNG writer: an empty picture cannot be written to %s", path.c_str());
        return false;
    }
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        diagnostic("PNG writer: cannot create %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool encoded = encode(file, surface);
    const bool closed = std::fclose(file) == 0;
    if (encoded && closed)
        return true;
    if (encoded)
        diagnostic("PNG writer: cannot finish %s: %s", path.c_str(), std::strerror(errno));
    // Only a half-written file of our own goes; a device named as the path stays.
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        std::remove(path.c_str());
    return false;
}

} // namespace os2::display
