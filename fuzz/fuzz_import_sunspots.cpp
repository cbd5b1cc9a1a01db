// The importer's reader of the daily sunspot number series over any text, merged
// with a few real lines of the flux table.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/import_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::importBoth(text, fuzz::kFluxLines);
    return 0;
}
