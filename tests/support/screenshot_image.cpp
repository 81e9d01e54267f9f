/*
 * Loads a PNG through libpng's simplified API, converts it to packed 8-bit RGB, and keeps one
 * 0xRRGGBB value per pixel, top row first. rgb() converts PM's bottom-up y to a row in that order.
 */
#include "support/screenshot_image.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace tolvane::test {

ScreenshotImage::ScreenshotImage(const std::string &path)
{
    png_image image;
    // The simplified API requires a zeroed structure with its version set before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error(path + " is not a readable PNG: " + image.message);
    image.format = PNG_FORMAT_RGB;
    // The format is set first, so the size is width × height × 3; a stride of 0 below means rows
    // packed back to back.
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw std::runtime_error(path + " cannot be read: " + reason);
    }
    width_ = static_cast<int>(image.width);
    height_ = static_cast<int>(image.height);
    rows_.reserve(bytes.size() / 3);
    for (size_t at = 0; at + 2 < bytes.size(); at += 3)
        rows_.push_back(uint32_t{bytes[at]} << 16 | uint32_t{bytes[at + 1]} << 8 | bytes[at + 2]);
}

uint32_t ScreenshotImage::rgb(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel outside the screenshot");
    // y counts from the bottom: with a height of 480, y 0 is stored row 479.
    return rows_[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) +
                 static_cast<size_t>(x)];
}

} // namespace tolvane::test
