// The HTTP server: the pure wire pieces by table, the four ops on a real event loop with a blocking socket
// client on another thread, and the http module inside a whole Runtime with the same client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/net/http_ops.h"
#include "api/net/http_wire.h"
#include "event/event_loop.h"
#include "zelk/runtime.h"

namespace zelk::api::net {
namespace {

using namespace std::chrono_literals;

// --- a blocking client ---

int connect_to(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // A five-second receive timeout makes recv fail instead of blocking forever when the server
  // never closes, which ends every read loop that uses this socket.
  timeval tv{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure the caller gets -1; exchange turns that into the text "<connect failed>" so a test
  // compares strings instead of crashing.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends the request text and reads until the server closes the connection (or 5 s pass).
std::string exchange(int port, const std::string& request) {
  int fd = connect_to(port);
  if (fd < 0) return "<connect failed>";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // Zero means the server closed the connection, and a negative value includes the five-second
    // timeout; either way the text gathered so far is the response.
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

// The response without its date header, which changes every second.
std::string without_date(std::string r) {
  // Each match is erased up to and including its CRLF, and the search resumes at the same offset
  // because the text has shifted left. For example, "content-length: 0\r\ndate: X\r\n\r\n" becomes
  // "content-length: 0\r\n\r\n".
  for (auto at = r.find("date: "); at != std::string::npos; at = r.find("date: ", at)) {
    r.erase(at, r.find("\r\n", at) + 2 - at);
  }
  return r;
}

// --- pure pieces ---

TEST(HttpWire, RequestPath) {
  struct Case {
    const char* target;
    const char* path;
  } cases[] = {
      {"/a?b=1", "/a?b=1"},           {"*", "*"},
      {"", "/"},                      {"example.com:443", "/"},
      {"http://h.example/p?q=1", "/p?q=1"}, {"http://h.example", "/"},
      {"http://h.example?x=1", "/?x=1"},    {"http://h.example/p#frag", "/p"},
  };
  // The table shows the rules: origin-form and "*" pass through, an empty or authority-form target
  // becomes "/", and absolute-form keeps only the path and query, with "/" supplied when the path
  // is missing and any fragment dropped.
  for (const Case& c : cases) EXPECT_EQ(request_path(c.target), c.path) << c.target;
}

TEST(HttpWire, HeaderValidity) {
  // Names are token characters only, so the punctuation in the second name is all allowed.
  EXPECT_TRUE(valid_header_name("x-test"));
  EXPECT_TRUE(valid_header_name("A!#$%&'*+-.^_`|~9"));
  // Empty names, spaces, colons, tabs and non-ASCII bytes all make a name invalid.
  for (const char* bad : {"", "a b", "a:b", "a\tb", "caf\xc3\xa9"}) EXPECT_FALSE(valid_header_name(bad)) << bad;
  // Values may hold tabs, spaces and bytes above 0x7f, but not CR, LF, DEL or other control bytes.
  EXPECT_TRUE(valid_header_value("a\tb \xc3\xa9"));
  for (const char* bad : {"a\nb", "a\rb", "\x7f", "\x01"}) EXPECT_FALSE(valid_header_value(bad));
}

TEST(HttpWire, RequestHeadersGroupByFirstAppearance) {
  HeaderPairs lines = {{"Accept", "a"}, {"X-Test", "1"}, {"accept", "b"}, {"Bad", "\xff"}};
  // Names are lowercased and every line of one name moves to where that name first appeared, so
  // both accept lines come before x-test. The lone 0xff byte becomes the UTF-8 form of the
  // replacement character.
  HeaderPairs want = {{"accept", "a"}, {"accept", "b"}, {"x-test", "1"}, {"bad", "\xef\xbf\xbd"}};
  EXPECT_EQ(group_request_headers(lines), want);
}

TEST(HttpWire, Responses) {
  struct Case {
    const char* what;
    std::uint16_t status;
    HeaderPairs headers;
    const char* body;
    ResponseContext ctx;
    const char* wire;
    bool keep_alive;
  } cases[] = {
      {"plain", 200, {{"X-A", "b"}}, "hi", {}, "HTTP/1.1 200 OK\r\nx-a: b\r\ncontent-length: 2\r\n\r\nhi", true},
      {"status out of range", 42, {}, "", {}, "HTTP/1.1 500 Internal Server Error\r\ncontent-length: 0\r\n\r\n", true},
      {"no reason", 799, {}, "", {}, "HTTP/1.1 799 \r\ncontent-length: 0\r\n\r\n", true},
      {"204 has no length", 204, {{"content-length", "3"}}, "", {}, "HTTP/1.1 204 No Content\r\n\r\n", true},
      {"bad pairs dropped",
       200,
       {{"bad name", "x"}, {"ok", "a\nb"}, {"set-cookie", "a=1"}, {"Set-Cookie", "b=2"}},
       "",
       {},
       "HTTP/1.1 200 OK\r\nset-cookie: a=1\r\nset-cookie: b=2\r\ncontent-length: 0\r\n\r\n",
       true},
      {"wrong length replaced", 200, {{"Content-Length", "99"}}, "abc", {},
       "HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nabc", true},
      {"HEAD keeps the stated length", 200, {{"Content-Length", "99"}}, "abc", {.head = true},
       "HTTP/1.1 200 OK\r\ncontent-length: 99\r\n\r\n", true},
      {"1.0 keep-alive", 200, {}, "", {.http10 = true}, "HTTP/1.0 200 OK\r\ncontent-length: 0\r\nconnection: keep-alive\r\n\r\n",
       true},
      {"1.0 close", 200, {}, "", {.http10 = true, .keep_alive = false}, "HTTP/1.0 200 OK\r\ncontent-length: 0\r\n\r\n",
       false},
      {"1.1 close", 200, {}, "", {.keep_alive = false}, "HTTP/1.1 200 OK\r\ncontent-length: 0\r\nconnection: close\r\n\r\n",
       false},
      {"reply asks to close", 200, {{"Connection", "Close"}}, "", {},
       "HTTP/1.1 200 OK\r\nconnection: Close\r\ncontent-length: 0\r\n\r\n", false},
  };
  // The loop takes each case by non-const reference because build_response writes its keep-alive
  // decision back into ctx, which is checked after the wire text.
  for (Case& c : cases) {
    // Expected behaviours in the table: a status outside the valid range becomes 500; 799 has no
    // reason phrase, which leaves a trailing space; 204 carries no length; invalid names or values
    // are dropped; repeated set-cookie lines stay separate; a stated length is replaced by the
    // body's real size except for HEAD; and a Connection: Close in the reply ends keep-alive.
    std::string wire = build_response(c.status, c.headers, c.body, c.ctx);
    EXPECT_EQ(without_date(wire), c.wire) << c.what;
    EXPECT_EQ(c.ctx.keep_alive, c.keep_alive) << c.what;
  }
  ResponseContext ctx;
  // A fixed clock makes the generated date header predictable; it is placed after content-length,
  // at the end of the head.
  ctx.now = 784111777;
  EXPECT_EQ(build_response(200, {}, "", ctx), "HTTP/1.1 200 OK\r\ncontent-length: 0\r\ndate: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n");
  // A reply's own date header replaces the generated one.
  EXPECT_EQ(build_response(200, {{"Date", "D"}}, "", ctx), "HTTP/1.1 200 OK\r\ndate: D\r\ncontent-length: 0\r\n\r\n");
}

// --- the ops on a real loop ---

class HttpOps : public ::testing::Test {
 protected:
  // The OpState gets the loop reference before the Http entry, so the Http entry can reach the
  // loop.
  void SetUp() override {
    auto created = event::EventLoop::create();
    ASSERT_TRUE(created);
    loop_ = std::move(*created);
    state_ = std::make_unique<OpState>();
    state_->put(event::LoopRef{loop_.get()});
    state_->put(Http{});
    // A repeating timer bounds every wait, so pumping never sleeps for long.
    loop_->timer_start(5, true);
  }
  void TearDown() override {
    // The OpState is destroyed before the loop because the Http destructor closes its handles on
    // that loop; resetting the loop first would leave those closes with no loop to run on.
    state_.reset();
    loop_.reset();
  }

  // The vector becomes the OpArgs view; it lives only for the duration of the call.
  OpResult call(OpResult (*fn)(OpState&, OpArgs), std::vector<OpValue> args) { return fn(*state_, args); }

  // Starts op_http_accept and returns the loop's operation id (0 for an immediate failure, kept in error_).
  std::uint64_t accept(double rid) {
    std::vector<OpValue> args{OpValue(rid)};
    auto op = op_http_accept(*state_, args);
    // The synchronous error is saved in error_ for the test to inspect, and callers compare the
    // returned id with 0.
    if (!op) {
      error_ = op.error();
      return 0;
    }
    // Starting the operation hands it to the loop; its outcome later arrives as an OpFinishedEvent
    // carrying this id.
    return loop_->start_operation(std::move(*op));
  }

  // Starts another asynchronous op and returns the loop's operation id (0 for an immediate failure).
  std::uint64_t start(AsyncOpResult (*fn)(OpState&, OpArgs), std::vector<OpValue> args) {
    auto op = fn(*state_, args);
    if (!op) return 0;
    return loop_->start_operation(std::move(*op));
  }

  // Runs the loop until the operation's outcome arrives (or 5 s pass).
  std::optional<OpResult> await(std::uint64_t id) {
    // The repeating timer set up in SetUp makes each wait return within a few milliseconds, so the
    // deadline is checked often.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      // Events finished on the loop become visible in ready() only after move_arrived.
      loop_->move_arrived();
      auto& ready = loop_->ready();
      for (auto it = ready.begin(); it != ready.end(); ++it) {
        if (auto* done = std::get_if<event::OpFinishedEvent>(&*it); done && done->id == id) {
          OpResult r = std::move(done->outcome);
          // Erasing invalidates the iterator, so the function returns at once.
          ready.erase(it);
          return r;
        }
      }
      // Outcomes of any other operation that arrive meanwhile are discarded, so at most one
      // operation should be awaited at a time.
      ready.clear();
      loop_->fire_due_timers();
      // The server's socket callbacks run inside this wait; without it no request would be read
      // and nothing would finish.
      loop_->wait();
    }
    return std::nullopt;
  }

  // Runs the loop until the future is ready.
  template <class T>
  T pump(std::future<T>& f) {
    // The client thread can finish only if the server answers, and the server runs on this thread,
    // so the loop must turn while the test waits for the future. Loop events are thrown away here.
    while (f.wait_for(0ms) != std::future_status::ready) {
      loop_->move_arrived();
      loop_->ready().clear();
      loop_->fire_due_timers();
      loop_->wait();
    }
    return f.get();
  }

  std::future<std::string> client(int port, std::string request) {
    // std::launch::async guarantees a separate thread; a deferred blocking client on the loop
    // thread would deadlock.
    return std::async(std::launch::async, [port, request] { return exchange(port, request); });
  }

  // Port 0 lets the system choose a free port, which the returned object reports.
  JsonObject listen(double port = 0, const char* host = "127.0.0.1") {
    auto r = call(op_http_listen, {OpValue(port), OpValue(host)});
    EXPECT_TRUE(r) << (r ? "" : r.error().message);
    // On failure the result is an empty object, and the EXPECT above has already recorded the
    // error.
    return r ? r->json().as_object() : JsonObject{};
  }

  // loop_ is declared before state_, so implicit destruction also destroys the Http entry before
  // the loop, matching TearDown.
  std::unique_ptr<event::EventLoop> loop_;
  std::unique_ptr<OpState> state_;
  OpError error_;
};

TEST_F(HttpOps, ListenReportsTheBoundPortAndNumbersServersFromOne) {
  JsonObject a = listen();
  // Resource ids count from 1 within each Http entry; the second server is given 2.
  EXPECT_EQ(a["rid"], Json(1));
  EXPECT_EQ(a["address"], Json("127.0.0.1"));
  EXPECT_EQ(a["family"], Json("IPv4"));
  EXPECT_GT(a["port"].as_double(), 0);
  // "::1" needs IPv6 loopback on the host; the family is then reported as IPv6.
  JsonObject b = listen(0, "::1");
  EXPECT_EQ(b["rid"], Json(2));
  EXPECT_EQ(b["family"], Json("IPv6"));
  EXPECT_EQ(b["address"], Json("::1"));
}

TEST_F(HttpOps, ListenOnAPortInUseFailsWithTheAddressAndPort) {
  JsonObject a = listen();
  double port = a["port"].as_double();
  // The second listen on a bound port fails synchronously with a Node-style error: code, syscall,
  // address and port in props, and all of them in the message.
  auto r = call(op_http_listen, {OpValue(port), OpValue("127.0.0.1")});
  ASSERT_FALSE(r);
  std::string where = "127.0.0.1:" + std::to_string(static_cast<int>(port));
  EXPECT_EQ(r.error().message, "listen EADDRINUSE: address already in use " + where);
  EXPECT_EQ(r.error().props["code"], Json("EADDRINUSE"));
  EXPECT_EQ(r.error().props["syscall"], Json("listen"));
  EXPECT_EQ(r.error().props["address"], Json("127.0.0.1"));
  EXPECT_EQ(r.error().props["port"].as_double(), port);
  auto bad = call(op_http_listen, {OpValue(0.0), OpValue("no-such-host.invalid")});
  ASSERT_FALSE(bad);
  // A host that does not resolve gives EIO with only "host:port" after it.
  EXPECT_EQ(bad.error().message, "listen EIO no-such-host.invalid:0");
}

TEST_F(HttpOps, RequestHeadAndBodyReachJavaScript) {
  int port = static_cast<int>(listen()["port"].as_double());
  // The request mixes the cases of repeated headers and uses HTTP/1.0 without keep-alive, so the
  // server closes after its answer and exchange can return.
  auto c = client(port, "POST /a?b=1 HTTP/1.0\r\nX-Test: 1\r\nAccept: a\r\nHost: h\r\naccept: b\r\n"
                        "Content-Length: 5\r\n\r\nhello");
  std::uint64_t op = accept(1);
  auto r = await(op);
  ASSERT_TRUE(r && *r);
  // The accept outcome is a two-element list: the head as JSON, then the body as bytes.
  const auto& list = (*r)->list();
  JsonObject head = list[0].json().as_object();
  // The first request served by this Http entry gets id 1.
  EXPECT_EQ(head["id"], Json(1));
  EXPECT_EQ(head["method"], Json("POST"));
  EXPECT_EQ(head["url"], Json("/a?b=1"));
  EXPECT_EQ(head["httpVersion"], Json("1.0"));
  EXPECT_EQ(head["remoteAddress"], Json("127.0.0.1"));
  EXPECT_GT(head["remotePort"].as_double(), 0);
  EXPECT_EQ(head["headers"].dump(),
            R"([["x-test","1"],["accept","a"],["accept","b"],["host","h"],["content-length","5"]])");
  EXPECT_EQ(list[1].bytes(), (Bytes{'h', 'e', 'l', 'l', 'o'}));

  // A header value given as a number, here 5, is written as text.
  EXPECT_TRUE(call(op_http_respond, {OpValue(1), OpValue(201), OpValue(Json(JsonArray{JsonArray{"X-Out", 5}})),
                                     OpValue("made")}));
  // A second answer to the same id does nothing.
  EXPECT_TRUE(call(op_http_respond, {OpValue(1), OpValue(500), OpValue(), OpValue("again")}));
  // The version line follows the request's version, and no connection header is added for a
  // closing HTTP/1.0 exchange.
  EXPECT_EQ(without_date(pump(c)), "HTTP/1.0 201 Created\r\nx-out: 5\r\ncontent-length: 4\r\n\r\nmade");
}

TEST_F(HttpOps, GetWithoutBodyGivesEmptyBytesAndStatus42Becomes500) {
  int port = static_cast<int>(listen()["port"].as_double());
  auto c = client(port, "GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  auto r = await(accept(1));
  ASSERT_TRUE(r && *r);
  // A request without a body still yields a bytes element, empty.
  EXPECT_TRUE((*r)->list()[1].bytes().empty());
  EXPECT_EQ((*r)->list()[0].json().find("httpVersion")->as_string(), "1.1");
  call(op_http_respond, {OpValue(1), OpValue(42), OpValue(), OpValue()});
  // A Connection: close request gets connection: close echoed in the answer.
  EXPECT_EQ(without_date(pump(c)), "HTTP/1.1 500 Internal Server Error\r\ncontent-length: 0\r\nconnection: close\r\n\r\n");
}

TEST_F(HttpOps, PipelinedRequestsAreAnsweredInOrder) {
  int port = static_cast<int>(listen()["port"].as_double());
  // Both requests go out in one send; the second reaches JavaScript only after the first has been
  // answered.
  auto c = client(port, "GET /1 HTTP/1.1\r\nHost: h\r\n\r\nGET /2 HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  for (std::string want : {"/1", "/2"}) {
    auto r = await(accept(1));
    ASSERT_TRUE(r && *r);
    JsonObject head = (*r)->list()[0].json().as_object();
    EXPECT_EQ(head["url"], Json(want));
    // Each answer is addressed by the id taken from its own head, not by a fixed value.
    call(op_http_respond, {OpValue(head["id"]), OpValue(200), OpValue(), OpValue(want)});
  }
  EXPECT_EQ(without_date(pump(c)),
            "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\n/1"
            "HTTP/1.1 200 OK\r\ncontent-length: 2\r\nconnection: close\r\n\r\n/2");
}

TEST_F(HttpOps, ChunkedBodyAndExpectContinue) {
  int port = static_cast<int>(listen()["port"].as_double());
  auto c = client(port, "PUT /c HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nTransfer-Encoding: chunked\r\n"
                        "Connection: close\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: t\r\n\r\n");
  auto r = await(accept(1));
  ASSERT_TRUE(r && *r);
  EXPECT_EQ((*r)->list()[1].bytes(), (Bytes{'a', 'b', 'c', 'd', 'e'}));
  // Trailer fields are not added to the head's headers.
  EXPECT_EQ((*r)->list()[0].json().find("headers")->dump().find("x-trailer"), std::string::npos);
  call(op_http_respond, {OpValue(1), OpValue(204), OpValue(), OpValue()});
  // The interim 100 Continue precedes the final answer on the wire, and 204 carries no length.
  EXPECT_EQ(without_date(pump(c)), "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\nconnection: close\r\n\r\n");
}

TEST_F(HttpOps, MalformedRequestGets400) {
  int port = static_cast<int>(listen()["port"].as_double());
  // No accept is started: the server answers the malformed request itself and closes.
  auto c = client(port, "NOT HTTP AT ALL\r\n\r\n");
  EXPECT_EQ(without_date(pump(c)), "HTTP/1.1 400 Bad Request\r\ncontent-length: 0\r\nconnection: close\r\n\r\n");
}

TEST_F(HttpOps, CloseResolvesAWaitingAcceptWithNullAndLaterAcceptsReject) {
  listen();
  std::uint64_t op = accept(1);
  EXPECT_TRUE(call(op_http_close, {OpValue(1)}));
  auto r = await(op);
  ASSERT_TRUE(r && *r);
  // A pending accept is resolved with JSON null when its server closes, not rejected.
  EXPECT_EQ(**r, OpValue(Json(nullptr)));
  // A later accept on the closed rid fails synchronously, so accept returns 0 and keeps the error.
  EXPECT_EQ(accept(1), 0u);
  EXPECT_EQ(error_.message, "Server is not running.");
  EXPECT_EQ(error_.props["code"], Json("ERR_SERVER_NOT_RUNNING"));
  // Closing an already closed server is not an error; it returns undefined.
  EXPECT_EQ(call(op_http_close, {OpValue(1)}), OpResult(OpValue()));
}

TEST_F(HttpOps, ClosingAbandonsARequestInProgress) {
  int port = static_cast<int>(listen()["port"].as_double());
  auto c = client(port, "GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  auto r = await(accept(1));
  ASSERT_TRUE(r && *r);
  call(op_http_close, {OpValue(1)});
  // The request was already out to JavaScript, so the close ends the connection with no response
  // at all.
  EXPECT_EQ(pump(c), "");
  // The id is no longer pending: answering it is ignored.
  EXPECT_TRUE(call(op_http_respond, {OpValue(1), OpValue(200), OpValue(), OpValue()}));
}

TEST_F(HttpOps, AnAnswerGivenBeforeCloseStillReachesTheClient) {
  int port = static_cast<int>(listen()["port"].as_double());
  auto c = client(port, "GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  auto r = await(accept(1));
  ASSERT_TRUE(r && *r);
  call(op_http_respond, {OpValue(1), OpValue(200), OpValue(), OpValue("last words")});
  call(op_http_close, {OpValue(1)});
  // The answer was queued for writing before the close, and it is written in full before the
  // connection ends.
  EXPECT_EQ(without_date(pump(c)), "HTTP/1.1 200 OK\r\ncontent-length: 10\r\n\r\nlast words");
}

TEST_F(HttpOps, ARuntimeThatEndsAnswersWaitingRequestsWith500) {
  int port = static_cast<int>(listen()["port"].as_double());
  auto c = client(port, "GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  auto r = await(accept(1));
  ASSERT_TRUE(r && *r);
  // Destroying the OpState runs the Http destructor while the loop still exists, so the waiting
  // request receives its 500 and pump can deliver it.
  state_.reset();
  EXPECT_EQ(without_date(pump(c)), "HTTP/1.1 500 Internal Server Error\r\ncontent-length: 0\r\nconnection: close\r\n\r\n");
}

TEST_F(HttpOps, NumberArgumentsAreChecked) {
  // OpValue("1") is a string, so the id check fails before the status is looked at.
  auto r = call(op_http_respond, {OpValue("1"), OpValue(200)});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "The \"id\" argument must be of type number");
  r = call(op_http_respond, {OpValue(1), OpValue(Json(nullptr))});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "The \"status\" argument must be of type number");
  // An empty OpValue is not a number either.
  EXPECT_FALSE(call(op_http_close, {OpValue()}));
  // NaN arrives from JavaScript as null, which is not a number.
  auto op = op_http_accept(*state_, std::vector<OpValue>{OpValue(Json(nullptr))});
  ASSERT_FALSE(op);
  EXPECT_EQ(op.error().message, "The \"rid\" argument must be of type number");
}

// A client on its own thread that sends `first`, waits for `go`, sends `rest`, then reads until the server
// closes the connection. Sending may fail once the server has gone; what was read is the result.
struct StagedClient {
  // The future is declared before the promises, so it is destroyed after them; destroying a
  // std::async future waits for its thread.
  std::future<std::string> result;  // first, so that it is destroyed last: a failed test does not hang
  // sent tells the test that the first part has gone out; go holds the client back until the test
  // has done its step.
  std::promise<void> sent;
  std::promise<void> go;
  StagedClient(int port, std::string first, std::string rest) {
    // The future of go is taken before the thread starts and moved into the lambda, so the thread
    // waits on it without touching the promise.
    result = std::async(std::launch::async, [this, port, first, rest, go_f = go.get_future()]() mutable {
      int fd = connect_to(port);
      if (fd < 0) {
        // sent is set even when the connect fails, so the test's wait on it cannot hang.
        sent.set_value();
        return std::string("<connect failed>");
      }
      if (!first.empty()) ::send(fd, first.data(), first.size(), MSG_NOSIGNAL);
      sent.set_value();
      go_f.wait();
      if (!rest.empty()) ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      std::string out;
      // A large buffer keeps reading a four-megabyte answer to a manageable number of recv calls.
      char buf[65536];
      for (;;) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
      }
      ::close(fd);
      return out;
    });
  }
};

TEST_F(HttpOps, ClosingTheServerInEveryConnectionStateEndsEachConnectionCleanly) {
  // Each state is closed after several different delays, so the close also lands while the server's own
  // writes (an interim "100 Continue", a response) are still in flight.
  const std::string big(4 << 20, 'x');
  struct State {
    const char* what;
    std::string first;
    std::string rest;
    int accept_and_answer;  // 0: leave unaccepted, 1: accept only, 2: accept and answer with a large body
  } states[] = {
      {"silent", "", "GET / HTTP/1.1\r\nHost: h\r\n\r\n", 0},
      {"part of the head", "GET / HTTP/1.1\r\nHo", "st: h\r\n\r\n", 0},
      {"part of the body", "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 10\r\n\r\n12345", "67890", 0},
      {"waiting for 100 Continue", "POST / HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n",
       "hello", 0},
      {"queued", "GET / HTTP/1.1\r\nHost: h\r\n\r\n", "GET /2 HTTP/1.1\r\nHost: h\r\n\r\n", 0},
      {"out to JavaScript", "GET / HTTP/1.1\r\nHost: h\r\n\r\n", "GET /2 HTTP/1.1\r\nHost: h\r\n\r\n", 1},
      {"answer being written", "GET / HTTP/1.1\r\nHost: h\r\n\r\n",
       "POST / HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\nhello", 2},
  };
  // Each listen gets a new rid, increasing from 1 and never reused, so the counter follows the
  // servers: 3 delays times 7 states gives rids 1 to 21.
  double rid = 0;
  for (int delay_ms : {0, 1, 3}) {
    for (State& st : states) {
      SCOPED_TRACE(std::string(st.what) + " after " + std::to_string(delay_ms) + " ms");
      int port = static_cast<int>(listen()["port"].as_double());
      rid++;
      StagedClient client(port, st.first, st.rest);
      auto sent = client.sent.get_future();
      // The loop must turn while waiting so that the first part can be read by the server before
      // the close.
      pump(sent);
      if (st.accept_and_answer > 0) {
        auto r = await(accept(rid));
        // The outcome must be the [head, body] list, not the null that a closed server gives.
        ASSERT_TRUE(r && *r && !(*r)->is_json());
        double id = (*r)->list()[0].json().find("id")->as_double();
        if (st.accept_and_answer == 2) call(op_http_respond, {OpValue(id), OpValue(200), OpValue(), OpValue(big)});
      }
      // Pumping for 0, 1 or 3 ms moves the moment of the close relative to reads and writes still
      // in progress.
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay_ms);
      while (std::chrono::steady_clock::now() < until) {
        loop_->move_arrived();
        loop_->ready().clear();
        loop_->fire_due_timers();
        loop_->wait();
      }
      EXPECT_TRUE(call(op_http_close, {OpValue(rid)}));
      // The rest is sent only after the close, so it meets a server that is shutting down; the
      // send may fail.
      client.go.set_value();
      std::string got = pump(client.result);
      if (st.accept_and_answer == 2) {
        // An answer already given is delivered whole, and the connection then closes.
        EXPECT_EQ(got.size() - got.find("\r\n\r\n") - 4, big.size());
      }
    }
  }
}

// Sends `request`, reads until the server closes, and returns the status line.
std::string status_line(const std::string& response) { return response.substr(0, response.find("\r\n")); }

TEST_F(HttpOps, LimitsAnswerWithTheirStatusAndClose) {
  JsonObject limits;
  limits["maxBodySize"] = 10;
  double port = listen()["port"].as_double();
  // configure changes only maxBodySize here; the other limits keep their values.
  EXPECT_TRUE(call(op_http_configure, {OpValue(1), OpValue(Json(limits))}));
  std::string many_headers;
  // Ten thousand short header lines, each only a few bytes, add up to a large head made of many
  // small fields, unlike the single 100000-byte line.
  for (int i = 0; i < 10000; ++i) many_headers += "x" + std::to_string(i) + ": y\r\n";
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"one long header line", "GET / HTTP/1.1\r\nHost: h\r\nX: " + std::string(100000, 'a') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"many headers", "GET / HTTP/1.1\r\nHost: h\r\n" + many_headers + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
      {"HTTP/1.1 without host", "GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"announced body too large", "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 11\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
      {"chunked body too large", "POST / HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nabcdef\r\n6\r\nabcdef\r\n",
       "HTTP/1.1 413 Payload Too Large"},
  };
  for (const Case& c : cases) {
    auto f = client(static_cast<int>(port), c.request);
    std::string got = pump(f);
    EXPECT_EQ(status_line(got), c.status) << c.what;
    // Each rejection also closes the connection, which is what lets exchange return.
    EXPECT_NE(got.find("connection: close"), std::string::npos) << c.what;
  }
  // None of them reached JavaScript.
  std::uint64_t op = accept(1);
  // The accept is started before this client connects; its outcome is the /ok request, which shows
  // that none of the rejected requests were queued.
  auto f = client(static_cast<int>(port), "GET /ok HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  auto r = await(op);
  ASSERT_TRUE(r && *r);
  EXPECT_EQ((*r)->list()[0].json().find("url")->as_string(), "/ok");
  call(op_http_respond, {OpValue(*(*r)->list()[0].json().find("id")), OpValue(200), OpValue(), OpValue()});
  pump(f);
}

TEST_F(HttpOps, ATruncatedUploadIsNeverPassedOnAsComplete) {
  double port = listen()["port"].as_double();
  std::uint64_t op = accept(1);
  // The client half-closes after 600 of 1000 bytes: it can still read the 400.
  auto half = std::async(std::launch::async, [port] {
    int fd = connect_to(static_cast<int>(port));
    // Head plus 600 of the 1000 bytes Content-Length announces.
    std::string req = "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 1000\r\n\r\n" + std::string(600, 'a');
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::string out;
    char buf[4096];
    // The client keeps reading after its half-close until the server closes.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
  });
  // The head goes to JavaScript as soon as it is complete, flagged as streaming; its body then ends in an
  // ECONNRESET "aborted" failure, never in a clean end.
  auto r0 = await(op);
  ASSERT_TRUE(r0 && *r0);
  const Json& head0 = (*r0)->list()[0].json();
  // The body is incomplete in the first read, so the head goes out at once with the stream flag
  // set.
  EXPECT_TRUE(head0.find("stream") != nullptr && head0.find("stream")->as_bool());
  // The server sees end of input in the middle of the body and answers 400.
  EXPECT_EQ(status_line(pump(half)), "HTTP/1.1 400 Bad Request");
  auto body0 = await(start(op_http_read_body, {OpValue(*head0.find("id"))}));
  while (body0 && *body0 && (*body0)->is_bytes()) body0 = await(start(op_http_read_body, {OpValue(*head0.find("id"))}));
  ASSERT_TRUE(body0);
  EXPECT_FALSE(*body0);
  EXPECT_EQ((*body0).error().props["code"].as_string(), "ECONNRESET");
  // A client that closes outright leaves nothing behind either.
  auto gone = std::async(std::launch::async, [port] {
    int fd = connect_to(static_cast<int>(port));
    // Same cut request, but this time the client closes completely without reading.
    std::string req = "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 1000\r\n\r\n" + std::string(600, 'a');
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    ::close(fd);
    return 0;
  });
  pump(gone);
  auto f = client(static_cast<int>(port), "GET /next HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  auto r = await(accept(1));
  ASSERT_TRUE(r && *r);
  // Whether the cut request reached JavaScript as a streaming head depends on timing, so an extra
  // accept may be needed before /next appears.
  if ((*r)->list()[0].json().find("url")->as_string() != "/next") {
    // The cut request went out as streaming (its body read fails as above); the next one follows.
    EXPECT_TRUE((*r)->list()[0].json().find("stream") != nullptr);
    r = await(accept(1));
    ASSERT_TRUE(r && *r);
  }
  EXPECT_EQ((*r)->list()[0].json().find("url")->as_string(), "/next");
  call(op_http_respond, {OpValue(*(*r)->list()[0].json().find("id")), OpValue(200), OpValue(), OpValue()});
  pump(f);
}

TEST_F(HttpOps, TimeLimitsEndSlowAndIdleConnections) {
  JsonObject limits;
  // The limits are in milliseconds.
  limits["headersTimeout"] = 150;
  limits["requestTimeout"] = 300;
  limits["keepAliveTimeout"] = 150;
  double port = listen()["port"].as_double();
  EXPECT_TRUE(call(op_http_configure, {OpValue(1), OpValue(Json(limits))}));
  int p = static_cast<int>(port);
  // Nothing sent, part of a head, part of a body: 408 and the connection closes.
  for (std::string partial : {std::string(), std::string("GET / HTTP/1.1\r\nHost: h\r\n"),
                              std::string("POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 9\r\n\r\nabc")}) {
    // rest is empty, so releasing go only lets the client begin reading.
    StagedClient c(p, partial, "");
    c.go.set_value();
    std::string got = pump(c.result);
    // In all three cases, nothing sent, part of the head or part of the body, the server answers
    // 408 and closes.
    EXPECT_EQ(status_line(got), "HTTP/1.1 408 Request Timeout") << partial;
  }
  // An idle keep-alive connection is closed after its answer without another response.
  StagedClient c(p, "GET / HTTP/1.1\r\nHost: h\r\n\r\n", "");
  c.go.set_value();
  auto r = await(accept(1));
  ASSERT_TRUE(r && *r);
  call(op_http_respond, {OpValue(*(*r)->list()[0].json().find("id")), OpValue(200), OpValue(), OpValue("ok")});
  std::string got = pump(c.result);
  // After the answer, the idle keep-alive connection is closed by keepAliveTimeout with no second
  // response, so the text is the single 200.
  EXPECT_EQ(without_date(got), "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nok");
}

TEST_F(HttpOps, MaxRequestsPerSocketClosesAfterTheLastAllowedAnswer) {
  JsonObject limits;
  limits["maxRequestsPerSocket"] = 2;
  // Here the limits go in through listen's third argument instead of configure.
  double port = call(op_http_listen, {OpValue(0.0), OpValue("127.0.0.1"), OpValue(Json(limits))})->json().find("port")->as_double();
  auto c = client(static_cast<int>(port), "GET /1 HTTP/1.1\r\nHost: h\r\n\r\nGET /2 HTTP/1.1\r\nHost: h\r\n\r\n");
  for (int i = 0; i < 2; ++i) {
    auto r = await(accept(1));
    ASSERT_TRUE(r && *r);
    call(op_http_respond, {OpValue(*(*r)->list()[0].json().find("id")), OpValue(200), OpValue(), OpValue()});
  }
  // Only the second answer, the last one allowed, carries connection: close.
  EXPECT_EQ(without_date(pump(c)),
            "HTTP/1.1 200 OK\r\ncontent-length: 0\r\n\r\nHTTP/1.1 200 OK\r\ncontent-length: 0\r\nconnection: close\r\n\r\n");
}

TEST_F(HttpOps, APortJustUsedCanBeListenedOnAgain) {
  double port = listen()["port"].as_double();
  auto c = client(static_cast<int>(port), "GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  auto r = await(accept(1));
  ASSERT_TRUE(r && *r);
  call(op_http_respond, {OpValue(1), OpValue(200), OpValue(), OpValue()});
  // The server closed first, so its side of the connection sits in TIME-WAIT.
  pump(c);  // the server closed first: its end of the connection sits in TIME-WAIT
  call(op_http_close, {OpValue(1)});
  // The listen on the same port succeeds even with that TIME-WAIT connection in place.
  auto again = call(op_http_listen, {OpValue(port), OpValue("127.0.0.1")});
  EXPECT_TRUE(again) << (again ? "" : again.error().message);
}

// --- the http module in a whole runtime ---

class HttpModule : public ::testing::Test {
 protected:
  // Runs `script` (which reports its port through `port(n)`) while `client` talks to it on another thread.
  std::vector<std::string> run(const std::string& script, std::function<void(int)> client) {
    // The promise sits behind a shared_ptr because the op lambda is copied into the extension, and
    // every copy must set the same promise.
    auto port = std::make_shared<std::promise<int>>();
    Extension ext("test");
    ext.add_op("op_test_port", [port](OpState&, OpArgs args) -> OpResult {
      // A missing or non-numeric port arrives as 0.
      port->set_value(static_cast<int>(number_arg(args, 0, "port").value_or(0)));
      return OpValue();
    });
    // The startup script gives the test script a global port(n) that calls the op above.
    ext.add_startup_script("zelk:test", "globalThis.port = (n) => internal.ops.op_test_port(n);");
    RuntimeOptions options;
    options.extensions.push_back(std::move(ext));
    auto created = Runtime::create(std::move(options));
    EXPECT_TRUE(created);
    if (!created) return {};
    Runtime runtime = std::move(*created);
    // The client thread blocks until the script reports its port, so it connects only once the
    // server is listening.
    std::thread t([&, f = port->get_future()]() mutable { client(f.get()); });
    auto r = runtime.eval_script("const http = __zelk.require('http');\n" + script);
    EXPECT_TRUE(r) << (r ? "" : r.error().text());
    // run_event_loop returns only after the script's server has closed, which the /last request
    // triggers.
    auto code = runtime.run_event_loop();
    EXPECT_TRUE(code && *code == 0);
    // The client thread finished its four exchanges before the server closed, so join does not
    // block for long.
    t.join();
    return {};
  }
};

TEST_F(HttpModule, ServerRoundTrips) {
  std::vector<std::string> got;
  run(R"(
    let n = 0;
    const server = http.createServer((req, res) => {
      n++;
      if (req.url === '/throw') throw new Error('boom');
      let body = '';
      req.setEncoding('utf8');
      req.on('data', (c) => { body += c; });
      req.on('end', () => {
        res.setHeader('Set-Cookie', ['a=1', 'b=2']);
        res.writeHead(404, { 'X-Thing': 'yes' });
        res.write('<' + req.headers.cookie + '|' + req.headers.accept + '|' + req.rawHeaders.length + '>');
        res.end(body);
        if (req.url === '/last') server.close();
      });
    });
    process.on('uncaughtException', () => {});
    server.listen(0, '127.0.0.1', () => port(server.address().port));
  )",
      [&](int port) {
        // Both Cookie lines and both Accept lines are sent, to show how the http module joins
        // repeated headers.
        got.push_back(exchange(port, "POST /a HTTP/1.1\r\nHost: h\r\nCookie: x\r\nAccept: p\r\ncookie: y\r\n"
                                     "accept: q\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody"));
        // A HEAD answer has the same head but no body and no content-length.
        got.push_back(exchange(port, "HEAD /h HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
        // The handler throws; the uncaughtException listener keeps the process running, and the
        // request is answered with 500.
        got.push_back(exchange(port, "GET /throw HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
        // The /last handler closes the server after answering, which ends the runtime's event
        // loop.
        got.push_back(exchange(port, "GET /last HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
      });
  ASSERT_EQ(got.size(), 4u);
  // Cookies are joined with "; " and Accept values with ", ", and rawHeaders holds 7 headers times
  // 2 = 14 entries. The written part "<x; y|p, q|14>" is 14 bytes plus the 4 of "body", which
  // gives content-length 18.
  EXPECT_EQ(without_date(got[0]),
            "HTTP/1.1 404 Not Found\r\nset-cookie: a=1\r\nset-cookie: b=2\r\nx-thing: yes\r\n"
            "content-length: 18\r\nconnection: close\r\n\r\n<x; y|p, q|14>body");
  EXPECT_EQ(without_date(got[1]),
            "HTTP/1.1 404 Not Found\r\nset-cookie: a=1\r\nset-cookie: b=2\r\nx-thing: yes\r\nconnection: close\r\n\r\n");
  EXPECT_EQ(without_date(got[2]), "HTTP/1.1 500 Internal Server Error\r\ncontent-length: 0\r\nconnection: close\r\n\r\n");
  // Only the status is checked, because the written text for /last holds nothing that needs
  // checking here.
  EXPECT_EQ(got[3].substr(0, 22), "HTTP/1.1 404 Not Found");
}

}  // namespace
}  // namespace zelk::api::net
