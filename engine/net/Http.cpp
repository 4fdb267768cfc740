/*
 * Runs downloads and hands each result to the main thread through a shared DownloadState.
 * Http::get() settles a request on the spot when it needs no network and gives the rest to a
 * Worker: a libcurl multi loop on its own thread, or the browser's fetch under Emscripten. In
 * both, a good body passes through judge() and perhaps keepCopy(), and settle() ends the request:
 * it records an error, tries the kept copy and raises `finished` as its last act. Download::poll()
 * reads the results after it has seen that flag, so the two threads need no lock between them.
 */
#include "engine/net/Http.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#else
#include <curl/curl.h>
#endif

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/net/DownloadCache.h"

namespace gr {

// Moves the results out of the shared state on the first call that finds the download finished.
// Later calls stop at `isDone`, so the emptied strings are not moved a second time.
bool Download::poll() {
  if (isDone) return true;
  // The acquire load pairs with the release store in settle(): once it reads true, all the fields
  // written before that store can be read here without a lock.
  if (!state_->finished.load(std::memory_order_acquire)) return false;
  DownloadState& s = *state_;
  error_ = std::move(s.error);
  // A failed download whose kept copy was loaded has text and an error together, so a set error
  // does not mean there is nothing to show. error_ was moved out of the state on the line above
  // and must be the one tested.
  hasText_ = s.request.kind == DownloadKind::Text && (error_.empty() || s.fromCache);
  text_ = std::move(s.text);
  picture_ = std::move(s.picture);
  fromCache_ = s.fromCache;
  firstAddress_ = s.firstAddress;
  note_ = std::move(s.note);
  status_ = s.status;
  progress = 1.0f;
  isDone = true;
  return true;
}

// A null download counts as finished, so a routine waiting on one goes on at once. The lambda
// holds its own shared pointer, which keeps the download alive for as long as the wait lasts.
RoutineWait WaitFor(std::shared_ptr<Download> download) {
  return {[download] { return !download || download->poll(); }};
}

namespace {

std::atomic<Http::Mode> gMode{Http::Mode::Auto};

std::mutex gKindsMutex;
std::function<AddressKind(const std::string&)> gKindsForTests;

AddressKind addressKind(const std::string& ip) {
  {
    // The worker thread classifies addresses while another thread may set the function, hence the
    // lock. The function runs with the lock held, so it must not call setAddressKindsForTests()
    // itself.
    std::lock_guard<std::mutex> lock(gKindsMutex);
    if (gKindsForTests) return gKindsForTests(ip);
  }
  return Http::kindOf(ip);
}

AddressKind kindOfV4(uint32_t a) {  // host order
  const auto in = [a](uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
  if (in(0x7F000000, 8) || in(0x00000000, 8)) return AddressKind::Loopback;  // 127/8, and 0/8 ("this host")
  if (in(0xA9FE0000, 16)) return AddressKind::LinkLocal;                     // 169.254/16
  if (in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x64400000, 10))
    return AddressKind::Private;  // 10/8, 172.16/12, 192.168/16, and the carrier's 100.64/10
  if (in(0xE0000000, 4) || a == 0xFFFFFFFF) return AddressKind::Private;  // multicast, broadcast: never a server
  return AddressKind::Public;
}

// `prefix` must be lower case already: only the characters of `s` are lowered before the
// comparison.
bool startsWithNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

#ifndef __EMSCRIPTEN__
// One transfer on the worker.
struct Transfer {
  std::shared_ptr<DownloadState> state;
  CURL* easy = nullptr;
  std::string body;
  std::string contentType;
  bool tooLarge = false;
  int responses = 0;        // responses begun: after the first, a new connection is a redirect's
  bool connected = false;   // a first address has been taken
  std::string refused;      // why an address was refused, when one was
  char errbuf[CURL_ERROR_SIZE] = {};
};

// curl takes any return value other than `n` as a failed write and ends the transfer, which is how
// both a cancel and an oversized body stop it from here.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->state->cancelled.load(std::memory_order_relaxed)) return 0;
  // The test comes before the append. With a limit of 100 and 90 bytes held, a chunk of 10 is
  // taken and a chunk of 16 ends the transfer with 90 still held.
  if (t->body.size() + n > t->state->request.limits.maxBytes) {
    t->tooLarge = true;
    return 0;  // curl stops with a write error: the body is never held past the limit
  }
  t->body.append(data, n);
  t->state->received.store(t->body.size(), std::memory_order_relaxed);
  return n;
}

// curl passes one header line at a time, for the responses along a redirect chain as well as the
// last. The status line marks where a response starts, so the type left at the end is the final
// response's, or empty when it sent none.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  if (startsWithNoCase(line, "http/")) {
    ++t->responses;
    t->contentType.clear();  // a new response (after a redirect)
  } else if (startsWithNoCase(line, "content-type:")) {
    std::string v = line.substr(13);
    // When the value is nothing but blanks the search gives npos, and erasing npos characters from
    // 0 empties the string.
    v.erase(0, v.find_first_not_of(" \t"));
    while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ')) v.pop_back();
    t->contentType = v.substr(0, 200);
  }
  return n;
}

std::string numericAddress(const curl_sockaddr* a) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a->family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&a->addr)->sin_addr, text, sizeof text);
  else if (a->family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&a->addr)->sin6_addr, text, sizeof text);
  return text;
}

// Every connection a transfer opens comes here first, after the name is resolved and before
// anything is sent: an address the request may not reach is refused here, so a link from a
// feed never touches the player's own machine or network (and a name that resolves differently
// the second time cannot slip past).
curl_socket_t onOpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
  auto* t = static_cast<Transfer*>(user);
  const DownloadRequest& r = t->state->request;
  if (purpose == CURLSOCKTYPE_IPCXN) {
    const std::string ip = numericAddress(address);
    const AddressKind kind = addressKind(ip);
    // True until the first status line arrives, so it covers all the addresses tried for the
    // original link, not just the first socket.
    const bool firstHop = t->responses == 0;
    AddressKind allowed = r.localKind;
    if (firstHop && r.trustFirstAddress) {
      allowed = kind;
    } else if (r.trustFirstAddress && t->connected) {
      allowed = t->state->firstAddress;
    }
    if (kind != AddressKind::Public && kind != allowed) {
      // Kept for describe(), because curl itself sees no more than a socket that could not be
      // opened.
      t->refused = "refused to connect to " + ip + " (" + Http::nameOf(kind) + ") for " +
                   (firstHop ? "a link from outside the game" : "a redirect") +
                   (allowed == AddressKind::Public ? "" : std::string(": only ") + Http::nameOf(allowed) + " is allowed here");
      return CURL_SOCKET_BAD;
    }
    if (!t->connected) {
      // Taken once per transfer. Later connections are measured against this kind, so a redirect
      // must not replace it.
      t->connected = true;
      t->state->firstAddress = kind;
    }
  }
  return ::socket(address->family, address->socktype, address->protocol);
}

// A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, which describe() words as
// "cancelled".
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->state->cancelled.load(std::memory_order_relaxed) ? 1 : 0;
}

#endif

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Turns the body into the result; empty on success, else why not.
std::string judge(DownloadState& s, const std::string& body, const std::string& contentType) {
  std::string why;
  if (s.request.kind == DownloadKind::Picture) {
    // Parameters are cut off and case is dropped, so "Image/PNG; q=1" is judged as "image/png". A
    // missing type is let through to the decoder, and fallBackToCache() relies on that, as a kept
    // copy has no type to pass.
    const std::string type = lowered(contentType.substr(0, contentType.find(';')));
    if (!type.empty() && type.rfind("image/", 0) != 0 && type != "application/octet-stream")
      return "the server sent " + Http::shown(type) + ", not a picture";
    s.picture = Pictures::decode(body.data(), body.size(), s.request.limits.maxSide, &why);
    return s.picture ? "" : why;
  }
  if (s.request.validate && !s.request.validate(body, why)) return why.empty() ? "the text was refused" : why;
  // Copied, not moved: the caller still hands the same body to keepCopy() afterwards.
  s.text = body;
  return "";
}

// After a good download: its copy for offline runs, when the request keeps one and the text is
// worth keeping in place of the last.
void keepCopy(DownloadState& s, const std::string& body) {
  if (s.request.cacheFile.empty()) return;
  std::string why;
  // A refusal here, or a failed store, goes to `note` and not to `error`. The download itself has
  // succeeded and its result stands.
  if (s.request.keepIf && !s.request.keepIf(body, why)) {
    s.note = "not kept in place of the last good copy: " + (why.empty() ? std::string("refused") : why);
  } else if (!DownloadCache::store(s.request.cacheFile, s.request.url, body, &why)) {
    // A copy that cannot be written costs the next offline run its promotion, nothing more.
    s.note = why;
  }
}

// After a failed download: the copy kept from the last good one, when it is for the same link.
void fallBackToCache(DownloadState& s) {
  const DownloadRequest& r = s.request;
  if (r.cacheFile.empty()) return;
  std::string url, body, why;
  if (!DownloadCache::load(r.cacheFile, r.limits.maxBytes, &url, &body, &why)) {
    // Having no copy is the ordinary case and adds nothing to the message; a damaged one is worth
    // telling.
    if (why != "no copy") s.error += "; " + why;
    return;
  }
  if (url != r.url) return;  // a copy of something else
  // Judged in a scratch state, so a copy that fails leaves the real one with its error and no
  // half-set result. The request is copied because judge() reads the kind, the limits and the
  // validator from it.
  DownloadState copy;
  copy.request = r;
  if (const std::string bad = judge(copy, body, ""); !bad.empty()) {
    s.error += "; the copy " + r.cacheFile + " is damaged: " + bad;
    return;
  }
  s.text = std::move(copy.text);
  s.picture = std::move(copy.picture);
  // The error from the failed download stays in place beside the copy's content; this flag tells
  // the two cases apart.
  s.fromCache = true;
}

#ifndef __EMSCRIPTEN__
std::string describe(CURLcode rc, const Transfer& t, long status) {
  const DownloadLimits& l = t.state->request.limits;
  // Comes before the curl code, since a refused address reaches curl as a plain connection failure
  // and would be reported without its reason.
  if (!t.refused.empty()) return t.refused;
  switch (rc) {
    case CURLE_WRITE_ERROR:
      if (t.tooLarge) return "the body is larger than " + std::to_string(l.maxBytes) + " bytes";
      break;
    case CURLE_FILESIZE_EXCEEDED:
      return "the server announced a body larger than " + std::to_string(l.maxBytes) + " bytes";
    case CURLE_TOO_MANY_REDIRECTS:
      return "more than " + std::to_string(l.maxRedirects) + " redirects";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return std::string("refused a link that is not http or https (") + (t.errbuf[0] ? t.errbuf : curl_easy_strerror(rc)) + ")";
    case CURLE_HTTP_RETURNED_ERROR:
      return "the server answered " + std::to_string(status);
    case CURLE_ABORTED_BY_CALLBACK:
      return "cancelled";
    default:
      break;
  }
  // errbuf holds curl's more detailed text when it wrote one; the generic text for the code stands
  // in otherwise.
  return t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(rc));
}

#endif

// A download's end: its error (with the kept copy, when there is one), or its result. Also the
// whole of a download that ends before it starts (offline, a refused link, a kept copy only).
void settle(DownloadState& s, const std::string& error) {
  s.error = error;
  if (!error.empty()) {
    s.error = Http::shown(s.request.url) + ": " + error;
    fallBackToCache(s);
  }
  // Must stay the last write. Once another thread reads true, poll() may move the strings and the
  // picture out, so nothing may touch the state's results after this.
  s.finished.store(true, std::memory_order_release);
}

// Why a download ends before it starts; empty when it must go to the network.
std::string endsAtOnce(const DownloadState& s) {
  // The link is checked first, so a bad one is reported as bad even in an offline run. begin()
  // repeats these tests in the same order and with the same words.
  std::string why;
  if (!Http::acceptable(s.request.url, &why)) return why;
  if (s.request.cacheOnly) return "not requested (only the kept copy is read)";
  if (s.offline) return "offline (no network in this run)";
  return "";
}

#ifndef __EMSCRIPTEN__
class Worker {
 public:
  Worker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
  }
  ~Worker() {
    // The thread has to be gone before the multi handle it polls is cleaned up.
    stop();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  // The thread is started by the first download, and again by the first one after a stop().
  void submit(std::shared_ptr<DownloadState> s) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(s));
    // Counted while the lock is held: the worker cannot take the request from the queue, finish it
    // and lower the count before it has been raised.
    ++inFlight_;
    if (!thread_.joinable()) {
      stopping_ = false;
      thread_ = std::thread([this] { run(); });
    }
    // Cuts short the worker's wait in curl_multi_poll(), so a new download need not sit out the
    // rest of the 100 ms.
    curl_multi_wakeup(multi_);
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!thread_.joinable()) return;
      stopping_ = true;
      curl_multi_wakeup(multi_);
    }
    // Joined outside the lock, because run() needs the same mutex to read `stopping_`; holding it
    // here would leave both threads waiting.
    thread_.join();
    thread_ = {};
  }

  size_t inFlight() const { return inFlight_.load(); }

 private:
  void run() {
    for (;;) {
      std::vector<std::shared_ptr<DownloadState>> fresh;
      bool stopping;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Takes the whole queue in one swap, so the lock is not held during curl work or disk
        // access.
        fresh.swap(queue_);
        stopping = stopping_;
      }
      // Ends both the requests just taken and the running transfers through settle(), so no
      // download is left waiting for a flag that never comes.
      if (stopping) {
        for (auto& s : fresh) finish(*s, "cancelled");
        while (!active_.empty()) end(active_.begin(), "cancelled");
        return;
      }
      for (auto& s : fresh) begin(std::move(s));
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(active_.begin(), active_.end(), [m](const Transfer& t) { return t.easy == m->easy_handle; });
        // The result is passed by value, since complete() removes the handle and the message `m`
        // points at does not survive that.
        if (it != active_.end()) complete(it, m->data.result);
      }
      for (auto it = active_.begin(); it != active_.end();)
        it = it->state->cancelled.load() ? end(it, "cancelled") : std::next(it);
      // Waits for network activity, a wakeup or 100 ms. The timeout bounds how long a cancelled
      // transfer can go unnoticed while its server is silent.
      curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
    }
  }

  void finish(DownloadState& s, const std::string& error) {
    settle(s, error);
    --inFlight_;
  }

  void begin(std::shared_ptr<DownloadState> s) {
    std::string why;
    if (s->cancelled) return finish(*s, "cancelled");
    if (!Http::acceptable(s->request.url, &why)) return finish(*s, why);
    if (s->request.cacheOnly) return finish(*s, "not requested (only the kept copy is read)");
    if (s->offline) return finish(*s, "offline (no network in this run)");
    active_.emplace_back();
    Transfer& t = active_.back();
    t.state = std::move(s);
    const DownloadLimits& l = t.state->request.limits;
    CURL* e = t.easy = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, t.state->request.url.c_str());
    // Holds the link to http and https, and the next line does the same for redirects, so a server
    // cannot send the transfer on to a file or another protocol.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(l.maxRedirects));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, l.totalTimeoutMs);
    // Acts on the length the server announces. onBody() counts what really arrives, which covers a
    // missing or false length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(l.maxBytes));
    // Keeps curl from using signals for its timeouts, which does not go with running on a worker
    // thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // No connection is kept for another transfer: a server that sent more than it announced
    // would otherwise answer the next request with the rest.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    // Turns a status of 400 or more into CURLE_HTTP_RETURNED_ERROR, so an error page never reaches
    // judge() as if it were the content.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "GlassRange/0.1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // curl calls the progress function only with this set to 0; without it onProgress() would
    // never see a cancel.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
    curl_multi_add_handle(multi_, e);
  }

  std::list<Transfer>::iterator end(std::list<Transfer>::iterator it, const std::string& error) {
    // The handle must leave the multi before it is cleaned up, and both must happen before the
    // list entry goes, as curl holds pointers to the Transfer and its error buffer.
    curl_multi_remove_handle(multi_, it->easy);
    curl_easy_cleanup(it->easy);
    finish(*it->state, error);
    return active_.erase(it);
  }

  void complete(std::list<Transfer>::iterator it, CURLcode rc) {
    Transfer& t = *it;
    DownloadState& s = *t.state;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &s.status);
    // Worked out while the Transfer still exists: the body, the content type and errbuf all live
    // in it and go with the erase below.
    std::string error = rc == CURLE_OK ? judge(s, t.body, t.contentType) : describe(rc, t, s.status);
    if (error.empty()) keepCopy(s, t.body);
    curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    // Erasing the entry drops the Transfer's own reference, so this one keeps the state alive
    // until finish() is done with it.
    std::shared_ptr<DownloadState> keep = t.state;
    active_.erase(it);
    finish(*keep, error);
  }

  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<std::shared_ptr<DownloadState>> queue_;
  bool stopping_ = false;
  std::thread thread_;
  std::list<Transfer> active_;  // worker thread only; a list, so curl's pointers into it stay put
  std::atomic<size_t> inFlight_{0};
};

#else
// In the browser the page's own fetch runs each download (emscripten_fetch, an XMLHttpRequest
// underneath): the browser checks certificates and keeps to http and https, and its callbacks
// come on the main thread between frames, so there is no worker thread. The limits hold as on
// the desktop, except that the browser follows redirects by itself and has one time limit.
class Worker {
 public:
  void submit(std::shared_ptr<DownloadState> s) {
    ++inFlight_;
    if (s->cancelled) return finish(*s, "cancelled");
    // Owned by the running fetch from here on; onDone() takes it back and deletes it, whichever
    // way the transfer ends.
    auto* t = new WebTransfer{std::move(s)};
    const DownloadLimits& l = t->state->request.limits;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // XMLHttpRequest reads a timeout of 0 as no limit at all, so a limit of 0 or less becomes 1
    // ms.
    attr.timeoutMSecs = static_cast<uint32_t>(std::max<long>(1, l.totalTimeoutMs));
    attr.userData = t;
    attr.onsuccess = onDone;
    attr.onerror = onDone;
    attr.onprogress = onProgress;
    active_.push_back(t);
    t->fetch = emscripten_fetch(&attr, t->state->request.url.c_str());
  }

  void stop() {
    while (!active_.empty()) close(active_.front(), "cancelled");
  }

  size_t inFlight() const { return inFlight_; }

 private:
  struct WebTransfer {
    std::shared_ptr<DownloadState> state;
    emscripten_fetch_t* fetch = nullptr;
    std::string endedBy;  // set when the game ends it early (too large, cancelled)
  };

  static Worker& self();

  // Ends a transfer before the browser is done: the browser calls onDone at once, which finishes
  // it with the reason.
  void close(WebTransfer* t, const std::string& why) {
    // Set before closing, because onDone() runs inside the close and reads it. The transfer is
    // deleted by the time that call returns, so callers must not use `t` afterwards.
    t->endedBy = why;
    emscripten_fetch_close(t->fetch);
  }

  static void onProgress(emscripten_fetch_t* f) {
    auto* t = static_cast<WebTransfer*>(f->userData);
    if (!t->endedBy.empty()) return;
    const size_t max = t->state->request.limits.maxBytes;
    const uint64_t loaded = f->dataOffset + f->numBytes;
    t->state->received.store(static_cast<size_t>(std::min<uint64_t>(loaded, max)), std::memory_order_relaxed);
    if (t->state->cancelled.load())
      self().close(t, "cancelled");
    else if (f->totalBytes > max)
      self().close(t, "the server announced a body larger than " + std::to_string(max) + " bytes");
    else if (loaded > max)
      self().close(t, "the body is larger than " + std::to_string(max) + " bytes");
  }

  static void onDone(emscripten_fetch_t* f) {
    auto* t = static_cast<WebTransfer*>(f->userData);
    Worker& w = self();
    w.active_.erase(std::remove(w.active_.begin(), w.active_.end(), t), w.active_.end());
    // Deletes the transfer on every way out of this function, but only at its end, so `s` stays
    // valid through finish().
    std::unique_ptr<WebTransfer> gone(t);
    DownloadState& s = *t->state;
    if (!t->endedBy.empty()) return w.finish(s, t->endedBy);  // emscripten_fetch_close frees f
    s.status = f->status;
    const size_t max = s.request.limits.maxBytes;
    std::string error;
    if (s.cancelled) {
      error = "cancelled";
    } else if (f->readyState != 4 || f->status == 0) {
      error = "no answer (offline, refused by the browser, a cross-origin link the server does not allow, or "
              "over " + std::to_string(s.request.limits.totalTimeoutMs) + " ms)";
    } else if (f->status >= 400) {
      error = "the server answered " + std::to_string(f->status);
    } else if (f->numBytes > max) {
      error = "the body is larger than " + std::to_string(max) + " bytes";
    } else {
      const std::string body(f->data, static_cast<size_t>(f->numBytes));
      error = judge(s, body, contentType(f));
      if (error.empty()) keepCopy(s, body);
    }
    emscripten_fetch_close(f);
    w.finish(s, error);
  }

  static std::string contentType(emscripten_fetch_t* f) {
    const size_t n = emscripten_fetch_get_response_headers_length(f);
    if (n == 0 || n > 65536) return "";
    // One byte more than the headers for the terminating zero. That byte can end up in the last
    // line, which is why the trimming below drops '\0' as well.
    std::string headers(n + 1, '\0');
    emscripten_fetch_get_response_headers(f, headers.data(), headers.size());
    size_t at = 0;
    while (at < headers.size()) {
      size_t end = headers.find('\n', at);
      if (end == std::string::npos) end = headers.size();
      std::string line = headers.substr(at, end - at);
      at = end + 1;
      if (!startsWithNoCase(line, "content-type:")) continue;
      std::string v = line.substr(13);
      v.erase(0, v.find_first_not_of(" \t"));
      while (!v.empty() && (v.back() == '\r' || v.back() == '\0' || v.back() == ' ')) v.pop_back();
      return v.substr(0, 200);
    }
    return "";
  }

  void finish(DownloadState& s, const std::string& error) {
    settle(s, error);
    --inFlight_;
  }

  std::vector<WebTransfer*> active_;
  size_t inFlight_ = 0;
};
#endif

// Built on first use, by whichever call comes first, and destroyed at exit.
Worker& worker() {
  static Worker w;
  return w;
}
#ifdef __EMSCRIPTEN__
Worker& Worker::self() { return worker(); }
#endif

}  // namespace

void Http::setMode(Mode m) { gMode = m; }
Http::Mode Http::mode() { return gMode.load(); }
bool Http::online() {
  switch (gMode.load()) {
    case Mode::Network: return true;
    case Mode::Offline: return false;
    default: return !Engine::get().config().headless;
  }
}

std::shared_ptr<Download> Http::get(DownloadRequest request) {
  auto s = std::make_shared<DownloadState>();
  s->request = std::move(request);
  // The mode is read once per request, so a later setMode() does not change a download already
  // asked for.
  s->offline = !online();  // resolved here, on the main thread
  auto d = std::make_shared<Download>(s);
  // What needs no network is settled here and now, so a run without one (headless, a replay)
  // sees its downloads end on the very frame they were asked for, every time.
  if (const std::string why = endsAtOnce(*s); !why.empty())
    settle(*s, why);
  else
    worker().submit(std::move(s));
  return d;
}

std::shared_ptr<Download> Http::getText(const std::string& url, DownloadLimits limits) {
  return get({url, DownloadKind::Text, limits, "", nullptr});
}
std::shared_ptr<Download> Http::getPicture(const std::string& url, DownloadLimits limits) {
  return get({url, DownloadKind::Picture, limits, "", nullptr});
}

size_t Http::inFlight() { return worker().inFlight(); }
void Http::shutdown() { worker().stop(); }

AddressKind Http::kindOf(const std::string& address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return kindOfV4(ntohl(v4.s_addr));
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return AddressKind::Public;
  const unsigned char* b = v6.s6_addr;
  static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(b, kMapped, 12) == 0)
    return kindOfV4(uint32_t{b[12]} << 24 | uint32_t{b[13]} << 16 | uint32_t{b[14]} << 8 | b[15]);
  bool zeroToLast = true;
  for (int i = 0; i < 15; ++i) zeroToLast = zeroToLast && b[i] == 0;
  if (zeroToLast && (b[15] == 1 || b[15] == 0)) return AddressKind::Loopback;  // ::1, and ::
  // The second byte counts with its top two bits, so fe80 to febf match and fec0 does not.
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return AddressKind::LinkLocal;     // fe80::/10
  if ((b[0] & 0xFE) == 0xFC) return AddressKind::Private;                       // fc00::/7
  if (b[0] == 0xFF) return AddressKind::Private;                                // multicast
  return AddressKind::Public;
}

const char* Http::nameOf(AddressKind kind) {
  switch (kind) {
    case AddressKind::Public: return "a public address";
    case AddressKind::Loopback: return "a loopback address";
    case AddressKind::LinkLocal: return "a link-local address";
    case AddressKind::Private: return "a private network address";
  }
  return "?";
}

void Http::setAddressKindsForTests(std::function<AddressKind(const std::string& address)> fn) {
  std::lock_guard<std::mutex> lock(gKindsMutex);
  gKindsForTests = std::move(fn);
}

// Reads the text alone and resolves nothing; where a name leads is checked later, when a socket is
// opened. A URL of 2048 bytes passes and one of 2049 does not.
bool Http::acceptable(const std::string& url, std::string* whyNot) {
  auto no = [whyNot](const std::string& why) {
    if (whyNot) *whyNot = why;
    return false;
  };
  if (url.empty()) return no("no link");
  if (url.size() > 2048) return no("the link is longer than 2048 bytes");
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F) return no("the link has a character that is not printable ASCII");
  size_t hostAt = 0;
  if (startsWithNoCase(url, "https://"))
    hostAt = 8;
  else if (startsWithNoCase(url, "http://"))
    hostAt = 7;
  else
    return no("only http and https links are downloaded");
  if (hostAt >= url.size() || url[hostAt] == '/' || url[hostAt] == '?' || url[hostAt] == '#') return no("the link has no host");
  return true;
}

// A URL of 160 bytes is shown whole; one of 161 gives its first 160 characters and then three
// dots. Spaces, control bytes and bytes from 0x7F up become '?', so a URL cannot break a log line.
std::string Http::shown(const std::string& url) {
  std::string out;
  for (unsigned char c : url) {
    if (out.size() >= 160) {
      out += "...";
      break;
    }
    out.push_back(c > 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  return out;
}

}  // namespace gr
