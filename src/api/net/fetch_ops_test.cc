// op_fetch against a server thread in this process: the op runs on a private libuv loop exactly as the
// runtime starts it, and every test ends by dropping the OpState and checking that the loop closes with
// no handle left behind.
#include "api/net/fetch_ops.h"

#include <gtest/gtest.h>
#include <uv.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/net/fetch_test_server.h"
#include "zelk/runtime.h"

namespace zelk::api::net {
namespace {

using testing::http_response;
using testing::TestServer;

// Runs each op call's pending operation on one loop until all of them are done.
class FetchRun {
 public:
  // The loop is stored inside the object and handles point at its address, so a FetchRun must not
  // be copied or moved once ops have started on it.
  FetchRun() { uv_loop_init(&loop_); }
  // A failure here means the client left a handle on the loop; close() returns early after the
  // first call, so a test that already closed passes through.
  ~FetchRun() { EXPECT_TRUE(close()); }

  // Starts a call; its outcome lands in results()[index].
  std::size_t start(std::vector<OpValue> args) {
    // The slot is reserved before the op runs, so indexes follow the order of start() calls and a
    // synchronous failure has a place to land.
    std::size_t index = results_.size();
    results_.emplace_back();
    auto pending = op_fetch(*state_, args);
    // Argument errors come back at once with no pending operation; storing them right away keeps
    // wait_all() from waiting on a slot that nothing will fill.
    if (!pending) {
      results_[index] = std::unexpected(pending.error());
      return index;
    }
    // The callback captures the index rather than a reference into results_, because later start()
    // calls may reallocate the vector before this call completes.
    pending->on_loop(&loop_, [this, index](OpResult r) { results_[index] = std::move(r); });
    return index;
  }

  void wait_all() {
    // An empty optional means that call has not completed yet; the loop is run until none is left.
    auto done = [&] {
      for (auto& r : results_) {
        if (!r) return false;
      }
      return true;
    };
    while (!done()) uv_run(&loop_, UV_RUN_ONCE);
  }

  // Runs whatever is ready without blocking.
  void turn() { uv_run(&loop_, UV_RUN_NOWAIT); }

  // op_fetch_cancel settles synchronously, so a fetch it aborts already has its result when this
  // returns, as the cancel test checks.
  OpResult cancel(double token) { return op_fetch_cancel(*state_, std::vector<OpValue>{OpValue(token)}); }
  // Non-zero while any active handle or request remains; this is how a test shows that a cancelled
  // transfer left nothing running.
  bool loop_alive() { return uv_loop_alive(&loop_) != 0; }

  // Blocks until this call and any others already started have completed.
  OpResult fetch(std::vector<OpValue> args) {
    std::size_t i = start(std::move(args));
    wait_all();
    return *results_[i];
  }

  // Drops the state (which closes the client's handles) and closes the loop; false when a handle is left.
  bool close() {
    // The loop is closed only once, whether the test called close() or only the destructor did.
    if (closed_) return true;
    closed_ = true;
    // Dropping the OpState first runs the Clients destructor, which closes the client's handles;
    // their close callbacks only run on a later loop turn.
    state_.reset();
    // This non-blocking turn lets those close callbacks run; without it, uv_loop_close would still
    // find the handles and fail.
    uv_run(&loop_, UV_RUN_NOWAIT);
    // uv_loop_close returns 0 only when no handle is left on the loop.
    return uv_loop_close(&loop_) == 0;
  }

  std::vector<std::optional<OpResult>>& results() { return results_; }

 private:
  uv_loop_t loop_;
  // Held on the heap so close() can destroy it before the loop, whatever the order in which the
  // members are declared.
  std::unique_ptr<OpState> state_ = std::make_unique<OpState>();
  std::vector<std::optional<OpResult>> results_;
  bool closed_ = false;
};

// A resolved fetch is a two-element list: the head as a JSON object, then the body bytes.
const JsonObject& head_of(const OpResult& r) { return r->list().at(0).json().as_object(); }
std::string body_of(const OpResult& r) {
  const Bytes& b = r->list().at(1).bytes();
  return std::string(b.begin(), b.end());
}
// The headers as compact JSON text, so a single string comparison checks both their order and
// their grouping.
std::string header_pairs(const OpResult& r) { return head_of(r).at("headers").dump(); }
// Turns either outcome into text for assertion messages; a success prints a marker instead of a
// value.
std::string error_of(const OpResult& r) { return r ? std::string("<resolved>") : r.error().cls + ": " + r.error().message; }

// Serves /r/N as a chain of N redirects ending at /end, and a few fixed answers by path.
std::optional<std::string> routes(const std::string& request) {
  // The path is whatever lies between the first two spaces of the request line; for example, "GET
  // /r/3 HTTP/1.1" gives "/r/3".
  std::string path = request.substr(request.find(' ') + 1);
  path = path.substr(0, path.find(' '));
  if (path.starts_with("/r/")) {
    // Each hop redirects to the next lower number, so /r/3 takes three redirects (to /r/2, /r/1
    // and /r/0) before the 200 answer.
    int n = std::stoi(path.substr(3));
    if (n == 0) return http_response("200 OK", "", "end of chain");
    return http_response("301 Moved", "Location: /r/" + std::to_string(n - 1) + "\r\n", "moved");
  }
  if (path == "/fine") return http_response("200 Fine", "", "ok");
  // A code with no standard phrase, used to show that statusText ignores the phrase the server
  // sends.
  if (path == "/299") return http_response("299 Whatever", "", "");
  if (path == "/500") return http_response("500 Oops", "", "broken");
  if (path == "/headers") {
    // Mixed-case names, a repeated name and a value with a byte that is not valid UTF-8, for the
    // grouping and lossy-decoding test.
    return http_response("200 OK",
                         "B: 1\r\nSet-Cookie: x=1\r\nA: \xff" "z\r\nb: 2\r\nSet-Cookie: y=2\r\n", "");
  }
  // The request is recorded but never answered, which leaves a transfer in flight for the drop and
  // cancel tests.
  if (path == "/silent") return std::nullopt;
  // Any other path gets the five-byte body "hello" with a text content type.
  return http_response("200 OK", "Content-Type: text/plain\r\n", "hello");
}

TEST(FetchOp, UrlAloneSendsAGetAndResolvesWithHeadAndBody) {
  TestServer server(routes);
  FetchRun run;
  OpResult r = run.fetch({OpValue(server.url("/plain"))});
  ASSERT_TRUE(r) << error_of(r);
  EXPECT_EQ(head_of(r).at("status"), Json(200));
  EXPECT_EQ(head_of(r).at("statusText"), Json("OK"));
  EXPECT_EQ(head_of(r).at("url"), Json(server.url("/plain")));
  EXPECT_EQ(head_of(r).at("redirected"), Json(false));
  // Header names arrive lowercased, and the Content-Length the server added appears among them.
  EXPECT_EQ(header_pairs(r), R"([["content-type","text/plain"],["content-length","5"]])");
  EXPECT_EQ(body_of(r), "hello");
  std::string request = server.requests().at(0);
  EXPECT_TRUE(request.starts_with("GET /plain HTTP/1.1\r\n")) << request;
  EXPECT_NE(request.find("\r\nAccept: */*\r\n"), std::string::npos) << request;
  EXPECT_EQ(request.find("ontent-Length"), std::string::npos) << request;
  EXPECT_EQ(request.find("ccept-Encoding"), std::string::npos) << request;
}

TEST(FetchOp, StatusTextComesFromTheTableNotTheServer) {
  TestServer server(routes);
  FetchRun run;
  // Each server sends its own reason phrase, but only the code counts: "200 Fine" still reads OK,
  // and 299, which has no entry in the table, reads empty.
  struct Case {
    const char* path;
    int status;
    const char* text;
  } cases[] = {{"/fine", 200, "OK"}, {"/299", 299, ""}, {"/500", 500, "Internal Server Error"}};
  for (const Case& c : cases) {
    OpResult r = run.fetch({OpValue(server.url(c.path))});
    ASSERT_TRUE(r) << c.path << " " << error_of(r);
    EXPECT_EQ(head_of(r).at("status"), Json(c.status)) << c.path;
    EXPECT_EQ(head_of(r).at("statusText"), Json(c.text)) << c.path;
  }
  EXPECT_EQ(status_text(404), "Not Found");
  EXPECT_EQ(status_text(511), "Network Authentication Required");
  // Codes outside the table, such as 600, give an empty phrase.
  EXPECT_EQ(status_text(600), "");
}

TEST(FetchOp, ResponseHeadersAreGroupedByNameAndDecodedLossily) {
  TestServer server(routes);
  FetchRun run;
  OpResult r = run.fetch({OpValue(server.url("/headers"))});
  ASSERT_TRUE(r) << error_of(r);
  // Values that share a name are gathered at the place where that name first appears, and names
  // are lowercased, so B and b join. The invalid byte before z comes back as the UTF-8 replacement
  // character, and the content-length the server added comes last.
  EXPECT_EQ(header_pairs(r),
            "[[\"b\",\"1\"],[\"b\",\"2\"],[\"set-cookie\",\"x=1\"],[\"set-cookie\",\"y=2\"],"
            "[\"a\",\"\xef\xbf\xbdz\"],[\"content-length\",\"0\"]]");
}

TEST(FetchOp, RedirectModes) {
  TestServer server(routes);
  FetchRun run;
  // With "manual" and with "error" the op returns the 301 itself without following it. /r/20
  // resolves after twenty redirects and /r/21 is rejected, so at most twenty are followed.
  struct Case {
    const char* path;
    std::optional<std::string> redirect;
    std::string expect;  // "status final-path redirected" or "reject"
  } cases[] = {
      {"/r/1", "manual", "301 /r/1 false"},
      {"/r/1", "error", "301 /r/1 false"},
      {"/r/1", std::nullopt, "200 /end-of-chain true"},
      {"/r/1", "follow", "200 /end-of-chain true"},
      {"/r/20", std::nullopt, "200 /end-of-chain true"},
      {"/r/21", std::nullopt, "reject"},
  };
  for (const Case& c : cases) {
    // Method, headers and body stay undefined so that the redirect mode lands at argument index 4.
    std::vector<OpValue> args = {OpValue(server.url(c.path)), OpValue(), OpValue(), OpValue()};
    if (c.redirect) args.emplace_back(*c.redirect);
    OpResult r = run.fetch(args);
    if (c.expect == "reject") {
      ASSERT_FALSE(r) << c.path;
      EXPECT_EQ(r.error().cls, "Error");
      EXPECT_NE(r.error().message.find("redirect"), std::string::npos) << r.error().message;
      continue;
    }
    ASSERT_TRUE(r) << c.path << " " << error_of(r);
    std::string url = head_of(r).at("url").as_string();
    std::string path = url.substr(url.find('/', 8));
    // The final hop, /r/0, is renamed so that the expectations read as the end of the chain.
    if (path == "/r/0") path = "/end-of-chain";
    std::string got = std::to_string(static_cast<int>(head_of(r).at("status").as_double())) + " " + path + " " +
                      (head_of(r).at("redirected").as_bool() ? "true" : "false");
    EXPECT_EQ(got, c.expect) << c.path;
    // A redirect that is not followed still shows its Location header exactly as the server sent
    // it.
    if (got.starts_with("301")) {
      EXPECT_NE(header_pairs(r).find(R"(["location","/r/0"])"), std::string::npos);
    }
  }
}

TEST(FetchOp, AUrlWithoutPathGainsASlashAndCountsAsRedirected) {
  TestServer server(routes);
  FetchRun run;
  // A URL with no path: the head's url gains a trailing slash and reports redirected as true,
  // although the server sent no redirect.
  std::string bare = "http://127.0.0.1:" + std::to_string(server.port());
  OpResult r = run.fetch({OpValue(bare)});
  ASSERT_TRUE(r) << error_of(r);
  EXPECT_EQ(head_of(r).at("url"), Json(bare + "/"));
  EXPECT_EQ(head_of(r).at("redirected"), Json(true));
}

TEST(FetchOp, RequestHeadersBodiesAndMethodsReachTheServerAsGiven) {
  TestServer server(routes);
  FetchRun run;
  // Malformed entries (a non-array, a one-element pair, a numeric name) are skipped. A numeric
  // value is sent as its text, repeated names are sent in order, and an empty value is still sent.
  JsonArray headers = {JsonArray{"x-one", "1"}, Json("not a pair"), JsonArray{"lonely"}, JsonArray{5, "x"},
                       JsonArray{"x-num", 5},   JsonArray{"x-one", "again"}, JsonArray{"x-empty", ""}};
  // A 5000-byte body, so the PUT case also shows that no Expect header is added to a larger
  // upload.
  std::string big(5000, 'b');
  struct Case {
    std::vector<OpValue> args;
    std::string request_start;
    std::vector<std::string> contains;
    std::vector<std::string> absent;
  } cases[] = {
      {{OpValue(server.url("/h")), OpValue("GET"), OpValue(Json(headers))},
       "GET /h HTTP/1.1\r\n",
       {"\r\nx-one: 1\r\n", "\r\nx-num: 5\r\n", "\r\nx-one: again\r\n", "\r\nx-empty:", "\r\n\r\n"},
       {"lonely", "not a pair", "\r\n5:"}},
      {{OpValue(server.url("/p")), OpValue("POST"), OpValue(), OpValue("h\xc3\xa9")},
       "POST /p HTTP/1.1\r\n",
       {"\r\nContent-Length: 3\r\n", "\r\n\r\nh\xc3\xa9"},
       {"ontent-Type", "Expect"}},
      {{OpValue(server.url("/big")), OpValue("PUT"), OpValue(Json(JsonArray{JsonArray{"content-type", "a/b"}})),
        OpValue(Bytes(big.begin(), big.end()))},
       "PUT /big HTTP/1.1\r\n",
       {"\r\ncontent-type: a/b\r\n", "\r\nContent-Length: 5000\r\n", "\r\n\r\n" + big},
       {"Expect", "urlencoded"}},
      {{OpValue(server.url("/m")), OpValue("PATCH")}, "PATCH /m HTTP/1.1\r\n", {}, {"ontent-Length"}},
      {{OpValue(server.url("/l")), OpValue("get")}, "get /l HTTP/1.1\r\n", {}, {}},
      {{OpValue(server.url("/n")), OpValue(Json(7))}, "GET /n HTTP/1.1\r\n", {}, {}},
  };
  // The POST body is three bytes (h followed by a two-byte UTF-8 sequence), so Content-Length
  // counts bytes. A bodiless PATCH sends no Content-Length, a lowercase method goes out unchanged,
  // and a non-string method falls back to GET.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    OpResult r = run.fetch(cases[i].args);
    ASSERT_TRUE(r) << i << " " << error_of(r);
    // The latest recorded request belongs to this case, because run.fetch waits for the answer
    // before the next case starts.
    std::string request = server.requests().back();
    EXPECT_TRUE(request.starts_with(cases[i].request_start)) << i << "\n" << request;
    for (const auto& text : cases[i].contains) EXPECT_NE(request.find(text), std::string::npos) << i << " " << text;
    for (const auto& text : cases[i].absent) EXPECT_EQ(request.find(text), std::string::npos) << i << " " << text;
  }
}

TEST(FetchOp, ArgumentErrorsFailAtOnceAndRequestErrorsLater) {
  TestServer server(routes);
  // A bare OpState with no loop: these calls have to fail before any pending operation exists.
  OpState state;
  struct Immediate {
    std::vector<OpValue> args;
    std::string error;
  } immediate[] = {
      {{OpValue(Json(5))}, "TypeError: The \"url\" argument must be of type string"},
      {{OpValue(server.url("/")), OpValue("")}, "TypeError: Invalid method"},
      {{OpValue(server.url("/")), OpValue("GET ")}, "TypeError: Invalid method"},
      {{OpValue(server.url("/")), OpValue("G(T")}, "TypeError: Invalid method"},
  };
  for (const auto& c : immediate) {
    auto r = op_fetch(state, c.args);
    ASSERT_FALSE(r) << c.error;
    EXPECT_EQ(r.error().cls + ": " + r.error().message, c.error);
  }
  // Failed argument checks never create the Clients entry.
  EXPECT_EQ(state.try_get<Clients>(), nullptr);

  FetchRun run;
  // These pass the argument checks and fail only once the transfer runs: connection refused, a URL
  // with no scheme, a scheme that is not HTTP, and header names or values that the request builder
  // refuses.
  struct Later {
    std::vector<OpValue> args;
    std::string error_start;
  } later[] = {
      {{OpValue("http://127.0.0.1:1/")}, "Error: connect ECONNREFUSED 127.0.0.1:1"},
      {{OpValue("example.com/x")}, "Error: builder error: invalid URL"},
      {{OpValue("file:///etc/hostname")}, "Error: Unsupported protocol"},
      {{OpValue(server.url("/")), OpValue("GET"), OpValue(Json(JsonArray{JsonArray{"bad name", "v"}}))},
       "Error: builder error: invalid HTTP header name"},
      {{OpValue(server.url("/")), OpValue("GET"), OpValue(Json(JsonArray{JsonArray{"x", "a\r\nInjected: 1"}}))},
       "Error: builder error: invalid HTTP header value"},
  };
  for (const auto& c : later) {
    // The call is accepted synchronously on the loop-less state; that pending operation is never
    // run, and the same arguments run again on the FetchRun.
    auto pending = op_fetch(state, c.args);
    ASSERT_TRUE(pending) << c.error_start;
    OpResult r = run.fetch(c.args);
    EXPECT_TRUE(error_of(r).starts_with(c.error_start)) << error_of(r);
  }
  // The value containing CRLF never reached the server, so no extra header line was sent through
  // it.
  for (const auto& request : server.requests()) EXPECT_EQ(request.find("Injected"), std::string::npos);
}

TEST(FetchOp, ConcurrentRequestsShareThePoolAndReuseConnections) {
  TestServer server(routes);
  FetchRun run;
  // Both transfers start before the loop runs, so they are in flight at the same time.
  std::size_t a = run.start({OpValue(server.url("/a"))});
  std::size_t b = run.start({OpValue(server.url("/b"))});
  run.wait_all();
  ASSERT_TRUE(*run.results()[a]) << error_of(*run.results()[a]);
  ASSERT_TRUE(*run.results()[b]) << error_of(*run.results()[b]);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(run.fetch({OpValue(server.url("/again"))}));
  EXPECT_EQ(server.requests().size(), 7u);
  // The two parallel requests need two connections; the five later ones reuse them.
  EXPECT_EQ(server.connections(), 2u);
}

TEST(FetchOp, DroppingTheStateWithARequestInFlightClosesEveryHandle) {
  TestServer server(routes);
  FetchRun run;
  // /silent never answers, so the transfer is still waiting when the state is dropped.
  run.start({OpValue(server.url("/silent"))});
  // Let the request reach the server, then drop everything while it waits for an answer.
  while (server.requests().empty()) {
    // Non-blocking turns let libcurl connect and send while the server thread records the request.
    run.turn();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(run.close());
  // The promise is dropped, not settled: no completion runs after the state has gone.
  EXPECT_FALSE(run.results()[0].has_value());
}

TEST(FetchOp, CancellingStopsTheTransferAndReleasesTheLoop) {
  TestServer server(routes);
  FetchRun run;
  // The token is the sixth argument; cancel(7) finds this transfer by it.
  run.start({OpValue(server.url("/silent")), OpValue("GET"), OpValue(), OpValue(), OpValue("follow"), OpValue(7.0)});
  while (server.requests().empty()) {
    run.turn();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(run.cancel(8));  // an unknown token is ignored
  EXPECT_FALSE(run.results()[0].has_value());
  EXPECT_TRUE(run.cancel(7));
  // The failure is delivered during the cancel call itself, before any further loop turn.
  ASSERT_TRUE(run.results()[0].has_value());
  EXPECT_EQ(error_of(*run.results()[0]), "Error: aborted");
  // One turn lets the closed handles' callbacks run, after which nothing keeps the loop alive.
  run.turn();
  EXPECT_FALSE(run.loop_alive());
  EXPECT_TRUE(run.cancel(7));  // a finished transfer is ignored
}

// Proxies come from the environment when the clients are built; HTTP_PROXY is ignored under CGI
// (REQUEST_METHOD set) and NO_PROXY exempts hosts.
TEST(FetchOp, ProxiesFromTheEnvironment) {
  // This server acts as the proxy: a request sent through it arrives with the absolute URL in its
  // request line.
  TestServer proxy(routes);
  const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                         "ALL_PROXY",  "no_proxy",   "NO_PROXY",    "REQUEST_METHOD"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  // Each variable is saved and then cleared, so the surrounding environment cannot affect how the
  // cases are routed.
  for (const char* name : names) {
    const char* v = std::getenv(name);
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    unsetenv(name);
  }
  struct Case {
    std::vector<std::pair<const char*, std::string>> env;
    bool through_proxy;
  } cases[] = {
      {{{"HTTP_PROXY", proxy.url("")}}, true},
      {{{"http_proxy", proxy.url("")}}, true},
      {{{"ALL_PROXY", proxy.url("")}}, true},
      {{{"HTTPS_PROXY", proxy.url("")}}, false},
      {{{"HTTP_PROXY", proxy.url("")}, {"REQUEST_METHOD", "GET"}}, false},
      {{{"ALL_PROXY", proxy.url("")}, {"NO_PROXY", "proxied.invalid"}}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (const auto& [name, value] : cases[i].env) setenv(name, value.c_str(), 1);
    std::size_t before = proxy.requests().size();
    // A new FetchRun for each case builds new clients, so the variables set for that case take
    // effect.
    FetchRun run;
    // The .invalid top-level domain never resolves, so any request that does not go through the
    // proxy fails.
    OpResult r = run.fetch({OpValue("http://proxied.invalid/via")});
    if (cases[i].through_proxy) {
      ASSERT_TRUE(r) << i << " " << error_of(r);
      ASSERT_EQ(proxy.requests().size(), before + 1) << i;
      EXPECT_TRUE(proxy.requests().back().starts_with("GET http://proxied.invalid/via HTTP/1.1\r\n")) << i;
    } else {
      // HTTPS_PROXY does not apply to an http URL, REQUEST_METHOD disables HTTP_PROXY, and
      // NO_PROXY names this host, so these requests fail and the proxy sees nothing.
      EXPECT_FALSE(r) << i;
      EXPECT_EQ(proxy.requests().size(), before) << i;
    }
    // Cleared again so the next case starts with no proxy variables set.
    for (const auto& [name, value] : cases[i].env) unsetenv(name);
  }
  for (const auto& [name, value] : saved) {
    // Only variables that had a value are restored; the others were unset at the start and stay
    // unset.
    if (value) setenv(name.c_str(), value->c_str(), 1);
  }
}

// The whole road through a runtime: the global fetch, the op, the loop and the Response.
TEST(FetchRuntime, FetchBuildsResponsesFromTheOpResult) {
  TestServer server([](const std::string& request) -> std::optional<std::string> {
    // HEAD requests and /204 get a 204 with no body, written out by hand because http_response
    // always adds a Content-Length.
    if (request.starts_with("HEAD ") || request.find(" /204 ") != std::string::npos) {
      return std::string("HTTP/1.1 204 No Content\r\nX-K: v\r\n\r\n");
    }
    // /r answers with a 302 to /json, for the clone case and the redirect 'error' case.
    if (request.find(" /r ") != std::string::npos) return http_response("302 Found", "Location: /json\r\n", "");
    return http_response("200 OK", "Content-Type: application/json\r\n", R"({"seen":true})");
  });
  auto log = std::make_shared<std::vector<std::string>>();
  Extension ext("test");
  // Log lines come from JavaScript through this op; String() joins an array with commas and prints
  // null or undefined elements as empty.
  ext.add_op("op_test_log", [log](OpState&, OpArgs args) -> OpResult {
    log->push_back(*string_arg(args, 0, "text"));
    return OpValue();
  });
  // Installs log as a global before the test script runs.
  ext.add_startup_script("zelk:test", "globalThis.log = (s) => internal.ops.op_test_log(String(s));");
  RuntimeOptions options;
  options.extensions.push_back(std::move(ext));
  auto runtime = Runtime::create(std::move(options));
  ASSERT_TRUE(runtime) << runtime.error().text();
  std::string base = server.url("");
  auto r = runtime->eval_script("const base = '" + base + R"(';
    (async () => {
      const json = await fetch(base + '/json', { method: 'POST', body: 'x' });
      log([json.status, json.ok, json.type, json.headers.get('content-type'), JSON.stringify(await json.json())]);
      const head = await fetch(base + '/h', { method: 'HEAD' });
      log([head.status, head.body, await head.text()]);
      const none = await fetch(base + '/204');
      log([none.status, none.body, none.headers.get('x-k')]);
      const moved = await fetch(base + '/r');
      const copy = moved.clone();
      log([copy.url === base + '/json', copy.type, copy.redirected]);
      const err = await fetch(base + '/r', { redirect: 'error' }).catch((e) => e);
      log([err.message, err.cause.message]);
    })().catch((e) => log('failed ' + e.stack));
  )");
  ASSERT_TRUE(r) << r.error().text();
  // Runs until the async function and every fetch it started have settled.
  auto code = runtime->run_event_loop();
  ASSERT_TRUE(code) << code.error().text();
  // A HEAD or 204 response has a null body and reads as empty text. The clone keeps the final URL
  // and the redirected flag. redirect 'error' rejects with "fetch failed", and its cause names the
  // redirect.
  EXPECT_EQ(*log, (std::vector<std::string>{
                      "200,true,basic,application/json,{\"seen\":true}",
                      "204,,",
                      "204,,v",
                      "true,basic,true",
                      "fetch failed,unexpected redirect",
                  }));
  auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  // The first request is the POST with a string body; its default headers arrive lowercased,
  // including a text/plain content type for the string.
  EXPECT_NE(requests[0].find("\r\nuser-agent: zelk\r\n"), std::string::npos) << requests[0];
  EXPECT_NE(requests[0].find("\r\naccept: */*\r\n"), std::string::npos) << requests[0];
  EXPECT_NE(requests[0].find("\r\ncontent-type: text/plain;charset=UTF-8\r\n"), std::string::npos) << requests[0];
}

}  // namespace
}  // namespace zelk::api::net
