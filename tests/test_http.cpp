// Downloads from outside the game, against a small server on 127.0.0.1: good texts and
// pictures, and servers that never answer, drip, lie about lengths, send endless bodies or
// redirect where nothing may go. The main thread never waits, the body never grows past its
// limit, and every failure says what happened.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <unistd.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "LocalHttpServer.h"
#include "TestPictures.h"
#include "TestScene.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/net/DownloadCache.h"
#include "engine/net/Http.h"
#include "engine/xml/XmlDocument.h"

using namespace gr;
using grtest::LocalHttpServer;

namespace {

// Short limits, so the hostile cases end within a couple of seconds.
DownloadLimits quick(size_t maxBytes = 4096) {
  // The redirect and picture side limits are not set here and keep their defaults; the cases below
  // count on 3 redirects and 2048 pixels a side.
  DownloadLimits l;
  l.maxBytes = maxBytes;
  l.connectTimeoutMs = 1000;
  l.totalTimeoutMs = 1500;
  return l;
}

// Gives a loopback port that nothing listens on. The zeroed address asks for port 0, so bind lets
// the kernel pick a free one, getsockname reads back which, and closing the socket frees it again.
// The refused connection and the TLS server both take their port from here.
int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  // The port is in network byte order; callers get host order, ready to print into a link or pass
  // to htons.
  return ntohs(a.sin_port);
}

}  // namespace

// A bare component that routines can run on.
class RoutineHolder : public Component {};
// Registration lets the scene JSON below create the component by its type name.
GR_REGISTER(RoutineHolder, [](TypeBuilder<RoutineHolder>&) {})

class HttpDownloads : public grtest::EngineTest {
 protected:
  // The mode is static state shared by the whole process, so it is set after the engine's own
  // set-up and put back to Auto in TearDown for the tests that follow.
  void SetUp() override {
    EngineTest::SetUp();
    Http::setMode(Http::Mode::Network);
  }
  // Shutdown comes first, while the local server still exists: the server is a member, so it is
  // destroyed only after TearDown has returned.
  void TearDown() override {
    Http::shutdown();
    Http::setMode(Http::Mode::Auto);
    EngineTest::TearDown();
  }
  // Runs frames (and waits real time between them) until the download is over.
  bool finish(const std::shared_ptr<Download>& d, double realSeconds = 10) {
    // A steady clock keeps the deadline right even if the system time is changed during the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < until) {
      frames(1);
      // True means only that the download is over, whether it worked or failed; callers check ok()
      // or error() themselves.
      if (d->poll()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  LocalHttpServer server;
};

TEST_F(HttpDownloads, TheLimitsAreTheGamesOwnByDefault) {
  const DownloadLimits t = DownloadLimits::text(), p = DownloadLimits::picture();
  EXPECT_EQ(t.maxBytes, 256u * 1024);
  EXPECT_EQ(p.maxBytes, 4u * 1024 * 1024);
  for (const DownloadLimits& l : {t, p}) {
    EXPECT_EQ(l.maxRedirects, 3);
    EXPECT_EQ(l.connectTimeoutMs, 5000);
    EXPECT_EQ(l.totalTimeoutMs, 15000);
    EXPECT_EQ(l.maxSide, 2048);
  }
}

// Both requests are started before either is waited for, so they may overlap.
TEST_F(HttpDownloads, AGoodTextAndAGoodPictureArrive) {
  server.serve("/feed.xml", "<quorvel gameid=\"3\"/>");
  server.serve("/pic.png", grtest::solidPng(40, 20, 200, 10, 10), "image/png");
  auto text = Http::getText(server.url("/feed.xml"));
  auto pic = Http::getPicture(server.url("/pic.png"));
  ASSERT_TRUE(finish(text));
  ASSERT_TRUE(finish(pic));
  EXPECT_EQ(text->error(), "");
  EXPECT_TRUE(text->ok());
  EXPECT_EQ(text->text(), "<quorvel gameid=\"3\"/>");
  EXPECT_EQ(text->status(), 200);
  ASSERT_TRUE(pic->ok()) << pic->error();
  EXPECT_EQ(pic->picture()->width, 40);
  EXPECT_EQ(pic->picture()->height, 20);
  // The first byte is the red of the first pixel: 200 out of the solid colour 200, 10, 10.
  EXPECT_EQ(pic->picture()->rgba[0], 200);
}

TEST_F(HttpDownloads, ARoutineAwaitsADownloadWhileFramesGoOn) {
  // A server that accepts and never answers, with the game's own 15 s limit: the frames run on.
  server.route("/hang", [](LocalHttpServer::Connection& c) { c.pause(60000); });
  auto d = Http::getText(server.url("/hang"));
  bool resumed = false;
  ASSERT_TRUE(load(R"({"objects": [{"name": "W", "components": [{"type": "RoutineHolder"}]}]})"));
  Component* owner = find("W")->GetComponent<RoutineHolder>();
  ASSERT_NE(owner, nullptr);
  // The lambda captures nothing and takes its values as parameters. Parameters live in the
  // coroutine's frame, while captures would live in the lambda object, a temporary that is gone
  // after this statement. The flag is passed by reference, so it must outlive the routine; the
  // owner is destroyed below, before the test returns.
  owner->StartCoroutine([](std::shared_ptr<Download> d, bool& resumed) -> Routine {
    co_await WaitFor(d);
    resumed = true;
  }(d, resumed));
  // 120 pauses of 2 ms make at least 240 ms of real time, long enough for the request to be under
  // way and far below the 15 s limit.
  for (int i = 0; i < 120; ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(d->isDone) << "120 frames ran while the server kept silent";
  EXPECT_FALSE(resumed);
  EXPECT_EQ(Http::inFlight(), 1u);
  // Dropping the download cancels it; the routine that held it goes with its owner.
  Destroy(find("W"));
  // The routine's frame holds its own shared pointer to the download, so the owner has to be gone
  // before the reset below can drop the last reference.
  frames(1);
  d.reset();
  // The count need not fall at the moment of the reset, so this waits up to 200 x 10 ms = 2 s.
  // That is well short of the 15 s limit, so a count of zero comes from the cancelling and not
  // from a timeout.
  for (int i = 0; i < 200 && Http::inFlight() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Http::inFlight(), 0u);
}

// One row of the table below: setUp installs the route on the server, and path must name that same
// route, since the request is built from it.
struct Hostile {
  const char* name;
  const char* path;
  std::function<void(LocalHttpServer&)> setUp;
  DownloadKind kind;
  // A piece of text the error must contain. An empty one marks a case that is expected to deliver
  // a body instead.
  const char* errorPart;
};

TEST_F(HttpDownloads, HostileServersEndInAClearErrorWithTheBodyBounded) {
  const std::string passwd = "root:x:0:0";
  const std::vector<Hostile> cases = {
      {"accepts and never answers", "/hang", [](LocalHttpServer& s) { s.route("/hang", [](auto& c) { c.pause(60000); }); },
       DownloadKind::Text, "timed out"},
      {"drips a byte a second", "/drip",
       [](LocalHttpServer& s) {
         s.route("/drip", [](auto& c) {
           c.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
           // At one byte a second the 1000 promised bytes would take over a quarter of an hour,
           // yet the connection is never idle for long. Only the limit on the total time, 1500 ms
           // here, ends it. The loop stops once send or pause returns false.
           while (c.send("<") && c.pause(1000)) {
           }
         });
       },
       DownloadKind::Text, "timed out"},
      {"sends no length and never ends", "/endless",
       [](LocalHttpServer& s) {
         s.route("/endless", [](auto& c) {
           // Without a Content-Length the size is unknown until the connection closes, so the
           // limit has to be applied as bytes arrive: four chunks of 1024 fill the 4096 exactly,
           // and the next byte is too many.
           c.send("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n");
           const std::string chunk(1024, 'x');
           while (c.send(chunk)) {
           }
         });
       },
       DownloadKind::Text, "the body is larger than 4096 bytes"},
      {"lies with a short length", "/liar",
       [](LocalHttpServer& s) {
         s.route("/liar", [](auto& c) {
           // Ten bytes are announced and 20000 follow; only the first ten may become the body.
           c.send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
           c.send(std::string(20000, 'y'));
         });
       },
       DownloadKind::Text, ""},
      {"announces 2 GB", "/huge",
       [](LocalHttpServer& s) {
         s.route("/huge", [](auto& c) {
           // 2147483648 is 2^31, one more than a signed 32-bit integer holds. The expected error
           // speaks of the announced size, so the refusal must come from the header and not from
           // counting the body.
           c.send("HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n");
           const std::string chunk(1024, 'z');
           while (c.send(chunk)) {
           }
         });
       },
       DownloadKind::Text, "announced a body larger than 4096 bytes"},
      {"redirects to file://", "/to-file", [](LocalHttpServer& s) { s.redirect("/to-file", "file:///etc/passwd"); },
       DownloadKind::Text, "not http or https"},
      {"redirects to ftp://", "/to-ftp", [](LocalHttpServer& s) { s.redirect("/to-ftp", "ftp://127.0.0.1/feed.xml"); },
       DownloadKind::Text, "not http or https"},
      {"redirects in a loop", "/loop", [](LocalHttpServer& s) { s.redirect("/loop", "/loop"); }, DownloadKind::Text,
       "more than 3 redirects"},
      {"answers 500", "/broken", [](LocalHttpServer& s) { s.serve("/broken", "oops", "text/plain", 500); },
       DownloadKind::Text, "the server answered 500"},
      {"sends a page for a picture", "/page", [](LocalHttpServer& s) { s.serve("/page", "<html>hi</html>", "text/html"); },
       DownloadKind::Picture, "the server sent text/html, not a picture"},
      {"sends text labelled as a picture", "/fake.png",
       [](LocalHttpServer& s) { s.serve("/fake.png", "<html>hi</html>", "image/png"); }, DownloadKind::Picture,
       "not a PNG picture"},
      {"sends a 30000 x 30000 PNG header", "/giant.png",
       [](LocalHttpServer& s) { s.serve("/giant.png", grtest::pngHeaderClaiming(30000, 30000), "image/png"); },
       DownloadKind::Picture, "30000 x 30000 pixels, more than 2048 x 2048"},
  };
  std::vector<std::shared_ptr<Download>> all;
  for (const Hostile& h : cases) {
    // The route must be in place before the request goes out, as the download may reach the server
    // at once.
    h.setUp(server);
    all.push_back(Http::get({server.url(h.path), h.kind, quick(), "", nullptr}));
  }
  // All at once: one slow server holds up none of the others.
  for (size_t i = 0; i < cases.size(); ++i) {
    const Hostile& h = cases[i];
    const auto& d = all[i];
    // Six seconds leave ample room above the 1.5 s total limit, so running out here means a
    // download did not keep its own limit.
    ASSERT_TRUE(finish(d, 6)) << h.name;
    // Checked for failures as well: a refused body must not have been taken in beyond the limit
    // first.
    EXPECT_LE(d->bytesReceived(), 4096u) << h.name;
    if (!*h.errorPart) {
      // A short length is believed: the rest of the stream is never read as body.
      EXPECT_EQ(d->text().size(), 10u) << h.name << ": " << d->error();
      continue;
    }
    EXPECT_FALSE(d->ok()) << h.name;
    EXPECT_NE(d->error().find(h.errorPart), std::string::npos) << h.name << ": " << d->error();
    // For the redirects this is the link first asked for, not the target it led to.
    EXPECT_NE(d->error().find(server.url(h.path)), std::string::npos) << "the error names the link: " << d->error();
    EXPECT_EQ(d->text().find(passwd), std::string::npos) << h.name;
    EXPECT_EQ(d->picture(), nullptr) << h.name;
  }
}

// Each route points to the one before it, so /r3 reaches /end in exactly three hops (/r2, /r1,
// /end) and /r4 would need four. The two sit on either side of the limit of 3.
TEST_F(HttpDownloads, ThreeRedirectsAreFollowedAndAFourthIsNot) {
  server.serve("/end", "done", "text/plain");
  server.redirect("/r1", "/end");
  server.redirect("/r2", "/r1");
  server.redirect("/r3", "/r2");
  server.redirect("/r4", "/r3");
  auto three = Http::getText(server.url("/r3"));
  auto four = Http::getText(server.url("/r4"));
  ASSERT_TRUE(finish(three));
  ASSERT_TRUE(finish(four));
  EXPECT_EQ(three->text(), "done") << three->error();
  EXPECT_NE(four->error().find("more than 3 redirects"), std::string::npos) << four->error();
}

TEST_F(HttpDownloads, LinksThatAreNotHttpAreNeverRequested) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"javascript:alert(1)", "only http and https"},
      {"file:///etc/passwd", "only http and https"},
      {"ftp://127.0.0.1/x", "only http and https"},
      {"", "no link"},
      {"http:///path", "no host"},
      {"http://127.0.0.1/a b", "printable ASCII"},
      {"https://" + std::string(3000, 'a') + ".example", "longer than 2048"},
  };
  for (const auto& [url, why] : cases) {
    // Even a link that is turned down gives back a download object, so the caller finds the reason
    // in the same place as for a network failure.
    auto d = Http::getText(url);
    ASSERT_TRUE(finish(d)) << url;
    EXPECT_NE(d->error().find(why), std::string::npos) << url << ": " << d->error();
  }
  auto refused = Http::getText("http://127.0.0.1:" + std::to_string(closedPort()) + "/feed.xml", quick());
  ASSERT_TRUE(finish(refused));
  // The first letter is left out so that both "Connect" and "connect" match.
  EXPECT_NE(refused->error().find("onnect"), std::string::npos) << refused->error();
}

// A TLS server with a certificate nobody vouches for (openssl's own test server): refused.
TEST_F(HttpDownloads, AnHttpsServerWithAnUntrustedCertificateIsRefused) {
  // The shell's exit status is not 0 when the command is missing, and the test is then skipped
  // instead of failing.
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command here";
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const std::string dir = ::testing::TempDir() + "grtls-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string key = dir + "/key.pem", cert = dir + "/cert.pem";
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                           key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const int port = closedPort();
  const std::string accept = "127.0.0.1:" + std::to_string(port);
  std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-www", "-accept", accept, "-cert", cert, "-key", key};
  std::vector<char*> argv;
  // The pointers refer to the strings inside args, so args must neither change nor go away before
  // the spawn. The list must end in a null pointer, as for exec.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  // The child gets /dev/null for all three standard streams, so it neither reads the test's input
  // nor mixes its output into the report.
  posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  pid_t tlsServer = -1;
  // posix_spawnp returns the error number itself, or 0 on success; it does not report through -1
  // and errno.
  ASSERT_EQ(posix_spawnp(&tlsServer, "openssl", &io, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&io);
  // Tries a plain TCP connection, without TLS, just to see whether the server has opened its port
  // yet.
  auto listening = [port] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
  };
  // Waits up to 200 x 25 ms = 5 s for the server to start; otherwise the download could fail with
  // a refused connection and never get to the certificate.
  for (int i = 0; i < 200 && !listening(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  auto d = Http::getText("https://" + accept + "/", quick());
  // The result is kept and asserted only after the clean-up. A failing ASSERT returns from the
  // test at once, which would leave the server process running and the directory behind.
  const bool done = finish(d);
  ::kill(tlsServer, SIGTERM);
  ::waitpid(tlsServer, nullptr, 0);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(done);
  EXPECT_FALSE(d->ok());
  EXPECT_NE(d->error().find("certificate"), std::string::npos) << d->error();
}

TEST_F(HttpDownloads, OfflineFailsAtOnceAndServesTheKeptCopy) {
  const std::string dir = ::testing::TempDir() + "grcache-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/feed.cache";
  server.serve("/feed.xml", "<quorvel/>");
  // The fourth field is the file for the kept copy; the online request fills it and the offline
  // one reads it.
  DownloadRequest r{server.url("/feed.xml"), DownloadKind::Text, quick(), file, nullptr};
  auto online = Http::get(r);
  ASSERT_TRUE(finish(online));
  EXPECT_EQ(online->error(), "");
  EXPECT_FALSE(online->fromCache());

  Http::setMode(Http::Mode::Offline);
  auto offline = Http::get(r);
  ASSERT_TRUE(finish(offline));
  // An offline answer from the copy carries both an error and a usable body: error() tells why the
  // network was not used, while ok() is still true.
  EXPECT_NE(offline->error().find("offline"), std::string::npos);
  EXPECT_TRUE(offline->fromCache());
  EXPECT_TRUE(offline->ok());
  EXPECT_EQ(offline->text(), "<quorvel/>");
  // One hit in total, from the online request; the offline one never reached the server.
  EXPECT_EQ(server.hits("/feed.xml"), 1);

  // A copy of another link is not served for this one.
  r.url = server.url("/other.xml");
  // The file is the same and still holds a good copy, but that copy was stored under the first
  // link.
  auto other = Http::get(r);
  ASSERT_TRUE(finish(other));
  EXPECT_FALSE(other->ok());
  std::filesystem::remove_all(dir);
}

TEST(DownloadCopies, ADamagedCopyIsRefusedWithItsReason) {
  const std::string dir = ::testing::TempDir() + "grcopies-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/c";
  std::string err, url, body;
  EXPECT_FALSE(DownloadCache::load(file, 100, &url, &body, &err));
  EXPECT_EQ(err, "no copy");
  ASSERT_TRUE(DownloadCache::store(file, "http://a/b", "hello world", &err)) << err;
  ASSERT_TRUE(DownloadCache::load(file, 100, &url, &body, &err)) << err;
  EXPECT_EQ(url, "http://a/b");
  EXPECT_EQ(body, "hello world");
  // The body "hello world" has 11 bytes, more than the 5 allowed here, so an intact copy is
  // refused too.
  EXPECT_FALSE(DownloadCache::load(file, 5, &url, &body, &err)) << "larger than the caller's limit";

  // Changes the stored bytes, tries to load them, then stores a sound copy again so that each case
  // starts fresh. That store gets a null error pointer, which leaves in err the reason from the
  // load for the checks that follow. The reader is closed by its own block before the file is
  // rewritten, and the temporary writer is closed at the end of its statement, before the load.
  auto damage = [&](auto change) {
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    change(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const bool ok = DownloadCache::load(file, 100, &url, &body, &err);
    DownloadCache::store(file, "http://a/b", "hello world", nullptr);
    return ok;
  };
  // Flipping one bit of the last byte keeps the file's length, so only the checksum can notice.
  EXPECT_FALSE(damage([](std::string& b) { b.back() ^= 1; }));
  EXPECT_NE(err.find("checksum"), std::string::npos) << err;
  // Three missing bytes must be reported as a mismatch of lengths, not as a bad checksum.
  EXPECT_FALSE(damage([](std::string& b) { b.resize(b.size() - 3); }));
  EXPECT_NE(err.find("lengths"), std::string::npos) << err;
  EXPECT_FALSE(damage([](std::string& b) { b[0] = 'X'; }));
  EXPECT_NE(err.find("header"), std::string::npos) << err;
  EXPECT_FALSE(damage([](std::string& b) { b.clear(); }));
  std::filesystem::remove_all(dir);
}

TEST(Pictures, DecodeCutAndNameForTheScreen) {
  std::string err;
  const std::string png = grtest::solidPng(8, 4, 0, 255, 0);
  PicturePtr p = Pictures::decode(png.data(), png.size(), 2048, &err);
  ASSERT_NE(p, nullptr) << err;
  EXPECT_EQ(p->width, 8);
  EXPECT_EQ(Pictures::decode(png.data(), png.size() / 2, 2048, &err), nullptr) << "a truncated file";
  // The height of 4 just fits; the width of 8 alone is enough for a refusal.
  EXPECT_EQ(Pictures::decode(png.data(), png.size(), 4, &err), nullptr);
  EXPECT_NE(err.find("8 x 4 pixels, more than 4 x 4"), std::string::npos) << err;
  // At four bytes a pixel, 30000 x 30000 would need 3.6 GB, so the size has to be judged from the
  // header.
  const std::string giant = grtest::pngHeaderClaiming(30000, 30000);
  EXPECT_EQ(Pictures::decode(giant.data(), giant.size(), 2048, &err), nullptr);

  // A JPEG, sound or not, is refused: only PNG pictures are decoded.
  const std::string jpeg = grtest::solidJpeg(16, 16, 9, 9, 9);
  EXPECT_EQ(Pictures::decode(jpeg.data(), jpeg.size(), 2048, &err), nullptr);
  EXPECT_EQ(err, "a JPEG picture: only PNG pictures are shown");

  const std::string name = Pictures::spriteOf(p);
  // rfind with position 0 can match only at the very start, which makes this a test for the
  // prefix.
  EXPECT_EQ(name.rfind("picture:", 0), 0u);
  EXPECT_EQ(Pictures::find(name), p);
  // The copy is a separate object with its own address, so the name must come from the content.
  EXPECT_EQ(Pictures::spriteOf(std::make_shared<ImageData>(*p)), name) << "the same pixels, the same name";
  EXPECT_EQ(Pictures::spriteSize(name, nullptr), Vec2(8, 4));
  EXPECT_EQ(Pictures::spriteSize("roundedRect", {{"width", 30}, {"height", 12}}), Vec2(30, 12));

  // The cut runs from 2 to 6 across and from 1 to 4 down, so it ends exactly on the lower edge of
  // the 8 x 4 picture and still fits.
  PicturePtr part = Pictures::cut(*p, Rect{2, 1, 4, 3}, &err);
  ASSERT_NE(part, nullptr) << err;
  EXPECT_EQ(part->width, 4);
  EXPECT_EQ(part->height, 3);
  EXPECT_EQ(Pictures::cut(*p, Rect{0, 0, 16, 4}, &err), nullptr) << "wider than the picture";
  EXPECT_NE(err.find("does not fit"), std::string::npos);
  // The copy made for the name check ended with its statement, so p is the test's last hold on the
  // named picture.
  p.reset();
  part.reset();
  EXPECT_EQ(Pictures::find(name), nullptr) << "the registry keeps nothing alive";
}

TEST(XmlDocuments, OnlyAWholeWellFormedTreeIsUsed) {
  std::string err;
  auto doc = XmlDocument::parse(R"(<?xml version="1.0"?><quorvel gameid="7" promo="X"><promo crossimagel="a"/><g7 ratetext="Rate &amp; win &#65;"/></quorvel>)", &err);
  ASSERT_NE(doc, nullptr) << err;
  EXPECT_EQ(doc->select("quorvel").attribute("gameid"), "7");
  // Both kinds of reference are resolved in attributes: the named &amp; and the numeric &#65;,
  // which is the letter A.
  EXPECT_EQ(doc->select("quorvel/g7").attribute("ratetext"), "Rate & win A");
  EXPECT_FALSE(doc->select("quorvel/g8").exists());
  // A missing attribute comes back as an empty optional, distinct from an attribute that is
  // present with no text.
  EXPECT_FALSE(doc->select("quorvel/g7").attribute("linkto").has_value());
  EXPECT_FALSE(doc->select("").exists());
  // An empty step in a path matches nothing; it is not skipped over.
  EXPECT_FALSE(doc->select("quorvel//g7").exists());

  const std::vector<std::pair<std::string, std::string>> bad = {
      {"<quorvel gameid=\"7\"><g7 linkto=\"x\"></quorvel>", "line 1"},
      {"<quorvel gameid=\"7\">\n<g7 linkto=\"x\">\n</quorvel>", "line 3"},
      {"", "No document element"},
      {"<a/><b/>", "more than one root"},
      {"<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]><quorvel gameid=\"&lol2;\"/>",
       "document type declaration"},
      {"<!doctype x SYSTEM \"file:///etc/passwd\"><x/>", "document type declaration"},
      {"<quorvel gameid=\"&undefined;\"", "line 1"},
  };
  for (const auto& [text, why] : bad) {
    EXPECT_EQ(XmlDocument::parse(text, &err), nullptr) << text;
    EXPECT_NE(err.find(why), std::string::npos) << text << ": " << err;
  }
}
