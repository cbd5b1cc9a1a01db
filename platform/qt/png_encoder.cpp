#include "platform/qt/png_encoder.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace platform {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    // No exception may cross libpng's C frames: a failed append becomes
    // libpng's own error, outside the handler.
    bool appended = true;
    try {
        out->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended) png_error(png, "no memory for the PNG");
}

void flushNothing(png_structp) {}

// libpng reports its errors by longjmp; nothing with a destructor may live
// between the setjmp and the jump, so the work is done in plain C style here
// and the caller owns the buffers.
bool encodeRows(const PngPicture& picture, PngContent content, const PngRows& rows, QByteArray& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8,
                 picture.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (picture.dotsPerMeterX > 0 && picture.dotsPerMeterY > 0) {
        png_set_pHYs(png, info, static_cast<png_uint_32>(picture.dotsPerMeterX),
                     static_cast<png_uint_32>(picture.dotsPerMeterY), PNG_RESOLUTION_METER);
    }
    // Measured on charts of 640x480 to 1600x900: each is smaller than Qt's
    // search over all filters at level 1, in a third to a half of its time.
    if (content == PngContent::FlatChart) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 3);
    } else {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 2);
    }
    png_write_info(png, info);
    // The rows go in as Qt's 32-bit words; libpng orders the bytes and
    // drops the unused one itself.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    if (!picture.alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    if (picture.alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    for (int y = 0; y < picture.height; ++y) png_write_row(png, reinterpret_cast<png_const_bytep>(rows(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

QByteArray encodePng(const PngPicture& picture, PngContent content, const PngRows& rows) {
    if (picture.width <= 0 || picture.height <= 0 || !rows) return {};
    QByteArray out;
    if (!encodeRows(picture, content, rows, out)) return {};
    return out;
}

QByteArray encodePng(const QImage& image, PngContent content) {
    if (image.isNull()) return {};
    const bool alpha = image.hasAlphaChannel();
    // Rows are read as 32-bit ARGB words; other formats are converted first.
    const QImage::Format wanted = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = image.format() == wanted ? image : image.convertToFormat(wanted);
    if (source.isNull()) return {};
    const PngPicture picture{source.width(), source.height(), alpha, source.dotsPerMeterX(),
                             source.dotsPerMeterY()};
    return encodePng(picture, content, [&source](int y) {
        return reinterpret_cast<const QRgb*>(source.constScanLine(y));
    });
}

}  // namespace platform
