#pragma once
// Fetching one file over HTTP or HTTPS, as the programs' data sources are
// published. The interface is ours so that the window and hlxdata share one
// client and tests can point it at a server of their own; the system's
// client (makeHttpClient) is libcurl.
//
// The client verifies TLS certificates, takes proxies from the usual
// environment variables (http_proxy, https_proxy, no_proxy), follows a few
// redirects, and gives up on a connection that sends nothing for
// HttpLimits::stallSeconds or a body larger than HttpLimits::maxBytes.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// What the server said of a copy, sent back so that an unchanged file is
// not sent again (If-None-Match, If-Modified-Since). A value the server
// gave with a control character in it is left empty.
struct HttpValidators {
    std::string etag;
    std::string lastModified;
    bool empty() const { return etag.empty() && lastModified.empty(); }
};

struct HttpLimits {
    long stallSeconds = 30;                      // nothing received for this long
    std::size_t maxBytes = std::size_t{64} << 20;  // 64 MB
    long maxRedirects = 8;
};

struct HttpResult {
    enum class Kind {
        Body,         // 200: body holds the whole file
        NotModified,  // 304: the copy the validators name is current
        Failed,       // error says why
        Cancelled,    // the progress callback said stop
    };
    Kind kind = Kind::Failed;
    long status = 0;  // the last HTTP status, 0 when none came
    std::string body;
    HttpValidators validators;  // of the body, when the server gave them
    std::string error;          // the reason in words, for the user
};

// Called now and then while a body arrives: bytes received and the whole
// length (-1 when unknown). Returning false abandons the transfer.
using HttpProgress = std::function<bool(long long received, long long total)>;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // One GET; known, when not empty, makes it conditional. May be called
    // from any thread, one transfer at a time per client.
    virtual HttpResult get(const std::string& url, const HttpValidators& known,
                           const HttpProgress& progress = {}) = 0;
};

// The system's client (libcurl).
std::unique_ptr<HttpClient> makeHttpClient(const HttpLimits& limits = {});

}  // namespace platform
