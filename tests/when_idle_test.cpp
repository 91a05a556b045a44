// The saver as its own idle watcher: its command line, the watch over a
// stand-in desktop, and one watcher a session.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "runtime/WatcherLock.h"
#include "runtime/WhenIdle.h"

namespace {

using std::chrono::milliseconds;

TEST(WhenIdle, ReadsMinutesOrSeconds) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<milliseconds> time;
  } cases[] = {
      {{"--when-idle", "10"}, milliseconds(600000)},
      {{"--when-idle", "1"}, milliseconds(60000)},
      {{"--when-idle", "1440"}, milliseconds(86400000)},
      {{"--when-idle", "30s"}, milliseconds(30000)},
      {{"--when-idle", "86400s"}, milliseconds(86400000)},
      {{"--when-idle", "0"}, std::nullopt},
      {{"--when-idle", "1441"}, std::nullopt},
      {{"--when-idle", "0s"}, std::nullopt},
      {{"--when-idle", "s"}, std::nullopt},
      {{"--when-idle", "-5"}, std::nullopt},
      {{"--when-idle", "5m"}, std::nullopt},
      {{"--when-idle", "99999999999"}, std::nullopt},
      {{"--when-idle"}, std::nullopt},
      {{"--when-idle", "5", "more"}, std::nullopt},
      {{"/S"}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& argument : c.arguments) {
      line += " " + argument;
    }
    EXPECT_EQ(ReadIdleTime(c.arguments), c.time) << line;
  }
  EXPECT_TRUE(AsksWhenIdle({"--when-idle"}));
  EXPECT_FALSE(AsksWhenIdle({"/S", "--when-idle"}));
}

// A desktop whose idle time follows a script, one step a look; it is gone
// once the script is through, so that no watch outlasts a test.
class TStandInDesktop final : public TIdleMonitor {
 public:
  explicit TStandInDesktop(std::vector<bool> script) : script_(std::move(script)) {}
  void Watch(milliseconds after) override { watched = after; }
  bool Idle() override { return step < script_.size() && script_[step]; }
  int EventDescriptor() const override { return -1; }
  void Dispatch() override { ++step; }
  Clock::time_point NextCheck() override { return Clock::now(); }
  bool Gone() const override { return step >= script_.size(); }

  milliseconds watched{0};
  std::size_t step = 0;

 private:
  std::vector<bool> script_;
};

constexpr bool idle = true;
constexpr bool used = false;

TEST(WhenIdle, ShowsAtEachIdleTimeAfterTheSessionWasUsed) {
  // Used, idle (a show), still idle after it (no show before the desktop
  // has seen the session used), used, idle (a show), used.
  TStandInDesktop desktop({used, used, idle, idle, idle, used, used, idle, used});
  TEndSignals endSignals;
  std::vector<std::size_t> shownAt;
  WatchForIdle(desktop, milliseconds(5000), endSignals, [&] {
    shownAt.push_back(desktop.step);
    return TShowEnd::InOrder;
  });
  EXPECT_EQ(shownAt, (std::vector<std::size_t>{2, 7}));
  EXPECT_EQ(desktop.watched, milliseconds(5000));
}

TEST(WhenIdle, EndsOnAnEndSignalWhileItWaitsOrShows) {
  {
    TStandInDesktop desktop({used, idle, used, idle, used});
    TEndSignals endSignals;
    int shows = 0;
    WatchForIdle(desktop, milliseconds(1000), endSignals, [&] {
      raise(SIGTERM);  // while waiting for the session to be used again
      ++shows;
      return TShowEnd::InOrder;
    });
    EXPECT_EQ(shows, 1);
    EXPECT_LT(desktop.step, 4u);
  }
  {
    TStandInDesktop desktop({used, idle, used, idle, used});
    TEndSignals endSignals;
    int shows = 0;
    WatchForIdle(desktop, milliseconds(1000), endSignals, [&] {
      ++shows;
      return TShowEnd::EndSignal;
    });
    EXPECT_EQ(shows, 1);
  }
}

// A compositor that tells no input while a window keeps the desktop awake
// (KWin): once it said idle, a watch says so until it is asked anew. Each
// look is a moment; a watch asked for says idle from its third look on.
class TStickyDesktop final : public TIdleMonitor {
 public:
  explicit TStickyDesktop(std::size_t looks) : looks_(looks) {}
  void Watch(milliseconds) override { watchedAt = step; }
  bool Idle() override { return step - watchedAt >= 2; }
  int EventDescriptor() const override { return -1; }
  void Dispatch() override { ++step; }
  Clock::time_point NextCheck() override { return Clock::now(); }
  bool Gone() const override { return step >= looks_; }

  std::size_t watchedAt = 0;
  std::size_t step = 0;

 private:
  std::size_t looks_;
};

TEST(WhenIdle, AShowEndedInOrderCountsAsUseAndOneThatFailedWaitsForUse) {
  const struct {
    TShowEnd end;
    std::vector<std::size_t> shownAt;
  } cases[] = {
      {TShowEnd::InOrder, {2, 4, 6}},
      {TShowEnd::Failed, {2}},
  };
  for (const auto& c : cases) {
    TStickyDesktop desktop(7);
    TEndSignals endSignals;
    std::vector<std::size_t> shownAt;
    WatchForIdle(desktop, milliseconds(1000), endSignals, [&] {
      shownAt.push_back(desktop.step);
      return c.end;
    });
    EXPECT_EQ(shownAt, c.shownAt) << (c.end == TShowEnd::InOrder ? "in order" : "failed");
  }
}

class WatcherLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/lumora-lock-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    if (holder_ > 0) {
      kill(holder_, SIGKILL);
      waitpid(holder_, nullptr, 0);
    }
    std::filesystem::remove_all(folder_);
  }
  std::string Path() const { return folder_ + "/session.lock"; }

  // A watcher of saver in another process, holding the lock until it is ended.
  void StartHolder(const std::string& saver) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    holder_ = fork();
    if (holder_ == 0) {
      close(ready[0]);
      TWatcherLock lock(Path());
      const char taken = lock.TakeFor(saver) ? 1 : 0;
      (void)!write(ready[1], &taken, 1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    ASSERT_EQ(taken, 1);
  }

  std::string folder_;
  pid_t holder_ = -1;
};

TEST_F(WatcherLockTest, TheSameSaverIsWatchedOnceAnotherOneTakesOver) {
  StartHolder("/home/u/A.SCR");
  TWatcherLock again(Path());
  EXPECT_FALSE(again.TakeFor("/home/u/A.SCR"));
  EXPECT_EQ(waitpid(holder_, nullptr, WNOHANG), 0);  // the first one still watches

  TWatcherLock other(Path());
  EXPECT_TRUE(other.TakeFor("/home/u/B.SCR"));
  int status = 0;
  ASSERT_EQ(waitpid(holder_, &status, 0), holder_);
  holder_ = -1;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  TWatcherLock third(Path());
  EXPECT_FALSE(third.TakeFor("/home/u/B.SCR"));  // the file names the new holder
}

TEST_F(WatcherLockTest, AFolderOthersCanWriteIsRefused) {
  const std::string shared = folder_ + "/shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  TWatcherLock lock(shared + "/session.lock");
  EXPECT_THROW(lock.TakeFor("/home/u/A.SCR"), EInOutError);
  const std::string link = folder_ + "/link";
  ASSERT_EQ(symlink(folder_.c_str(), link.c_str()), 0);
  TWatcherLock linked(link + "/session.lock");
  EXPECT_THROW(linked.TakeFor("/home/u/A.SCR"), EInOutError);
}

}  // namespace
