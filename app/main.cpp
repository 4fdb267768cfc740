#include <iostream>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/Engine.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!Options::parse(std::vector<std::string>(argv + 1, argv + argc), o, error)) {
    std::cerr << "glassrange: " << error << "\n";
    return 2;
  }
  if (o.help) {
    gr::Log::setEcho(false);
    gr::Engine::get().init({});  // reads the scene list
    std::cout << Options::helpText(gr::Engine::get().sceneList());
    return 0;
  }
#ifdef __EMSCRIPTEN__
  // In the browser the run goes on after main returns (the page calls the frames): the runner
  // stays for the page's lifetime.
  auto* runner = new Runner(o);
  const int code = runner->run();
  return code == Runner::kRunsInBrowser ? 0 : code;
#else
  Runner runner(o);
  return runner.run();
#endif
}
