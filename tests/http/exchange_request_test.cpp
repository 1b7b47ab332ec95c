// What goes over the wire: request heads compared byte for byte, the event order, busy.
#include "http/httperror.h"
#include "http/httpstrings.h"
#include "tests/http/exchange_fixture.h"

namespace kv::http::testing {
namespace {

const std::string kOk = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>x</p>";

TEST_F(ExchangeTest, DirectRequestWithEngineDefaults) {
    ScriptedServer server({Script::Reply(kOk)});
    Fetch(server.Url("/dir/page.html?q=a+b"));
    EXPECT_EQ(server.Request(0),
              "GET /dir/page.html?q=a+b HTTP/1.1\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "User-Agent: Mozilla/3.0 (compatible)\r\n"
              "Host: " + server.HostPort() + "\r\n" + kHeadTail + "\r\n");
    EXPECT_EQ(cli.StatusCode(), 200);
    EXPECT_EQ(body, "<p>x</p>");
}

TEST_F(ExchangeTest, EmptyPathAndBareQueryAskForTheRoot) {
    ScriptedServer server({Script::Reply(kOk), Script::Reply(kOk)});
    cli.SetAccept("");
    cli.SetAgent("");
    Fetch("http://" + server.HostPort());
    Fetch("http://" + server.HostPort() + "?x=1");
    const std::string host = "Host: " + server.HostPort() + "\r\n";
    EXPECT_EQ(server.Request(0), "GET / HTTP/1.1\r\n" + host + kHeadTail + "\r\n");
    EXPECT_EQ(server.Request(1), "GET /?x=1 HTTP/1.1\r\n" + host + kHeadTail + "\r\n");
}

TEST_F(ExchangeTest, AllLinesInOrderWithCredentialsCookieAndAppendedLines) {
    ScriptedServer server({Script::Reply(kOk)});
    cli.SetAccept("*/*");
    cli.SetReference("http://ref.example/r");
    cli.SetAgent("Agent/1.0");
    cli.SetUsername("u");  // empty password: Base64 of "u:"
    cli.SetProxyUsername("never-sent-without-proxy");
    cli.SetCookie("a=1; b=2");
    cli.OnRequestHeaderEnd = [](THttpCli&, std::string& head) {
        head += "Accept-Language: en\r\nCookie: s=3\r\n";
    };
    Fetch(server.Url("/p"));
    EXPECT_EQ(server.Request(0),
              "GET /p HTTP/1.1\r\n"
              "Accept: */*\r\n"
              "Referer: http://ref.example/r\r\n"
              "User-Agent: Agent/1.0\r\n"
              "Host: " + server.HostPort() + "\r\n"
              "Authorization: Basic dTo=\r\n"
              "Cookie: a=1; b=2\r\n" + kHeadTail +
              "Accept-Language: en\r\n"
              "Cookie: s=3\r\n"
              "\r\n");
}

TEST_F(ExchangeTest, CredentialsInTheAddressReplaceTheProperties) {
    ScriptedServer server({Script::Reply(kOk)});
    cli.SetAccept("");
    cli.SetAgent("");
    cli.SetUsername("old");
    cli.SetPassword("old");
    Fetch("http://Aladdin:open sesame@" + server.HostPort() + "/");
    EXPECT_EQ(server.Request(0),
              "GET / HTTP/1.1\r\n"
              "Host: " + server.HostPort() + "\r\n"
              "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n" + kHeadTail + "\r\n");
    EXPECT_EQ(cli.Username(), "Aladdin");
    EXPECT_EQ(cli.Password(), "open sesame");
}

TEST_F(ExchangeTest, ThroughAProxyTheRequestLineCarriesTheAbsoluteAddress) {
    ScriptedServer proxy({Script::Reply(kOk), Script::Reply(kOk)});
    cli.SetAccept("*/*");
    cli.SetAgent("");
    cli.SetProxy(proxy.HostPort());
    cli.SetProxyUsername("pu");
    cli.SetProxyPassword("pp");
    cli.SetUsername("wu");
    cli.SetPassword("wp");
    Fetch("http://www.example.test:8080/a/b?c=d");
    EXPECT_EQ(proxy.Request(0),
              std::string("GET http://www.example.test:8080/a/b?c=d HTTP/1.1\r\n"
                          "Accept: */*\r\n"
                          "Host: www.example.test:8080\r\n"
                          "Authorization: Basic d3U6d3A=\r\n"
                          "Proxy-Authorization: Basic cHU6cHA=\r\n") +
                  kHeadTail + "\r\n");
    EXPECT_EQ(cli.TargetHost(), "www.example.test");

    // A proxy text without a port takes ProxyPort; an address without scheme gets "http".
    cli.SetProxy("127.0.0.1");
    cli.SetProxyPort(std::to_string(proxy.Port()));
    cli.SetProxyUsername("");
    cli.SetUsername("");
    Fetch("plain.example.test/x");
    EXPECT_EQ(proxy.Request(1),
              std::string("GET http://plain.example.test/x HTTP/1.1\r\n"
                          "Accept: */*\r\n"
                          "Host: plain.example.test\r\n") +
                  kHeadTail + "\r\n");
}

TEST_F(ExchangeTest, EventsFireInTheirOrder) {
    ScriptedServer server({Script::Reply(
        "HTTP/1.0 200 OK\r\nSet-Cookie: k=v; path=/\r\nContent-Type: text/html\r\n\r\nbody")});
    std::vector<std::string> log;
    auto note = [&log](const char* name) {
        return [&log, name](THttpCli&) { log.push_back(name); };
    };
    cli.OnSessionConnected = note("SessionConnected");
    cli.OnRequestHeaderBegin = note("RequestHeaderBegin");
    cli.OnRequestHeaderEnd = [&log](THttpCli&, std::string&) { log.push_back("RequestHeaderEnd"); };
    cli.OnHeaderBegin = note("HeaderBegin");
    cli.OnHeaderData = [&log](THttpCli&, const std::string& line) {
        log.push_back("HeaderData " + line);
    };
    cli.OnCookie = [&log](THttpCli&, const std::string& value, bool& accept) {
        EXPECT_TRUE(accept);
        log.push_back("Cookie " + value);
    };
    cli.OnHeaderEnd = note("HeaderEnd");
    cli.OnDocBegin = note("DocBegin");
    cli.OnDocData = [&log](THttpCli&, std::string_view chunk) {
        if (log.back() != "DocData") log.push_back("DocData");
        EXPECT_FALSE(chunk.empty());
    };
    cli.OnDocEnd = note("DocEnd");
    std::vector<THttpState> states;
    cli.OnStateChange = [&states](THttpCli& c) { states.push_back(c.State()); };
    Fetch(server.Url("/"));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "SessionConnected", "RequestHeaderBegin", "RequestHeaderEnd", "HeaderBegin",
                       "HeaderData HTTP/1.0 200 OK", "Cookie k=v; path=/",
                       "HeaderData Set-Cookie: k=v; path=/", "HeaderData Content-Type: text/html",
                       "HeaderEnd", "DocBegin", "DocData", "DocEnd"}));
    EXPECT_EQ(states, (std::vector<THttpState>{THttpState::NotConnected, THttpState::Connected,
                                               THttpState::WaitingHeader, THttpState::WaitingBody,
                                               THttpState::Ready}));
    EXPECT_EQ(done, 1);
}

TEST_F(ExchangeTest, StartWhileRunningIsRefusedAsBusy) {
    ScriptedServer server({Script().ReadRequest().Hold()});
    cli.SetURL(server.Url("/"));
    cli.GetASync();
    try {
        cli.GetASync();
        FAIL() << "a second start was accepted";
    } catch (const HttpError& error) {
        EXPECT_EQ(std::string(error.what()), kHttpComponentBusy);
    }
    cli.Abort();
    EXPECT_EQ(cli.State(), THttpState::Ready);
    EXPECT_TRUE(RunEventsUntil([&] { return done == 1; }));
}

}  // namespace
}  // namespace kv::http::testing
