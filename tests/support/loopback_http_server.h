/*
 * A background thread, started by the constructor, takes connections in turn: it reads up to the
 * blank line that ends the headers, records the request, calls the handler and writes out the
 * reply. Bytes after the blank line are not interpreted. Waits for input go through a short poll
 * loop that watches the stop flag, which lets the destructor end the thread and join it. The
 * handler runs on that thread, so anything it shares with the test's own thread needs
 * synchronising.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of fetching: each request
// is answered by the test's handler, one connection at a time, and closed.
// A reply can stall (headers sent, then nothing), pause part way through
// its body, or be cut short of the length it announces, as failing servers
// do.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct SeenRequest {
    std::string method;
    std::string target;  // as sent: a path, or a whole URL through a proxy
    std::map<std::string, std::string> headers;  // names in lower case
    // The lookup is exact, so the name must be passed in lower case. A missing header and an empty
    // one both give an empty string.
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct HttpReply {
    // The usual five given in order; a pause is set on the reply after.
    HttpReply(int status_ = 200, std::vector<std::pair<std::string, std::string>> headers_ = {},
              std::string body_ = {}, std::optional<std::size_t> cutAfter_ = {},
              bool stall_ = false)
        : status(status_), headers(std::move(headers_)), body(std::move(body_)),
          cutAfter(cutAfter_), stall(stall_) {}
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The announced length still counts the whole body: 10 bytes cut after 4 announce 10 and send
    // 4.
    std::optional<std::size_t> cutAfter;  // close after this many body bytes
    bool stall = false;                   // send the headers, then nothing
    // Counted within what cutAfter leaves; there is no pause unless bytes remain to send after it.
    std::optional<std::size_t> pauseAfter;  // send this many body bytes, then wait
    int pauseMilliseconds = 0;              // before sending the rest
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const SeenRequest&)>;

    explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname then reads back for url().
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, once the socket is listening and the port is known. A client may connect
        // at once, as the backlog holds it until the thread accepts.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        // Set before the join, or the thread would never leave its loops. The listener is closed
        // only after the join, since the thread polls it until then.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    // The thread holds this object's address, so it can be neither copied nor moved.
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<SeenRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Waits for fd to be readable, giving up when the server stops.
    bool waitReadable(int fd) const {
        while (!stop_) {
            pollfd entry{fd, POLLIN, 0};
            // The 20 ms timeout bounds how long a stop goes unnoticed. A hang-up also counts as
            // readable, and the read that follows reports it.
            if (::poll(&entry, 1, 20) > 0) return true;
        }
        return false;
    }

    void serve() {
        while (waitReadable(listener_)) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            answer(client);
            ::close(client);
        }
    }

    void answer(int client) {
        std::string text;
        char buffer[4096];
        // The blank line may arrive split between two reads, so the whole text so far is searched.
        while (text.find("\r\n\r\n") == std::string::npos) {
            if (!waitReadable(client)) return;
            const long n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) return;
            text.append(buffer, std::size_t(n));
        }
        SeenRequest request = parse(text.substr(0, text.find("\r\n\r\n")));
        {
            // The lock ends with this block, before the handler runs, so a handler may call
            // requests() without deadlock.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        const HttpReply reply = handler_(request);
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                           reasonPhrase(reply.status) + "\r\nConnection: close\r\n";
        bool hasLength = false;
        for (const auto& [name, value] : reply.headers) {
            head += name + ": " + value + "\r\n";
            // Names are compared exactly as spelt here; a handler that gives either one replaces
            // the automatic length.
            hasLength = hasLength || name == "Content-Length" || name == "Transfer-Encoding";
        }
        if (!hasLength && reply.status != 304)
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "\r\n";
        sendAll(client, head);
        // Later connections wait while this one is held.
        if (reply.stall) {
            // Hold the connection open until the client gives up.
            while (waitReadable(client))
                if (::read(client, buffer, sizeof buffer) <= 0) return;
            return;
        }
        if (reply.status == 304) return;
        std::string body = reply.cutAfter ? reply.body.substr(0, *reply.cutAfter) : reply.body;
        if (reply.pauseAfter && *reply.pauseAfter < body.size()) {
            sendAll(client, body.substr(0, *reply.pauseAfter));
            body.erase(0, *reply.pauseAfter);
            // Slept in 20 ms slices so a stop can cut it short; 50 ms rounds up to three slices,
            // 60 ms.
            for (int waited = 0; waited < reply.pauseMilliseconds && !stop_; waited += 20)
                ::poll(nullptr, 0, 20);
        }
        sendAll(client, body);
    }

    static void sendAll(int fd, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a departed
            // client into an error return, not a SIGPIPE that would end the test program.
            const long n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += std::size_t(n);
        }
    }

    static SeenRequest parse(const std::string& head) {
        SeenRequest request;
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const std::size_t space = first.find(' ');
        request.method = first.substr(0, space);
        // The target lies between the first and last spaces: in "GET /a HTTP/1.1" these are at 3
        // and 6, giving two characters, "/a".
        request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            // On the last line lineEnd is npos, so the count is huge, substr takes the rest, and
            // the loop then ends.
            const std::string line = head.substr(start, lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
            // A repeated header keeps its last value.
            request.headers[name] = valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
        return request;
    }

    static const char* reasonPhrase(int status) {
        switch (status) {
            case 200: return "OK";
            case 302: return "Found";
            case 304: return "Not Modified";
            case 404: return "Not Found";
            default: return "Status";
        }
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<SeenRequest> requests_;
    std::thread thread_;
};

}  // namespace testsupport
