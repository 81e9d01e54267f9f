/*
 * Reads a PNG through libpng's simplified API as 8-bit RGB and packs each pixel as 0xRRGGBB, top
 * row first; any failure gives an empty picture.
 */
#include "png_picture.h"

#include <png.h>

namespace os2::test {

Picture readPng(const std::string &path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return {};
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // Steps three bytes at a time; the at + 2 bound keeps a trailing partial pixel out of the
    // result.
    for (size_t at = 0; at + 2 < bytes.size(); at += 3)
        picture.pixels.push_back(bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2]);
    return picture;
}

} // namespace os2::test
