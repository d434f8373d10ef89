/*
 * Runs HTTP requests through one libcurl multi handle without blocking the caller. Send configures
 * an easy handle and files its Transfer in transfers_, or in failedToStart_ when the setup fails.
 * Poll drives libcurl, moves finished entries from both lists into a local one and then completes
 * them. A Transfer owns the memory libcurl points into while the request runs, so it stays at one
 * heap address until it is completed or cancelled. Nothing here locks, so Send, Poll and CancelAll
 * belong on one thread.
 */
#include "engine/net/http_client.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/net/curl_api.h"

namespace engine {

struct HttpClient::Transfer {
  const CurlApi* curl = nullptr;  // set with easy
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpRequest request;
  std::shared_ptr<HttpOperation> operation;
  Completion onDone;
  std::string body;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string startError;

  // Send sets curl before easy or headers, so both calls may rely on it. A handle added to the
  // multi handle has to be removed from it before this runs, as Poll and CancelAll do.
  ~Transfer() {
    if (headers) curl->slistFreeAll(headers);
    if (easy) curl->easyCleanup(easy);
  }
};

namespace {

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<HttpClient::Transfer*>(user);
  const size_t n = size * count;
  // Tested before appending, so body never passes the cap of 16777216 bytes: with 16777000 held, a
  // chunk of 216 still fits and one of 217 aborts. The flag lets Poll name the size as the cause.
  if (transfer->body.size() + n > HttpClient::kMaxBodyBytes) {
    transfer->tooLarge = true;
    return 0;  // aborts the transfer
  }
  transfer->body.append(data, n);
  return n;
}

void Complete(HttpClient::Transfer& t, HttpResponse response) {
  // The response is stored and done is set before the callback runs, so a callback that looks at
  // its operation finds it finished. A std::exception it throws is logged here and does not keep
  // Poll from completing the rest.
  t.operation->response = std::move(response);
  t.operation->done = true;
  if (t.onDone) {
    try {
      t.onDone(t.operation->response);
    } catch (const std::exception& e) {
      Log::Error("HTTP completion for {} threw: {}", t.request.url, e.what());
    }
  }
}

}  // namespace

HttpClient& HttpClient::Instance() {
  static HttpClient client;
  return client;
}

// libcurl is opened with the first request, not here: the frame loop polls the
// client every frame, also in runs that never use the network.
HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  // The easy handles must leave the multi handle before it is cleaned up.
  CancelAll();
  if (multi_) curl_->multiCleanup(static_cast<CURLM*>(multi_));
}

bool HttpClient::Open(std::string& error) {
  if (multi_) return true;
  if (!curl_) curl_ = CurlApi::Get(&error);
  if (!curl_) return false;
  // A null result leaves multi_ unset, so the next Send tries again.
  multi_ = curl_->multiInit();
  if (!multi_) error = "no multi handle";
  return multi_ != nullptr;
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request, Completion onDone) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->operation = std::make_shared<HttpOperation>();
  t->onDone = std::move(onDone);
  auto op = t->operation;

  std::string why;
  if (Open(why)) {
    t->curl = curl_;
    t->easy = curl_->easyInit();
  }
  if (!t->easy) {
    // Must not stay empty: Poll takes an empty startError for success and would go on to query a
    // handle that does not exist.
    t->startError = why.empty() ? "could not create an HTTP request" : "could not create an HTTP request: " + why;
    failedToStart_.push_back(std::move(t));
    return op;
  }
  CURL* e = t->easy;
  const auto setopt = curl_->easySetopt;
  setopt(e, CURLOPT_URL, t->request.url.c_str());
  setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  setopt(e, CURLOPT_MAXREDIRS, 5L);
  setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  setopt(e, CURLOPT_NOSIGNAL, 1L);
  setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
  // The same raw pointer goes in twice: here for WriteBody, and as CURLOPT_PRIVATE so that Poll
  // gets from a finished easy handle back to its Transfer. Moving the unique_ptr between lists
  // does not change it.
  setopt(e, CURLOPT_WRITEDATA, t.get());
  setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  setopt(e, CURLOPT_PRIVATE, t.get());
  if (t->request.timeoutSeconds > 0.0)
    setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t->request.timeoutSeconds * 1000.0));
  if (t->request.connectTimeoutSeconds > 0.0)
    setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t->request.connectTimeoutSeconds * 1000.0));
  if (t->request.method == HttpRequest::Method::Post) {
    const std::string type =
        t->request.contentType.empty() ? "application/x-www-form-urlencoded" : t->request.contentType;
    t->headers = curl_->slistAppend(t->headers, ("Content-Type: " + type).c_str());
    setopt(e, CURLOPT_HTTPHEADER, t->headers);
    setopt(e, CURLOPT_POST, 1L);
    // libcurl does not copy these bytes, so they have to stay in the Transfer's own request. The
    // explicit size lets the body contain zero bytes.
    setopt(e, CURLOPT_POSTFIELDS, t->request.body.data());
    setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
  }
  if (curl_->multiAddHandle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    t->startError = "could not start the HTTP request";
    failedToStart_.push_back(std::move(t));
    return op;
  }
  transfers_.push_back(std::move(t));
  return op;
}

void HttpClient::Poll() {
  // Completions may start new requests; they join the next poll.
  std::vector<std::unique_ptr<Transfer>> finished;
  for (auto& t : failedToStart_) finished.push_back(std::move(t));
  failedToStart_.clear();

  if (!transfers_.empty()) {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_->multiPerform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_->multiInfoRead(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* raw = nullptr;
      curl_->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      // Read before the handle is removed, because removal invalidates the message.
      const CURLcode code = msg->data.result;
      curl_->multiRemoveHandle(multi, msg->easy_handle);
      auto it = std::find_if(transfers_.begin(), transfers_.end(), [raw](const auto& p) { return p.get() == raw; });
      if (it == transfers_.end()) continue;
      std::unique_ptr<Transfer> t = std::move(*it);
      transfers_.erase(it);
      if (code != CURLE_OK) {
        // The size cap comes first, since libcurl itself reports only a write error for that
        // abort. Otherwise its general text is followed by the detail in errorBuffer, if there is
        // one.
        t->startError = t->tooLarge         ? fmt::format("response larger than {} bytes", kMaxBodyBytes)
                        : t->errorBuffer[0] ? fmt::format("{}: {}", curl_->easyStrerror(code), t->errorBuffer)
                                            : curl_->easyStrerror(code);
        t->startError = t->startError.empty() ? "request failed" : t->startError;
      }
      finished.push_back(std::move(t));
    }
  }

  // Callbacks run only after both member lists have been dealt with, so one that calls Send or
  // CancelAll cannot disturb a loop over them.
  for (auto& t : finished) {
    HttpResponse r;
    if (!t->startError.empty()) {
      r.error = t->startError;
    } else {
      curl_->easyGetinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
      r.body = std::move(t->body);
      // A 204 passes, while a 404 yields an error text and still keeps its body.
      if (r.status < 200 || r.status > 299) r.error = fmt::format("HTTP/1.1 {} error", r.status);
    }
    Complete(*t, std::move(r));
  }
}

size_t HttpClient::inFlight() const { return transfers_.size() + failedToStart_.size(); }

void HttpClient::CancelAll() {
  // A non-empty transfers_ implies that curl_ and multi_ are set, because Send adds to it only
  // after Open succeeded. Dropped operations keep done at false.
  for (auto& t : transfers_) curl_->multiRemoveHandle(static_cast<CURLM*>(multi_), t->easy);
  transfers_.clear();
  failedToStart_.clear();
}

std::string HttpClient::FormEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  // Works byte by byte, unsigned so that bytes above 127 format as two hex digits: "a b&c" becomes
  // "a+b%26c", and a two-byte UTF-8 character becomes two escapes.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

std::string HttpClient::FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Each pair adds at least "=", so out is empty only before the first field, even when names
    // and values are empty.
    if (!out.empty()) out.push_back('&');
    out += FormEncode(name) + "=" + FormEncode(value);
  }
  return out;
}

}  // namespace engine
