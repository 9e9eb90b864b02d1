// The fetch client op. One curl multi handle per runtime carries every request; libcurl tells us which
// sockets to watch and when to wake it (CURLMOPT_SOCKETFUNCTION / CURLMOPT_TIMERFUNCTION), and we turn
// those into uv_poll_t and uv_timer_t handles on the runtime's loop, so requests make progress whenever the
// loop runs and nothing blocks the JavaScript thread.
//
// The two clients of the fetch design (one that follows redirects, one that does not) share the multi
// handle's connection pool: the redirect policy is a per-request option in libcurl, and pooling across the
// two is invisible to scripts.
#include "api/net/fetch_ops.h"

#include <uv.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "api/net/curl_dl.h"
#include "api/net/http_wire.h"
#include "api/net/libssl_dl.h"
#include "api/net/net_families.h"
#include "core/utf8.h"
#include "platform/sys_env.h"

namespace zelk::api::net {

namespace {

constexpr AsyncOpDecl kAsyncOps[] = {
    {"op_fetch", op_fetch},
    {"op_fetch_read", op_fetch_read},
    {"op_fetch_write", op_fetch_write},
};

// A streamed body's buffer: above this many unread bytes the transfer pauses until the reader catches up.
constexpr std::size_t kBodyHighWater = 1 << 20;
// The most one read hands over at once.
constexpr std::size_t kBodyReadMax = 1 << 20;


constexpr long kMaxRedirects = 20;
// libcurl has no way to switch its connect time-out off (0 means its 300 s default); a year is never.
constexpr long kConnectTimeoutMs = 365L * 24 * 3600 * 1000;



std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<std::string> env_first(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (auto value = platform::env_get(name); value && !value->empty()) return value;
  }
  return std::nullopt;
}

// Proxy settings, read from the environment once when the clients are built. HTTP_PROXY is ignored when
// REQUEST_METHOD is set: under CGI, a request's "Proxy:" header arrives as HTTP_PROXY and must not steer
// our outgoing requests.
struct ProxySettings {
  std::optional<std::string> http;
  std::optional<std::string> https;
  std::optional<std::string> all;
  std::string no_proxy;

  static ProxySettings from_environment() {
    ProxySettings p;
    if (!platform::env_get("REQUEST_METHOD")) p.http = env_first({"http_proxy", "HTTP_PROXY"});
    p.https = env_first({"https_proxy", "HTTPS_PROXY"});
    p.all = env_first({"all_proxy", "ALL_PROXY"});
    p.no_proxy = env_first({"no_proxy", "NO_PROXY"}).value_or("");
    return p;
  }

  // The proxy for a URL by its scheme, or "" for a direct connection.
  std::string for_url(std::string_view url) const {
    bool https = url.size() >= 6 && lower(url.substr(0, 6)) == "https:";
    const auto& specific = https ? this->https : http;
    if (specific) return *specific;
    return all.value_or("");
  }
};

// Response header lines grouped by name: names in the order of their first line, values in arrival order.
class HeaderGroups {
 public:
  void clear() {
    groups_.clear();
    index_.clear();
  }
  void add(std::string name, std::string value) {
    auto [it, inserted] = index_.try_emplace(name, groups_.size());
    if (inserted) groups_.push_back({std::move(name), {}});
    groups_[it->second].second.push_back(std::move(value));
    last_ = it->second;
  }
  // An obsolete folded line continues the last value.
  void continue_last(std::string_view more) {
    if (groups_.empty()) return;
    std::string& value = groups_[last_].second.back();
    value += ' ';
    value += more;
  }
  Json to_pairs() const {
    JsonArray pairs;
    for (const auto& [name, values] : groups_) {
      for (const std::string& raw : values) {
        std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
        pairs.push_back(JsonArray{Json(name), Json(*utf8_decode(bytes, false))});
      }
    }
    return Json(std::move(pairs));
  }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> groups_;
  std::unordered_map<std::string, std::size_t> index_;
  std::size_t last_ = 0;
};

// The unread part of a streamed response body, shared by the transfer (which fills it) and the pool's table
// of bodies by token (from which op_fetch_read drains it, also after the transfer has completed).
struct BodyQueue {
  std::deque<Bytes> chunks;
  std::size_t buffered = 0;
  bool ended = false;
  std::optional<OpError> error;
  OpCompletion reader;   // a read waiting for data
  CURL* easy = nullptr;  // while the transfer runs
  bool paused = false;
};

// A streamed request body: parts written by the caller wait here until libcurl reads them. Each write is
// answered once its bytes have gone to libcurl, which is how the caller's stream feels backpressure.
struct UploadQueue {
  std::deque<Bytes> chunks;
  std::size_t offset = 0;  // into chunks.front()
  bool ended = false;
  std::optional<OpError> error;
  OpCompletion writer;   // the write waiting for its bytes to be taken
  CURL* easy = nullptr;  // while the transfer runs
  bool paused = false;

  void answer_writer(OpResult r) {
    if (!writer) return;
    auto w = std::move(writer);
    writer = nullptr;
    w(std::move(r));
  }
};

// One request in flight. Owned by the pool from curl_multi_add_handle until it completes or the pool goes.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
  std::string url;
  Bytes request_body;
  bool has_body = false;
  HeaderGroups headers;
  Bytes body;
  bool body_started = false;
  char error[CURL_ERROR_SIZE] = {};
  std::uint64_t token = 0;  // the caller's name for the transfer, to cancel it by
  OpCompletion done;
  // Streaming: `done` gets [head] as soon as the final response's head is in, and the body goes to `queue`.
  bool streaming = false;
  bool head_sent = false;
  long status = 0;
  std::shared_ptr<BodyQueue> queue;
  // A request body that arrives by op_fetch_write (sent chunked), instead of request_body.
  std::shared_ptr<UploadQueue> upload;

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (header_list) curl_slist_free_all(header_list);
  }
};

JsonObject response_head(Transfer& t) {
  long status = 0;
  char* effective = nullptr;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
  std::string final_url = effective ? effective : t.url;
  JsonObject head;
  head["headers"] = t.headers.to_pairs();
  head["redirected"] = Json(final_url != t.url);
  head["status"] = Json(status);
  head["statusText"] = Json(status_text(status));
  head["url"] = Json(std::move(final_url));
  return head;
}

// A streaming transfer's head, delivered once.
void send_head(Transfer& t) {
  if (t.head_sent) return;
  t.head_sent = true;
  OpValue::List result;
  result.emplace_back(Json(response_head(t)));
  auto done = std::move(t.done);
  t.done = nullptr;
  done(OpValue(std::move(result)));
}

// Hands the reader waiting on `q` what there is: queued bytes (joined, up to a limit), the end, or the error.
// Returns false when there was nothing to hand over.
bool serve_read(BodyQueue& q) {
  if (!q.reader) return false;
  OpResult r;
  if (!q.chunks.empty()) {
    Bytes out = std::move(q.chunks.front());
    q.chunks.pop_front();
    while (!q.chunks.empty() && out.size() + q.chunks.front().size() <= kBodyReadMax) {
      out.insert(out.end(), q.chunks.front().begin(), q.chunks.front().end());
      q.chunks.pop_front();
    }
    q.buffered -= std::min(q.buffered, out.size());
    r = OpValue(std::move(out));
  } else if (q.error) {
    r = std::unexpected(*q.error);
  } else if (q.ended) {
    r = OpValue();
  } else {
    return false;
  }
  auto reader = std::move(q.reader);
  q.reader = nullptr;
  reader(std::move(r));
  return true;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new response (an interim 1xx or the next hop of a redirect): only the last one is reported.
    t->headers.clear();
    t->body.clear();
    t->body_started = false;
    auto space = line.find(' ');
    t->status = space == std::string_view::npos ? 0 : std::strtol(std::string(line.substr(space + 1, 3)).c_str(), nullptr, 10);
  } else if (trim(line).empty()) {
    // The end of a head. A streaming transfer reports it now unless more responses follow: an interim 1xx,
    // or a redirect that libcurl may follow (whose head is reported when its body starts or it completes).
    if (t->streaming && !(t->status >= 100 && t->status < 200) && !(t->status >= 300 && t->status < 400)) {
      send_head(*t);
    }
  } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    t->headers.continue_last(trim(line));
  } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    t->headers.add(lower(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
  }
  return size * count;
}

size_t on_upload(char* buffer, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  UploadQueue& u = *t->upload;
  if (u.error) return CURL_READFUNC_ABORT;
  if (u.chunks.empty()) {
    if (u.ended) return 0;
    u.paused = true;
    return CURL_READFUNC_PAUSE;
  }
  const std::size_t room = size * count;
  std::size_t copied = 0;
  while (copied < room && !u.chunks.empty()) {
    const Bytes& front = u.chunks.front();
    const std::size_t n = std::min(room - copied, front.size() - u.offset);
    std::memcpy(buffer + copied, front.data() + u.offset, n);
    copied += n;
    u.offset += n;
    if (u.offset == front.size()) {
      u.chunks.pop_front();
      u.offset = 0;
    }
  }
  if (u.chunks.empty()) u.answer_writer(OpValue());
  return copied;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->body_started = true;
  const std::size_t n = size * count;
  if (!t->streaming) {
    t->body.insert(t->body.end(), data, data + n);
    return n;
  }
  send_head(*t);
  BodyQueue& q = *t->queue;
  // A full buffer pauses the transfer; libcurl hands the same bytes again once it is resumed.
  if (q.buffered >= kBodyHighWater && !q.reader) {
    q.paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  q.chunks.emplace_back(data, data + n);
  q.buffered += n;
  serve_read(q);
  return n;
}

// The failure text: libcurl's text for the code, then the detailed cause it wrote into the error buffer.
// Once the body has started only the outer text is given, as for any failure while reading a body.
std::string failure_text(const Transfer& t, CURLcode code) {
  std::string text = curl_easy_strerror(code);
  std::string_view detail = trim(t.error);
  // libcurl often ends its detail with the same outer text; saying it twice helps nobody.
  if (detail.ends_with(text) && detail.size() > text.size() + 2 &&
      detail.substr(detail.size() - text.size() - 2, 2) == ": ") {
    detail.remove_suffix(text.size() + 2);
  }
  if (!t.body_started && !detail.empty() && detail != text) {
    text += ": ";
    text += detail;
  }
  return text;
}

// libcurl would guess a scheme for "example.com"; a request needs an absolute URL, so the text is parsed
// strictly first. Returns "" when it is acceptable.
std::string check_url(const std::string& url) {
  CURLU* parsed = curl_url();
  if (!parsed) return "out of memory";
  CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  curl_url_cleanup(parsed);
  if (rc != CURLUE_OK) return std::string("builder error: invalid URL: ") + curl_url_strerror(rc);
  return "";
}

OpError fetch_error(std::string message) { return OpError::make("Error", std::move(message)); }

// The host and port a URL connects to ("::1" without brackets; the scheme's port when none is given).
std::pair<std::string, long> url_host_port(const std::string& url) {
  std::pair<std::string, long> out{"", 0};
  CURLU* parsed = curl_url();
  if (!parsed) return out;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr) {
      std::string_view h(host);
      if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
      out.first = h;
    }
    if (curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port != nullptr) {
      out.second = std::strtol(port, nullptr, 10);
    }
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(parsed);
  return out;
}

// A connection that could not be made fails as Node's sockets do: "connect ECONNREFUSED 127.0.0.1:8080"
// with code, errno, syscall, address and port (the address libcurl tried, else the URL's host).
std::optional<OpError> connect_error(CURL* easy, CURLcode code, const std::string& url) {
  if (code != CURLE_COULDNT_CONNECT) return std::nullopt;
  long os_errno = 0;
  curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &os_errno);
  if (os_errno <= 0) return std::nullopt;
  auto [address, port] = url_host_port(url);
  char* ip = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip != nullptr && *ip != '\0') address = ip;
  OpError e = OpError::io(static_cast<int>(os_errno), "connect");
  std::string message("connect ");
  message.append(e.props["code"].as_string());
  if (!address.empty()) {
    message.append(" ").append(address).append(":").append(std::to_string(port));
    e.props["address"] = Json(address);
    e.props["port"] = Json(port);
  }
  e.message = std::move(message);
  return e;
}

// As in Node, the certificates in the file NODE_EXTRA_CA_CERTS names are trusted in addition to the
// system's; libcurl's own store is the system's, so they are added to each connection's context.
CURLcode add_extra_ca(CURL*, void* ssl_ctx, void* path) {
  const SslApi* L = ssl_api();
  if (L == nullptr) return CURLE_OK;
  X509_STORE* store = L->SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  if (store != nullptr) L->X509_STORE_load_file(store, static_cast<const std::string*>(path)->c_str());
  L->ERR_clear_error();
  return CURLE_OK;
}

void ensure_curl_initialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// The multi handle and the uv handles that drive it. Everything here runs on the loop thread.
class ClientPool {
 public:
  ClientPool()
      : multi_(curl_multi_init()),
        proxy_(ProxySettings::from_environment()),
        extra_ca_(platform::env_get("NODE_EXTRA_CA_CERTS").value_or("")) {
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &ClientPool::on_socket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &ClientPool::on_timer_change);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  }

  ~ClientPool() {
    closing_ = true;
    for (auto& [easy, transfer] : transfers_) curl_multi_remove_handle(multi_, easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
    // Whatever libcurl did not hand back during cleanup is closed here; the loop frees the memory in its
    // close callbacks when it runs next (the loop outlives the pool).
    for (auto& [fd, socket] : sockets_) close_socket(socket);
    sockets_.clear();
    if (timer_) {
      uv_timer_stop(timer_);
      uv_close(reinterpret_cast<uv_handle_t*>(timer_), [](uv_handle_t* h) { delete reinterpret_cast<uv_timer_t*>(h); });
    }
  }

  ClientPool(const ClientPool&) = delete;
  ClientPool& operator=(const ClientPool&) = delete;

  bool ok() const { return multi_ != nullptr; }

  // Builds the easy handle and hands it to the multi handle; a request that cannot be built completes at
  // once with its failure.
  void start(uv_loop_t* loop, std::unique_ptr<Transfer> t, const std::string& method,
             const std::vector<std::pair<std::string, std::string>>& headers, bool follow) {
    if (!attach(loop)) {
      t->done(std::unexpected(fetch_error("cannot start the HTTP client on the event loop")));
      return;
    }
    for (const auto& [name, value] : headers) {
      if (!is_http_token(name)) {
        t->done(std::unexpected(fetch_error("builder error: invalid HTTP header name \"" + name + "\"")));
        return;
      }
      if (!valid_header_value(value)) {
        t->done(std::unexpected(fetch_error("builder error: invalid HTTP header value for \"" + name + "\"")));
        return;
      }
    }
    if (auto failure = check_url(t->url); !failure.empty()) {
      t->done(std::unexpected(fetch_error(std::move(failure))));
      return;
    }
    t->easy = curl_easy_init();
    if (!t->easy) {
      t->done(std::unexpected(fetch_error("cannot create an HTTP request")));
      return;
    }
    if (auto failure = configure(*t, method, headers, follow); !failure.empty()) {
      t->done(std::unexpected(fetch_error(std::move(failure))));
      return;
    }
    CURL* easy = t->easy;
    if (t->token != 0) tokens_[t->token] = easy;
    if (t->streaming) {
      t->queue = std::make_shared<BodyQueue>();
      t->queue->easy = easy;
      if (t->token != 0) bodies_[t->token] = t->queue;
    }
    if (t->upload) {
      t->upload->easy = easy;
      if (t->token != 0) uploads_[t->token] = t->upload;
    }
    transfers_.emplace(easy, std::move(t));
    if (CURLMcode rc = curl_multi_add_handle(multi_, easy); rc != CURLM_OK) {
      auto node = transfers_.extract(easy);
      tokens_.erase(node.mapped()->token);
      bodies_.erase(node.mapped()->token);
      uploads_.erase(node.mapped()->token);
      node.mapped()->done(std::unexpected(fetch_error(curl_multi_strerror(rc))));
    }
  }

  // Stops a transfer that is still running: its sockets close and it completes with an "aborted" failure
  // (which the caller has stopped listening for). Unknown or finished tokens are ignored.
  void cancel(std::uint64_t token) {
    auto found = tokens_.find(token);
    if (found == tokens_.end()) return;
    CURL* easy = found->second;
    tokens_.erase(found);
    auto node = transfers_.extract(easy);
    if (node.empty()) return;
    curl_multi_remove_handle(multi_, easy);
    Transfer& t = *node.mapped();
    end_upload(t, fetch_error("aborted"));
    if (t.queue) {
      t.queue->easy = nullptr;
      t.queue->error = fetch_error("aborted");
      serve_read(*t.queue);
      bodies_.erase(token);
    }
    if (!t.head_sent) t.done(std::unexpected(fetch_error("aborted")));
  }

  // A request body's part from the caller (or its end, with no bytes); `done` is answered once libcurl has
  // taken the bytes. A transfer that is over answers at once (with its failure, if it failed).
  void write_upload(std::uint64_t token, std::optional<Bytes> bytes, OpCompletion done) {
    auto it = uploads_.find(token);
    if (it == uploads_.end()) {
      done(std::unexpected(fetch_error("the request is over")));
      return;
    }
    std::shared_ptr<UploadQueue> u = it->second;
    if (u->error) {
      done(std::unexpected(*u->error));
      return;
    }
    if (u->writer) {
      done(std::unexpected(fetch_error("a write of this body is already pending")));
      return;
    }
    if (bytes && !bytes->empty()) {
      u->chunks.push_back(std::move(*bytes));
      u->writer = std::move(done);
    } else {
      if (!bytes) u->ended = true;
      done(OpValue());
    }
    if (u->paused && u->easy) {
      u->paused = false;
      curl_easy_pause(u->easy, CURLPAUSE_CONT);
    }
  }

  void end_upload(Transfer& t, std::optional<OpError> failure) {
    if (!t.upload) return;
    UploadQueue& u = *t.upload;
    u.easy = nullptr;
    // Bytes the server never took are dropped; a writer still waiting learns how the request ended.
    if (!u.error) u.error = failure ? *failure : fetch_error("the request is over");
    u.answer_writer(failure ? OpResult(std::unexpected(*failure)) : OpResult(OpValue()));
    uploads_.erase(t.token);
  }

  // Forgets a streamed body nobody will read (its transfer, when still running, is cancelled).
  void drop_body(std::uint64_t token) {
    cancel(token);
    bodies_.erase(token);
  }

  // Hands the next part of a streamed body to `done`: at once when some is buffered (or the body ended or
  // failed), else when it arrives. A paused transfer resumes.
  void read_body(std::uint64_t token, OpCompletion done) {
    auto it = bodies_.find(token);
    if (it == bodies_.end()) {
      done(OpValue());
      return;
    }
    std::shared_ptr<BodyQueue> q = it->second;
    if (q->reader) {
      done(std::unexpected(fetch_error("a read of this body is already pending")));
      return;
    }
    q->reader = std::move(done);
    const bool finished = q->chunks.empty() && (q->ended || q->error);
    serve_read(*q);
    if (finished) bodies_.erase(token);
    if (q->paused && q->easy && q->buffered < kBodyHighWater / 2) {
      q->paused = false;
      curl_easy_pause(q->easy, CURLPAUSE_CONT);
    }
  }

 private:
  struct Socket {
    uv_poll_t poll;
    curl_socket_t fd;
    ClientPool* pool;
  };

  bool attach(uv_loop_t* loop) {
    if (timer_) return timer_->loop == loop;
    auto* timer = new uv_timer_t;
    if (uv_timer_init(loop, timer) != 0) {
      delete timer;
      return false;
    }
    timer->data = this;
    timer_ = timer;
    return true;
  }

  // Returns "" on success, or the text of the failure.
  std::string configure(Transfer& t, const std::string& method,
                        const std::vector<std::pair<std::string, std::string>>& headers, bool follow) {
    CURL* e = t.easy;
    bool has_content_type = false;
    bool has_expect = false;
    for (const auto& [name, value] : headers) {
      std::string lname = lower(name);
      has_content_type = has_content_type || lname == "content-type";
      has_expect = has_expect || lname == "expect";
      // "Name;" is libcurl's way of sending a header with an empty value ("Name:" would remove it).
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      curl_slist* next = curl_slist_append(t.header_list, line.c_str());
      if (!next) return "out of memory";
      t.header_list = next;
    }
    // libcurl would otherwise add headers of its own that the caller never asked for.
    std::vector<const char*> removals;
    if (!has_expect) removals.push_back("Expect:");
    if (t.has_body && !has_content_type) removals.push_back("Content-Type:");
    for (const char* line : removals) {
      curl_slist* next = curl_slist_append(t.header_list, line);
      if (!next) return "out of memory";
      t.header_list = next;
    }

    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!extra_ca_.empty()) {
      curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, add_extra_ca);
      curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &extra_ca_);
    }
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    std::string proxy = proxy_.for_url(t.url);
    // An explicit "" also stops libcurl from reading the proxy variables by its own rules.
    curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(e, CURLOPT_NOPROXY, proxy_.no_proxy.c_str());
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    if (t.header_list) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.header_list);

    // The method: the standard ones through libcurl's own modes, so that a followed 301/302/303 turns a
    // POST into a GET as browsers do; any other text is sent as it is.
    if (t.upload) {
      // Unknown length: libcurl sends the body chunked, reading it through on_upload.
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
      curl_easy_setopt(e, CURLOPT_READFUNCTION, on_upload);
      curl_easy_setopt(e, CURLOPT_READDATA, &t);
      if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (t.has_body || method == "POST") {
      static const char kEmpty[] = "";
      const void* data = t.request_body.empty() ? static_cast<const void*>(kEmpty) : t.request_body.data();
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request_body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, data);
      if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "HEAD") {
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
      if (method != "GET") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    return "";
  }

  static int on_socket(CURL*, curl_socket_t fd, int action, void* user, void* socketp) {
    auto* pool = static_cast<ClientPool*>(user);
    auto* socket = static_cast<Socket*>(socketp);
    if (action == CURL_POLL_REMOVE) {
      if (socket) {
        pool->sockets_.erase(fd);
        close_socket(socket);
        curl_multi_assign(pool->multi_, fd, nullptr);
      }
      return 0;
    }
    if (pool->closing_ || !pool->timer_) return 0;
    if (!socket) {
      socket = new Socket{};
      socket->fd = fd;
      socket->pool = pool;
      if (uv_poll_init_socket(pool->timer_->loop, &socket->poll, fd) != 0) {
        delete socket;
        return -1;
      }
      socket->poll.data = socket;
      pool->sockets_[fd] = socket;
      curl_multi_assign(pool->multi_, fd, socket);
    }
    int events = 0;
    if (action == CURL_POLL_IN || action == CURL_POLL_INOUT) events |= UV_READABLE;
    if (action == CURL_POLL_OUT || action == CURL_POLL_INOUT) events |= UV_WRITABLE;
    uv_poll_start(&socket->poll, events, &ClientPool::on_poll);
    return 0;
  }

  static void close_socket(Socket* socket) {
    uv_poll_stop(&socket->poll);
    uv_close(reinterpret_cast<uv_handle_t*>(&socket->poll),
             [](uv_handle_t* h) { delete static_cast<Socket*>(h->data); });
  }

  static void on_poll(uv_poll_t* handle, int status, int events) {
    auto* socket = static_cast<Socket*>(handle->data);
    int flags = 0;
    if (status < 0) flags |= CURL_CSELECT_ERR;
    if (events & UV_READABLE) flags |= CURL_CSELECT_IN;
    if (events & UV_WRITABLE) flags |= CURL_CSELECT_OUT;
    ClientPool* pool = socket->pool;
    int running = 0;
    curl_multi_socket_action(pool->multi_, socket->fd, flags, &running);
    pool->finish_done();
  }

  static int on_timer_change(CURLM*, long timeout_ms, void* user) {
    auto* pool = static_cast<ClientPool*>(user);
    if (!pool->timer_ || pool->closing_) return 0;
    if (timeout_ms < 0) {
      uv_timer_stop(pool->timer_);
    } else {
      // libcurl asks for 0 when it wants to run at once; the callback must not call back into it directly.
      uv_timer_start(pool->timer_, &ClientPool::on_timeout, static_cast<std::uint64_t>(timeout_ms), 0);
    }
    return 0;
  }

  static void on_timeout(uv_timer_t* timer) {
    auto* pool = static_cast<ClientPool*>(timer->data);
    int running = 0;
    curl_multi_socket_action(pool->multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    pool->finish_done();
  }

  // Completes every transfer that libcurl reports done.
  void finish_done() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      CURLcode code = msg->data.result;
      curl_multi_remove_handle(multi_, easy);
      auto node = transfers_.extract(easy);
      if (node.empty()) continue;
      std::unique_ptr<Transfer> t = std::move(node.mapped());
      tokens_.erase(t->token);
      if (t->upload) {
        std::optional<OpError> failure;
        if (code != CURLE_OK) failure = fetch_error(failure_text(*t, code));
        end_upload(*t, std::move(failure));
      }
      if (t->streaming) {
        finish_streaming(*t, code);
        continue;
      }
      if (code != CURLE_OK) {
        if (auto refused = connect_error(easy, code, t->url)) {
          t->done(std::unexpected(std::move(*refused)));
        } else {
          t->done(std::unexpected(fetch_error(failure_text(*t, code))));
        }
        continue;
      }
      long status = 0;
      char* effective = nullptr;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
      std::string final_url = effective ? effective : t->url;
      JsonObject head;
      head["headers"] = t->headers.to_pairs();
      head["redirected"] = Json(final_url != t->url);
      head["status"] = Json(status);
      head["statusText"] = Json(status_text(status));
      head["url"] = Json(std::move(final_url));
      OpValue::List result;
      result.emplace_back(Json(std::move(head)));
      result.emplace_back(std::move(t->body));
      t->done(OpValue(std::move(result)));
    }
  }

  // A streaming transfer has completed: its head goes out if it has not yet, then the body's end or failure.
  void finish_streaming(Transfer& t, CURLcode code) {
    std::optional<OpError> failure;
    if (code != CURLE_OK) {
      if (auto refused = connect_error(t.easy, code, t.url)) failure = std::move(*refused);
      else failure = fetch_error(failure_text(t, code));
    }
    BodyQueue& q = *t.queue;
    q.easy = nullptr;
    if (!t.head_sent) {
      if (failure) {
        bodies_.erase(t.token);
        t.done(std::unexpected(std::move(*failure)));
        return;
      }
      send_head(t);
    }
    if (failure) q.error = std::move(*failure);
    else q.ended = true;
    if (q.chunks.empty() && serve_read(q)) bodies_.erase(t.token);
  }

  CURLM* multi_ = nullptr;
  ProxySettings proxy_;
  std::string extra_ca_;  // NODE_EXTRA_CA_CERTS at the pool's start, "" for none
  uv_timer_t* timer_ = nullptr;
  bool closing_ = false;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers_;
  std::unordered_map<std::uint64_t, CURL*> tokens_;
  std::unordered_map<curl_socket_t, Socket*> sockets_;
  std::unordered_map<std::uint64_t, std::shared_ptr<BodyQueue>> bodies_;
  std::unordered_map<std::uint64_t, std::shared_ptr<UploadQueue>> uploads_;
};

Clients::Clients() = default;
Clients::Clients(Clients&&) noexcept = default;
Clients& Clients::operator=(Clients&&) noexcept = default;
Clients::~Clients() = default;

std::string_view status_text(long status) {
  if (status < 0 || status > 999) return "";
  return reason_phrase(static_cast<std::uint16_t>(status));
}

bool is_http_token(std::string_view text) { return valid_header_name(text); }

// Arguments are checked here, on the JavaScript thread; the request itself starts on the loop.
AsyncOpResult op_fetch(OpState& state, OpArgs args) {
  auto url = string_arg(args, 0, "url");
  if (!url) return std::unexpected(url.error());
  std::string method = optional_string_arg(args, 1).value_or("GET");
  if (!is_http_token(method)) return std::unexpected(OpError::make("TypeError", "Invalid method"));
  if (!curl_api()) return std::unexpected(fetch_error("fetch is not available: " + curl_load_error()));

  std::vector<std::pair<std::string, std::string>> headers;
  if (Json list = json_arg(args, 2); list.is_array()) {
    for (const Json& item : list.as_array()) {
      if (!item.is_array() || item.as_array().size() < 2 || !item.as_array()[0].is_string()) continue;
      const Json& value = item.as_array()[1];
      headers.emplace_back(item.as_array()[0].as_string(), value.is_string() ? value.as_string() : value.dump());
    }
  }

  auto transfer = std::make_unique<Transfer>();
  transfer->url = std::move(*url);
  const OpValue& body = arg_at(args, 3);
  if (body.is_bytes()) {
    transfer->request_body = body.bytes();
    transfer->has_body = true;
  } else if (body.is_json() && body.json().is_string()) {
    const std::string& text = body.json().as_string();
    transfer->request_body.assign(text.begin(), text.end());
    transfer->has_body = true;
  }
  auto redirect = optional_string_arg(args, 4);
  bool follow = !(redirect && (*redirect == "manual" || *redirect == "error"));
  if (const OpValue& token = arg_at(args, 5); token.is_json() && token.json().is_number()) {
    transfer->token = to_unsigned(token.json().as_double());
  }
  transfer->streaming = bool_arg(args, 6) && transfer->token != 0;
  if (bool_arg(args, 7) && transfer->token != 0) {
    transfer->upload = std::make_shared<UploadQueue>();
    transfer->has_body = true;
  }

  Clients* clients = state.try_get<Clients>();
  if (!clients) {
    ensure_curl_initialised();
    Clients fresh;
    fresh.pool = std::make_unique<ClientPool>();
    if (!fresh.pool->ok()) return std::unexpected(fetch_error("cannot create the HTTP client"));
    clients = &state.put(std::move(fresh));
  }

  // The start runs at once on the loop thread, while the OpState (and so the pool) is alive.
  ClientPool* pool = clients->pool.get();
  PendingOp op;
  op.on_loop = [pool, t = std::move(transfer), method = std::move(method), headers = std::move(headers),
                follow](void* uv_loop, OpCompletion done) mutable {
    t->done = std::move(done);
    pool->start(static_cast<uv_loop_t*>(uv_loop), std::move(t), method, headers, follow);
  };
  return op;
}

OpResult op_fetch_cancel(OpState& state, OpArgs args) {
  auto token = number_arg(args, 0, "token");
  if (!token) return std::unexpected(token.error());
  if (Clients* clients = state.try_get<Clients>(); clients != nullptr && clients->pool) {
    clients->pool->drop_body(to_unsigned(*token));
  }
  return OpValue();
}

// (token, bytes | undefined) -> undefined once libcurl has taken the bytes; without bytes, ends the body.
AsyncOpResult op_fetch_write(OpState& state, OpArgs args) {
  auto token = number_arg(args, 0, "token");
  if (!token) return std::unexpected(token.error());
  Clients* clients = state.try_get<Clients>();
  if (!clients || !clients->pool) return std::unexpected(fetch_error("no such request"));
  std::optional<Bytes> bytes;
  if (arg_at(args, 1).is_bytes()) bytes = std::move(const_cast<OpValue&>(arg_at(args, 1)).bytes());
  ClientPool* pool = clients->pool.get();
  PendingOp op;
  op.on_loop = [pool, id = to_unsigned(*token), bytes = std::move(bytes)](void*, OpCompletion done) mutable {
    pool->write_upload(id, std::move(bytes), std::move(done));
  };
  return op;
}

// (token) -> the next bytes of a streamed body, or undefined at its end; rejects when the transfer fails.
AsyncOpResult op_fetch_read(OpState& state, OpArgs args) {
  auto token = number_arg(args, 0, "token");
  if (!token) return std::unexpected(token.error());
  Clients* clients = state.try_get<Clients>();
  if (!clients || !clients->pool) return std::unexpected(fetch_error("no such response body"));
  ClientPool* pool = clients->pool.get();
  PendingOp op;
  op.on_loop = [pool, id = to_unsigned(*token)](void*, OpCompletion done) { pool->read_body(id, std::move(done)); };
  return op;
}

void register_fetch_ops(Extension& ext) {
  ext.add_async_ops(kAsyncOps);
  ext.add_op("op_fetch_cancel", op_fetch_cancel);
}

}  // namespace zelk::api::net
