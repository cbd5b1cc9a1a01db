#include "platform/qt/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace platform {

namespace {

// PNG's row filters that the two kinds of picture use.
constexpr unsigned char kFilterSub = 1;
constexpr unsigned char kFilterUp = 2;

// The window of a deflate stream: each band starts with this much of what
// comes before it as its dictionary, so that splitting costs next to
// nothing in size.
constexpr std::size_t kWindow = 32768;

// About this many filtered bytes a band; at most kMaxBands of them. The
// bands depend on the picture's size alone, so the bytes written do not
// depend on the machine.
constexpr std::size_t kBandBytes = 256 * 1024;
constexpr int kMaxBands = 8;

struct Layout {
    const QImage* image;
    bool alpha;
    int channels;
    std::size_t rowBytes;  // the filter byte and the row's samples
    unsigned char filter;
    int level;
};

// The row y, filtered, into `to` (rowBytes bytes): its filter byte, then
// each sample less the one a pixel to the left (Sub) or a row above (Up).
void filterRow(const Layout& l, int y, unsigned char* to) {
    const int width = l.image->width();
    const auto* pixels = reinterpret_cast<const QRgb*>(l.image->constScanLine(y));
    to[0] = l.filter;
    unsigned char* out = to + 1;
    if (l.filter == kFilterSub) {
        QRgb left = 0;
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixels[x];
            out[0] = static_cast<unsigned char>(qRed(p) - qRed(left));
            out[1] = static_cast<unsigned char>(qGreen(p) - qGreen(left));
            out[2] = static_cast<unsigned char>(qBlue(p) - qBlue(left));
            if (l.alpha) out[3] = static_cast<unsigned char>(qAlpha(p) - qAlpha(left));
            out += l.channels;
            left = p;
        }
        return;
    }
    const QRgb* above = y > 0 ? reinterpret_cast<const QRgb*>(l.image->constScanLine(y - 1)) : nullptr;
    for (int x = 0; x < width; ++x) {
        const QRgb p = pixels[x];
        const QRgb q = above ? above[x] : 0;
        out[0] = static_cast<unsigned char>(qRed(p) - qRed(q));
        out[1] = static_cast<unsigned char>(qGreen(p) - qGreen(q));
        out[2] = static_cast<unsigned char>(qBlue(p) - qBlue(q));
        if (l.alpha) out[3] = static_cast<unsigned char>(qAlpha(p) - qAlpha(q));
        out += l.channels;
    }
}

// One band of rows, deflated as a raw stream that ends on a byte boundary
// (a sync flush) or, for the last band, with the final block.
struct Band {
    int first = 0;
    int end = 0;
    bool last = false;
    std::vector<unsigned char> deflated;
    uLong adler = 1;
    uLong length = 0;
    bool ok = false;
};

void deflateBand(const Layout& l, Band& band) {
    // The rows before the band, filtered as they are in the band before,
    // make its dictionary.
    const int before = std::min(band.first, static_cast<int>((kWindow + l.rowBytes - 1) / l.rowBytes));
    // Every byte is written before it is read: no need to clear them first.
    const std::size_t rowsBytes = static_cast<std::size_t>(band.end - band.first + before) * l.rowBytes;
    const auto rows = std::make_unique_for_overwrite<unsigned char[]>(rowsBytes);
    for (int y = band.first - before; y < band.end; ++y)
        filterRow(l, y, rows.get() + static_cast<std::size_t>(y - band.first + before) * l.rowBytes);
    const std::size_t dictionaryBytes = std::min(kWindow, static_cast<std::size_t>(before) * l.rowBytes);
    const unsigned char* input = rows.get() + static_cast<std::size_t>(before) * l.rowBytes;
    const std::size_t inputBytes = rowsBytes - static_cast<std::size_t>(before) * l.rowBytes;

    z_stream z{};
    if (deflateInit2(&z, l.level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    bool ok = dictionaryBytes == 0 ||
              deflateSetDictionary(&z, input - dictionaryBytes, static_cast<uInt>(dictionaryBytes)) == Z_OK;
    // Charts shrink to a tenth or less; the buffer grows when one does not.
    band.deflated.resize(inputBytes / 8 + 4096);
    z.next_in = const_cast<Bytef*>(input);
    z.avail_in = static_cast<uInt>(inputBytes);
    const int flush = band.last ? Z_FINISH : Z_SYNC_FLUSH;
    std::size_t written = 0;
    while (ok) {
        z.next_out = band.deflated.data() + written;
        z.avail_out = static_cast<uInt>(band.deflated.size() - written);
        const int result = deflate(&z, flush);
        written = band.deflated.size() - z.avail_out;
        if (result == Z_STREAM_END || (result == Z_OK && z.avail_out > 0 && !band.last)) break;
        ok = result == Z_OK || result == Z_BUF_ERROR;
        band.deflated.resize(band.deflated.size() * 2);
    }
    ok = ok && z.avail_in == 0;
    band.deflated.resize(written);
    deflateEnd(&z);
    band.adler = adler32(1, input, static_cast<uInt>(inputBytes));
    band.length = static_cast<uLong>(inputBytes);
    band.ok = ok;
}

void runBand(const Layout& l, Band& band) noexcept {
    try {
        deflateBand(l, band);
    } catch (const std::bad_alloc&) {
        band.ok = false;
    }
}

void putWord(QByteArray& out, std::uint32_t v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

void putChunk(QByteArray& out, const char type[4], const unsigned char* data, std::size_t size) {
    putWord(out, static_cast<std::uint32_t>(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    if (size > 0) out.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + start),
                            static_cast<uInt>(size + 4));
    putWord(out, static_cast<std::uint32_t>(crc));
}

QByteArray encodeBands(const QImage& image, bool alpha, PngContent content) {
    Layout l{&image,
             alpha,
             alpha ? 4 : 3,
             1 + static_cast<std::size_t>(image.width()) * (alpha ? 4 : 3),
             content == PngContent::FlatChart ? kFilterSub : kFilterUp,
             content == PngContent::FlatChart ? 3 : 2};
    const int height = image.height();
    const std::size_t total = l.rowBytes * static_cast<std::size_t>(height);
    // zlib counts a call's bytes in 32 bits.
    if (total / kMaxBands >= std::size_t(1) << 31) return {};
    const int count = static_cast<int>(std::clamp<std::size_t>(total / kBandBytes, 1,
                                                               std::min(kMaxBands, height)));
    std::vector<Band> bands(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        bands[std::size_t(i)].first = static_cast<int>(std::int64_t(height) * i / count);
        bands[std::size_t(i)].end = static_cast<int>(std::int64_t(height) * (i + 1) / count);
        bands[std::size_t(i)].last = i + 1 == count;
    }
    // The first band on this thread, the others each on one of their own
    // (or here too, when no thread can be started).
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < bands.size(); ++i) {
        try {
            threads.emplace_back(runBand, std::cref(l), std::ref(bands[i]));
        } catch (const std::exception&) {
            runBand(l, bands[i]);
        }
    }
    runBand(l, bands[0]);
    for (std::thread& t : threads) t.join();

    std::size_t deflatedBytes = 0;
    uLong adler = 1;
    for (const Band& band : bands) {
        if (!band.ok) return {};
        deflatedBytes += band.deflated.size();
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length));
    }

    QByteArray out;
    out.reserve(static_cast<qsizetype>(deflatedBytes + 128));
    out.append("\x89PNG\r\n\x1a\n", 8);
    std::array<unsigned char, 13> header{};
    const auto word = [](unsigned char* at, std::uint32_t v) {
        at[0] = static_cast<unsigned char>(v >> 24);
        at[1] = static_cast<unsigned char>(v >> 16);
        at[2] = static_cast<unsigned char>(v >> 8);
        at[3] = static_cast<unsigned char>(v);
    };
    word(header.data(), static_cast<std::uint32_t>(image.width()));
    word(header.data() + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;                // bits a sample
    header[9] = alpha ? 6 : 2;    // RGBA or RGB
    putChunk(out, "IHDR", header.data(), header.size());
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::array<unsigned char, 9> phys{};
        word(phys.data(), static_cast<std::uint32_t>(image.dotsPerMeterX()));
        word(phys.data() + 4, static_cast<std::uint32_t>(image.dotsPerMeterY()));
        phys[8] = 1;  // the metre
        putChunk(out, "pHYs", phys.data(), phys.size());
    }
    // One zlib stream: its header (deflate, 32 KB window, a fast level),
    // the bands' raw streams in turn, and the Adler-32 of all rows.
    std::vector<unsigned char> stream;
    stream.reserve(deflatedBytes + 6);
    stream.push_back(0x78);
    stream.push_back(0x5E);
    for (const Band& band : bands) stream.insert(stream.end(), band.deflated.begin(), band.deflated.end());
    unsigned char tail[4];
    word(tail, static_cast<std::uint32_t>(adler));
    stream.insert(stream.end(), tail, tail + 4);
    // IDAT chunks of at most a megabyte, well inside a chunk's limit.
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t at = 0; at < stream.size(); at += kChunk)
        putChunk(out, "IDAT", stream.data() + at, std::min(kChunk, stream.size() - at));
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace

QByteArray encodePng(const QImage& image, PngContent content) {
    if (image.isNull()) return {};
    const bool alpha = image.hasAlphaChannel();
    // Rows are read as 32-bit ARGB words; other formats are converted first.
    const QImage::Format wanted = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = image.format() == wanted ? image : image.convertToFormat(wanted);
    if (source.isNull()) return {};
    try {
        return encodeBands(source, alpha, content);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace platform
