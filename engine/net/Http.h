// The HTTP service: downloads off the main thread (libcurl on one worker thread that runs every
// transfer at once), results polled on the main thread. The main thread never waits on the
// network: starting a download queues it, and a frame that polls one costs an atomic read.
//
// Modes: Network downloads for real; Offline fails every download at once with "offline" (then
// reads the cache, if the request names one), the headless form for tests and replays that must
// not depend on a network; Auto (the default) is Network in a window and Offline headless.
//
//   auto d = Http::get({url, DownloadKind::Text});
//   co_await WaitFor(d);
//   if (d->error().empty()) use(d->text());
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/net/Download.h"

namespace gr {

class Http {
 public:
  enum class Mode { Auto, Network, Offline };
  static void setMode(Mode m);
  static Mode mode();
  // Whether downloads go to the network now (Auto resolved by the engine's headless flag).
  static bool online();

  static std::shared_ptr<Download> get(DownloadRequest request);
  static std::shared_ptr<Download> getText(const std::string& url, DownloadLimits limits = DownloadLimits::text());
  static std::shared_ptr<Download> getPicture(const std::string& url, DownloadLimits limits = DownloadLimits::picture());

  // Transfers the worker still holds (cancelled ones go within a tenth of a second).
  static size_t inFlight();
  // Cancels every transfer and stops the worker (it starts again on the next download).
  static void shutdown();

  // Whether the URL may be requested at all: http:// or https:// with a host, printable ASCII,
  // at most 2048 bytes. *whyNot names the reason.
  static bool acceptable(const std::string& url, std::string* whyNot);
  // The URL as it may appear in a log line: printable ASCII, at most 160 characters.
  static std::string shown(const std::string& url);

  // The kind of a numeric IPv4 or IPv6 address ("127.0.0.1", "fe80::1"); Public for a name or
  // anything that is not an address. IPv4 mapped into IPv6 counts as the IPv4 address.
  static AddressKind kindOf(const std::string& address);
  static const char* nameOf(AddressKind kind);  // "a loopback address", ...
  // Tests: classifies addresses with `fn` instead (empty: back to kindOf), so a test server on
  // 127.0.0.1 can stand for a public host. Set while no download runs.
  static void setAddressKindsForTests(std::function<AddressKind(const std::string& address)> fn);
};

}  // namespace gr
