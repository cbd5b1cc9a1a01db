// The settings reader over any text: the INI document (parsing, look-ups, a
// key written), and the plotter's settings file read from it and written
// back. A document keeps every line as it was, so an unchanged document's
// text is the input byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_files.h"
#include "platform/ini_profile.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::IniDocument doc = platform::IniDocument::parse(text);
    if (doc.text() != text) __builtin_trap();
    platform::parseLenientLong(text);

    // A key written with names and value taken from the input.
    const std::size_t cut = size / 2;
    const std::string_view section = text.substr(0, cut / 2);
    const std::string_view key = text.substr(cut / 2, cut - cut / 2);
    const std::string_view value = text.substr(cut, 40);
    if (doc.setValue(section, key, value)) platform::IniDocument::parse(doc.text());

    // The plotter's settings, read as at start-up (never written by the
    // read) and saved again.
    const std::string path = fuzz::scratchFile("heliox.ini");
    if (!fuzz::writeBytes(path, data, size)) return 0;
    plotter::PlotSettings settings;
    std::string dataFilePath = "GRAPH.DAT";
    plotter::readSettings(path, settings, &dataFilePath, false, false);
    plotter::writeSettings(fuzz::scratchFile("saved.ini"), settings, dataFilePath, std::nullopt);
    return 0;
}
