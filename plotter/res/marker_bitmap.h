#pragma once
// Bitmap 117, the record marker: 12 x 6 pixels, a black triangle pointing up
// on a white ground. It is AND-ed onto the chart, so only the black shows.

#include <array>
#include <cstddef>

#include "platform/canvas.h"

namespace plotter::res {

inline constexpr int kMarkerBitmapId = 117;
inline constexpr int kMarkerWidth = 12;
inline constexpr int kMarkerHeight = 6;

namespace detail {

// Row r from the top has 2 * (r + 1) black pixels in its middle.
constexpr std::array<platform::Color, kMarkerWidth * kMarkerHeight> markerPixels() {
    std::array<platform::Color, kMarkerWidth * kMarkerHeight> pixels{};
    for (int y = 0; y < kMarkerHeight; ++y) {
        for (int x = 0; x < kMarkerWidth; ++x) {
            const bool black = x >= kMarkerWidth / 2 - 1 - y && x <= kMarkerWidth / 2 + y;
            pixels[static_cast<std::size_t>(y * kMarkerWidth + x)] = black ? 0x000000u : 0xFFFFFFu;
        }
    }
    return pixels;
}

inline constexpr auto kMarkerPixels = markerPixels();

}  // namespace detail

// The marker as a bitmap over static pixels; it stays valid for the program's life.
inline constexpr platform::Bitmap kMarkerBitmap{kMarkerWidth, kMarkerHeight,
                                                std::span<const platform::Color>(detail::kMarkerPixels)};

}  // namespace plotter::res
