/*
 * Answers HTTP over plain loopback sockets: one thread polls for connections and gives each its
 * own thread, which reads the request head, looks up the path's handler, runs it and closes the
 * socket. Waits are cut into short polls or sleeps, with the atomic stop flag checked in between.
 * Routes, hit counts and the thread list are shared with the test's thread under one mutex. A
 * handler runs on a copy taken under that lock, so a slow one does not hold up other requests.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace grtest {

bool LocalHttpServer::Connection::send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (stopped()) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    // A write may take less than offered, so `done` moves on by what was taken. Without
    // MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE and end the test process.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool LocalHttpServer::Connection::pause(int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < until) {
    if (stopped()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !stopped();
}

LocalHttpServer::LocalHttpServer(const std::string& host) : host_(host) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Only ever this machine's own loopback range.
  if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 || (ntohl(a.sin_addr.s_addr) >> 24) != 127) {
    host_ = "127.0.0.1";
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  // Port 0 makes the kernel choose a free port; getsockname reads it back for url().
  a.sin_port = 0;
  ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listenFd_, 64);
  socklen_t len = sizeof a;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  // Joined first: after this nothing adds to connections_, so the list taken below is complete.
  acceptThread_.join();
  std::vector<std::thread> all;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapped out so that the joins happen without the lock, which a connection thread may still
    // need to find its route; joining under it could deadlock.
    all.swap(connections_);
  }
  for (std::thread& t : all) t.join();
  ::close(listenFd_);
}

void LocalHttpServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, fd] { handle(fd); });
  }
}

void LocalHttpServer::handle(int fd) {
  std::string request;
  // Reads up to the blank line that ends the head, or 64 KB; a body is not waited for.
  while (!stopping_ && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  Connection c;
  c.fd = fd;
  c.stopping = &stopping_;
  // In "GET /a.png HTTP/1.1" the spaces are at 3 and 10, so the path is the 6 characters from 4.
  // Without two spaces it stays empty.
  const size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
  if (sp1 != std::string::npos && sp2 != std::string::npos) c.path = request.substr(sp1 + 1, sp2 - sp1 - 1);
  Handler h;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the handler runs and also for paths without a route, so a test sees requests
    // that got a 404.
    ++hits_[c.path];
    if (auto it = routes_.find(c.path); it != routes_.end()) h = it->second;
  }
  if (h)
    h(c);
  else
    c.send(response(404, "text/plain", "not here"));
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

void LocalHttpServer::route(const std::string& path, Handler h) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces an earlier handler; a request already running keeps its copy.
  routes_[path] = std::move(h);
}

void LocalHttpServer::serve(const std::string& path, const std::string& body, const std::string& contentType, int status) {
  const std::string r = response(status, contentType, body);
  route(path, [r](Connection& c) { c.send(r); });
}

void LocalHttpServer::redirect(const std::string& path, const std::string& location) {
  route(path, [location](Connection& c) {
    c.send("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
}

std::string LocalHttpServer::url(const std::string& path) const { return "http://" + host_ + ":" + std::to_string(port_) + path; }

int LocalHttpServer::hits(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

std::string LocalHttpServer::response(int status, const std::string& contentType, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Error") + "\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace grtest
