/*
 * Checks the expander behind copyOrExpand and copyOrExpandFile by giving it compressed and plain
 * input and comparing the output and the ExpandStatus. Expected bytes come from several places:
 * data compressed by mscompress, the output of msexpand, a simple decoder kept here, and byte
 * streams written by hand. The same input often goes through more than one route, in memory,
 * through a source and sink, or between file descriptors, and the routes have to agree. Small
 * sources, sinks and observers stand at the decoder's ends to cut up its reads, record its output
 * or make it fail. Tests that need the outside tools skip themselves when these are not installed.
 */
#include "install/szdd_expander.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "copy_test_support.h"

namespace install {
namespace {

using testing::Bytes;
using testing::szdd;
using testing::toBytes;

// A straightforward decoder written from the format description, with a real
// 4096-byte window, as a second opinion on the fast one.
Bytes referenceExpand(const Bytes& body, std::size_t limit) {
    // The window is a ring filled with spaces, and writing starts 16 slots before its end, at
    // 4080. A match may therefore point at slots not yet written and yields spaces there.
    std::uint8_t window[4096];
    std::memset(window, ' ', sizeof window);
    unsigned pos = 4096 - 16;
    Bytes out;
    std::size_t i = 0;
    // Running out of body and reaching the limit both end decoding without an error. The result is
    // just the bytes obtained so far, so a caller has to judge from elsewhere whether the stream
    // was whole.
    while (i < body.size() && out.size() < limit) {
        unsigned control = body[i++];
        // Control bits are used from the lowest up: 1 means a literal byte, 0 a two-byte match.
        // The end checks are repeated per bit because a stream may stop in the middle of a group,
        // leaving the remaining bits without meaning.
        for (int bit = 0; bit < 8 && i < body.size() && out.size() < limit; ++bit, control >>= 1) {
            if (control & 1) {
                out.push_back(window[pos] = body[i++]);
                pos = (pos + 1) & 0xFFF;
            } else {
                // A match needs both of its bytes; a lone first byte at the end gives no output.
                if (i + 1 >= body.size()) return out;
                // The position has 12 bits: the first byte is the low part and the second byte's
                // high nibble the top. The low nibble is the length less 3, so lengths run from 3
                // to 18. The pair F0 F3 gives position 0xFF0, or 4080, and length 6.
                unsigned from = body[i] | ((body[i + 1] & 0xF0) << 4);
                unsigned length = (body[i + 1] & 0x0F) + 3;
                i += 2;
                for (unsigned k = 0; k < length && out.size() < limit; ++k) {
                    // Each byte is stored in the window before the next is fetched, so a match may
                    // read what it has just written. After 'a' and 'b' at 4080 and 4081, a match
                    // from 4080 of length 6 gives "ababab". Copying the range as one block would
                    // break this.
                    out.push_back(window[pos] = window[from]);
                    pos = (pos + 1) & 0xFFF;
                    from = (from + 1) & 0xFFF;
                }
            }
        }
    }
    return out;
}

// Hands out its data in small, uneven pieces, so that every refill boundary
// of the decoder gets crossed.
class DribbleSource final : public ByteSource {
public:
    // Keeps only a reference, so the data must outlive the source.
    explicit DribbleSource(const Bytes& data) : data_(data) {}
    std::ptrdiff_t read(std::uint8_t* buffer, std::size_t capacity) override {
        // The piece size goes 1, 2, 3 up to 23 and then starts again at 1, cut to the buffer's
        // capacity and to what is left. Once the data is used up the result is 0, which tells the
        // reader it has reached the end.
        std::size_t n = std::min({capacity, data_.size() - at_, std::size_t{1} + (step_++ % 23)});
        std::memcpy(buffer, data_.data() + at_, n);
        at_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    const Bytes& data_;
    std::size_t at_ = 0;
    std::size_t step_ = 0;
};

// Joins the written blocks in order, so that the whole output can be compared however it was
// divided.
class CollectSink final : public ByteSink {
public:
    ExpandStatus write(const std::uint8_t* data, std::size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
        return ExpandStatus::Ok;
    }
    Bytes bytes;
};

// Records the blocks reported as written, which lets a test compare them with the target file or
// check that none were reported.
class CollectObserver final : public ByteObserver {
public:
    void wrote(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
    Bytes bytes;
};

// Takes the route through file descriptors and returns what the target file then holds, read back
// by name after both descriptors are closed. The expander's result goes into status. The target is
// truncated on opening, so a shorter result is not followed by the tail of an earlier one when a
// test reuses the name.
Bytes expandFileWithFds(const std::string& source, const std::string& target, ExpandStatus& status) {
    int in = ::open(source.c_str(), O_RDONLY);
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(in, 0);
    EXPECT_GE(out, 0);
    status = copyOrExpandFile(in, out);
    ::close(in);
    ::close(out);
    return testing::readBytes(target);
}

// The data is made by a function, so each input is built only when its turn in the loop comes.
struct RoundTripCase {
    const char* name;
    std::function<Bytes()> make;
};

// The reference tool writes wrong data for inputs of 1 to 15 bytes, so the
// small sizes are covered by hand-made inputs below instead.
const RoundTripCase kRoundTrips[] = {
    {"empty", [] { return Bytes{}; }},
    {"sixteen bytes of text", [] { return testing::textLike(16); }},
    {"text", [] { return testing::textLike(20000); }},
    {"binary", [] { return testing::binaryLike(30000); }},
    {"long run", [] { return Bytes(70000, 'x'); }},
    {"run of spaces", [] { return Bytes(5000, ' '); }},
    {"4095 bytes", [] { return testing::textLike(4095, 7); }},
    {"4096 bytes", [] { return testing::binaryLike(4096, 8); }},
    {"4097 bytes", [] { return testing::textLike(4097, 9); }},
    {"8193 bytes", [] { return testing::binaryLike(8193, 10); }},
    {"random", [] { return testing::randomBytes(100000); }},
    // Larger than the decoder's output block, so matches reach back across a flush.
    {"text across blocks", [] { return testing::textLike(700000, 11); }},
};

// Compresses each input with mscompress, which leaves its result under the same name with an
// underscore added, and expands that by three routes. The expected output is the original itself,
// so no decoder has to be trusted for the comparison.
TEST(SzddExpander, ExpandsWhatTheReferenceCompressorWrote) {
    if (!testing::haveTool("mscompress")) GTEST_SKIP() << "mscompress is not installed";
    testing::ScratchDir dir;
    for (const RoundTripCase& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        Bytes original = c.make();
        std::string path = dir.file("input");
        testing::writeBytes(path, original);
        ASSERT_TRUE(testing::referenceCompress(path));
        Bytes compressed = testing::readBytes(path + "_");
        // Checked before expanding, because a file not recognised as compressed would be copied as
        // it is, and the later failures would then only show differing bytes.
        ASSERT_EQ(detectFormat(compressed), SourceFormat::Szdd);

        Bytes expanded;
        EXPECT_EQ(copyOrExpand(compressed, expanded), ExpandStatus::Ok);
        EXPECT_TRUE(expanded == original) << "memory expansion differs, " << expanded.size() << " bytes";

        ExpandStatus status;
        Bytes fromFile = expandFileWithFds(path + "_", dir.file("output"), status);
        EXPECT_EQ(status, ExpandStatus::Ok);
        EXPECT_TRUE(fromFile == original) << "file expansion differs, " << fromFile.size() << " bytes";

        // Feeds the same compressed bytes in pieces of at most 23, so tokens and the header are
        // split between reads.
        DribbleSource dribble(compressed);
        CollectSink sink;
        EXPECT_EQ(copyOrExpand(dribble, sink), ExpandStatus::Ok);
        EXPECT_TRUE(sink.bytes == original) << "expansion in small reads differs";
    }
}

// Compares two expanders on the same compressed file. The original is not consulted here, only
// whether both give the same bytes.
TEST(SzddExpander, AgreesWithTheReferenceExpander) {
    if (!testing::haveTool("mscompress") || !testing::haveTool("msexpand"))
        GTEST_SKIP() << "mscompress or msexpand is not installed";
    testing::ScratchDir dir;
    // Both inputs are longer than the 4096-byte window, so positions wrap while decoding.
    const Bytes inputs[] = {testing::binaryLike(9000, 4), testing::randomBytes(5000, 5)};
    for (const Bytes& original : inputs) {
        std::string path = dir.file("input");
        testing::writeBytes(path, original);
        ASSERT_TRUE(testing::referenceCompress(path));
        std::string command = "msexpand < '" + path + "_' > '" + dir.file("theirs") + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        Bytes ours;
        ASSERT_EQ(copyOrExpand(testing::readBytes(path + "_"), ours), ExpandStatus::Ok);
        EXPECT_TRUE(ours == testing::readBytes(dir.file("theirs")));
    }
}

// Any byte sequence can be decoded as tokens, so random bodies reach combinations a compressor
// would not choose. The fixed seed makes a failing round repeatable.
TEST(SzddExpander, MatchesAnIndependentDecoderOnRandomStreams) {
    std::mt19937 random(42);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Bytes body(20000 + random() % 20000);
        for (auto& b : body) b = static_cast<std::uint8_t>(random());
        // With no limit the end of the body alone stops the decoder, which gives the full length
        // the stream can yield.
        Bytes expected = referenceExpand(body, SIZE_MAX);
        // Declaring exactly what the stream yields, and a little less: the
        // second is a damaged file (the data goes on), the first is whole
        // unless the random stream happens to end inside a token.
        for (std::size_t declared : {expected.size(), expected.size() - 1 - random() % 300}) {
            // The shorter length is 1 to 300 bytes below the full one. It cannot go below zero:
            // nine body bytes yield at least about eight output bytes, and the body has at least
            // 20000.
            Bytes input = szdd(static_cast<std::uint32_t>(declared), body);
            Bytes fast;
            const ExpandStatus status = copyOrExpand(input, fast);
            if (declared < expected.size()) EXPECT_EQ(status, ExpandStatus::Overlong);
            else EXPECT_TRUE(status == ExpandStatus::Ok || status == ExpandStatus::Overlong) << describe(status);
            // The output must stop exactly at the declared length, even inside a match, and must
            // be kept although the status reports damage.
            EXPECT_TRUE(fast == referenceExpand(body, declared));
            DribbleSource dribble(input);
            CollectSink sink;
            // How the input is divided between reads may change neither the status nor the bytes.
            EXPECT_EQ(copyOrExpand(dribble, sink), status);
            EXPECT_TRUE(sink.bytes == fast);
        }
    }
}

// Long enough for the fast path to meet the ends of the input and output
// blocks many times, with short overlapping matches and literals at every
// place in a group; and through files, where a thread writes the blocks.
TEST(SzddExpander, MatchesAnIndependentDecoderAcrossBlocks) {
    std::mt19937 random(7);
    testing::ScratchDir dir;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Bytes body(300000 + random() % 100000);
        for (auto& b : body) b = static_cast<std::uint8_t>(random());
        // Mostly short distances in one round, so that overlapping copies abound.
        if (round == 1)
            for (std::size_t i = 0; i + 1 < body.size(); i += 7) body[i] = static_cast<std::uint8_t>(random() % 4);
        // Mostly groups of eight literals in another, as data that does not
        // compress is stored, between groups of all kinds.
        if (round == 2) {
            body.clear();
            while (body.size() < 300000) {
                // About three groups in four get 0xFF, which is eight literals; the others get a
                // random control byte.
                const std::uint8_t control = random() % 4 != 0 ? 0xFF : static_cast<std::uint8_t>(random());
                body.push_back(control);
                for (int bit = 0; bit < 8; ++bit) {
                    // Adds one byte for a literal and two for a match, so each group is complete
                    // and the next control byte falls where the decoder expects it. In this round
                    // the body ends on a group boundary.
                    const int tokenBytes = (control >> bit) & 1 ? 1 : 2;
                    for (int k = 0; k < tokenBytes; ++k) body.push_back(static_cast<std::uint8_t>(random()));
                }
            }
        }
        const Bytes expected = referenceExpand(body, SIZE_MAX);
        const Bytes input = szdd(static_cast<std::uint32_t>(expected.size()), body);
        Bytes fast;
        const ExpandStatus status = copyOrExpand(input, fast);
        EXPECT_TRUE(status == ExpandStatus::Ok || status == ExpandStatus::Overlong) << describe(status);
        EXPECT_TRUE(fast == expected) << fast.size() << " bytes of " << expected.size();
        testing::writeBytes(dir.file("input"), input);
        const int in = ::open(dir.file("input").c_str(), O_RDONLY);
        const int out = ::open(dir.file("output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(in, 0);
        ASSERT_GE(out, 0);
        CollectObserver seen;
        // The file route must return the same status as the memory route. The observer must have
        // received the same bytes in the same order as the file.
        EXPECT_EQ(copyOrExpandFile(in, out, &seen), status);
        ::close(in);
        ::close(out);
        EXPECT_TRUE(testing::readBytes(dir.file("output")) == expected);
        EXPECT_TRUE(seen.bytes == expected) << "the observer saw " << seen.bytes.size() << " bytes";
    }
}

// One input with the status and the exact output expected from it. Output is compared for failures
// too, since damaged data keeps the part decoded before the damage was met.
struct HandMadeCase {
    const char* name;
    Bytes input;
    ExpandStatus status;
    std::string output;
};

// This input and the next start with signatures that are recognised but not expanded. They must
// give UnsupportedFormat and no output, where unrecognised bytes would be copied.
const Bytes kOldSz = {0x53, 0x5A, 0x20, 0x88, 0xF0, 0x27, 0x33, 0xD1, 1, 0, 0, 0, 0xFF, 'a'};
const Bytes kKwaj = {0x4B, 0x57, 0x41, 0x4A, 0x88, 0xF0, 0x27, 0xD1, 1, 0, 0x12, 0, 0, 0};

TEST(SzddExpander, HandMadeInputs) {
    // In the wrapping case 16 literals fill slots 4080 to 4095 and 'G' lands in slot 0. The pair
    // FE F0 then means position 4094 and length 3, which reads 'E', 'F' and, past the end, 'G'.
    // The cases on the end of data fix a narrow rule: after the declared length a single leftover
    // byte where a control byte would stand is accepted, while a further literal is Overlong.
    const HandMadeCase cases[] = {
        {"one literal", szdd(1, {0x01, 'a'}), ExpandStatus::Ok, "a"},
        {"match over never-written slots gives spaces", szdd(3, {0x00, 0x00, 0x00}), ExpandStatus::Ok, "   "},
        {"overlapping match repeats what it writes", szdd(8, {0x03, 'a', 'b', 0xF0, 0xF3}), ExpandStatus::Ok,
         "abababab"},
        {"positions wrap at the window's end",
         szdd(20, {0xFF, '0', '1', '2', '3', '4', '5', '6', '7', 0xFF, '8', '9', 'A', 'B', 'C', 'D', 'E', 'F',
                   0x01, 'G', 0xFE, 0xF0}),
         ExpandStatus::Ok, "0123456789ABCDEFGEFG"},
        // A header declaring fewer bytes than the data holds is damage, as
        // one declaring more is; what fits the declared length is written.
        {"data beyond the declared length", szdd(2, {0xFF, 'a', 'b', 'c', 'd'}), ExpandStatus::Overlong, "ab"},
        {"one byte beyond the declared length", szdd(2, {0x07, 'a', 'b', 'c'}), ExpandStatus::Overlong, "ab"},
        {"a match running past the declared length", szdd(2, {0x00, 0x00, 0x00}), ExpandStatus::Overlong, "  "},
        {"the reference compressor's empty file", szdd(0, {0x01, 0x00}), ExpandStatus::Ok, ""},
        {"declared length zero over more data", szdd(0, {0x03, 'a', 'b'}), ExpandStatus::Overlong, ""},
        {"declared length zero, no data", szdd(0, {}), ExpandStatus::Ok, ""},
        {"unused bits of the last control byte are no data", szdd(1, {0xFF, 'a'}), ExpandStatus::Ok, "a"},
        {"an empty control byte at a group's end is no data", szdd(0, {0x00}), ExpandStatus::Ok, ""},
        {"nor after a whole group",
         szdd(8, {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00}), ExpandStatus::Ok, "abcdefgh"},
        {"but two bytes are", szdd(8, {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x01, 'i'}),
         ExpandStatus::Overlong, "abcdefgh"},
        {"truncated data keeps what it gave", szdd(5, {0xFF, 'a', 'b'}), ExpandStatus::Truncated, "ab"},
        {"half a match pair at the end", szdd(10, {0x01, 'a', 0x00}), ExpandStatus::Truncated, "a"},
        {"no data after the header", szdd(4, {}), ExpandStatus::Truncated, ""},
        {"a 4 GiB claim over a few bytes", szdd(0xFFFFFFFFu, {0xFF, 'a', 'b', 'c'}), ExpandStatus::Truncated,
         "abc"},
        {"mode other than A", szdd(1, {0x01, 'a'}, 'B'), ExpandStatus::BadMode, ""},
        {"header cut short", Bytes{0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33, 'A', 0},
         ExpandStatus::Truncated, ""},
        {"old SZ form", kOldSz, ExpandStatus::UnsupportedFormat, ""},
        {"KWAJ", kKwaj, ExpandStatus::UnsupportedFormat, ""},
        {"plain text is copied", toBytes("hello, world\n"), ExpandStatus::Ok, "hello, world\n"},
        {"a signature's start alone is plain", toBytes("SZDD"), ExpandStatus::Ok, "SZDD"},
        {"empty input", Bytes{}, ExpandStatus::Ok, ""},
    };
    for (const HandMadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes output;
        // The second expansion belongs to the failure message and runs only when the statuses
        // differ.
        EXPECT_EQ(copyOrExpand(c.input, output), c.status) << describe(copyOrExpand(c.input, output));
        EXPECT_EQ(std::string(output.begin(), output.end()), c.output);
    }
}

// The expander receives only descriptors, so the contents decide between copying and expanding,
// and the underscore has no say.
TEST(SzddExpander, ANameEndingInUnderscoreWithoutHeaderIsCopiedAsItIs) {
    testing::ScratchDir dir;
    Bytes content = testing::binaryLike(300000, 12);
    testing::writeBytes(dir.file("PLOT.EX_"), content);
    ExpandStatus status;
    EXPECT_TRUE(expandFileWithFds(dir.file("PLOT.EX_"), dir.file("PLOT.EXE"), status) == content);
    EXPECT_EQ(status, ExpandStatus::Ok);
}

// Errors from either end must come back unchanged, and not be turned into a status about the data.
TEST(SzddExpander, ReportsTheSinksAndSourcesErrors) {
    class FailingSink final : public ByteSink {
    public:
        explicit FailingSink(ExpandStatus status) : status_(status) {}
        ExpandStatus write(const std::uint8_t*, std::size_t) override { return status_; }

    private:
        ExpandStatus status_;
    };
    class FailingSource final : public ByteSource {
    public:
        // A negative count means failure, as distinct from the 0 that marks the end of the data.
        std::ptrdiff_t read(std::uint8_t*, std::size_t) override { return -1; }
    };
    Bytes compressed = szdd(3, {0x07, 'a', 'b', 'c'});
    for (ExpandStatus failure : {ExpandStatus::DiskFull, ExpandStatus::WriteError}) {
        SCOPED_TRACE(describe(failure));
        testing::Bytes plain = toBytes("plain text");
        // Plain input is tried as well, since copying must pass on the sink's status just as
        // expanding does.
        for (const Bytes* input : {&compressed, &plain}) {
            DribbleSource source(*input);
            FailingSink sink(failure);
            EXPECT_EQ(copyOrExpand(source, sink), failure);
        }
    }
    FailingSource source;
    CollectSink sink;
    EXPECT_EQ(copyOrExpand(source, sink), ExpandStatus::ReadError);

    // Between files threads write and observe the blocks, and the decoding
    // runs on while the first write fails: 3 MB of spaces, far more blocks
    // than wait, none of them shown to the observer.
    Bytes spaces = szdd(3'000'000, {});
    // Each group holds eight matches of 18 bytes, 144 in all. The division gives 20833 and one
    // more group covers the remainder, so 20834 groups yield 3000096 bytes, just over the declared
    // length.
    for (int i = 0; i < 3'000'000 / (8 * 18) + 1; ++i) {
        spaces.push_back(0x00);
        // The pair 00 0F is position 0 with the greatest length, 18. The window starts as spaces
        // and only spaces are copied into it, so the output is spaces throughout.
        for (int k = 0; k < 8; ++k) spaces.insert(spaces.end(), {0x00, 0x0F});
    }
    testing::ScratchDir dir;
    testing::writeBytes(dir.file("SPACES.TX_"), spaces);
    const int in = ::open(dir.file("SPACES.TX_").c_str(), O_RDONLY);
    // On Linux this device accepts being opened, but writes to it fail with the error for a full
    // disk, so no disk has to be filled.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(in, 0);
    ASSERT_GE(full, 0);
    CollectObserver seen;
    EXPECT_EQ(copyOrExpandFile(in, full, &seen), ExpandStatus::DiskFull);
    // An observer may be shown a block only after its write succeeded; here no write does.
    EXPECT_TRUE(seen.bytes.empty()) << "a block that was not written was shown";
    ::close(in);
    ::close(full);
}

}  // namespace
}  // namespace install
