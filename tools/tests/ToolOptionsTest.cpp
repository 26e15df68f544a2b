// Runs every tool with -h, --help and an option it does not know, each in a
// folder of its own, and checks what it says, how it ends and that it made
// nothing.
#include "ToolPrograms.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Runs each tool as a child process and judges it by its exit status, its two output streams and
// the folder it ran in. The fixture gives each test an empty folder, runIn starts the program
// there and returns a ToolRun, and the tests compare that with the expected text. The status stays
// -1 unless the child exits by itself, so a crash cannot pass for an exit code. Tables of cases
// hold the arguments, and pathOf finds the program for a name.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

// Reads until the end of the stream or an error and then closes fd, so the caller must not close
// it again. The end comes only when no process holds the write end open.
std::string readAll(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(fd);
  return text;
}

// Runs `path` with `arguments` in `folder`; its status (or -1 when it did
// not end by itself) and what it wrote.
ToolRun runIn(const std::filesystem::path& folder, const char* path, const std::vector<std::string>& arguments) {
  // execv wants a null-terminated array of non-const pointers. They point into `path` and
  // `arguments`, which outlive the call. The first entry is the program's path, while the tests
  // expect messages to begin with the tool's plain name.
  std::vector<char*> argv{const_cast<char*>(path)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int out[2], err[2];
  ToolRun run;
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    // Standard output and standard error go to separate pipes, so that the tests can check that a
    // message came out on the right one.
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    // _exit ends the child without running the test program's exit handlers or flushing its copied
    // buffers. Status 127 marks a folder or program that could not be used and differs from the
    // statuses the tests expect.
    if (chdir(folder.c_str()) != 0) _exit(127);
    // The child has already changed folder, so a relative path would be looked up from there.
    execv(path, argv.data());
    _exit(127);
  }
  // The parent has to give up its copies of the write ends, or readAll would wait forever for the
  // end of the stream.
  close(out[1]);
  close(err[1]);
  // Usage texts are far below a pipe's capacity, so reading one pipe to
  // its end before the other cannot stall the child.
  run.out = readAll(out[0]);
  run.err = readAll(err[0]);
  int status = 0;
  // Waiting comes after both pipes are drained; a child blocked on a full pipe would never exit.
  waitpid(child, &status, 0);
  // A child ended by a signal skips this and keeps status -1.
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

struct ToolOptions : ::testing::Test {
  std::filesystem::path folder;
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    folder = std::filesystem::temp_directory_path() / ("tool_options_" + std::to_string(getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    // create_directories returns true only when it made the folder, so the removal before it is
    // needed if an earlier run left one under the same name.
    ASSERT_TRUE(std::filesystem::create_directories(folder));
  }
  void TearDown() override {
    // With an error code the removal does not throw, so a failed cleanup does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  bool folderIsEmpty() const { return std::filesystem::is_empty(folder); }
};

TEST_F(ToolOptions, HelpPrintsUsageOnStandardOutputAndMakesNothing) {
  for (const ToolProgram& tool : kToolPrograms)
    for (const char* help : {"-h", "--help"}) {
      const ToolRun run = runIn(folder, tool.path, {help});
      EXPECT_EQ(run.status, 0) << tool.name << " " << help << ": " << run.err;
      // rfind with position 0 can match only at the start, so this checks that the output begins
      // with the usage line of this very tool.
      EXPECT_EQ(run.out.rfind(std::string("usage: ") + tool.name, 0), 0u)
          << tool.name << " " << help << ": " << run.out;
      EXPECT_EQ(run.out.back(), '\n') << tool.name;
      EXPECT_EQ(run.err, "") << tool.name << " " << help;
      EXPECT_TRUE(folderIsEmpty()) << tool.name << " " << help << " wrote into its folder";
    }
}

TEST_F(ToolOptions, AnUnknownOptionIsNamedInOneLineWithStatusTwo) {
  for (const ToolProgram& tool : kToolPrograms) {
    const ToolRun run = runIn(folder, tool.path, {"--no-such-option"});
    EXPECT_EQ(run.status, 2) << tool.name << ": " << run.out << run.err;
    // The comparison covers the whole stream, so a second line or any other text on standard error
    // fails it.
    EXPECT_EQ(run.err, std::string(tool.name) + ": unknown option --no-such-option (try --help)\n") << tool.name;
    EXPECT_EQ(run.out, "") << tool.name;
    EXPECT_TRUE(folderIsEmpty()) << tool.name << " wrote into its folder";
  }
}

const char* pathOf(const std::string& name) {
  for (const ToolProgram& tool : kToolPrograms)
    if (name == tool.name) return tool.path;
  return "";
}

// Takes the tool's own --help output as the expected text, so the usage wording is not repeated
// here and the two ways of printing it cannot drift apart.
TEST_F(ToolOptions, ArgumentsAToolCannotRunWithPrintItsOneUsageOnStandardErrorWithStatusTwo) {
  // The cases cover missing arguments, too many of them and unknown words. quarel_scene_writer
  // without a folder fails its argument count, and "nosuchmode" matches no entry in the mode table
  // of quarel_widgets_demo.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"jttk_samples", {}},
      {"pathtrace_demo", {"--tracer", "none"}},
      {"quarel_actions_demo", {}},
      {"quarel_animation_demo", {"a", "b"}},
      {"quarel_capture_demo", {"scene.vrzel"}},
      {"quarel_jt_host", {"reader.so"}},
      {"quarel_link_host", {"script"}},
      {"quarel_scene_summary", {}},
      {"quarel_scene_writer", {}},
      {"quarel_widgets_demo", {"nosuchmode"}},
      {"zelvin_sweep", {}},
      {"zelvin_key_reference", {"--check"}},
      {"zelvin_vpl_demo", {"out.png", "16", "more"}},
  };
  for (const auto& c : cases) {
    const ToolRun help = runIn(folder, pathOf(c.name), {"--help"});
    const ToolRun run = runIn(folder, pathOf(c.name), c.arguments);
    EXPECT_EQ(run.status, 2) << c.name << ": " << run.out << run.err;
    // (Qt may add a line of its own about the runtime folder before it.)
    const size_t at = run.err.find("usage: ");
    // Without a usage text the whole of standard error is compared, so the failure message shows
    // what the tool said instead.
    EXPECT_EQ(at == std::string::npos ? run.err : run.err.substr(at), help.out) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_TRUE(folderIsEmpty()) << c.name << " wrote into its folder";
  }
}

// Unlike a wrong set of arguments, a bad value must give one line that quotes the value, not the
// usage text.
TEST_F(ToolOptions, AValueAToolCannotTakeIsNamedInOneLineWithStatusTwo) {
  // The values include numbers out of range, "nan" and "inf", and forms that a lenient parser
  // would take in part: "0x10" could be read as 0 and "1e3" as 1.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* value; // named in the line
  } cases[] = {
      {"pathtrace_demo", {"--depth", "99999999999"}, "99999999999"},
      {"pathtrace_demo", {"--passes", "nan"}, "nan"},
      {"pathtrace_demo", {"--samples", "0x10"}, "0x10"},
      {"pathtrace_demo", {"--threads", "four"}, "four"},
      {"pathtrace_demo", {"--size", "64xinf"}, "64xinf"},
      {"pathtrace_demo", {"--server", "3/3"}, "3/3"},
      {"pathtrace_demo", {"--combine", "a.pfm", "b.pfm", "--tolerance", "-inf"}, "-inf"},
      {"zelvin_mpi_render", {"--depth", "1e3"}, "1e3"},
      {"zelvin_vpl_demo", {"out.png", "abc"}, "abc"},
      {"zelvin_vpl_demo", {"out.png", "1e99"}, "1e99"},
      {"quarel_link_host", {"--timeout", "nan", "--connect", "127.0.0.1:1", "script"}, "nan"},
      {"quarel_link_host", {"--timeout", "inf", "--connect", "127.0.0.1:1", "script"}, "inf"},
      {"quarel_link_host", {"--timeout", "1e99", "--connect", "127.0.0.1:1", "script"}, "1e99"},
      {"zelvin_sweep", {"libzelvin.so", "--size", "1e3"}, "1e3"},
      {"zelvin_sweep", {"libzelvin.so", "--passes", "99999999999999999999"}, "99999999999999999999"},
      {"quarel_showroom_demo", {"nan"}, "nan"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runIn(folder, pathOf(c.name), c.arguments);
    const std::string said = std::string(c.name) + " " + c.arguments.back();
    EXPECT_EQ(run.status, 2) << said << ": " << run.out << run.err;
    // (Qt may add a line of its own about the runtime folder before it.)
    const size_t at = run.err.rfind(std::string(c.name) + ": ");
    // An assertion that stops the test, because substr would throw on npos.
    ASSERT_NE(at, std::string::npos) << said << ": " << run.err;
    const std::string line = run.err.substr(at);
    EXPECT_NE(line.find(std::string("\"") + c.value + "\""), std::string::npos) << said << ": " << line;
    // The first line break has to be the last character, which holds for exactly one complete
    // line. A missing line break fails too.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << said << ": " << line;
    EXPECT_EQ(run.out, "") << said;
    EXPECT_TRUE(folderIsEmpty()) << said << " wrote into its folder";
  }
}

// A scene that cannot be loaded must end the tool before it claims or leaves a picture: the
// message names the path, "written" is not printed and the folder stays empty.
TEST_F(ToolOptions, TheCaptureDemoFailsWhenItsSceneDoesNotLoad) {
  const ToolRun run = runIn(folder, pathOf("quarel_capture_demo"), {"/nonexistent.vrzel", "out.png"});
  EXPECT_EQ(run.status, 2) << run.out << run.err;
  EXPECT_NE(run.err.find("AR capture: /nonexistent.vrzel: "), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("written"), std::string::npos) << run.out;
  EXPECT_TRUE(folderIsEmpty());
}

const char* jtHost() {
  for (const ToolProgram& tool : kToolPrograms)
    if (std::string(tool.name) == "quarel_jt_host") return tool.path;
  return "";
}

// Three runs share one folder: a missing plug-in, a file the reader refuses, and a full import
// with export. `run` is used again for each, so the checks after a call belong to that call.
TEST_F(ToolOptions, TheJtHostSaysWhatItCannotReadOnceAndJoinsPathsCleanly) {
  // A plug-in that is not there is told in one line, and nothing else is tried.
  ToolRun run = runIn(folder, jtHost(), {"missing.so", "in.jt", "tex"});
  EXPECT_EQ(run.status, 1);
  // (Qt may add a line of its own about the runtime folder.)
  const std::string told = "\nquarel_jt_host: not a plug-in of this host: ";
  // A line break is put before the text so that the pattern, which starts with one, also matches a
  // message on the very first line.
  const size_t at = ("\n" + run.err).find(told);
  EXPECT_NE(at, std::string::npos) << run.err;
  // The search resumes one character past the first match, so it finds a second line by the host
  // if there is one.
  EXPECT_EQ(("\n" + run.err).find("\nquarel_jt_host:", at + 1), std::string::npos) << run.err;

  // An ISO JT file opens with its version line.
  const std::filesystem::path iso = folder / "iso.jt";
  std::FILE* f = std::fopen(iso.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Pads the 14 characters with spaces to 80 bytes. Nothing follows them, so the refusal must come
  // from this line alone.
  std::fprintf(f, "%-80s", "Version 9.5 JT");
  std::fclose(f);
  run = runIn(folder, jtHost(), {kJtReader, iso.string(), "tex"});
  EXPECT_EQ(run.status, 1);
  // Here the reason is expected on standard output, while the missing plug-in was reported on
  // standard error.
  EXPECT_NE(run.out.find("empty document: ISO JT files are not read: only the toolkit container"), std::string::npos)
      << run.out;

  // The texture folder ends in a slash and the export folder has doubled slashes inside and at its
  // end. The printed paths must still hold single slashes, as in out/20/Sample.jt below the test's
  // folder.
  run = runIn(folder, jtHost(),
              {kJtReader, kJtSample, (folder / "tex/").string(), "--export", kJtWriter, folder.string() + "//out//"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find((folder / "out/20/Sample.jt").string()), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("//"), std::string::npos) << run.out;
}

} // namespace
