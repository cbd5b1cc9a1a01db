#include "install/szdd_expander.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace install {

namespace {

constexpr std::array<std::uint8_t, 8> kSzddSignature = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33};
constexpr std::array<std::uint8_t, 8> kOldSzSignature = {0x53, 0x5A, 0x20, 0x88, 0xF0, 0x27, 0x33, 0xD1};
constexpr std::array<std::uint8_t, 8> kKwajSignature = {0x4B, 0x57, 0x41, 0x4A, 0x88, 0xF0, 0x27, 0xD1};

constexpr std::size_t kWindowSize = 4096;
constexpr std::uint32_t kWindowMask = kWindowSize - 1;
constexpr std::uint32_t kWindowStart = kWindowSize - 16;
constexpr std::size_t kMaxMatch = 18;
// One control byte covers at most eight matches.
constexpr std::size_t kMaxGroupOutput = 8 * kMaxMatch;
constexpr std::size_t kMaxGroupInput = 1 + 8 * 2;
// The fast path's input: a group and the surplus of a literal's fixed-size copy.
constexpr std::size_t kFastInput = kMaxGroupInput + kMaxMatch;

constexpr std::size_t kInputBlock = 256 * 1024;
constexpr std::size_t kOutputBlock = 256 * 1024;
constexpr std::size_t kCopyBlock = 1024 * 1024;

bool startsWith(std::span<const std::uint8_t> head, const std::array<std::uint8_t, 8>& signature) {
    return head.size() >= signature.size() && std::equal(signature.begin(), signature.end(), head.begin());
}

// Reads the source on a thread of its own, a few blocks ahead of the
// decoder, so that the system's copy of the input overlaps the decoding. Each
// block keeps room before its data for the unread end of the one before.
class ReadAhead {
public:
    static constexpr std::size_t kHeadroom = 64;
    static_assert(kHeadroom >= kFastInput, "the unread end of a block fits before the next");
    struct Block {
        std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kHeadroom + kInputBlock);
        std::ptrdiff_t got = 0;  // as ByteSource::read returned it
        std::uint8_t* data() { return bytes.data() + kHeadroom; }
    };

    explicit ReadAhead(ByteSource& source) : source_(source), thread_([this] { work(); }) {}
    ~ReadAhead() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next block in order, once it is read. Not to be called again after
    // a block that ended the input (got 0) or failed (got below 0).
    Block& take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return filled_ > taken_; });
        return blocks_[taken_++ % kBlocks];
    }
    // The oldest block taken may be read into again.
    void giveBack() {
        {
            std::lock_guard lock(mutex_);
            ++released_;
        }
        changed_.notify_all();
    }

private:
    static constexpr std::size_t kBlocks = 3;

    void work() {
        std::unique_lock lock(mutex_);
        for (std::uint64_t index = 0;; ++index) {
            changed_.wait(lock, [&] { return stop_ || index - released_ < kBlocks; });
            if (stop_) return;
            Block& block = blocks_[index % kBlocks];
            lock.unlock();
            const std::ptrdiff_t got = source_.read(block.data(), kInputBlock);
            lock.lock();
            block.got = got;
            filled_ = index + 1;
            changed_.notify_all();
            if (got <= 0) return;
        }
    }

    ByteSource& source_;
    std::array<Block, kBlocks> blocks_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t filled_ = 0;    // blocks read
    std::uint64_t taken_ = 0;     // blocks handed out
    std::uint64_t released_ = 0;  // blocks given back
    bool stop_ = false;
    std::thread thread_;  // last: started once everything above is ready
};

// Reads the source in large blocks (itself, or through a ReadAhead) and
// hands it out byte by byte, or as a pointer range when enough is buffered
// for the decoder's fast path.
class InputBuffer {
public:
    explicit InputBuffer(ByteSource& source) : source_(&source), block_(kInputBlock) {}
    explicit InputBuffer(ReadAhead& ahead) : ahead_(&ahead) {}

    std::size_t available() const { return static_cast<std::size_t>(end_ - next_); }
    const std::uint8_t*& cursor() { return next_; }

    // Tops the buffer up so at least wanted bytes are available, unless the
    // input ends first. Returns false only on a read error.
    bool fill(std::size_t wanted) {
        if (ahead_ != nullptr) return fillAhead(wanted);
        while (available() < wanted && !atEnd_) {
            std::size_t have = available();
            if (have > 0) std::memmove(block_.data(), next_, have);
            next_ = block_.data();
            end_ = next_ + have;
            std::ptrdiff_t got = source_->read(block_.data() + have, block_.size() - have);
            if (got < 0) return false;
            if (got == 0) atEnd_ = true;
            end_ += got;
        }
        return true;
    }

    // Takes one byte. Returns 1 with the byte, 0 at the end, -1 on an error.
    int take(std::uint8_t& byte) {
        if (next_ == end_ && !fill(1)) return -1;
        if (next_ == end_) return 0;
        byte = *next_++;
        return 1;
    }

private:
    // The same from blocks read ahead: what is left of the current block
    // (fewer bytes than the fast path wants, so they fit in the headroom)
    // moves in front of the next one's data.
    bool fillAhead(std::size_t wanted) {
        while (available() < wanted && !atEnd_) {
            if (failed_) return false;
            ReadAhead::Block& block = ahead_->take();
            if (block.got < 0) {
                failed_ = true;
                return false;
            }
            const std::size_t have = available();
            std::uint8_t* start = block.data() - have;
            if (have > 0) std::memcpy(start, next_, have);
            if (holding_) ahead_->giveBack();
            holding_ = true;
            next_ = start;
            end_ = block.data() + block.got;
            if (block.got == 0) atEnd_ = true;
        }
        return true;
    }

    ByteSource* source_ = nullptr;
    ReadAhead* ahead_ = nullptr;
    std::vector<std::uint8_t> block_;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool atEnd_ = false;
    bool failed_ = false;
    bool holding_ = false;  // a block taken from ahead_ is being read
};

// Takes a block that has been written and checksummed out of every cache.
// The decoder soon writes into the same buffer again, and where the threads
// run on cores far apart (as on many virtual machines), writing lines that
// another core's cache still holds costs it more than having them from
// memory: a quarter more time for the whole expansion, on the machine it was
// measured.
void evictFromCaches(const std::uint8_t* data, std::size_t size) {
#if defined(__SSE2__)
    constexpr std::uintptr_t kLine = 64;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(data) + size;
    for (std::uintptr_t line = reinterpret_cast<std::uintptr_t>(data) & ~(kLine - 1); line < end; line += kLine)
        _mm_clflush(reinterpret_cast<const void*>(line));
#else
    (void)data;
    (void)size;
#endif
}

// Writes blocks to a sink on a thread of its own, in the order handed over,
// and shows each block written to an observer (a checksum) on another, so
// that writing and checksumming overlap each other and the decoding of the
// next blocks. The observer sees exactly what it would see after each write
// in turn: the blocks written, up to the first failure. Up to kWriteQueue
// blocks may wait; a block handed over must stay untouched until both are
// past it (see pending()).
constexpr std::size_t kWriteQueue = 4;

class BackgroundWriter {
public:
    BackgroundWriter(ByteSink& sink, ByteObserver* observer)
        : sink_(sink), observer_(observer), writing_([this] { writeBlocks(); }), showing_([this] { showBlocks(); }) {}
    ~BackgroundWriter() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        writing_.join();
        showing_.join();
    }
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Waits until at most most blocks handed over are still in use; the
    // first failure so far.
    ExpandStatus pending(std::size_t most) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return submitted_ - released_ <= most; });
        return status_;
    }
    // Hands a block over (with fewer than kWriteQueue in use); returns at once.
    void submit(const std::uint8_t* data, std::size_t size) {
        {
            std::lock_guard lock(mutex_);
            queue_[submitted_ % kWriteQueue] = {data, size};
            ++submitted_;
        }
        changed_.notify_all();
    }

private:
    void writeBlocks() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || submitted_ > written_; });
            if (submitted_ == written_) return;  // stopping with nothing left to write
            const auto [data, size] = queue_[written_ % kWriteQueue];
            const bool write = status_ == ExpandStatus::Ok;
            lock.unlock();
            const ExpandStatus status = write ? sink_.write(data, size) : ExpandStatus::Ok;
            lock.lock();
            if (write) {
                status_ = status;
                if (status == ExpandStatus::Ok) ++good_;
            }
            ++written_;
            changed_.notify_all();
        }
    }

    void showBlocks() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return written_ > released_ || (stop_ && released_ == submitted_); });
            if (written_ == released_) return;  // stopping with every block done with
            const auto [data, size] = queue_[released_ % kWriteQueue];
            const bool show = observer_ != nullptr && released_ < good_;
            lock.unlock();
            if (show) observer_->wrote(data, size);
            evictFromCaches(data, size);
            lock.lock();
            ++released_;
            changed_.notify_all();
        }
    }

    struct Job {
        const std::uint8_t* data;
        std::size_t size;
    };

    ByteSink& sink_;
    ByteObserver* observer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Job, kWriteQueue> queue_{};
    std::uint64_t submitted_ = 0;
    std::uint64_t written_ = 0;   // blocks the writer is past
    std::uint64_t good_ = 0;      // of those, written whole before any failure
    std::uint64_t released_ = 0;  // blocks shown to the observer (or skipped) and free again
    bool stop_ = false;
    ExpandStatus status_ = ExpandStatus::Ok;
    std::thread writing_;  // last: started once everything above is ready
    std::thread showing_;
};

// The LZSS decoder. Output is built in a buffer whose first 4096 bytes are
// the last 4096 bytes written (spaces at the start, as the window is filled
// with spaces), so that a window position turns into a distance back and a
// match is copied from the output itself.
class SzddDecoder {
public:
    SzddDecoder(InputBuffer& in, ByteSink& sink, std::uint32_t declaredLength, BackgroundWriter* writer = nullptr)
        : in_(in), sink_(sink), writer_(writer), declared_(declaredLength), remaining_(declaredLength),
          out_(kWindowSize + kOutputBlock) {
        if (writer_ != nullptr) spares_.assign(kWriteQueue - 1, std::vector<std::uint8_t>(out_.size()));
        std::fill(out_.begin(), out_.begin() + kWindowSize, std::uint8_t{' '});
    }

    ExpandStatus run() {
        ExpandStatus status = decode();
        if (status == ExpandStatus::Ok) status = checkEnd();
        if (status == ExpandStatus::Ok || status == ExpandStatus::Truncated || status == ExpandStatus::ReadError ||
            status == ExpandStatus::Overlong) {
            // What was expanded before a bad end is still written out.
            ExpandStatus flushed = flush();
            if (writer_ != nullptr && flushed == ExpandStatus::Ok) flushed = writer_->pending(0);
            // A write that failed is what to tell: in the background it may
            // show only after the decoding has gone on to the end.
            if (flushed != ExpandStatus::Ok) status = flushed;
        }
        // No block handed over may outlive this decoder, whose buffers they are.
        if (writer_ != nullptr) writer_->pending(0);
        return status;
    }

private:
    // After the declared length: nothing may follow but the unused bits of
    // the last control byte; a token cut short by the length, or more input,
    // means the header and the data disagree.
    // The compressor may start a group's control byte before it knows that
    // the data has ended, so at a group's end one byte more is allowed; for
    // an empty file it writes a control byte and one literal.
    ExpandStatus checkEnd() {
        if (overshot_) return ExpandStatus::Overlong;
        if (!in_.fill(3)) return ExpandStatus::ReadError;
        const std::size_t allowed = declared_ == 0 ? 2 : atGroupEnd_ ? 1 : 0;
        return in_.available() > allowed ? ExpandStatus::Overlong : ExpandStatus::Ok;
    }

    ExpandStatus decode() {
        std::uint32_t control = 0;
        int bitsLeft = 0;
        while (remaining_ > 0) {
            if (bitsLeft == 0) {
                if (in_.available() < kFastInput && !in_.fill(kFastInput)) return ExpandStatus::ReadError;
                if (in_.available() >= kFastInput && remaining_ >= kMaxGroupOutput) {
                    // Room for a whole group and the surplus of its last fixed-size copy.
                    if (out_.size() - at_ < kMaxGroupOutput + kMaxMatch) {
                        if (ExpandStatus s = flush(); s != ExpandStatus::Ok) return s;
                    }
                    decodeGroups();
                    continue;
                }
                std::uint8_t byte;
                int got = in_.take(byte);
                if (got < 0) return ExpandStatus::ReadError;
                if (got == 0) return ExpandStatus::Truncated;
                control = byte;
                bitsLeft = 8;
            }
            if (ExpandStatus s = decodeToken((control & 1) != 0); s != ExpandStatus::Ok) return s;
            control >>= 1;
            --bitsLeft;
        }
        atGroupEnd_ = bitsLeft == 0;
        return ExpandStatus::Ok;
    }

    // Whole groups (a control byte and its eight tokens) for as long as the
    // input holds one and the surplus of its fixed-size copies, the output
    // block has room for one and the declared length cannot run out inside
    // one. Works on local copies: stores through a byte pointer may alias any
    // member, which would force the compiler to reload them per byte.
    //
    // A literal and a match are told apart by a data-dependent bit that no
    // predictor guesses, so a token is decoded without a branch on it: a
    // source and a length are worked out as for a match, a literal takes the
    // input and 1 instead by a conditional move, and a fixed 18 bytes are
    // copied. Only a copy from less than 18 bytes back takes the byte loop,
    // which is rare and predicted (a literal may take it too, by the chance
    // of its byte, and the loop copies its one byte as well).
    void decodeGroups() {
        const std::uint8_t* ip = in_.cursor();
        const std::uint8_t* const inLast = ip + in_.available() - kFastInput;
        std::uint8_t* const out = out_.data();
        const std::size_t outLast = out_.size() - kMaxGroupOutput - kMaxMatch;
        std::size_t at = at_;
        // The window position moves with the output: one offset converts.
        const std::uint32_t windowOffset = windowPos_ - static_cast<std::uint32_t>(at);
        // A match's distance back, less one, is (at + backBase - pos) masked.
        const std::uint32_t backBase = windowOffset - 1;
        std::uint32_t remaining = remaining_;
        do {
            const std::size_t groupStart = at;
            const std::uint32_t control = *ip++;
            if (control == 0xFF) {
                // Eight literals, as data that does not compress is stored: one copy.
                std::memcpy(out + at, ip, 8);
                ip += 8;
                at += 8;
            } else {
#pragma GCC unroll 8
                for (int bit = 0; bit < 8; ++bit) {
                    const std::size_t literal = (control >> bit) & 1;
                    const std::uint32_t b1 = ip[0];
                    const std::uint32_t b2 = ip[1];
                    const std::uint32_t pos = b1 | ((b2 & 0xF0) << 4);
                    const std::size_t back = (backBase + static_cast<std::uint32_t>(at) - pos) & kWindowMask;
                    const std::uint8_t* from = out + at - 1 - back;
                    std::size_t length = (b2 & 0x0F) + 3;
#if defined(__x86_64__) && defined(__GNUC__)
                    // Written out: the compilers turn the choice back into a branch.
                    asm("test %[literal], %[literal]\n\t"
                        "cmovnz %[ip], %[from]\n\t"
                        "cmovnz %[one], %[length]"
                        : [from] "+r"(from), [length] "+r"(length)
                        : [literal] "r"(literal), [ip] "r"(ip), [one] "r"(std::size_t{1})
                        : "cc");
#else
                    const std::uintptr_t mask = std::uintptr_t{0} - literal;
                    from = reinterpret_cast<const std::uint8_t*>((reinterpret_cast<std::uintptr_t>(from) & ~mask) |
                                                                 (reinterpret_cast<std::uintptr_t>(ip) & mask));
                    length = (length & ~mask) | (1 & mask);
#endif
                    ip += 2 - literal;  // two bytes for a match, one for a literal
                    if (back >= kMaxMatch - 1) [[likely]] {
                        // No overlap: the surplus lies beyond the output and is
                        // overwritten before anything reads it.
                        std::memcpy(out + at, from, kMaxMatch);
                    } else {
                        for (std::size_t k = 0; k < length; ++k) out[at + k] = from[k];
                    }
                    at += length;
                }
            }
            remaining -= static_cast<std::uint32_t>(at - groupStart);
        } while (ip <= inLast && at <= outLast && remaining >= kMaxGroupOutput);
        in_.cursor() = ip;
        remaining_ = remaining;
        at_ = at;
        windowPos_ = windowOffset + static_cast<std::uint32_t>(at);
    }

    // One token on the careful path: every byte is checked against the end
    // of the input, the output block and the declared length.
    ExpandStatus decodeToken(bool literal) {
        std::uint8_t b1;
        int got = in_.take(b1);
        if (got < 0) return ExpandStatus::ReadError;
        if (got == 0) return ExpandStatus::Truncated;
        if (literal) return put(b1);
        std::uint8_t b2;
        got = in_.take(b2);
        if (got < 0) return ExpandStatus::ReadError;
        if (got == 0) return ExpandStatus::Truncated;  // half a match pair
        std::uint32_t pos = b1 | ((static_cast<std::uint32_t>(b2) & 0xF0) << 4);
        std::size_t length = (b2 & 0x0F) + 3;
        std::size_t distance = distanceBetween(windowPos_, pos);
        for (std::size_t k = 0; k < length; ++k) {
            if (remaining_ == 0) {
                overshot_ = true;
                break;
            }
            if (ExpandStatus s = put(out_[at_ - distance]); s != ExpandStatus::Ok) return s;
        }
        return ExpandStatus::Ok;
    }

    ExpandStatus put(std::uint8_t byte) {
        if (at_ == out_.size()) {
            if (ExpandStatus s = flush(); s != ExpandStatus::Ok) return s;
        }
        out_[at_++] = byte;
        ++windowPos_;
        --remaining_;
        return ExpandStatus::Ok;
    }

    // The distance back from the write position to an absolute window
    // position; 0 means the slot about to be overwritten, written 4096
    // bytes ago (or never, and then a space).
    static std::size_t distanceBetween(std::uint32_t windowPos, std::uint32_t pos) {
        // 0 becomes 4096 without a branch: 1 less, masked, 1 more.
        return ((windowPos - pos - 1) & kWindowMask) + 1;
    }

    ExpandStatus flush() {
        if (at_ == kWindowSize) return ExpandStatus::Ok;
        if (writer_ != nullptr) {
            // The block goes to the writer, and the spare handed over longest
            // ago, free once the writer is past it, takes the window and
            // becomes the one decoded into.
            writer_->submit(out_.data() + kWindowSize, at_ - kWindowSize);
            const ExpandStatus status = writer_->pending(kWriteQueue - 1);
            if (status != ExpandStatus::Ok) return status;
            std::vector<std::uint8_t>& written = spares_[nextSpare_];
            std::swap(out_, written);
            nextSpare_ = (nextSpare_ + 1) % spares_.size();
            std::memcpy(out_.data(), written.data() + at_ - kWindowSize, kWindowSize);
            at_ = kWindowSize;
            return ExpandStatus::Ok;
        }
        ExpandStatus status = sink_.write(out_.data() + kWindowSize, at_ - kWindowSize);
        std::memmove(out_.data(), out_.data() + at_ - kWindowSize, kWindowSize);
        at_ = kWindowSize;
        return status;
    }

    InputBuffer& in_;
    ByteSink& sink_;
    BackgroundWriter* writer_;
    std::uint32_t declared_;
    std::uint32_t remaining_;
    std::vector<std::uint8_t> out_;
    // With a background writer: the blocks handed over, the oldest at nextSpare_.
    std::vector<std::vector<std::uint8_t>> spares_;
    std::size_t nextSpare_ = 0;
    std::size_t at_ = kWindowSize;
    std::uint32_t windowPos_ = kWindowStart;
    bool overshot_ = false;
    bool atGroupEnd_ = true;
};

// Reads up to size bytes, fewer only at the end of the input.
std::ptrdiff_t readFully(ByteSource& source, std::uint8_t* buffer, std::size_t size) {
    std::size_t have = 0;
    while (have < size) {
        std::ptrdiff_t got = source.read(buffer + have, size - have);
        if (got < 0) return -1;
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    return static_cast<std::ptrdiff_t>(have);
}

ExpandStatus copyPlain(ByteSource& source, ByteSink& sink, std::span<const std::uint8_t> head) {
    if (!head.empty()) {
        if (ExpandStatus s = sink.write(head.data(), head.size()); s != ExpandStatus::Ok) return s;
    }
    std::vector<std::uint8_t> block(kCopyBlock);
    for (;;) {
        std::ptrdiff_t got = source.read(block.data(), block.size());
        if (got < 0) return ExpandStatus::ReadError;
        if (got == 0) return ExpandStatus::Ok;
        if (ExpandStatus s = sink.write(block.data(), static_cast<std::size_t>(got)); s != ExpandStatus::Ok) return s;
    }
}

// The shared start of every copy: reads the header and settles the form.
// head receives the bytes read; plain input is then copied on from there.
ExpandStatus readHead(ByteSource& source, std::array<std::uint8_t, kSzddHeaderSize>& head, std::size_t& size,
                      SourceFormat& format) {
    std::ptrdiff_t got = readFully(source, head.data(), head.size());
    if (got < 0) return ExpandStatus::ReadError;
    size = static_cast<std::size_t>(got);
    format = detectFormat(std::span<const std::uint8_t>(head.data(), size));
    return ExpandStatus::Ok;
}

ExpandStatus statusForFormat(SourceFormat format) {
    switch (format) {
        case SourceFormat::SzddShort:
            return ExpandStatus::Truncated;
        case SourceFormat::SzddBadMode:
            return ExpandStatus::BadMode;
        case SourceFormat::OldSz:
        case SourceFormat::Kwaj:
            return ExpandStatus::UnsupportedFormat;
        default:
            return ExpandStatus::Ok;
    }
}

// A sink that shows each block to an observer once it is written.
class ObservedSink final : public ByteSink {
public:
    ObservedSink(ByteSink& sink, ByteObserver* observer) : sink_(sink), observer_(observer) {}
    ExpandStatus write(const std::uint8_t* data, std::size_t size) override {
        const ExpandStatus status = sink_.write(data, size);
        if (status == ExpandStatus::Ok && observer_ != nullptr) observer_->wrote(data, size);
        return status;
    }

private:
    ByteSink& sink_;
    ByteObserver* observer_;
};

// Expands into sink, showing each block written to observer. In the
// background (a large file between two files) the reading, the decoding,
// the writing and the observer each have a thread.
ExpandStatus expand(ByteSource& source, ByteSink& sink, const std::array<std::uint8_t, kSzddHeaderSize>& head,
                    ByteObserver* observer = nullptr, bool inBackground = false) {
    std::uint32_t declared = static_cast<std::uint32_t>(head[10]) | (static_cast<std::uint32_t>(head[11]) << 8) |
                             (static_cast<std::uint32_t>(head[12]) << 16) |
                             (static_cast<std::uint32_t>(head[13]) << 24);
    if (inBackground && declared > kOutputBlock) {
        ReadAhead ahead(source);
        InputBuffer in(ahead);
        BackgroundWriter writer(sink, observer);
        SzddDecoder decoder(in, sink, declared, &writer);
        return decoder.run();
    }
    ObservedSink observed(sink, observer);
    InputBuffer in(source);
    SzddDecoder decoder(in, observed, declared);
    return decoder.run();
}

class SpanSource final : public ByteSource {
public:
    explicit SpanSource(std::span<const std::uint8_t> data) : data_(data) {}
    std::ptrdiff_t read(std::uint8_t* buffer, std::size_t capacity) override {
        std::size_t n = std::min(capacity, data_.size() - at_);
        // An empty span may have no storage at all, and memcpy wants one.
        if (n > 0) std::memcpy(buffer, data_.data() + at_, n);
        at_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

class VectorSink final : public ByteSink {
public:
    explicit VectorSink(std::vector<std::uint8_t>& out) : out_(out) {}
    ExpandStatus write(const std::uint8_t* data, std::size_t size) override {
        out_.insert(out_.end(), data, data + size);
        return ExpandStatus::Ok;
    }

private:
    std::vector<std::uint8_t>& out_;
};

class FdSource final : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    std::ptrdiff_t read(std::uint8_t* buffer, std::size_t capacity) override {
        for (;;) {
            ssize_t got = ::read(fd_, buffer, capacity);
            if (got >= 0) return got;
            if (errno != EINTR) return -1;
        }
    }

private:
    int fd_;
};

ExpandStatus statusForWriteErrno(int error) {
    return (error == ENOSPC || error == EDQUOT) ? ExpandStatus::DiskFull : ExpandStatus::WriteError;
}

class FdSink final : public ByteSink {
public:
    explicit FdSink(int fd) : fd_(fd) {}
    ExpandStatus write(const std::uint8_t* data, std::size_t size) override {
        while (size > 0) {
            ssize_t put = ::write(fd_, data, size);
            if (put < 0) {
                if (errno == EINTR) continue;
                return statusForWriteErrno(errno);
            }
            if (put == 0) return ExpandStatus::WriteError;
            data += put;
            size -= static_cast<std::size_t>(put);
        }
        return ExpandStatus::Ok;
    }

private:
    int fd_;
};

// Copies the rest of a plain file inside the kernel. Returns true when it
// handled the copy (status says how it went), false when the kernel cannot
// copy between these two files and nothing was copied.
bool copyInKernel(int sourceFd, int targetFd, ExpandStatus& status) {
#ifdef __linux__
    bool copiedAny = false;
    for (;;) {
        ssize_t n = ::copy_file_range(sourceFd, nullptr, targetFd, nullptr, std::size_t{1} << 30, 0);
        if (n > 0) {
            copiedAny = true;
            continue;
        }
        if (n == 0) {
            status = ExpandStatus::Ok;
            return true;
        }
        if (errno == EINTR) continue;
        bool unsupported = errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                           errno == EBADF || errno == EPERM || errno == ETXTBSY;
        if (unsupported && !copiedAny) return false;
        status = statusForWriteErrno(errno);
        return true;
    }
#else
    (void)sourceFd;
    (void)targetFd;
    (void)status;
    return false;
#endif
}

}  // namespace

const char* describe(ExpandStatus status) {
    switch (status) {
        case ExpandStatus::Ok:
            return "ok";
        case ExpandStatus::ReadError:
            return "the source file could not be read";
        case ExpandStatus::WriteError:
            return "the target file could not be written";
        case ExpandStatus::DiskFull:
            return "the target disk is full";
        case ExpandStatus::Truncated:
            return "the compressed file is truncated";
        case ExpandStatus::BadMode:
            return "the compressed file uses an unknown mode";
        case ExpandStatus::UnsupportedFormat:
            return "the file is in an older compressed form that is not supported";
        case ExpandStatus::Overlong:
            return "the compressed file holds more data than its header declares";
    }
    return "unknown status";
}

SourceFormat detectFormat(std::span<const std::uint8_t> head) {
    if (startsWith(head, kSzddSignature)) {
        if (head.size() < kSzddHeaderSize) return SourceFormat::SzddShort;
        return head[8] == 'A' ? SourceFormat::Szdd : SourceFormat::SzddBadMode;
    }
    if (startsWith(head, kOldSzSignature)) return SourceFormat::OldSz;
    if (startsWith(head, kKwajSignature)) return SourceFormat::Kwaj;
    return SourceFormat::Plain;
}

ExpandStatus copyOrExpand(ByteSource& source, ByteSink& sink) {
    std::array<std::uint8_t, kSzddHeaderSize> head{};
    std::size_t size = 0;
    SourceFormat format = SourceFormat::Plain;
    if (ExpandStatus s = readHead(source, head, size, format); s != ExpandStatus::Ok) return s;
    if (format == SourceFormat::Plain) return copyPlain(source, sink, std::span<const std::uint8_t>(head.data(), size));
    if (format != SourceFormat::Szdd) return statusForFormat(format);
    return expand(source, sink, head);
}

ExpandStatus copyOrExpand(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output) {
    SpanSource source(input);
    VectorSink sink(output);
    return copyOrExpand(source, sink);
}

namespace {

// Shows the observer what the kernel copied, from the target's offset from on.
void observeWritten(int targetFd, off_t from, ByteObserver* observer) {
    if (observer == nullptr) return;
    std::vector<std::uint8_t> block(kCopyBlock);
    for (off_t at = from;;) {
        const ssize_t got = ::pread(targetFd, block.data(), block.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        observer->wrote(block.data(), static_cast<std::size_t>(got));
        at += got;
    }
}

}  // namespace

ExpandStatus copyOrExpandFile(int sourceFd, int targetFd, ByteObserver* observer) {
    FdSource source(sourceFd);
    FdSink fdSink(targetFd);
    ObservedSink sink(fdSink, observer);
    std::array<std::uint8_t, kSzddHeaderSize> head{};
    std::size_t size = 0;
    SourceFormat format = SourceFormat::Plain;
    if (ExpandStatus s = readHead(source, head, size, format); s != ExpandStatus::Ok) return s;
    // A large file is read, expanded, written and shown to the observer at once.
    if (format == SourceFormat::Szdd) return expand(source, fdSink, head, observer, true);
    if (format != SourceFormat::Plain) return statusForFormat(format);
    if (ExpandStatus s = sink.write(head.data(), size); s != ExpandStatus::Ok) return s;
    if (size < kSzddHeaderSize) return ExpandStatus::Ok;  // the whole file was shorter than a header
    ExpandStatus status = ExpandStatus::Ok;
    const off_t kernelFrom = ::lseek(targetFd, 0, SEEK_CUR);
    if (copyInKernel(sourceFd, targetFd, status)) {
        if (kernelFrom >= 0) observeWritten(targetFd, kernelFrom, observer);
        return status;
    }
    return copyPlain(source, sink, {});
}

}  // namespace install
