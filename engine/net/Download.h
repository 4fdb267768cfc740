// One download from outside the game: a text (a feed) or a picture, fetched on the network
// worker and handed to the main thread when it is over.
//
// Every limit is the request's: only http and https, for the first request and for each of at
// most `maxRedirects` redirects; certificates always verified; `connectTimeoutMs` to connect and
// `totalTimeoutMs` for everything; at most `maxBytes` of body, counted while it arrives (a server
// that sends no length, or lies about it, is cut off at the limit, and a length above it is
// refused before any body is read); a picture must be a PNG of at most `maxSide` pixels
// a side, decoded on the worker.
//
// With a cache file, a good result is also written there (to a temporary file, then renamed) and,
// when the network fails, the copy kept there is read back and checked like a fresh one (see
// DownloadCache). `validate` decides whether a text is good (a feed that parses); it runs on the
// worker, so it must touch nothing but its argument.
//
// A Download is awaited by a timed routine (co_await WaitFor(download)) or polled with poll();
// its results are read on the main thread once isDone. Dropping the last reference cancels it.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "engine/image/Picture.h"

namespace gr {

enum class DownloadKind { Text, Picture };

// What an address a download connects to is: on the open internet, or on this machine or the
// player's own network, which a link from outside must not reach (a router's page, a local
// service).
enum class AddressKind { Public, Loopback, LinkLocal, Private };

struct DownloadLimits {
  size_t maxBytes = 256 * 1024;
  int maxRedirects = 3;
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 15000;
  int maxSide = Pictures::kMaxSide;

  static DownloadLimits text() { return {}; }
  static DownloadLimits picture() {
    DownloadLimits l;
    l.maxBytes = 4 * 1024 * 1024;
    return l;
  }
};

struct DownloadRequest {
  std::string url;
  DownloadKind kind = DownloadKind::Text;
  DownloadLimits limits;
  std::string cacheFile;  // empty: no cache
  std::function<bool(const std::string& text, std::string& error)> validate;  // Text only; empty: any text
  bool cacheOnly = false;  // skip the network: only the kept copy (fails with "not requested" first)
  // Where it may connect. Public addresses always; a loopback, link-local or private one only
  // when it is of `localKind`. With `trustFirstAddress` (a link the game itself holds, like the
  // feed's), the first address is taken whatever its kind, and its kind is then the one its
  // redirects may also use; without it (a link a feed named) every address is held to localKind,
  // the kind of the feed's own address. A refused address is never connected to.
  bool trustFirstAddress = true;
  // With a cache file: whether a good text is also worth keeping there in place of the last copy
  // (a feed that is this game's, not just any text that parses); empty: every good one. A good
  // text that is not kept is still the result, with a note saying why it was not kept.
  std::function<bool(const std::string& text, std::string& error)> keepIf;
  AddressKind localKind = AddressKind::Public;
};

// What the worker fills in; the main thread reads it only after `finished`.
struct DownloadState {
  DownloadRequest request;
  std::atomic<bool> finished{false};
  std::atomic<bool> cancelled{false};
  std::atomic<size_t> received{0};  // body bytes kept so far
  std::string error;
  std::string text;
  PicturePtr picture;
  bool fromCache = false;
  long status = 0;
  std::string note;  // a good download whose copy could not be kept says why here
  bool offline = false;  // set when queued: fail at once, then read the cache
  AddressKind firstAddress = AddressKind::Public;  // the kind of the first address connected to
};

class Download : public AsyncOperation {
 public:
  explicit Download(std::shared_ptr<DownloadState> s) : state_(std::move(s)) {}
  ~Download() { state_->cancelled = true; }
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;

  // Main thread: takes the result over once the worker is done; true from then on.
  bool poll();

  const std::string& url() const { return state_->request.url; }
  // Valid once isDone.
  // What went wrong on the network, empty when the download succeeded. A result read back from
  // the cache keeps the network's error here and sets fromCache().
  const std::string& error() const { return error_; }
  bool ok() const { return isDone && (kind() == DownloadKind::Text ? hasText_ : picture_ != nullptr); }
  bool fromCache() const { return fromCache_; }
  const std::string& text() const { return text_; }
  const PicturePtr& picture() const { return picture_; }
  long status() const { return status_; }
  // A remark on a good download (its copy could not be kept); empty mostly.
  const std::string& note() const { return note_; }
  DownloadKind kind() const { return state_->request.kind; }
  // The kind of the address the download first connected to (Public when it never connected).
  AddressKind firstAddress() const { return firstAddress_; }
  // Body bytes held so far (any thread's view; for tests and progress).
  size_t bytesReceived() const { return state_->received.load(); }

 private:
  std::shared_ptr<DownloadState> state_;
  std::string error_, text_, note_;
  PicturePtr picture_;
  bool hasText_ = false, fromCache_ = false;
  long status_ = 0;
  AddressKind firstAddress_ = AddressKind::Public;
};

// Resumes the routine when the download is over.
RoutineWait WaitFor(std::shared_ptr<Download> download);

}  // namespace gr
