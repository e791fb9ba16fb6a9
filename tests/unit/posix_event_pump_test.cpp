// The POSIX event pump: timer ticks, children's ends, termination signals and parent death.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "posix_platform_fixture.h"

namespace morvane {
namespace {

// ---- The event pump ----

// Ticks at set monotonic times; records when each was raised.
class ListedTicks final : public TimerSource {
 public:
  explicit ListedTicks(std::vector<int64_t> due) : due_(std::move(due)) {}
  int64_t NextTimerDue() const override { return next_ < due_.size() ? due_[next_] : -1; }
  void FireDueTimers(int64_t now_ms) override {
    while (next_ < due_.size() && due_[next_] <= now_ms) fired.push_back({due_[next_++], now_ms});
  }

  std::vector<std::pair<int64_t, int64_t>> fired;  // (due, raised at)

 private:
  std::vector<int64_t> due_;
  std::size_t next_ = 0;
};

TEST_F(PosixPlatformTest, DelayWithEventsRaisesTicksInOrderAtTheirTime) {
  Clock& clock = platform().clock;
  const int64_t start = clock.MonotonicMs();
  ListedTicks ticks({start + 50, start + 100, start + 150});
  platform().events.SetTimerSource(&ticks);
  platform().events.DelayWithEvents(1500);
  platform().events.SetTimerSource(nullptr);

  EXPECT_GE(clock.MonotonicMs() - start, 1500);
  ASSERT_EQ(ticks.fired.size(), 3u);
  for (std::size_t i = 0; i < ticks.fired.size(); ++i) {
    const auto [due, raised] = ticks.fired[i];
    EXPECT_EQ(due, start + 50 * static_cast<int64_t>(i + 1));
    EXPECT_GE(raised, due);
    // Raised while the delay ran, not all at its end (a generous bound).
    EXPECT_LT(raised - due, 1000) << "tick " << i;
  }
}

TEST_F(PosixPlatformTest, ProcessEventsRaisesDueTicksAndSleepDoesNot) {
  const int64_t now = platform().clock.MonotonicMs();
  ListedTicks ticks({now - 1, now + 3'600'000});
  platform().events.SetTimerSource(&ticks);
  platform().events.Sleep(20);
  EXPECT_TRUE(ticks.fired.empty());
  platform().events.ProcessEvents();
  EXPECT_EQ(ticks.fired.size(), 1u);
  platform().events.ProcessEvents();
  EXPECT_EQ(ticks.fired.size(), 1u);
  platform().events.SetTimerSource(nullptr);
  platform().events.ProcessEvents();  // no timers: nothing to do
}

TEST_F(PosixPlatformTest, EventLoopNoticesAChildsEnd) {
  ASSERT_TRUE(Start(Program(), ShowMode::kMinimize, "child.log"));
  ASSERT_TRUE(WaitForReport("child.log", "ready"));
  platform().windows.PostCloseMessage(Newest().console);
  // Only the event loop looks here; the registry drops the child once the loop has reaped it.
  EXPECT_TRUE(Eventually([&] {
    platform().events.DelayWithEvents(20);
    return posix_->children().Running().empty();
  }));
  EXPECT_TRUE(Reported("child.log", "interrupted"));
}

TEST_F(PosixPlatformTest, TerminationSignalsAreRecordedAndEndTheDelay) {
  // The signal arrives while the loop would sleep for an hour; only the signal can end the delay.
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signo);
    posix_.reset();
    posix_ = std::make_unique<PosixPlatform>();
    posix_->events().CatchTerminationSignals();
    EXPECT_EQ(posix_->events().TerminationSignal(), 0);
    ASSERT_EQ(::raise(signo), 0);
    // A second signal does not replace the first.
    ASSERT_EQ(::raise(signo == SIGTERM ? SIGHUP : SIGTERM), 0);
    platform().events.DelayWithEvents(3'600'000);
    EXPECT_EQ(posix_->events().TerminationSignal(), signo);
  }
  posix_.reset();
  posix_ = std::make_unique<PosixPlatform>();
  EXPECT_EQ(posix_->events().TerminationSignal(), 0);
}

TEST_F(PosixPlatformTest, SignalIgnoredAtStartStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
  posix_->events().CatchTerminationSignals();
  ASSERT_EQ(::raise(SIGHUP), 0);
  platform().events.DelayWithEvents(10);
  EXPECT_EQ(posix_->events().TerminationSignal(), 0);
  ::sigaction(SIGHUP, &before, nullptr);
}

TEST_F(PosixPlatformTest, ChildGetsSigintWhenItsParentDies) {
  // A process of its own starts the child and dies without a word, as a killed tool does.
  ::setenv("MORVANE_FAKE_CHILD_LOG", (root_ / "orphan.log").c_str(), 1);
  const std::string command_line = Program();
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    PosixPlatform own;
    const bool started = own.platform().processes.RunProgram(command_line, ShowMode::kMinimize);
    const bool ready = started && Eventually([&] { return Reported("orphan.log", "ready"); });
    std::_Exit(ready ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(parent, &status, 0), parent);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(WaitForReport("orphan.log", "interrupted")) << Report("orphan.log");
}

TEST_F(PosixPlatformTest, ShutDownWaitsOnlyForInterruptedChildren) {
  ASSERT_TRUE(Start(Program(), ShowMode::kMinimize, "interrupted.log"));
  ASSERT_TRUE(WaitForReport("interrupted.log", "ready"));
  const WindowHandle console = Newest().console;
  ASSERT_TRUE(Start(Program(), ShowMode::kMinimize, "running.log"));
  ASSERT_TRUE(WaitForReport("running.log", "ready"));
  platform().windows.PostCloseMessage(console);
  posix_->children().WaitForInterrupted();
  EXPECT_TRUE(Reported("interrupted.log", "interrupted"));
  ASSERT_EQ(posix_->children().Running().size(), 1u);
  EXPECT_FALSE(Reported("running.log", "interrupted"));
}

}  // namespace
}  // namespace morvane
