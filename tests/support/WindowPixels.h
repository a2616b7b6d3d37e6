// A rectangle of a window's pixels read back from the X server, as 0xRRGGBB row by row.
//
// The cockpit tests poll the screen many times a second while the program under test draws, and the test
// programs are built without optimising: one XGetPixel call and a vector access for each of a whole
// window's million pixels took a tenth of such a test's processor time. The usual 32-bit TrueColor image
// of the X server is copied a row at a time instead; any other layout goes through XGetPixel.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Empty when the window cannot be read (gone, or the rectangle outside it).
inline std::vector<uint32_t> windowPixels(Display* display, Window window, int x, int y, int width, int height) {
    std::vector<uint32_t> pixels;
    if (!display || width <= 0 || height <= 0) return pixels;
    XImage* image =
        XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    const uint32_t probe = 1;
    const bool hostLsbFirst = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    const bool rowCopy = image->bits_per_pixel == 32 && image->byte_order == (hostLsbFirst ? LSBFirst : MSBFirst) &&
                         image->red_mask == 0xff0000 && image->green_mask == 0xff00 && image->blue_mask == 0xff;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint32_t* to = pixels.data();
    for (int j = 0; j < height; ++j, to += width) {
        if (rowCopy) {
            std::memcpy(to, image->data + static_cast<size_t>(j) * static_cast<size_t>(image->bytes_per_line),
                        static_cast<size_t>(width) * sizeof(uint32_t));
            // The fourth byte of a 24-bit depth pixel is padding of any value.
            for (uint32_t *p = to, *end = to + width; p != end; ++p) *p &= 0xffffffu;
        } else {
            for (int i = 0; i < width; ++i) to[i] = static_cast<uint32_t>(XGetPixel(image, i, j) & 0xffffffUL);
        }
    }
    XDestroyImage(image);
    return pixels;
}
