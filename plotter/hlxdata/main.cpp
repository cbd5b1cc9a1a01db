// hlxdata: the plotter's command-line companion (see hlxdata_command.h).

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "plotter/hlxdata/hlxdata_command.h"

namespace {

// Standard output in large blocks, straight to the descriptor: far faster
// than a stream kept in step with stdio, and it keeps the reason of the
// first failed write, which a stream forgets.
class StandardOutputBuffer final : public std::streambuf {
public:
    StandardOutputBuffer() { setp(block_, block_ + sizeof block_); }
    ~StandardOutputBuffer() override { sync(); }

    // The errno of the first failed write, else 0.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        if (size > epptr() - pptr()) {
            if (!drain()) return 0;
            if (size >= static_cast<std::streamsize>(sizeof block_))
                return writeAll(data, static_cast<std::size_t>(size)) ? size : 0;
        }
        std::memcpy(pptr(), data, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        setp(block_, block_ + sizeof block_);
        return writeAll(block_, size);
    }
    bool writeAll(const char* data, std::size_t size) {
        if (error_ != 0) return false;
        while (size > 0) {
            const ssize_t n = ::write(STDOUT_FILENO, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = n < 0 ? errno : EIO;
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    char block_[65536];
    int error_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // A reader that went away (a closed pipe) is a failed write, told and
    // ended with exit code 1 like a full disk, not a silent death by signal.
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    StandardOutputBuffer buffer;
    std::ostream out(&buffer);
    int status = hlxdata::runHlxdata(args, out, std::cerr);
    // A full disk, a closed pipe or an I/O error on standard output is a
    // failure like any other, not a success with the output lost.
    out.flush();
    if (buffer.error() != 0 || !out) {
        std::cerr << "hlxdata: could not write to standard output\n"
                  << std::strerror(buffer.error() != 0 ? buffer.error() : EIO) << '\n';
        status = 1;
    }
    return status;
}
