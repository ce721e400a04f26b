/*
 * Starts real programs, mostly short /bin/sh scripts, and checks the text captured from them, how
 * each run ended and which processes are left. Time bounds stand in for what output can't show:
 * that programs overlap, or that a run stopped before its deadline. The process tests have the
 * script report the id of what it leaves behind, then probe that id from outside.
 */
#include "sys/spawn.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace sys {
namespace {

TEST(WithoutLineFeeds, RemovesEveryLineFeed) {
  EXPECT_EQ(withoutLineFeeds("box\n"), "box");
  EXPECT_EQ(withoutLineFeeds("a\nb\r\n"), "ab\r");
}

TEST(CaptureOutputs, RunsTheProgramsTogetherAndKeepsTheirOrder) {
  const auto start = std::chrono::steady_clock::now();
  // The three sleep equally long, so they may finish in any order; the results must still follow
  // the argument order. The endings differ (echo adds a line feed, printf none) to show that the
  // text comes back unaltered.
  std::vector<std::string> outputs = captureOutputs({
      {"/bin/sh", "-c", "sleep 0.3; echo first"},
      {"/bin/sh", "-c", "sleep 0.3; printf second"},
      {"/bin/sh", "-c", "sleep 0.3; echo third; echo more"},
  });
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(outputs.size(), 3u);
  EXPECT_EQ(outputs[0], "first\n");
  EXPECT_EQ(outputs[1], "second");
  EXPECT_EQ(outputs[2], "third\nmore\n");
  // One after another they take 0.9 s.
  EXPECT_LT(took, std::chrono::milliseconds(600));
}

TEST(CaptureOutputs, AMissingProgramOrOnePastTheMostGivesEmptyOutput) {
  std::vector<std::vector<const char*>> argvs = {{"fluffyscan-no-such-program"}, {}};
  // Indexes 0 and 1 are taken by the missing program and the empty argv, so the echoes fill 2 up
  // to kMaxTogether. That makes one entry more than may run, and the last one, at index
  // kMaxTogether, must stay empty.
  for (size_t i = argvs.size(); i < kMaxTogether + 1; ++i) argvs.push_back({"/bin/echo", "x"});
  std::vector<std::string> outputs = captureOutputs(argvs);
  ASSERT_EQ(outputs.size(), kMaxTogether + 1);
  EXPECT_EQ(outputs[0], "");
  EXPECT_EQ(outputs[1], "");
  for (size_t i = 2; i < kMaxTogether; ++i) EXPECT_EQ(outputs[i], "x\n") << i;
  EXPECT_EQ(outputs[kMaxTogether], "");
}

// A program that leaves a daemon behind, in a session of its own: the daemon is gone once the run ends.
TEST(DescendantsEndWithRun, EndsWhatAProgramLeftBehind) {
  char folder[] = "/tmp/fluffyscan-spawn.XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string pidFile = std::string(folder) + "/daemon.pid";
  // The id is written to a .new file and moved into place, so the waiting loop can't see a
  // half-written one. exec keeps the shell's id for the sleep, so $$ names the daemon itself. Its
  // streams go to /dev/null, which leaves the capture pipe to the outer shell; "started" is
  // printed only once the file has content.
  const std::string script = "/usr/bin/setsid -f /bin/sh -c 'echo $$ >" + pidFile + ".new && mv " + pidFile + ".new " +
                             pidFile +
                             " && exec sleep 1000' </dev/null >/dev/null 2>&1; "
                             "while [ ! -s " +
                             pidFile + " ]; do sleep 0.01; done; echo started";
  pid_t daemon = 0;
  {
    // The descendants are ended when this object leaves the block, so the daemon must be read and
    // seen alive inside it, and seen gone after it.
    DescendantsEndWithRun descendants;
    EXPECT_EQ(captureOutput({"/bin/sh", "-c", script.c_str()}), "started\n");
    std::ifstream(pidFile) >> daemon;
    // A failed read leaves 0, and kill(0, 0) would address the test's own process group and
    // succeed.
    ASSERT_GT(daemon, 0);
    // Signal 0 delivers nothing and only asks whether the id exists.
    EXPECT_EQ(::kill(daemon, 0), 0) << "the daemon runs until the run ends";
  }
  // Killed and reaped: the id names no process any more.
  EXPECT_NE(::kill(daemon, 0), 0) << "daemon " << daemon << " outlived the run";
  std::remove(pidFile.c_str());
  ::rmdir(folder);
}

TEST(CaptureCommand, EndsWithTheProgramAtTheDeadlineOrPastTheLimit) {
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* script;
    // The most bytes kept: with 5, "12345" fits exactly and counts as a normal exit, while
    // "123456" is cut to "12345" and ends as outputLimit.
    size_t limit;
    const char* output;
    CommandEnd end;
  };
  const Case cases[] = {
      {"printf 'a\\nb'; echo to-stderr >&2", 100, "a\nb", CommandEnd::exited},
      {"exit 3", 100, "", CommandEnd::exited},
      {"printf 12345", 5, "12345", CommandEnd::exited},
      {"printf 123456", 5, "12345", CommandEnd::outputLimit},
      {"yes", 4, "y\ny\n", CommandEnd::outputLimit},
      {"echo early; exec sleep 100", 100, "early\n", CommandEnd::timeLimit},
      // Standard output closed, the program still running.
      {"exec >&-; exec sleep 100", 100, "", CommandEnd::timeLimit},
      // It ended; the child it left holding the pipe is not waited for.
      {"sleep 100 & echo done", 100, "done\n", CommandEnd::exited},
  };
  for (const Case& c : cases) {
    const auto start = Clock::now();
    const CommandCapture capture =
        captureCommand({"/bin/sh", "-c", c.script}, start + std::chrono::milliseconds(300), c.limit);
    const auto took = Clock::now() - start;
    EXPECT_TRUE(capture.started) << c.script;
    EXPECT_EQ(capture.output, c.output) << c.script;
    EXPECT_EQ(capture.end, c.end) << c.script;
    // 250 ms is below the 300 ms deadline, so a case that passes did not merely run into it. A
    // timed-out case gets 1 s, far less than the 100 s its script sleeps.
    EXPECT_LT(took, std::chrono::milliseconds(c.end == CommandEnd::timeLimit ? 1000 : 250)) << c.script;
  }
  EXPECT_FALSE(captureCommand({"/nonexistent/fluffyscan-program"}, Clock::now() + std::chrono::seconds(1), 10).started);
}

// What a command leaves running in its group ends with it.
TEST(CaptureCommand, EndsWhatTheCommandLeftInItsGroup) {
  // The background sleep writes to /dev/null, so it doesn't hold the pipe; $! prints its id.
  const CommandCapture capture = captureCommand({"/bin/sh", "-c", "sleep 100 >/dev/null & echo $!"},
                                                std::chrono::steady_clock::now() + std::chrono::seconds(5), 100);
  const pid_t child = std::stoi(capture.output);
  ASSERT_GT(child, 0);
  // Ended, and once its parent is gone reaped by whoever adopts it.
  bool gone = false;
  // Up to 200 tries 10 ms apart, so about 2 s for the process to vanish.
  for (int i = 0; i < 200 && !gone; ++i) {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string pid, name, state;
    // The first three fields of stat are id, name and state. A failed read means the process is
    // gone; Z is a zombie, ended but not yet reaped.
    gone = !(stat >> pid >> name >> state) || state == "Z";
    if (!gone) ::usleep(10'000);
  }
  EXPECT_TRUE(gone) << "sleep " << child << " still runs";
}

}  // namespace
}  // namespace sys
