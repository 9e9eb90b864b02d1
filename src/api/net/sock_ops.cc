// Stream sockets for the net, tls and http client modules: TCP and Unix domain sockets on libuv handles of
// the runtime's loop, with OpenSSL TLS layered on a socket through memory BIOs.
//
// Every socket has an id. Reads are pulled: op_sock_read resolves with everything received since the last
// read (plaintext for a TLS socket), null at the end of the stream, or the error that ended it. The socket
// reads from the kernel while a read is waiting or its buffer is below kHighWater, so a peer that sends
// faster than JavaScript reads fills the buffer once and then waits in the kernel (backpressure).
// Writes resolve when libuv has handed the bytes to the kernel.
//
// Everything here runs on the loop's thread (the JavaScript thread).
#include "api/net/sock_ops.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <uv.h>

#include <array>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "api/net/libssl_dl.h"
#include "api/net/net_families.h"
#include "event/event_loop.h"

namespace zelk::api::net {

namespace {

// The inbox size in bytes at which update_reading stops pulling from the kernel, unless a read is
// waiting or a TLS handshake is running. Worked example: it is 262144 bytes, so an inbox at 200000
// bytes keeps reading. One more 65536-byte chunk brings it to 265536, and reading stops until
// op_sock_read empties the inbox.
constexpr std::size_t kHighWater = 256 * 1024;

struct Sock;

// Per-socket OpenSSL state. tls_feed writes ciphertext into rbio and flush_tls drains wbio onto
// the libuv stream, so OpenSSL never touches the file descriptor itself.
struct TlsConn {
  SSL* ssl = nullptr;
  BIO* rbio = nullptr;  // ciphertext from the peer (owned by ssl)
  BIO* wbio = nullptr;  // ciphertext for the peer (owned by ssl)
  // Chosen at op_tls_start: it picks accept or connect state. In handshake_result, a missing peer
  // certificate is flagged only when this is false.
  bool server = false;
  // Set once SSL_do_handshake returns 1. While false, update_reading keeps reading whatever the
  // inbox size, and op_sock_shutdown skips SSL_shutdown.
  bool handshake_done = false;
  // Used only by handshake_result for the host check. The SNI name sent to the server is a
  // separate argument of op_tls_start.
  std::string servername;  // the name the certificate must match (client), empty for none
  // Holds op_tls_start's completion until the handshake succeeds (handshake_result) or fails
  // (fail_tls, on_read, close_sock).
  OpCompletion handshake_waiter;
  // Only ssl is freed: SSL_set_bio gave it both BIOs, so freeing them here too would free them
  // twice.
  ~TlsConn() {
    if (ssl) ssl_api()->SSL_free(ssl);
  }
};

// Shared between core.contexts and every socket that started TLS with it (Sock::tls_ctx).
// op_tls_context_free can drop the id while connections still use the SSL_CTX, which is freed when
// the last shared_ptr goes.
struct SslCtxEntry {
  SSL_CTX* ctx = nullptr;
  // Built for both roles, each name preceded by its one-byte length. Example: ["h2", "http/1.1"]
  // becomes byte 2, "h2", byte 8, "http/1.1". A client context hands it to
  // SSL_CTX_set_alpn_protos.
  std::string alpn_wire;  // server side: the protocols it accepts, in wire format
  ~SslCtxEntry() {
    if (ctx) ssl_api()->SSL_CTX_free(ctx);
  }
};

}  // namespace

// Sockets and TLS contexts take ids from the one counter, last_id, so an id never names both. Ids
// start at 1. The map holds raw Sock pointers: memory is released in the uv_close callback, and
// close_sock erases the entry first, so find stops returning a socket as soon as it starts
// closing.
struct NetCore {
  // Set by the state initialiser in register_sock_ops from the runtime's LoopRef.
  event::EventLoop* loop = nullptr;
  std::unordered_map<std::uint64_t, Sock*> socks;
  std::unordered_map<std::uint64_t, std::shared_ptr<SslCtxEntry>> contexts;
  std::uint64_t last_id = 0;
};

namespace {

// Allocated by new_sock and deleted only in a close callback. The union lets one allocation be a
// TCP or pipe handle, while generic libuv calls use the handle and stream views of the same
// memory. h.handle.data points back to the Sock so callbacks can find it.
struct Sock {
  union {
    uv_handle_t handle;
    uv_stream_t stream;
    uv_tcp_t tcp;
    uv_pipe_t pipe;
  } h;
  NetCore* core = nullptr;
  std::uint64_t id = 0;
  // A Unix domain socket. TCP-only calls (getsockname, nodelay, keepalive, reset) are skipped for
  // it.
  bool is_pipe = false;
  // Set by close_sock or the reset path of op_sock_close. Callbacks and ops treat a closing socket
  // as gone.
  bool closing = false;
  // Mirrors whether uv_read_start is active, so set_reading neither starts nor stops twice.
  bool reading = false;
  bool eof = false;
  // False after op_sock_set("ref", false). A pending read or accept on such a socket then counts
  // as unreferenced for the loop.
  bool ref = true;
  // Whether this socket currently adds one to the loop's unreferenced count. sync_ref and
  // close_sock keep the two in step.
  bool counted_unref = false;
  // Chunks in arrival order (plaintext for TLS); inbox_bytes is their total length, compared
  // against kHighWater.
  std::deque<Bytes> inbox;
  std::size_t inbox_bytes = 0;
  // The error that ended the stream. deliver reports it only after the inbox is empty.
  std::optional<OpError> error;
  // The pending op_sock_read, if any.
  OpCompletion read_waiter;
  // Listening sockets: accepted connections not taken yet, and the accept call waiting for one.
  std::deque<JsonObject> backlog;
  // The pending op_sock_accept, resolved by on_connection or with null by close_sock.
  OpCompletion accept_waiter;
  // Set by op_tls_start; from then on, bytes from on_read go through tls_feed instead of straight
  // into the inbox.
  std::unique_ptr<TlsConn> tls;
  std::shared_ptr<SslCtxEntry> tls_ctx;  // kept alive while the socket uses it
};

// Owns the bytes libuv has not yet sent, because uv_write needs the buffer alive until on_written.
// req.data points back to it, and on_written deletes it.
struct WriteReq {
  uv_write_t req;
  std::string data;
  OpCompletion done;
};

// Returns null for an unknown id and for a socket that has started closing, since close_sock
// erases it from the map.
Sock* find(NetCore& core, std::uint64_t id) {
  auto it = core.socks.find(id);
  return it == core.socks.end() ? nullptr : it->second;
}

// An error as Node words a socket failure: "connect ECONNREFUSED 127.0.0.1:80", errno negative.
OpError sock_error(int uverr, std::string_view syscall, std::string_view address = {}, int port = -1) {
  // With an empty address, both address and port are left out. A port of -1 leaves out only the
  // port. errno carries libuv's negative error value and code its name.
  OpError e;
  e.cls = "Error";
  std::string code = uv_err_name(uverr);
  e.message = std::string(syscall) + " " + code;
  if (!address.empty()) {
    e.message += " " + std::string(address);
    if (port >= 0) e.message += ":" + std::to_string(port);
    e.props["address"] = Json(std::string(address));
    if (port >= 0) e.props["port"] = Json(port);
  }
  e.props["code"] = Json(code);
  e.props["errno"] = Json(uverr);
  e.props["syscall"] = Json(std::string(syscall));
  return e;
}

// Writes the port in host byte order and the family name. For any family other than IPv4 or IPv6
// it returns empty and leaves *port and *family untouched; callers treat that as no address.
std::string address_text(const sockaddr* sa, int* port, std::string* family) {
  char text[INET6_ADDRSTRLEN] = {0};
  if (sa->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    *port = ntohs(in6->sin6_port);
    *family = "IPv6";
  } else if (sa->sa_family == AF_INET) {
    const auto* in4 = reinterpret_cast<const sockaddr_in*>(sa);
    inet_ntop(AF_INET, &in4->sin_addr, text, sizeof text);
    *port = ntohs(in4->sin_port);
    *family = "IPv4";
  } else {
    return {};
  }
  return text;
}

// A pipe gets only its id. For TCP, local and remote fields appear only when getsockname or
// getpeername succeed, so a listener without a peer has no remote fields.
JsonObject info_of(Sock* s) {
  JsonObject out;
  out["id"] = Json(s->id);
  if (s->is_pipe) return out;
  sockaddr_storage ss{};
  int len = sizeof ss;
  int port = 0;
  std::string family;
  if (uv_tcp_getsockname(&s->h.tcp, reinterpret_cast<sockaddr*>(&ss), &len) == 0) {
    std::string a = address_text(reinterpret_cast<sockaddr*>(&ss), &port, &family);
    if (!a.empty()) {
      out["localAddress"] = a;
      out["localPort"] = port;
      out["localFamily"] = family;
    }
  }
  // getsockname overwrote len with the size it used; it is reset before the second call.
  len = sizeof ss;
  if (uv_tcp_getpeername(&s->h.tcp, reinterpret_cast<sockaddr*>(&ss), &len) == 0) {
    std::string a = address_text(reinterpret_cast<sockaddr*>(&ss), &port, &family);
    if (!a.empty()) {
      out["remoteAddress"] = a;
      out["remotePort"] = port;
      out["remoteFamily"] = family;
    }
  }
  return out;
}

// Keeps the loop's count of unreferenced pending operations in step with this socket.
void sync_ref(Sock* s) {
  // want is true only for an open, unreferenced socket with a pending read or accept. Example: ref
  // false and a read waiting gives +1; once the read resolves through take, -1. Comparing with
  // counted_unref makes repeated calls change nothing.
  bool want = !s->ref && !s->closing && (static_cast<bool>(s->read_waiter) || static_cast<bool>(s->accept_waiter));
  if (want == s->counted_unref) return;
  s->core->loop->add_unreferenced(want ? 1 : -1);
  s->counted_unref = want;
}

// The slot is emptied and the count updated before the caller runs the completion. The completion
// may therefore start a new wait on the same slot without the count going wrong.
OpCompletion take(Sock* s, OpCompletion& slot) {
  OpCompletion done = std::move(slot);
  slot = nullptr;
  sync_ref(s);
  return done;
}

// The socket is in core.socks before any bind or connect, so every failure path afterwards must
// call close_sock to remove and free it.
Sock* new_sock(NetCore& core, bool pipe) {
  auto* s = new Sock;
  s->core = &core;
  s->is_pipe = pipe;
  uv_loop_t* loop = static_cast<uv_loop_t*>(core.loop->uv_loop());
  if (pipe) {
    uv_pipe_init(loop, &s->h.pipe, 0);
  } else {
    uv_tcp_init(loop, &s->h.tcp);
  }
  s->h.handle.data = s;
  s->id = ++core.last_id;
  core.socks[s->id] = s;
  return s;
}

// Runs once per socket because of closing. The order matters: the unreferenced count is dropped
// first, then the map entry, then waiters settle (read and accept with null, the handshake with
// ECONNRESET). Backlog connections close recursively, and uv_close comes last. The Sock lives
// until the close callback, so libuv callbacks still arriving find valid memory and check closing.
void close_sock(Sock* s) {
  if (s->closing) return;
  s->closing = true;
  if (s->counted_unref) {
    s->core->loop->add_unreferenced(-1);
    s->counted_unref = false;
  }
  s->core->socks.erase(s->id);
  // Called directly rather than through take because counted_unref is already cleared.
  if (s->read_waiter) {
    OpCompletion done = std::move(s->read_waiter);
    s->read_waiter = nullptr;
    done(OpValue(Json(nullptr)));
  }
  if (s->accept_waiter) {
    OpCompletion done = std::move(s->accept_waiter);
    s->accept_waiter = nullptr;
    done(OpValue(Json(nullptr)));
  }
  if (s->tls && s->tls->handshake_waiter) {
    OpCompletion done = std::move(s->tls->handshake_waiter);
    s->tls->handshake_waiter = nullptr;
    done(std::unexpected(sock_error(UV_ECONNRESET, "read")));
  }
  // Accepted connections nobody took are closed with the listener.
  for (JsonObject& pending : s->backlog) {
    // The backlog stores each connection's id as a JSON number; find skips ids that already
    // closed.
    if (Sock* c = find(*s->core, static_cast<std::uint64_t>(pending["id"].as_double()))) close_sock(c);
  }
  s->backlog.clear();
  uv_close(&s->h.handle, [](uv_handle_t* h) { delete static_cast<Sock*>(h->data); });
}

// The size libuv suggests is ignored: each read gets up to 65536 bytes.
void on_alloc(uv_handle_t*, std::size_t, uv_buf_t* buf) {
  // Each read is consumed before the next starts, so one buffer serves every socket of the thread.
  static thread_local std::array<char, 65536> storage;
  *buf = uv_buf_init(storage.data(), static_cast<unsigned>(storage.size()));
}

void on_read(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf);

// Does nothing on a closing socket or when the state already matches. It refuses to start after
// eof or an error. reading becomes true only if uv_read_start succeeds.
void set_reading(Sock* s, bool on) {
  if (s->closing || s->reading == on) return;
  if (on) {
    if (s->eof || s->error) return;
    if (uv_read_start(&s->h.stream, on_alloc, on_read) == 0) s->reading = true;
  } else {
    uv_read_stop(&s->h.stream);
    s->reading = false;
  }
}

bool tls_handshaking(Sock* s) { return s->tls && !s->tls->handshake_done; }

// Example: a 300000-byte inbox with no waiting read and the handshake done gives false, so reading
// stops. A later op_sock_read stores a waiter, and the call from deliver restarts it.
void update_reading(Sock* s) {
  bool want = !s->eof && !s->error && (tls_handshaking(s) || s->read_waiter || s->inbox_bytes < kHighWater);
  set_reading(s, want);
}

// With a waiting read, buffered data wins over error, and error wins over end, so bytes received
// before a failure or FIN reach JavaScript first. A single chunk is moved without copying; several
// are joined. If none of the three applies, the read stays pending. Without a waiter, only the
// reading state is updated.
void deliver(Sock* s) {
  if (!s->read_waiter) {
    update_reading(s);
    return;
  }
  if (!s->inbox.empty()) {
    Bytes out;
    if (s->inbox.size() == 1) {
      out = std::move(s->inbox.front());
    } else {
      out.reserve(s->inbox_bytes);
      for (Bytes& b : s->inbox) out.insert(out.end(), b.begin(), b.end());
    }
    s->inbox.clear();
    s->inbox_bytes = 0;
    take(s, s->read_waiter)(OpValue(std::move(out)));
  } else if (s->error) {
    take(s, s->read_waiter)(std::unexpected(*s->error));
  } else if (s->eof) {
    take(s, s->read_waiter)(OpValue(Json(nullptr)));
  }
  update_reading(s);
}

// Copies the bytes, because the source is the shared on_alloc buffer or a stack buffer reused by
// the next read.
void push_inbox(Sock* s, const char* data, std::size_t n) {
  if (n == 0) return;
  s->inbox.emplace_back(reinterpret_cast<const std::uint8_t*>(data), reinterpret_cast<const std::uint8_t*>(data) + n);
  s->inbox_bytes += n;
}

// --- TLS --------------------------------------------------------------------------------------------

std::string ssl_error_text() {
  const SslApi* L = ssl_api();
  unsigned long e = L->ERR_get_error();
  std::string last;
  while (e != 0) {
    char buf[256];
    L->ERR_error_string_n(e, buf, sizeof buf);
    last = buf;
    e = L->ERR_get_error();
  }
  return last;
}

// Trace with the text below: everything after the last ':' is "certificate verify failed",
// upper-cased with spaces and dashes turned to '_', giving ERR_SSL_CERTIFICATE_VERIFY_FAILED.
// Empty text gives the message "TLS failure" and the code ERR_SSL_PROTOCOL_ERROR.
OpError tls_error(std::string text) {
  OpError e = OpError::make("Error", text.empty() ? "TLS failure" : text);
  // OpenSSL's text is "error:0A000086:SSL routines::certificate verify failed": Node's code names the
  // library and reason the same way.
  std::string code = "ERR_SSL_";
  auto pos = text.rfind(':');
  std::string reason = pos == std::string::npos ? text : text.substr(pos + 1);
  for (char c : reason) code += (c == ' ' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  e.props["code"] = Json(text.empty() ? std::string("ERR_SSL_PROTOCOL_ERROR") : code);
  return e;
}

void raw_write(Sock* s, std::string data, OpCompletion done);

// Sends whatever OpenSSL has queued for the peer; `done` (optional) resolves once it is written.
void flush_tls(Sock* s, OpCompletion done = nullptr) {
  // Drains wbio in 16384-byte pieces into one string, so each flush costs one raw_write. With
  // nothing queued, done resolves at once.
  const SslApi* L = ssl_api();
  std::string out;
  char buf[16384];
  for (;;) {
    int n = L->BIO_read(s->tls->wbio, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  if (out.empty()) {
    if (done) done(OpValue());
    return;
  }
  raw_write(s, std::move(out), std::move(done));
}

// Keys are OpenSSL short names such as CN or O. A repeated name keeps the value read last, and
// entries with no short name are skipped.
void x509_name(const SslApi* L, X509_NAME* name, JsonObject& out) {
  int n = L->X509_NAME_entry_count(name);
  for (int i = 0; i < n; ++i) {
    X509_NAME_ENTRY* e = L->X509_NAME_get_entry(name, i);
    int nid = L->OBJ_obj2nid(L->X509_NAME_ENTRY_get_object(e));
    const char* sn = L->OBJ_nid2sn(nid);
    ASN1_STRING* d = L->X509_NAME_ENTRY_get_data(e);
    std::string value(reinterpret_cast<const char*>(L->ASN1_STRING_get0_data(d)), static_cast<std::size_t>(L->ASN1_STRING_length(d)));
    if (sn) out[sn] = value;
  }
}

// Reads until the BIO is empty. This lets cert_info reuse one memory BIO for several printed
// values.
std::string bio_text(const SslApi* L, BIO* b) {
  std::string out;
  char buf[1024];
  int n;
  while ((n = L->BIO_read(b, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

// Example: bytes {0xAB, 0x01} give "AB:01".
std::string hex_colon(const unsigned char* p, unsigned n) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    if (i) out += ':';
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// raw holds the DER encoding as a byte string. i2d_X509 allocates that buffer, and CRYPTO_free
// releases it.
JsonObject cert_info(const SslApi* L, X509* cert) {
  JsonObject out;
  JsonObject subject, issuer;
  x509_name(L, L->X509_get_subject_name(cert), subject);
  x509_name(L, L->X509_get_issuer_name(cert), issuer);
  out["subject"] = std::move(subject);
  out["issuer"] = std::move(issuer);
  int idx = L->X509_get_ext_by_NID(cert, NID_subject_alt_name, -1);
  if (idx >= 0) {
    BIO* b = L->BIO_new(L->BIO_s_mem());
    if (L->X509V3_EXT_print(b, L->X509_get_ext(cert, idx), 0, 0) == 1) out["subjectaltname"] = bio_text(L, b);
    L->BIO_free(b);
  }
  // One BIO serves both dates because bio_text empties it after valid_from.
  BIO* b = L->BIO_new(L->BIO_s_mem());
  L->ASN1_TIME_print(b, L->X509_get0_notBefore(cert));
  out["valid_from"] = bio_text(L, b);
  L->ASN1_TIME_print(b, L->X509_get0_notAfter(cert));
  out["valid_to"] = bio_text(L, b);
  L->BIO_free(b);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (L->X509_digest(cert, L->EVP_sha1(), md, &n) == 1) out["fingerprint"] = hex_colon(md, n);
  if (L->X509_digest(cert, L->EVP_sha256(), md, &n) == 1) out["fingerprint256"] = hex_colon(md, n);
  unsigned char* der = nullptr;
  int len = L->i2d_X509(cert, &der);
  if (len > 0) {
    out["raw"] = Json(std::string(reinterpret_cast<char*>(der), static_cast<std::size_t>(len)));
    L->CRYPTO_free(der, __FILE__, __LINE__);
  }
  return out;
}

// Names for OpenSSL verification results; any other result becomes UNSPECIFIED.
const char* verify_code(long err) {
  switch (err) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT: return "UNABLE_TO_GET_ISSUER_CERT";
    case X509_V_ERR_UNABLE_TO_GET_CRL: return "UNABLE_TO_GET_CRL";
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE: return "UNABLE_TO_DECRYPT_CERT_SIGNATURE";
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY: return "UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY";
    case X509_V_ERR_CERT_SIGNATURE_FAILURE: return "CERT_SIGNATURE_FAILURE";
    case X509_V_ERR_CERT_NOT_YET_VALID: return "CERT_NOT_YET_VALID";
    case X509_V_ERR_CERT_HAS_EXPIRED: return "CERT_HAS_EXPIRED";
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD: return "ERROR_IN_CERT_NOT_BEFORE_FIELD";
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD: return "ERROR_IN_CERT_NOT_AFTER_FIELD";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT: return "DEPTH_ZERO_SELF_SIGNED_CERT";
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN: return "SELF_SIGNED_CERT_IN_CHAIN";
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY: return "UNABLE_TO_GET_ISSUER_CERT_LOCALLY";
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return "UNABLE_TO_VERIFY_LEAF_SIGNATURE";
    case X509_V_ERR_CERT_CHAIN_TOO_LONG: return "CERT_CHAIN_TOO_LONG";
    case X509_V_ERR_CERT_REVOKED: return "CERT_REVOKED";
    case X509_V_ERR_INVALID_CA: return "INVALID_CA";
    case X509_V_ERR_PATH_LENGTH_EXCEEDED: return "PATH_LENGTH_EXCEEDED";
    case X509_V_ERR_INVALID_PURPOSE: return "INVALID_PURPOSE";
    case X509_V_ERR_CERT_UNTRUSTED: return "CERT_UNTRUSTED";
    case X509_V_ERR_CERT_REJECTED: return "CERT_REJECTED";
    case X509_V_ERR_HOSTNAME_MISMATCH: return "HOSTNAME_MISMATCH";
    default: return "UNSPECIFIED";
  }
}

// alpnProtocol is false when nothing was negotiated. The checks run in order. With no peer
// certificate, only a client reports an error, since a server's client certificate is optional.
// Otherwise a chain failure fills verifyError and verifyMessage. With a good chain and a
// servername, the name is matched and a miss sets hostMismatch. SSL_get1_peer_certificate takes a
// reference, released at the end.
JsonObject handshake_result(Sock* s) {
  const SslApi* L = ssl_api();
  SSL* ssl = s->tls->ssl;
  JsonObject out;
  const unsigned char* alpn = nullptr;
  unsigned alpn_len = 0;
  L->SSL_get0_alpn_selected(ssl, &alpn, &alpn_len);
  out["alpnProtocol"] = alpn_len ? Json(std::string(reinterpret_cast<const char*>(alpn), alpn_len)) : Json(false);
  out["protocol"] = L->SSL_get_version(ssl);
  if (const SSL_CIPHER* c = L->SSL_get_current_cipher(ssl)) out["cipher"] = L->SSL_CIPHER_get_name(c);
  if (const char* sn = L->SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name)) out["servername"] = sn;
  X509* peer = L->SSL_get1_peer_certificate(ssl);
  if (peer) {
    out["peerCertificate"] = cert_info(L, peer);
  }
  long verify = L->SSL_get_verify_result(ssl);
  if (!peer) {
    if (!s->tls->server) {
      out["verifyError"] = "UNABLE_TO_GET_ISSUER_CERT";
      out["verifyMessage"] = "unable to get issuer certificate";
    }
  } else if (verify != X509_V_OK) {
    out["verifyError"] = verify_code(verify);
    out["verifyMessage"] = L->X509_verify_cert_error_string(verify);
  } else if (!s->tls->servername.empty()) {
    const std::string& name = s->tls->servername;
    in6_addr a6;
    in_addr a4;
    bool is_ip = inet_pton(AF_INET, name.c_str(), &a4) == 1 || inet_pton(AF_INET6, name.c_str(), &a6) == 1;
    int ok = is_ip ? L->X509_check_ip_asc(peer, name.c_str(), 0)
                   : L->X509_check_host(peer, name.c_str(), name.size(), 0, nullptr);
    if (ok != 1) out["hostMismatch"] = true;
  }
  if (peer) L->X509_free(peer);
  return out;
}

// The handshake waiter is rejected first, then the error is recorded, reading stops, and deliver
// hands the same error to any waiting read.
void fail_tls(Sock* s, OpError e) {
  if (s->tls->handshake_waiter) {
    take(s, s->tls->handshake_waiter)(std::unexpected(e));
  }
  s->error = std::move(e);
  set_reading(s, false);
  deliver(s);
}

// Ciphertext from the peer: advances the handshake, then decrypts into the inbox.
void tls_feed(Sock* s, const char* data, std::size_t n) {
  const SslApi* L = ssl_api();
  TlsConn* t = s->tls.get();
  if (n > 0) L->BIO_write(t->rbio, data, static_cast<int>(n));
  if (!t->handshake_done) {
    // Clearing before each call keeps SSL_get_error and ssl_error_text tied to this call alone.
    L->ERR_clear_error();
    int rc = L->SSL_do_handshake(t->ssl);
    if (rc != 1) {
      int err = L->SSL_get_error(t->ssl, rc);
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        flush_tls(s);
        return;
      }
      std::string text = ssl_error_text();
      flush_tls(s);  // the alert, if any
      fail_tls(s, tls_error(text));
      return;
    }
    t->handshake_done = true;
    flush_tls(s);
    if (t->handshake_waiter) take(s, t->handshake_waiter)(OpValue(handshake_result(s)));
  }
  char buf[16384];
  for (;;) {
    L->ERR_clear_error();
    // Reads until OpenSSL has no more plaintext. ZERO_RETURN is the peer's close_notify, treated
    // as end of stream; any other error besides WANT_READ or WANT_WRITE ends the stream with that
    // error.
    int r = L->SSL_read(t->ssl, buf, sizeof buf);
    if (r > 0) {
      push_inbox(s, buf, static_cast<std::size_t>(r));
      continue;
    }
    int err = L->SSL_get_error(t->ssl, r);
    if (err == SSL_ERROR_ZERO_RETURN) {
      s->eof = true;
      set_reading(s, false);
    } else if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) {
      std::string text = ssl_error_text();
      s->error = tls_error(text);
      set_reading(s, false);
    }
    break;
  }
  flush_tls(s);  // session tickets and key updates
  deliver(s);
}

// --- reading and writing ----------------------------------------------------------------------------

void on_read(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf) {
  auto* s = static_cast<Sock*>(stream->data);
  if (s->closing) return;
  if (nread > 0) {
    if (s->tls) {
      tls_feed(s, buf->base, static_cast<std::size_t>(nread));
      return;
    }
    push_inbox(s, buf->base, static_cast<std::size_t>(nread));
    deliver(s);
    return;
  }
  if (nread == 0) return;
  set_reading(s, false);
  if (nread == UV_EOF) {
    s->eof = true;
    if (tls_handshaking(s)) {
      OpError e = OpError::make("Error", "Client network socket disconnected before secure TLS connection was established");
      e.props["code"] = Json("ECONNRESET");
      fail_tls(s, std::move(e));
      return;
    }
  } else {
    s->error = sock_error(static_cast<int>(nread), "read");
    if (s->tls && s->tls->handshake_waiter) take(s, s->tls->handshake_waiter)(std::unexpected(*s->error));
  }
  deliver(s);
}

// The request is freed before the completion runs. A missing completion (a flush without done) is
// simply dropped.
void on_written(uv_write_t* req, int status) {
  auto* w = static_cast<WriteReq*>(req->data);
  OpCompletion done = std::move(w->done);
  delete w;
  if (!done) return;
  if (status < 0) {
    done(std::unexpected(sock_error(status, "write")));
  } else {
    done(OpValue());
  }
}

// A closing socket fails with EPIPE. Example: a 100000-byte write where the kernel takes 60000
// copies the other 40000 into a WriteReq and queues them. Errors other than UV_EAGAIN reject at
// once. libuv's uv_try_write answers UV_EAGAIN while earlier writes are queued, so bytes keep
// their order.
void raw_write(Sock* s, std::string data, OpCompletion done) {
  if (s->closing) {
    if (done) done(std::unexpected(sock_error(UV_EPIPE, "write")));
    return;
  }
  // Most writes fit the kernel's buffer at once: no copy kept, no callback to wait for.
  uv_buf_t first = uv_buf_init(data.data(), static_cast<unsigned>(data.size()));
  int n = uv_try_write(&s->h.stream, &first, 1);
  if (n == static_cast<int>(data.size())) {
    if (done) done(OpValue());
    return;
  }
  if (n < 0 && n != UV_EAGAIN) {
    if (done) done(std::unexpected(sock_error(n, "write")));
    return;
  }
  auto* w = new WriteReq;
  w->req.data = w;
  // The remainder is copied so data can be released now; with UV_EAGAIN nothing was written and
  // the whole string is moved.
  w->data = n > 0 ? data.substr(static_cast<std::size_t>(n)) : std::move(data);
  w->done = std::move(done);
  uv_buf_t buf = uv_buf_init(w->data.data(), static_cast<unsigned>(w->data.size()));
  // If uv_write fails at once, on_written will never run, so the request is freed and the
  // completion rejected here.
  if (int rc = uv_write(&w->req, &s->h.stream, &buf, 1, on_written); rc != 0) {
    OpCompletion d = std::move(w->done);
    delete w;
    if (d) d(std::unexpected(sock_error(rc, "write")));
  }
}

NetCore& core_of(OpState& state) { return *state.get<Net>().core; }

// An unknown or closing id gives Node's EPIPE error for a socket the peer ended.
std::expected<Sock*, OpError> sock_arg(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  Sock* s = find(core_of(state), to_unsigned(*id));
  if (!s) return std::unexpected(OpError::make("Error", "This socket has been ended by the other party").with_code("EPIPE"));
  return s;
}

// --- ops --------------------------------------------------------------------------------------------

std::expected<sockaddr_storage, OpError> parse_address(const std::string& host, int port, std::string_view syscall) {
  sockaddr_storage ss{};
  if (uv_ip4_addr(host.c_str(), port, reinterpret_cast<sockaddr_in*>(&ss)) == 0) return ss;
  if (uv_ip6_addr(host.c_str(), port, reinterpret_cast<sockaddr_in6*>(&ss)) == 0) return ss;
  return std::unexpected(sock_error(UV_EINVAL, syscall, host, port));
}

// op_sock_connect(host, port, localAddress, localPort) / op_sock_connect(path) -> promise of the info
AsyncOpResult op_sock_connect(OpState& state, OpArgs args) {
  NetCore& core = core_of(state);
  const OpValue& second = arg_at(args, 1);
  // A numeric second argument means TCP; anything else makes the first argument a Unix socket
  // path.
  bool pipe = !(second.is_json() && second.json().is_number());
  auto host = string_arg(args, 0, "host");
  if (!host) return std::unexpected(host.error());
  // The port is bounded by to_unsigned with a limit of 65535.
  int port = pipe ? -1 : static_cast<int>(to_unsigned(second.json().as_double(), 65535));
  sockaddr_storage addr{};
  if (!pipe) {
    auto parsed = parse_address(*host, port, "connect");
    // A bad address is rejected before any socket exists, so no loop work is queued.
    if (!parsed) return std::unexpected(parsed.error());
    addr = *parsed;
  }
  std::optional<std::string> local = optional_string_arg(args, 2);
  int local_port = 0;
  if (const OpValue& lp = arg_at(args, 3); lp.is_json() && lp.json().is_number()) {
    local_port = static_cast<int>(to_unsigned(lp.json().as_double(), 65535));
  }
  PendingOp op;
  // Runs on the loop. ConnectReq carries host and port so a later failure can name them, and lives
  // until finish or a synchronous failure deletes it. JavaScript learns the socket's id only from
  // the info returned on success.
  op.on_loop = [&core, pipe, host = *host, port, addr, local, local_port](void*, OpCompletion done) mutable {
    Sock* s = new_sock(core, pipe);
    struct ConnectReq {
      uv_connect_t req;
      Sock* s;
      std::string host;
      int port;
      OpCompletion done;
    };
    auto* c = new ConnectReq{{}, s, host, port, std::move(done)};
    c->req.data = c;
    auto finish = [](uv_connect_t* req, int status) {
      auto* c = static_cast<ConnectReq*>(req->data);
      Sock* s = c->s;
      OpCompletion done = std::move(c->done);
      std::string host = std::move(c->host);
      int port = c->port;
      delete c;
      // A socket closed while connecting reports UV_ECANCELED. It is not closed twice, because
      // closing is already set.
      if (status < 0 || s->closing) {
        if (!s->closing) close_sock(s);
        done(std::unexpected(sock_error(status < 0 ? status : UV_ECANCELED, "connect", host, port)));
        return;
      }
      if (!s->is_pipe) uv_tcp_nodelay(&s->h.tcp, 1);
      done(OpValue(info_of(s)));
    };
    if (pipe) {
      uv_pipe_connect(&c->req, &s->h.pipe, host.c_str(), finish);
      return;
    }
    if (local) {
      auto bound = parse_address(*local, local_port, "bind");
      // An unparsable localAddress becomes UV_EINVAL, reported like a failed bind.
      int rc = bound ? uv_tcp_bind(&s->h.tcp, reinterpret_cast<sockaddr*>(&*bound), 0) : UV_EINVAL;
      if (rc != 0) {
        close_sock(s);
        OpCompletion d = std::move(c->done);
        delete c;
        d(std::unexpected(sock_error(rc, "bind", *local, local_port)));
        return;
      }
    }
    if (int rc = uv_tcp_connect(&c->req, &s->h.tcp, reinterpret_cast<sockaddr*>(&addr), finish); rc != 0) {
      close_sock(s);
      OpCompletion d = std::move(c->done);
      delete c;
      d(std::unexpected(sock_error(rc, "connect", host, port)));
    }
  };
  return op;
}

// Each accepted connection gets a new id and no reading yet. Its info goes to a waiting accept, or
// to the backlog in arrival order.
void on_connection(uv_stream_t* listener, int status) {
  auto* l = static_cast<Sock*>(listener->data);
  if (status < 0 || l->closing) return;  // a failed accept does not end the server
  Sock* s = new_sock(*l->core, l->is_pipe);
  if (uv_accept(listener, &s->h.stream) != 0) {
    close_sock(s);
    return;
  }
  if (!s->is_pipe) uv_tcp_nodelay(&s->h.tcp, 1);
  JsonObject info = info_of(s);
  if (l->accept_waiter) {
    take(l, l->accept_waiter)(OpValue(std::move(info)));
    return;
  }
  l->backlog.push_back(std::move(info));
}

// op_sock_listen(host, port, backlog, ipv6Only) / op_sock_listen(path, null, backlog) -> info
OpResult op_sock_listen(OpState& state, OpArgs args) {
  NetCore& core = core_of(state);
  auto host = string_arg(args, 0, "host");
  if (!host) return std::unexpected(host.error());
  const OpValue& second = arg_at(args, 1);
  bool pipe = !(second.is_json() && second.json().is_number());
  int port = pipe ? -1 : static_cast<int>(to_unsigned(second.json().as_double(), 65535));
  int backlog = 511;
  if (const OpValue& b = arg_at(args, 2); b.is_json() && b.json().is_number()) {
    backlog = static_cast<int>(to_unsigned(b.json().as_double(), 65535));
  }
  bool v6only = bool_arg(args, 3);
  Sock* s = new_sock(core, pipe);
  int rc;
  const char* syscall = "listen";
  if (pipe) {
    rc = uv_pipe_bind(&s->h.pipe, host->c_str());
  } else {
    auto addr = parse_address(*host, port, "listen");
    if (!addr) {
      close_sock(s);
      return std::unexpected(addr.error());
    }
    rc = uv_tcp_bind(&s->h.tcp, reinterpret_cast<sockaddr*>(&*addr), v6only ? UV_TCP_IPV6ONLY : 0);
  }
  if (rc == 0) rc = uv_listen(&s->h.stream, backlog, on_connection);
  if (rc != 0) {
    close_sock(s);
    OpError e = sock_error(rc, syscall, *host, port);
    // Node: "listen EADDRINUSE: address already in use :::8080"
    std::string where = pipe ? *host : *host + ":" + std::to_string(port);
    // Only the message is replaced; code, errno, syscall, address and port from sock_error stay.
    e.message = std::string(syscall) + " " + uv_err_name(rc) + ": " + uv_strerror(rc) + " " + where;
    return std::unexpected(std::move(e));
  }
  JsonObject out = info_of(s);
  if (!pipe) {
    sockaddr_storage ss{};
    int len = sizeof ss;
    if (uv_tcp_getsockname(&s->h.tcp, reinterpret_cast<sockaddr*>(&ss), &len) == 0) {
      int p = 0;
      std::string family;
      out["address"] = address_text(reinterpret_cast<sockaddr*>(&ss), &p, &family);
      out["port"] = p;
      out["family"] = family;
    }
  }
  return OpValue(std::move(out));
}

// op_sock_accept(id) -> promise of a connection's info, or null once the listener is closed
AsyncOpResult op_sock_accept(OpState& state, OpArgs args) {
  auto s = sock_arg(state, args);
  if (!s) return std::unexpected(s.error());
  PendingOp op;
  op.on_loop = [&core = core_of(state), id = (*s)->id](void*, OpCompletion done) {
    Sock* l = find(core, id);
    if (!l || l->closing) {
      done(OpValue(Json(nullptr)));
      return;
    }
    if (!l->backlog.empty()) {
      JsonObject info = std::move(l->backlog.front());
      l->backlog.pop_front();
      done(OpValue(std::move(info)));
      return;
    }
    l->accept_waiter = std::move(done);
    sync_ref(l);
  };
  return op;
}

// op_sock_read(id) -> promise of bytes, null at the end, or the error that ended the stream
AsyncOpResult op_sock_read(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  PendingOp op;
  op.on_loop = [&core = core_of(state), id = to_unsigned(*id)](void*, OpCompletion done) {
    Sock* s = find(core, id);
    if (!s || s->closing) {
      done(OpValue(Json(nullptr)));
      return;
    }
    s->read_waiter = std::move(done);
    sync_ref(s);
    deliver(s);
  };
  return op;
}

// op_sock_write(id, bytes) -> promise resolved once the bytes are with the kernel
AsyncOpResult op_sock_write(OpState& state, OpArgs args) {
  auto s = sock_arg(state, args);
  if (!s) return std::unexpected(s.error());
  const OpValue& data = arg_at(args, 1);
  std::string bytes;
  if (data.is_bytes()) {
    bytes.assign(data.bytes().begin(), data.bytes().end());
  } else if (data.is_json() && data.json().is_string()) {
    bytes = data.json().as_string();
  }
  PendingOp op;
  op.on_loop = [&core = core_of(state), id = (*s)->id, bytes = std::move(bytes)](void*, OpCompletion done) mutable {
    Sock* s = find(core, id);
    if (!s || s->closing) {
      done(std::unexpected(sock_error(UV_EPIPE, "write")));
      return;
    }
    if (s->tls) {
      const SslApi* L = ssl_api();
      // Into a memory buffer every record goes at once; with partial writes on, one call takes one record.
      std::size_t off = 0;
      while (off < bytes.size()) {
        L->ERR_clear_error();
        // Each call is capped at 1 << 30 bytes so the length fits SSL_write's int.
        int r = L->SSL_write(s->tls->ssl, bytes.data() + off, static_cast<int>(std::min<std::size_t>(bytes.size() - off, 1 << 30)));
        if (r <= 0) {
          done(std::unexpected(tls_error(ssl_error_text())));
          return;
        }
        off += static_cast<std::size_t>(r);
      }
      flush_tls(s, std::move(done));
      return;
    }
    raw_write(s, std::move(bytes), std::move(done));
  };
  return op;
}

// op_sock_try_write(id, bytes) -> how many bytes the kernel took at once (plain sockets only; -1 when
// the write must go through op_sock_write: TLS, or a write already queued in libuv)
OpResult op_sock_try_write(OpState& state, OpArgs args) {
  auto s = sock_arg(state, args);
  if (!s) return std::unexpected(s.error());
  Sock* sock = *s;
  const OpValue& data = arg_at(args, 1);
  if (sock->tls || sock->closing || !data.is_bytes() || uv_stream_get_write_queue_size(&sock->h.stream) > 0) return OpValue(-1);
  const Bytes& b = data.bytes();
  if (b.empty()) return OpValue(0);
  uv_buf_t buf = uv_buf_init(reinterpret_cast<char*>(const_cast<std::uint8_t*>(b.data())), static_cast<unsigned>(b.size()));
  int n = uv_try_write(&sock->h.stream, &buf, 1);
  if (n == UV_EAGAIN) return OpValue(0);
  if (n < 0) return OpValue(-1);
  return OpValue(n);
}

// op_sock_shutdown(id) -> promise resolved once the write side is closed (FIN sent)
AsyncOpResult op_sock_shutdown(OpState& state, OpArgs args) {
  auto s = sock_arg(state, args);
  if (!s) return std::unexpected(s.error());
  PendingOp op;
  op.on_loop = [&core = core_of(state), id = (*s)->id](void*, OpCompletion done) {
    Sock* s = find(core, id);
    if (!s || s->closing) {
      done(OpValue());
      return;
    }
    if (s->tls && s->tls->handshake_done) {
      ssl_api()->SSL_shutdown(s->tls->ssl);
      flush_tls(s);
    }
    struct ShutdownReq {
      uv_shutdown_t req;
      OpCompletion done;
    };
    auto* r = new ShutdownReq{{}, std::move(done)};
    r->req.data = r;
    int rc = uv_shutdown(&r->req, &s->h.stream, [](uv_shutdown_t* req, int status) {
      auto* r = static_cast<ShutdownReq*>(req->data);
      OpCompletion d = std::move(r->done);
      delete r;
      if (status < 0 && status != UV_ECANCELED && status != UV_ENOTCONN) {
        d(std::unexpected(sock_error(status, "shutdown")));
      } else {
        d(OpValue());
      }
    });
    if (rc != 0) {
      OpCompletion d = std::move(r->done);
      delete r;
      d(rc == UV_ENOTCONN ? OpResult(OpValue()) : OpResult(std::unexpected(sock_error(rc, "shutdown"))));
    }
  };
  return op;
}

// op_sock_close(id): closes the handle; a waiting read resolves with null
OpResult op_sock_close(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  if (Sock* s = find(core_of(state), to_unsigned(*id))) {
    // A reset instead of an orderly close, as Node's resetAndDestroy.
    if (bool_arg(args, 1) && !s->is_pipe) {
      uv_tcp_close_reset(&s->h.tcp, [](uv_handle_t* h) { delete static_cast<Sock*>(h->data); });
      s->closing = true;
      if (s->counted_unref) s->core->loop->add_unreferenced(-1);
      s->counted_unref = false;
      s->core->socks.erase(s->id);
      // take's sync_ref sees closing set and counted_unref false, so the count is not changed
      // again.
      if (s->read_waiter) take(s, s->read_waiter)(OpValue(Json(nullptr)));
      return OpValue();
    }
    // Input nobody read would turn the close into a reset that can destroy what the peer has not read yet:
    // it is drained first.
    uv_os_fd_t fd;
    if (!s->is_pipe && !s->eof && uv_fileno(&s->h.handle, &fd) == 0) {
      char buf[16384];
      // Draining stops at the first empty or failed recv, or after 64 reads of 16384 bytes (1
      // MiB). MSG_DONTWAIT keeps it from blocking.
      for (int i = 0; i < 64 && ::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0; ++i) {
      }
    }
    close_sock(s);
  }
  return OpValue();
}

// op_sock_set(id, option, value): "nodelay", "keepalive" (initial delay in seconds or false), "ref"
OpResult op_sock_set(OpState& state, OpArgs args) {
  auto s = sock_arg(state, args);
  if (!s) return OpValue();
  Sock* sock = *s;
  auto what = string_arg(args, 1, "option");
  if (!what) return std::unexpected(what.error());
  const OpValue& v = arg_at(args, 2);
  bool on = bool_arg(args, 2) || (v.is_json() && v.json().is_number() && v.json().as_double() >= 0);
  if (*what == "ref") {
    sock->ref = on;
    sync_ref(sock);
  } else if (sock->is_pipe) {
    return OpValue();
  } else if (*what == "nodelay") {
    uv_tcp_nodelay(&sock->h.tcp, on ? 1 : 0);
  } else if (*what == "keepalive") {
    unsigned delay = v.is_json() && v.json().is_number() ? static_cast<unsigned>(to_unsigned(v.json().as_double(), 1u << 30)) : 0;
    uv_tcp_keepalive(&sock->h.tcp, on ? 1 : 0, delay == 0 ? 1 : delay);
  }
  return OpValue();
}

// op_sock_info(id) -> addresses of both ends
OpResult op_sock_info(OpState& state, OpArgs args) {
  auto s = sock_arg(state, args);
  if (!s) return OpValue(Json(nullptr));
  return OpValue(info_of(*s));
}

// op_sock_buffered(id) -> bytes libuv still holds for writing
OpResult op_sock_buffered(OpState& state, OpArgs args) {
  auto s = sock_arg(state, args);
  if (!s) return OpValue(0);
  return OpValue(static_cast<double>(uv_stream_get_write_queue_size(&(*s)->h.stream)));
}

// op_sock_adopt(fd) -> info: a connected TCP socket descriptor handed over by another part of the runtime
OpResult op_sock_adopt(OpState& state, OpArgs args) {
  auto fd = number_arg(args, 0, "fd");
  if (!fd) return std::unexpected(fd.error());
  Sock* s = new_sock(core_of(state), false);
  if (int rc = uv_tcp_open(&s->h.tcp, static_cast<uv_os_sock_t>(*fd)); rc != 0) {
    ::close(static_cast<int>(*fd));
    close_sock(s);
    return std::unexpected(sock_error(rc, "open"));
  }
  uv_tcp_nodelay(&s->h.tcp, 1);
  return OpValue(info_of(s));
}

// --- TLS ops ------------------------------------------------------------------------------------------

OpError ssl_unavailable() {
  // Carries ssl_load_error's text and the code ERR_TLS_UNAVAILABLE.
  return OpError::make("Error", "TLS is not available: " + ssl_load_error()).with_code("ERR_TLS_UNAVAILABLE");
}

// A value that is not a string becomes empty, which callers treat as absent.
std::string pem_of(const Json& v) { return v.is_string() ? v.as_string() : std::string(); }

// Adds every certificate of a PEM text to the store; false when none could be read.
bool add_pem_certs(const SslApi* L, X509_STORE* store, const std::string& pem) {
  BIO* b = L->BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  bool any = false;
  while (X509* x = L->PEM_read_bio_X509(b, nullptr, nullptr, nullptr)) {
    L->X509_STORE_add_cert(store, x);
    L->X509_free(x);
    any = true;
  }
  L->BIO_free(b);
  L->ERR_clear_error();
  return any;
}

// The server's alpn_wire is passed as the preferred list and the client's offer as the other. When
// they share no protocol, a fatal alert ends the handshake.
int select_alpn(SSL*, const unsigned char** out, unsigned char* outlen, const unsigned char* in, unsigned inlen, void* arg) {
  auto* entry = static_cast<SslCtxEntry*>(arg);
  unsigned char* chosen = nullptr;
  int rc = ssl_api()->SSL_select_next_proto(&chosen, outlen, reinterpret_cast<const unsigned char*>(entry->alpn_wire.data()),
                                            static_cast<unsigned>(entry->alpn_wire.size()), in, inlen);
  if (rc != OPENSSL_NPN_NEGOTIATED) return SSL_TLSEXT_ERR_ALERT_FATAL;
  *out = chosen;
  return SSL_TLSEXT_ERR_OK;
}

// op_tls_context({key, cert, ca: [pem...] | null, server, alpn: [names], requestCert, ciphers,
//                 minVersion, maxVersion, extraCaFile}) -> context id
OpResult op_tls_context(OpState& state, OpArgs args) {
  const SslApi* L = ssl_api();
  if (!L) return std::unexpected(ssl_unavailable());
  Json opts = json_arg(args, 0);
  if (!opts.is_object()) opts = Json(JsonObject{});
  auto get = [&](const char* k) -> Json { return opts.as_object().contains(k) ? opts.as_object().at(k) : Json(nullptr); };
  auto entry = std::make_shared<SslCtxEntry>();
  entry->ctx = L->SSL_CTX_new(L->TLS_method());
  if (!entry->ctx) return std::unexpected(tls_error(ssl_error_text()));
  SSL_CTX* ctx = entry->ctx;
  auto version = [](const Json& v, long fallback) -> long {
    if (!v.is_string()) return fallback;
    const std::string& s = v.as_string();
    if (s == "TLSv1") return TLS1_VERSION;
    if (s == "TLSv1.1") return TLS1_1_VERSION;
    if (s == "TLSv1.2") return TLS1_2_VERSION;
    if (s == "TLSv1.3") return TLS1_3_VERSION;
    return fallback;
  };
  L->SSL_CTX_ctrl(ctx, SSL_CTRL_SET_MIN_PROTO_VERSION, version(get("minVersion"), TLS1_2_VERSION), nullptr);
  L->SSL_CTX_ctrl(ctx, SSL_CTRL_SET_MAX_PROTO_VERSION, version(get("maxVersion"), 0), nullptr);
  // Partial writes let SSL_write return after one record. A moving buffer allows a retry from a
  // different address. Released buffers free idle memory.
  L->SSL_CTX_ctrl(ctx, SSL_CTRL_MODE, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS, nullptr);
  if (Json c = get("ciphers"); c.is_string() && L->SSL_CTX_set_cipher_list(ctx, c.as_string().c_str()) != 1) {
    return std::unexpected(tls_error(ssl_error_text()));
  }
  std::string cert = pem_of(get("cert"));
  if (!cert.empty()) {
    BIO* b = L->BIO_new_mem_buf(cert.data(), static_cast<int>(cert.size()));
    X509* leaf = L->PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    bool ok = leaf && L->SSL_CTX_use_certificate(ctx, leaf) == 1;
    if (leaf) L->X509_free(leaf);
    // Certificates after the leaf are added as the chain. SSL_CTX_ctrl takes each one, so none is
    // freed here. The failed read that ends the loop leaves an error, cleared afterwards.
    while (ok) {
      X509* extra = L->PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
      if (!extra) break;
      L->SSL_CTX_ctrl(ctx, SSL_CTRL_EXTRA_CHAIN_CERT, 0, extra);  // takes ownership
    }
    L->BIO_free(b);
    if (!ok) return std::unexpected(tls_error(ssl_error_text()));
    L->ERR_clear_error();
  }
  std::string key = pem_of(get("key"));
  if (!key.empty()) {
    std::string pass = pem_of(get("passphrase"));
    BIO* b = L->BIO_new_mem_buf(key.data(), static_cast<int>(key.size()));
    // The passphrase is passed as the callback argument; an empty one passes null.
    EVP_PKEY* pkey = L->PEM_read_bio_PrivateKey(b, nullptr, nullptr, pass.empty() ? nullptr : pass.data());
    L->BIO_free(b);
    if (!pkey) return std::unexpected(tls_error(ssl_error_text()));
    bool ok = L->SSL_CTX_use_PrivateKey(ctx, pkey) == 1;
    L->EVP_PKEY_free(pkey);
    // The key is checked against the certificate only when both were given.
    if (!ok || (!cert.empty() && L->SSL_CTX_check_private_key(ctx) != 1)) return std::unexpected(tls_error(ssl_error_text()));
  }
  X509_STORE* store = L->SSL_CTX_get_cert_store(ctx);
  Json ca = get("ca");
  if (ca.is_array() && !ca.as_array().empty()) {
    for (const Json& pem : ca.as_array()) add_pem_certs(L, store, pem_of(pem));
  } else {
    L->SSL_CTX_set_default_verify_paths(ctx);
    if (Json f = get("extraCaFile"); f.is_string()) {
      L->X509_STORE_load_file(store, f.as_string().c_str());
      L->ERR_clear_error();
    }
  }
  bool server = get("server").is_bool() && get("server").as_bool();
  if (Json alpn = get("alpn"); alpn.is_array() && !alpn.as_array().empty()) {
    for (const Json& p : alpn.as_array()) {
      std::string name = pem_of(p);
      // Names that are empty or over 255 bytes are skipped, because the length prefix is one byte.
      if (name.empty() || name.size() > 255) continue;
      entry->alpn_wire += static_cast<char>(name.size());
      entry->alpn_wire += name;
    }
    if (server) {
      L->SSL_CTX_set_alpn_select_cb(ctx, select_alpn, entry.get());
    } else {
      L->SSL_CTX_set_alpn_protos(ctx, reinterpret_cast<const unsigned char*>(entry->alpn_wire.data()),
                                 static_cast<unsigned>(entry->alpn_wire.size()));
    }
  }
  // The peer's chain is checked but the handshake goes on either way: the result is reported with the
  // handshake, and JavaScript ends the connection when rejectUnauthorized asks it to.
  bool request_cert = get("requestCert").is_bool() && get("requestCert").as_bool();
  if (!server || request_cert) {
    L->SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
  }
  NetCore& core = core_of(state);
  std::uint64_t id = ++core.last_id;
  core.contexts[id] = std::move(entry);
  return OpValue(Json(id));
}

// op_tls_context_free(id)
OpResult op_tls_context_free(OpState& state, OpArgs args) {
  // An invalid or unknown id is ignored. Sockets that already use the context keep it through
  // tls_ctx.
  if (auto id = number_arg(args, 0, "id")) core_of(state).contexts.erase(to_unsigned(*id));
  return OpValue();
}

// op_tls_start(id, contextId, server, servername) -> promise of the handshake's outcome
AsyncOpResult op_tls_start(OpState& state, OpArgs args) {
  const SslApi* L = ssl_api();
  if (!L) return std::unexpected(ssl_unavailable());
  auto s = sock_arg(state, args);
  if (!s) return std::unexpected(s.error());
  auto ctx_id = number_arg(args, 1, "context");
  if (!ctx_id) return std::unexpected(ctx_id.error());
  NetCore& core = core_of(state);
  auto it = core.contexts.find(to_unsigned(*ctx_id));
  if (it == core.contexts.end()) return std::unexpected(OpError::make("Error", "Invalid secure context"));
  bool server = bool_arg(args, 2);
  std::string servername = optional_string_arg(args, 3).value_or("");
  std::string sni = optional_string_arg(args, 4).value_or("");
  PendingOp op;
  op.on_loop = [&core, id = (*s)->id, ctx = it->second, server, servername, sni](void*, OpCompletion done) {
    const SslApi* L = ssl_api();
    Sock* s = find(core, id);
    if (!s || s->closing) {
      done(std::unexpected(sock_error(UV_ECONNRESET, "read")));
      return;
    }
    // SSL_set_bio hands both memory BIOs to the SSL object, which TlsConn then frees.
    auto t = std::make_unique<TlsConn>();
    t->ssl = L->SSL_new(ctx->ctx);
    t->rbio = L->BIO_new(L->BIO_s_mem());
    t->wbio = L->BIO_new(L->BIO_s_mem());
    L->SSL_set_bio(t->ssl, t->rbio, t->wbio);
    t->server = server;
    t->servername = servername;
    if (server) {
      L->SSL_set_accept_state(t->ssl);
    } else {
      L->SSL_set_connect_state(t->ssl);
      if (!sni.empty()) L->SSL_ctrl(t->ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(sni.c_str()));
    }
    // The waiter is stored before tls_feed, because the feed can finish or fail the handshake at
    // once.
    t->handshake_waiter = std::move(done);
    s->tls = std::move(t);
    s->tls_ctx = ctx;
    // Bytes that arrived before TLS started (rare) are the first of the handshake.
    std::string early;
    for (Bytes& b : s->inbox) early.append(b.begin(), b.end());
    s->inbox.clear();
    s->inbox_bytes = 0;
    // Runs even with no early bytes: for a client, this call produces the first handshake message.
    tls_feed(s, early.data(), early.size());
    // Restarts reading even when the inbox is above kHighWater, since tls_handshaking now holds.
    update_reading(s);
  };
  return op;
}

}  // namespace

Net::Net() : core(std::make_unique<NetCore>()) {}
Net::Net(Net&&) noexcept = default;
Net& Net::operator=(Net&&) noexcept = default;

Net::~Net() {
  // A moved-from Net has no core and nothing to close.
  if (!core) return;
  std::vector<Sock*> all;
  // Sockets are collected first, because close_sock erases from the map being walked.
  for (auto& [id, s] : core->socks) all.push_back(s);
  for (Sock* s : all) {
    // The loop's operations are being dropped with the runtime: completions are not called.
    s->read_waiter = nullptr;
    s->accept_waiter = nullptr;
    if (s->tls) s->tls->handshake_waiter = nullptr;
    // Clearing counted_unref keeps close_sock from changing the loop's count for operations that
    // are going away.
    s->counted_unref = false;
    // These connections are in all already and are closed on their own turn.
    s->backlog.clear();
    close_sock(s);
  }
}

void register_sock_ops(Extension& ext) {
  // The initialiser reads event::LoopRef, so that state must be in place before it runs.
  ext.add_state_initialiser([](OpState& state) {
    Net& net = state.put(Net{});
    net.core->loop = state.get<event::LoopRef>().loop;
  });
  // Ops that finish later in a libuv callback are async; the others return at once.
  ext.add_async_op("op_sock_connect", op_sock_connect);
  ext.add_op("op_sock_listen", op_sock_listen);
  ext.add_async_op("op_sock_accept", op_sock_accept);
  ext.add_async_op("op_sock_read", op_sock_read);
  ext.add_async_op("op_sock_write", op_sock_write);
  ext.add_async_op("op_sock_shutdown", op_sock_shutdown);
  ext.add_op("op_sock_try_write", op_sock_try_write);
  ext.add_op("op_sock_close", op_sock_close);
  ext.add_op("op_sock_set", op_sock_set);
  ext.add_op("op_sock_info", op_sock_info);
  ext.add_op("op_sock_buffered", op_sock_buffered);
  ext.add_op("op_sock_adopt", op_sock_adopt);
  ext.add_op("op_tls_context", op_tls_context);
  ext.add_op("op_tls_context_free", op_tls_context_free);
  ext.add_async_op("op_tls_start", op_tls_start);
}

}  // namespace zelk::api::net
