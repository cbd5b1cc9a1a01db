// The system's HTTP client over libcurl. libcurl's defaults already verify
// certificates and host names and read the proxy variables; what is set
// here are the limits and the protocols (HTTP and HTTPS only, also after a
// redirect, so that a source cannot send the client to file:// or the like).
//
// libcurl is opened when the first transfer starts, not linked: with its
// TLS and protocol libraries it takes some 4 ms to bind at every start of
// hlxdata, a command that scripts run once per file and that fetches
// seldom.

#include <curl/curl.h>
#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/http_client.h"
#include "platform/number_text.h"

namespace platform {
namespace {

// The libcurl functions used here, looked up in the shared library.
struct Curl {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    std::string error;  // why the library could not be used
};

template <typename Function>
bool lookUp(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Opened once for the process and never closed: libcurl keeps global state.
const Curl& curlLibrary() {
    static const Curl curl = [] {
        Curl c{};
        void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = ::dlerror();
            c.error = std::string("the HTTP library libcurl could not be loaded (") +
                      (why ? why : "libcurl.so.4") + ")";
            return c;
        }
        if (!lookUp(library, "curl_global_init", c.global_init) ||
            !lookUp(library, "curl_easy_init", c.easy_init) ||
            !lookUp(library, "curl_easy_setopt", c.easy_setopt) ||
            !lookUp(library, "curl_easy_perform", c.easy_perform) ||
            !lookUp(library, "curl_easy_getinfo", c.easy_getinfo) ||
            !lookUp(library, "curl_easy_cleanup", c.easy_cleanup) ||
            !lookUp(library, "curl_easy_strerror", c.easy_strerror) ||
            !lookUp(library, "curl_slist_append", c.slist_append) ||
            !lookUp(library, "curl_slist_free_all", c.slist_free_all)) {
            c = Curl{};
            c.error = "the HTTP library libcurl is too old or damaged";
            return c;
        }
        if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            c = Curl{};
            c.error = "the HTTP library libcurl could not be started";
        }
        return c;
    }();
    return curl;
}

struct Transfer {
    const HttpLimits& limits;
    const HttpProgress& progress;
    std::string body;
    HttpValidators validators;
    bool tooLarge = false;
    bool cancelled = false;
    bool stalled = false;
    // When the body last grew: libcurl's own low-speed check averages over
    // the last few seconds, and so starts counting only that long after
    // the last byte.
    curl_off_t lastReceived = -1;
    std::chrono::steady_clock::time_point lastArrival = std::chrono::steady_clock::now();
};

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

std::string headerValue(std::string_view line, std::size_t nameLength) {
    line.remove_prefix(nameLength);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.remove_suffix(1);
    return std::string(line);
}

// A validator is sent back in a request's header and kept on a line of
// sources.ini: one holding a control character (a lone CR) could do
// neither, and is no validator.
std::string validatorValue(std::string_view line, std::size_t nameLength) {
    std::string value = headerValue(line, nameLength);
    for (const char c : value)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return {};
    return value;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // Each response of a redirect chain starts with its status line; only
    // the last one's validators belong to the body.
    if (line.starts_with("HTTP/")) transfer.validators = {};
    else if (startsWithNoCase(line, "etag:")) transfer.validators.etag = validatorValue(line, 5);
    else if (startsWithNoCase(line, "last-modified:"))
        transfer.validators.lastModified = validatorValue(line, 14);
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // A chunked or compressed body has no length to refuse up front.
    if (transfer.body.size() + bytes > transfer.limits.maxBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.body.append(data, bytes);
    return bytes;
}

int onProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (received != transfer.lastReceived) {
        transfer.lastReceived = received;
        transfer.lastArrival = now;
    } else if (now - transfer.lastArrival >= std::chrono::seconds(transfer.limits.stallSeconds)) {
        transfer.stalled = true;
        return 1;
    }
    if (transfer.progress && !transfer.progress(received, total > 0 ? total : -1)) {
        transfer.cancelled = true;
        return 1;
    }
    return 0;
}

std::string sizeText(std::size_t bytes) {
    return bytes % (std::size_t{1} << 20) == 0 ? formatInteger(long(bytes >> 20)) + " MB"
                                                 : formatInteger(long(bytes)) + " bytes";
}

std::string reasonFor(CURLcode code, const Transfer& transfer, const HttpLimits& limits,
                      const char* detail) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return "the host name could not be found (" + std::string(detail) + ")";
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "the proxy's host name could not be found (" + std::string(detail) + ")";
        case CURLE_COULDNT_CONNECT:
            return "the server could not be reached (" + std::string(detail) + ")";
        case CURLE_OPERATION_TIMEDOUT:
            return "the server sent nothing for " + formatInteger(limits.stallSeconds) +
                   " seconds";
        case CURLE_TOO_MANY_REDIRECTS:
            return "the server redirected more than " + formatInteger(limits.maxRedirects) +
                   " times (a redirect loop?)";
        case CURLE_PARTIAL_FILE:
            return "the connection closed before the whole file arrived (" +
                   formatInteger(long(transfer.body.size())) + " bytes came)";
        case CURLE_FILESIZE_EXCEEDED:
            return "the file is larger than " + sizeText(limits.maxBytes);
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return "the server's certificate could not be verified (" + std::string(detail) + ")";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "only http:// and https:// addresses can be fetched";
        default:
            return detail;
    }
}

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(const HttpLimits& limits) : limits_(limits) {}

    HttpResult get(const std::string& url, const HttpValidators& known,
                   const HttpProgress& progress) override {
        HttpResult result;
        const Curl& lib = curlLibrary();
        if (!lib.error.empty()) {
            result.error = lib.error;
            return result;
        }
        CURL* curl = lib.easy_init();
        if (curl == nullptr) {
            result.error = "the HTTP library could not be started";
            return result;
        }
        Transfer transfer{limits_, progress, {}, {}, false, false, false, -1,
                          std::chrono::steady_clock::now()};
        char detail[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        if (!known.etag.empty())
            headers = lib.slist_append(headers, ("If-None-Match: " + known.etag).c_str());
        if (!known.lastModified.empty())
            headers = lib.slist_append(headers,
                                        ("If-Modified-Since: " + known.lastModified).c_str());

        lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
        lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
        lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        lib.easy_setopt(curl, CURLOPT_MAXREDIRS, limits_.maxRedirects);
        lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.stallSeconds);
        // Less than one byte a second for the whole stall time is a stall;
        // onProgress holds the exact limit, this is the library's own.
        lib.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        lib.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
        lib.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits_.maxBytes));
        lib.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        lib.easy_setopt(curl, CURLOPT_USERAGENT, "heliox-hlxdata");
        lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        lib.easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        lib.easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        lib.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

        const CURLcode code = lib.easy_perform(curl);
        long status = 0;
        lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        result.status = status;
        if (detail[0] == '\0') std::strncpy(detail, lib.easy_strerror(code), sizeof detail - 1);
        lib.slist_free_all(headers);
        lib.easy_cleanup(curl);

        if (transfer.cancelled) {
            result.kind = HttpResult::Kind::Cancelled;
            result.error = "cancelled";
        } else if (transfer.stalled) {
            result.error = reasonFor(CURLE_OPERATION_TIMEDOUT, transfer, limits_, detail);
        } else if (transfer.tooLarge) {
            result.error = reasonFor(CURLE_FILESIZE_EXCEEDED, transfer, limits_, detail);
        } else if (code != CURLE_OK) {
            result.error = reasonFor(code, transfer, limits_, detail);
        } else if (status == 304) {
            result.kind = HttpResult::Kind::NotModified;
        } else if (status == 200) {
            result.kind = HttpResult::Kind::Body;
            result.body = std::move(transfer.body);
            result.validators = std::move(transfer.validators);
        } else {
            result.error = "the server answered " + formatInteger(status) +
                           (status == 404 ? " (not found)" : status >= 300 && status < 400
                                                                 ? " (a redirect without a place)"
                                                                 : "");
        }
        return result;
    }

private:
    HttpLimits limits_;
};

}  // namespace

std::unique_ptr<HttpClient> makeHttpClient(const HttpLimits& limits) {
    return std::make_unique<CurlHttpClient>(limits);
}

}  // namespace platform
