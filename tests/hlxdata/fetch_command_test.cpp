// fetch and update --fetch against a server of the test's own on 127.0.0.1
// that stands in for the two published sources: a cut of the real files,
// answered with validators, then with every fault a source can show.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/http_client.h"
#include "plotter/core/solar_date.h"
#include "plotter/hlxdata/source_fetch.h"
#include "tests/hlxdata/command_fixture.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/made_up_sources.h"

namespace hlxdata {
namespace {

using testing::Outcome;
using testing::run;
using testsupport::HttpReply;
using testsupport::SeenRequest;

// Builds the text on the first call and hands out the same string after that, so the server, the
// local files and the size checks all work from identical bytes. servedFlux() does the same for
// the other source.
const std::string& servedSunspots() {
    static const std::string text = testsupport::madeUpSource(false);
    return text;
}
const std::string& servedFlux() {
    static const std::string text = testsupport::madeUpSource(true);
    return text;
}

// The two sources as a well-behaved server gives them: the sunspot numbers
// with an ETag, the flux table with a Last-Modified, each answered 304 when
// the request names the copy it has.
class Sources {
public:
    // The handler captures this, so the object must stay where it is while the server runs. It
    // answers while the test is still waiting inside a command, which is why the state it reads is
    // kept under mutex_.
    Sources() : server_([this](const SeenRequest& r) { return answer(r); }) {}

    std::string sunspots() const { return server_.url("/sn.csv"); }
    std::string flux() const { return server_.url("/flux.txt"); }
    std::string url(const std::string& path) const { return server_.url(path); }
    std::vector<SeenRequest> requests() const { return server_.requests(); }

    // The path whose answer is replaced by fault (e.g. "/sn.csv").
    void breakPath(std::string path, HttpReply fault) {
        // One path can be broken at a time: a later call replaces the earlier fault. An empty path
        // turns faults off, since no request target is empty.
        std::lock_guard lock(mutex_);
        brokenPath_ = std::move(path);
        fault_ = std::move(fault);
    }
    // Text and tag change under one lock, so no request can get the new text with the old tag. A
    // client that still holds the old tag no longer matches and is sent the full text.
    void setSunspots(std::string text, std::string etag) {
        std::lock_guard lock(mutex_);
        sunspots_ = std::move(text);
        etag_ = std::move(etag);
    }

private:
    HttpReply answer(const SeenRequest& request) {
        std::lock_guard lock(mutex_);
        // The fault is looked up before the ordinary answers, so a broken path gives its fault
        // even to a conditional request that would otherwise get 304.
        if (request.target == brokenPath_) return fault_;
        // Redirects to itself, so a client that follows it gets out only through its own limit on
        // redirects.
        if (request.target == "/loop") return {302, {{"Location", "/loop"}}, "", {}, false};
        if (request.target == "/sn.csv") {
            // A request without the header does not match the tag and falls through to the full
            // text; that is how the first download of an empty cache is answered.
            if (request.header("if-none-match") == etag_) return {304, {}, "", {}, false};
            return {200, {{"ETag", etag_}}, sunspots_, {}, false};
        }
        if (request.target == "/flux.txt") {
            const std::string stamp = "Tue, 14 Mar 2017 23:00:00 GMT";
            // The stamp is compared as text, not as a point in time: the client has to send back
            // exactly the Last-Modified value it was given.
            if (request.header("if-modified-since") == stamp) return {304, {}, "", {}, false};
            return {200, {{"Last-Modified", stamp}}, servedFlux(), {}, false};
        }
        return {404, {}, "not here", {}, false};
    }

    std::mutex mutex_;
    std::string sunspots_ = servedSunspots();
    std::string etag_ = "\"sn-1\"";
    std::string brokenPath_;
    HttpReply fault_;
    // Declared last on purpose: members are built in order and destroyed in reverse, so the mutex
    // and the texts exist before the first request can arrive and outlive the server that reads
    // them.
    testsupport::LoopbackHttpServer server_;
};

// Frames a body for Transfer-Encoding: chunked. Each piece of up to 4096 bytes follows its size in
// hexadecimal, and a chunk of size zero ends the body. 5000 bytes go out as a chunk headed 1000
// (4096) and one headed 388 (904); an empty body is the end chunk alone.
std::string chunked(const std::string& body) {
    std::string text;
    char size[16];
    for (std::size_t at = 0; at < body.size(); at += 4096) {
        const std::string piece = body.substr(at, 4096);
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        text += size + piece + "\r\n";
    }
    return text + "0\r\n\r\n";
}

// Gives each test its own server, a cache path, a data file text that stops at the end of 2015
// (cut) and the text a local update turns it into (expected). A failed ASSERT in SetUp keeps the
// test body from running on half-made data.
class FetchCommand : public testing::CommandTest {
protected:
    void SetUp() override {
        // The server is on this machine; a proxy of the environment must not see it.
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            ::unsetenv(proxy);
        ::setenv("no_proxy", "127.0.0.1", 1);
        // Only the path is set. The folder is not created here, so a test can tell whether a
        // failed fetch left one behind.
        cache = folder.file("cache");
        // A file cut at the end of 2015, made from the same sources.
        const std::string sn = write("sn.csv", servedSunspots());
        const std::string fx = write("flux.txt", servedFlux());
        // The --to day holds back everything after 2015, which leaves later days in the sources
        // for an update to add.
        ASSERT_EQ(run({"import", "--sunspots", sn, "--flux", fx, "--to", "2015-12-31", "-o",
                       folder.file("cut.dat")})
                      .status,
                  0);
        cut = contents(folder.file("cut.dat"));
        // What update makes of it from the local files.
        const std::string local = write("local.dat", cut);
        const Outcome updated = run({"update", local, "--sunspots", sn, "--flux", fx});
        ASSERT_EQ(updated.status, 0) << updated.err;
        expected = contents(local);
        // Without this check an update that added nothing would make expected equal to cut, and
        // the comparison with a fetched update would prove nothing.
        ASSERT_GT(expected.size(), cut.size());
    }

    // With --fetch the two options name addresses; without it, as in SetUp, they name local files.
    Outcome updateFetching(const std::string& path, const std::string& sunspots,
                           const std::string& flux) {
        return run({"update", path, "--fetch", "--sunspots", sunspots, "--flux", flux, "--cache",
                    cache});
    }
    std::string cached(const char* name) { return contents(cache + "/" + name); }

    Sources sources;
    std::string cache, cut, expected;
};

TEST_F(FetchCommand, UpdateFetchingMatchesTheLocalUpdateAndASecondRunDownloadsNothing) {
    const std::string path = write("fetched.dat", cut);
    Outcome first = updateFetching(path, sources.sunspots(), sources.flux());
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(contents(path), expected);
    EXPECT_EQ(cached(kSunspotCacheName), servedSunspots());
    EXPECT_EQ(cached(kFluxCacheName), servedFlux());

    // The same again: both requests conditional, both answered 304.
    Outcome second = updateFetching(path, sources.sunspots(), sources.flux());
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("days added: 0\n"), std::string::npos) << second.out;
    EXPECT_EQ(contents(path), expected);
    const auto requests = sources.requests();
    // Two requests a run, sunspot numbers first and flux table second, so entries 2 and 3 belong
    // to the second run. The list is a copy taken before the fetch below adds its own two.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].header("if-none-match"), "\"sn-1\"");
    EXPECT_EQ(requests[3].header("if-modified-since"), "Tue, 14 Mar 2017 23:00:00 GMT");

    Outcome fetched = run({"fetch", "--sunspots", sources.sunspots(), "--flux", sources.flux(),
                           "--cache", cache});
    ASSERT_EQ(fetched.status, 0) << fetched.err;
    // A 304 carries no body, so the byte counts expected here are those of the copies already in
    // the cache.
    EXPECT_EQ(fetched.out, "sunspots: " + cache + "/" + kSunspotCacheName + " (unchanged, " +
                               std::to_string(servedSunspots().size()) + " bytes)\nflux: " +
                               cache + "/" + kFluxCacheName + " (unchanged, " +
                               std::to_string(servedFlux().size()) + " bytes)\n");
}

TEST_F(FetchCommand, EveryFaultLeavesTheCacheAndTheDataFileAndNamesSourceAndReason) {
    const std::string path = write("fetched.dat", cut);
    // Fills the cache first, so that each fault has a good pair of copies and their validators
    // that it could damage.
    ASSERT_EQ(run({"fetch", "--sunspots", sources.sunspots(), "--flux", sources.flux(), "--cache",
                   cache})
                  .status,
              0);
    const std::string sunspotCopy = cached(kSunspotCacheName), fluxCopy = cached(kFluxCacheName);
    const std::string validators = cached(kValidatorsName);
    // The sunspot numbers have moved on: a failure of the flux table must
    // keep even their old copy, so that the two stay a pair.
    sources.setSunspots(servedSunspots() + "2020;06;01;2020.416;   5;  0.3;  30;0\n", "\"sn-2\"");

    // A case goes wrong either through its address (a missing path, a loop, an unknown host) or
    // through the reply put in place of the flux table. source and reason are pieces of text the
    // error message must contain.
    struct Case {
        const char* name;
        std::string sunspots, flux;
        HttpReply fault;
        const char* source;
        const char* reason;
    };
    const std::string html = "<!DOCTYPE html>\n<html><body>Maintenance</body></html>\n";
    const std::vector<Case> cases = {
        {"404", sources.url("/gone.csv"), sources.flux(), {}, "sunspot numbers", "404"},
        {"web page", sources.sunspots(), sources.flux(),
         {200, {{"Content-Type", "text/html"}}, html, {}, false}, "flux table", "web page"},
        {"cut short", sources.sunspots(), sources.flux(),
         {200, {}, servedFlux(), servedFlux().size() / 2, false}, "flux table", "closed before"},
        {"redirect loop", sources.url("/loop"), sources.flux(), {}, "sunspot numbers",
         "redirect"},
        {"unknown host", sources.sunspots(), "http://flux.sources.invalid/fluxtable.txt", {},
         "flux table", "host name could not be found"},
        {"wrong layout", sources.sunspots(), sources.flux(),
         {200, {}, "date,flux\n2020-01-01,70.1\n2020-01-02,70.4\n", {}, false}, "flux table",
         "expected layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only a reply with status 200 is placed on /flux.txt. With any other status the path is
        // empty, which also clears the fault of the case before.
        sources.breakPath(c.fault.status == 200 ? "/flux.txt" : "", c.fault);
        Outcome r = updateFetching(path, c.sunspots, c.flux);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.source), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // The message must also give the address of the source that failed, not of the other one.
        // The std::string makes this a comparison of text rather than of pointers.
        EXPECT_NE(r.err.find(c.source == std::string("flux table") ? c.flux : c.sunspots),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(contents(path), cut);
        EXPECT_EQ(cached(kSunspotCacheName), sunspotCopy);
        EXPECT_EQ(cached(kFluxCacheName), fluxCopy);
        EXPECT_EQ(cached(kValidatorsName), validators);
    }
    // The exact list of names shows that no temporary or half-written file stays beside the data
    // file after the failures.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"cache", "cut.dat", "fetched.dat",
                                                        "flux.txt", "local.dat", "sn.csv"}));
}

TEST_F(FetchCommand, AddressesComeFromTheSettingsFileUnlessGiven) {
    // The two keys are written differently, one with spaces around the equals sign, and follow a
    // section that has nothing to do with them; both must still be found.
    write("heliox.ini", "[SOLAR_DATA]\r\nVersion=x\r\n[Sources]\r\nSunspots=" +
                            sources.sunspots() + "\r\nFlux = " + sources.flux() + "\r\n");
    const std::string before = std::filesystem::current_path().string();
    // The settings file is looked for in the working directory, which belongs to the whole
    // process. Both commands therefore run before any result is checked, and the old directory is
    // restored first.
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    Outcome r = run({"fetch", "--cache", cache});
    // Only the flux address is overridden; the sunspot address still comes from the file. As this
    // run fails, the cache check below also shows that the flux copy of the first run survived it.
    Outcome overridden = run({"fetch", "--cache", cache, "--flux", sources.url("/nowhere.txt")});
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(downloaded, "), std::string::npos) << r.out;
    EXPECT_EQ(cached(kFluxCacheName), servedFlux());
    EXPECT_EQ(overridden.status, 1);
    EXPECT_NE(overridden.err.find("/nowhere.txt: the server answered 404"), std::string::npos)
        << overridden.err;
}

TEST_F(FetchCommand, A304ForACopyThatIsNotThereIsAFault) {
    // The cache is empty, so the client has no copy to ask about. Taking this 304 as "unchanged"
    // would report a file that does not exist. The sunspot numbers download well here, yet not
    // even the cache folder may appear.
    sources.breakPath("/flux.txt", {304, {}, "", {}, false});
    Outcome r = run({"fetch", "--sunspots", sources.sunspots(), "--flux", sources.flux(),
                     "--cache", cache});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("flux table"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not there"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(cache));
}

// A validator holding a control character cannot be sent back nor kept on
// a line of sources.ini: the copy it came with is kept without it, never
// with the validator of the copy before.
TEST_F(FetchCommand, AValidatorWithAControlCharacterIsNotKept) {
    const std::vector<std::string> fetch = {"fetch", "--sunspots", sources.sunspots(), "--flux",
                                            sources.flux(), "--cache", cache};
    ASSERT_EQ(run(fetch).status, 0);
    sources.setSunspots(servedSunspots() + "2020;06;01;2020.416;   5;  0.3;  30;0\n",
                        "\"sn-2\r[Flux]\"");
    Outcome changed = run(fetch);
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_NE(changed.out.find("sunspots: " + cache + "/" + kSunspotCacheName + " (downloaded"),
              std::string::npos)
        << changed.out;
    const std::string validators = cached(kValidatorsName);
    // The old tag must go as well: kept beside the new text, it would let a later 304 confirm a
    // copy that is no longer the one in the cache.
    EXPECT_EQ(validators.find("sn-1"), std::string::npos) << validators;
    EXPECT_EQ(validators.find("sn-2"), std::string::npos) << validators;
    ASSERT_EQ(run(fetch).status, 0);
    EXPECT_EQ(sources.requests().back().target, "/flux.txt");
    // The flux table is asked for last, so the request before it is the one for the sunspot
    // numbers. With no tag kept it must go out unconditional and fetch the full text again.
    const SeenRequest asked = sources.requests()[sources.requests().size() - 2];
    EXPECT_EQ(asked.target, "/sn.csv");
    EXPECT_EQ(asked.header("if-none-match"), "");
}

TEST_F(FetchCommand, UsageErrors) {
    // A stray argument, an option without its value, --cache without --fetch, and --fetch on
    // standard input or output. Status 2 marks a wrong command line, as against 1 for a command
    // that failed at its work.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"fetch", "extra"}, {"fetch", "--cache"},
          {"update", folder.file("cut.dat"), "--cache", cache}, {"update", "-", "--fetch"}}) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run(args).status, 2);
    }
}

// Faults that take the client's limits: here a second's stall and a
// kilobyte's body stand in for 30 s and 64 MB.
TEST_F(FetchCommand, AStallOrAnOversizedBodyIsAbandonedAndChangesNothing) {
    ASSERT_EQ(run({"fetch", "--sunspots", sources.sunspots(), "--flux", sources.flux(), "--cache",
                   cache})
                  .status,
              0);
    const std::string fluxCopy = cached(kFluxCacheName);
    // Each client gets one lowered limit, so a failure can be put down to that limit. fetchSources
    // is called directly because the client is handed to it.
    platform::HttpLimits stall;
    stall.stallSeconds = 1;
    platform::HttpLimits size;
    size.maxBytes = 100000;
    SourceAddresses addresses{sources.sunspots(), sources.flux()};

    sources.breakPath("/flux.txt", {200, {}, servedFlux(), {}, true});
    FetchOutcome stalled = fetchSources(*platform::makeHttpClient(stall), addresses, cache);
    EXPECT_FALSE(stalled.ok);
    EXPECT_NE(stalled.error.find("flux table"), std::string::npos) << stalled.error;
    EXPECT_NE(stalled.error.find("sent nothing for 1 seconds"), std::string::npos)
        << stalled.error;

    // Silent part way through the body: the limit counts from the last
    // byte, not from a speed averaged over the seconds before.
    HttpReply paused{200, {}, servedFlux(), {}, false};
    // 1000 bytes arrive, then three seconds of silence against a limit of one, so the limit has to
    // strike well inside the pause.
    paused.pauseAfter = 1000;
    paused.pauseMilliseconds = 3000;
    sources.breakPath("/flux.txt", paused);
    FetchOutcome pausedOutcome = fetchSources(*platform::makeHttpClient(stall), addresses, cache);
    EXPECT_FALSE(pausedOutcome.ok);
    EXPECT_NE(pausedOutcome.error.find("sent nothing for 1 seconds"), std::string::npos)
        << pausedOutcome.error;

    // Announced, and sent without a length (as a compressed body comes).
    for (bool announced : {true, false}) {
        // The cached sunspot numbers are answered 304 without a body, so it is the flux table that
        // runs into the size limit. Without an announced length, the excess shows only as the
        // bytes come in.
        HttpReply big{200, {}, servedFlux(), {}, false};
        if (!announced) big.headers = {{"Transfer-Encoding", "chunked"}};
        if (!announced) big.body = chunked(servedFlux());
        sources.breakPath("/flux.txt", big);
        FetchOutcome large = fetchSources(*platform::makeHttpClient(size), addresses, cache);
        EXPECT_FALSE(large.ok);
        EXPECT_NE(large.error.find("larger than 100000 bytes"), std::string::npos) << large.error;
    }
    EXPECT_EQ(cached(kFluxCacheName), fluxCopy);

    // Cancelled from the progress callback: nothing written either.
    sources.setSunspots(servedSunspots(), "\"sn-3\"");
    FetchOutcome cancelled = fetchSources(*platform::makeHttpClient(), addresses, cache,
                                          [](SourceKind, long long, long long) { return false; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cached(kFluxCacheName), fluxCopy);
}

// checkSourceText returns an empty string for a text it accepts and the reason for one it refuses.
// The cases bracket the limit: 1 bad line in 29 (3.4%) passes, while 17 in 319 (5.3%) does not.
TEST(SourceText, TheFormatIsJudgedByTheShareOfLinesTheImporterReads) {
    const std::string good = "2020;05;30;2020.411;   0;  0.0;  38;0\n";
    struct Case {
        SourceKind kind;
        std::string text;
        bool accepted;
    };
    std::string mostlyGood;
    for (int i = 1; i <= 28; ++i)
        mostlyGood += "2020;02;" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                      ";2020.1;   5;  0.3;  30;0\n";
    // January to 9 April 2020 is 31 + 29 + 31 + 9 = 100 days, so 300 lines, and 302 with the lines
    // that are not days. Counted by days, 9 bad lines would be 9 in 109, over 8%, and would be
    // refused; counted by lines they are under 3%.
    const std::string hundredFluxDays =
        testsupport::madeUpSource(true, {2020, 1, 1}, {2020, 4, 9});
    auto garbage = [](int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) text += "garbage\n";
        return text;
    };
    const std::vector<Case> cases = {
        {SourceKind::Sunspots, good, true},
        {SourceKind::Sunspots, "", false},
        {SourceKind::Sunspots, "  <html><body>moved</body></html>\n", false},
        {SourceKind::Sunspots, mostlyGood + "garbage\n", true},              // 1 in 29
        {SourceKind::Sunspots, mostlyGood + "x\ny\n", false},               // 2 in 30
        {SourceKind::Flux, good, false},
        {SourceKind::Flux, servedFlux().substr(0, servedFlux().find('\n', 600) + 1), true},
        // 100 days of three lines each: a share of lines, not of days.
        {SourceKind::Flux, hundredFluxDays + garbage(9), true},    // 9 in 311
        {SourceKind::Flux, hundredFluxDays + garbage(17), false},  // 17 in 319
    };
    for (const Case& c : cases) {
        // The texts run to hundreds of lines; the first 40 characters are enough to tell the cases
        // apart in most failures.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(checkSourceText(c.kind, c.text).empty(), c.accepted)
            << checkSourceText(c.kind, c.text);
    }
}

}  // namespace
}  // namespace hlxdata

namespace hlxdata {
namespace {

TEST(HttpClient, TakesTheProxyFromTheEnvironment) {
    testsupport::LoopbackHttpServer proxy([](const SeenRequest& r) {
        return HttpReply{200, {}, "through " + r.target, {}, false};
    });
    ::setenv("http_proxy", proxy.url("").c_str(), 1);
    ::unsetenv("no_proxy");
    // The host cannot be resolved, so a body can come only through the proxy. A proxy is sent the
    // full address as the request target, and the handler's echo of it shows that the request took
    // that way. The variable is removed again before the checks, so later tests do not inherit it.
    const platform::HttpResult result =
        platform::makeHttpClient()->get("http://sources.invalid/sn.csv", {});
    ::unsetenv("http_proxy");
    EXPECT_EQ(result.kind, platform::HttpResult::Kind::Body) << result.error;
    EXPECT_EQ(result.body, "through http://sources.invalid/sn.csv");
}

}  // namespace
}  // namespace hlxdata
