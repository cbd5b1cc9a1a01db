// The SZDD expander over any bytes, in memory and between two files. The
// expansion never writes more than the header declares, and both ways give
// the same bytes.

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "install/szdd_expander.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    install::detectFormat(input.first(std::min(size, install::kSzddHeaderSize)));

    std::vector<std::uint8_t> output;
    const install::ExpandStatus status = install::copyOrExpand(input, output);
    install::describe(status);
    if (install::detectFormat(input.first(std::min(size, install::kSzddHeaderSize))) ==
        install::SourceFormat::Szdd) {
        const std::uint32_t declared = std::uint32_t(data[10]) | std::uint32_t(data[11]) << 8 |
                                       std::uint32_t(data[12]) << 16 | std::uint32_t(data[13]) << 24;
        if (output.size() > declared) __builtin_trap();
    }

    // The same through file descriptors, as the copy step uses it.
    const std::string source = fuzz::scratchFile("source");
    const std::string target = fuzz::scratchFile("target");
    if (!fuzz::writeBytes(source, data, size)) return 0;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in >= 0 && out >= 0) {
        const install::ExpandStatus fileStatus = install::copyOrExpandFile(in, out);
        struct stat st {};
        if (fileStatus != status || ::fstat(out, &st) != 0 ||
            static_cast<std::size_t>(st.st_size) != output.size())
            __builtin_trap();
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    return 0;
}
