// quarel_link_host: plays the desktop host's side of the live link. It sends
// a script of commands (see LinkScript.h) as frames to the viewer, either
// connecting to the viewer's server or listening for the viewer's client.
//
//   quarel_link_host --connect 127.0.0.1:8888 [--timeout S] SCRIPT
//   quarel_link_host --listen [ADDRESS:]PORT [--timeout S] SCRIPT
// SCRIPT "-" reads standard input. When listening, the first line printed
// names the bound port (port 0 picks a free one). The timeout (default 30 s) bounds the
// whole run: connecting, waiting for the viewer and sending.

#include "QuarelToolOptions.h"
#include "LinkConnection.h"
#include "LinkScript.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {
bool splitEndpoint(const std::string& text, std::string& host, int& port) {
  const std::size_t colon = text.rfind(':');
  const std::string portText = colon == std::string::npos ? text : text.substr(colon + 1);
  if (colon != std::string::npos) host = text.substr(0, colon);
  if (portText.empty() || portText.find_first_not_of("0123456789") != std::string::npos || portText.size() > 5)
    return false;
  port = std::stoi(portText);
  return port <= 65535;
}
} // namespace

const char* const kUsage =
    "usage: quarel_link_host (--connect HOST:PORT | --listen [ADDRESS:]PORT) [--timeout S] SCRIPT\n"
    "  Sends the script's commands as live-link frames to the viewer (SCRIPT - reads\n"
    "  standard input); the timeout (default 30 s) bounds the whole run.\n";

int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(
      argc, argv, kUsage, {{"--connect", true}, {"--listen", true}, {"--timeout", true}});
  if (optionStatus >= 0) return optionStatus;
  std::string mode, endpoint, scriptPath;
  double timeoutSeconds = 30;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--connect" || arg == "--listen") && i + 1 < argc) {
      mode = arg;
      endpoint = argv[++i];
    } else if (arg == "--timeout" && i + 1 < argc) {
      // A day bounds any run a script can ask for.
      if (!quarel_tools::finiteNumberIn(argv[++i], 0.001, 86400, timeoutSeconds))
        return quarel_tools::valueError(quarel_tools::toolName(argc, argv), "--timeout", argv[i],
                                        "a number of seconds from 0.001 to 86400");
    } else if (scriptPath.empty() && (arg == "-" || arg.rfind("--", 0) != 0)) {
      scriptPath = arg;
    } else {
      return quarel_tools::usageError(kUsage);
    }
  }
  std::string host = "127.0.0.1";
  int port = 0;
  if (mode.empty() || scriptPath.empty() || !splitEndpoint(endpoint, host, port) || timeoutSeconds <= 0)
    return quarel_tools::usageError(kUsage);

  std::vector<quarel_link::ScriptStep> steps;
  try {
    std::ifstream file;
    if (scriptPath != "-") {
      file.open(scriptPath);
      if (!file) throw std::runtime_error("cannot open " + scriptPath);
    }
    steps = quarel_link::parseScript(scriptPath == "-" ? std::cin : file);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "quarel_link_host: %s\n", error.what());
    return 1;
  }

  const auto deadline =
      quarel_link::Clock::now() + std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000));
  quarel_link::LinkConnection link;
  bool connected = false;
  if (mode == "--connect") {
    connected = link.connect(host, port, deadline);
  } else if (link.listen(host, port)) {
    // The bound port, so a caller that asked for port 0 can hand it to the viewer.
    std::printf("quarel_link_host: listening on %s:%d\n", host.c_str(), link.boundPort());
    std::fflush(stdout);
    connected = link.accept(deadline);
  }
  if (!connected) {
    std::fprintf(stderr, "quarel_link_host: %s\n", link.error().c_str());
    return 1;
  }
  std::size_t frames = 0, bytes = 0;
  for (const quarel_link::ScriptStep& step : steps) {
    if (step.frame.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(step.waitMs));
      continue;
    }
    if (!link.sendAll(step.frame.data(), step.frame.size(), deadline)) {
      std::fprintf(stderr, "quarel_link_host: %s\n", link.error().c_str());
      return 1;
    }
    ++frames;
    bytes += step.frame.size();
  }
  link.close();
  std::printf("quarel_link_host: sent %zu frames (%zu bytes)\n", frames, bytes);
  return 0;
}
