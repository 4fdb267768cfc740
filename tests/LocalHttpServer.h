// A small HTTP server for tests, on 127.0.0.1 (or another loopback address) at a free port,
// inside the test process. Each
// path has a handler that writes whatever it likes to the connection, well-formed or hostile;
// every connection runs on its own thread, and the server's destructor closes them all and
// joins, so a handler that never answers ends with the test.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace grtest {

class LocalHttpServer {
 public:
  struct Connection {
    int fd = -1;
    std::string path;
    const std::atomic<bool>* stopping = nullptr;
    bool stopped() const { return stopping->load(); }
    // False once the peer has gone or the server stops.
    bool send(const std::string& bytes);
    // Sleeps, waking early when the server stops; false then.
    bool pause(int milliseconds);
  };
  using Handler = std::function<void(Connection&)>;

  explicit LocalHttpServer(const std::string& host = "127.0.0.1");  // a numeric loopback IPv4 address
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void route(const std::string& path, Handler h);
  // A whole response with a correct length.
  void serve(const std::string& path, const std::string& body, const std::string& contentType = "text/xml",
             int status = 200);
  void redirect(const std::string& path, const std::string& location);
  std::string url(const std::string& path) const;
  int port() const { return port_; }
  int hits(const std::string& path) const;

  static std::string response(int status, const std::string& contentType, const std::string& body);

 private:
  void acceptLoop();
  void handle(int fd);
  int listenFd_ = -1;
  std::string host_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Handler> routes_;
  std::map<std::string, int> hits_;
  std::vector<std::thread> connections_;
  std::thread acceptThread_;
};

}  // namespace grtest
