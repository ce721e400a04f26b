#include "sys/deadline.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

namespace sys {

namespace {

// The handler's state: what it shuts down, and the action it passes other SIGALRMs to.
volatile sig_atomic_t watchedFd = -1;
volatile sig_atomic_t firstNewFd = -1;
struct sigaction previous {};
timer_t timer{};
// How many descriptors past the first new one may be the library's socket: a name lookup or an authority file
// may be open beside it.
constexpr int kNewFds = 4;

void shutDown(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) ::shutdown(fd, SHUT_RDWR);
}

void onAlarm(int sig, siginfo_t* info, void* context) {
  if (info != nullptr && info->si_code == SI_TIMER) {
    if (watchedFd >= 0) {
      shutDown(watchedFd);
    } else if (firstNewFd >= 0) {
      for (int fd = firstNewFd; fd < firstNewFd + kNewFds; ++fd) shutDown(fd);
    }
    return;
  }
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(sig, info, context);
  } else if (previous.sa_handler == SIG_DFL) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  } else if (previous.sa_handler != SIG_IGN) {
    previous.sa_handler(sig);
  }
}

// The lowest descriptor not open now: the next socket() gets it.
int lowestFreeFd() {
  const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
  if (fd >= 0) ::close(fd);
  return fd < 0 ? 0 : fd;
}

}  // namespace

SocketDeadline::SocketDeadline(std::chrono::milliseconds wait) : end_(std::chrono::steady_clock::now() + wait) {
  struct sigaction act {};
  act.sa_sigaction = onAlarm;
  act.sa_flags = SA_SIGINFO;  // no SA_RESTART: a blocking connect() ends with EINTR
  sigemptyset(&act.sa_mask);
  if (::sigaction(SIGALRM, &act, &previous) != 0) return;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
    ::sigaction(SIGALRM, &previous, nullptr);
    return;
  }
  watchedFd = -1;
  firstNewFd = lowestFreeFd();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
  itimerspec when{};
  when.it_value = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
  when.it_interval = {0, 50L * 1000 * 1000};
  ::timer_settime(timer, 0, &when, nullptr);
  armed_ = true;
}

SocketDeadline::~SocketDeadline() {
  if (!armed_) return;
  ::timer_delete(timer);
  watchedFd = -1;
  firstNewFd = -1;
  ::sigaction(SIGALRM, &previous, nullptr);
}

void SocketDeadline::watch(int fd) { watchedFd = fd; }

std::chrono::milliseconds SocketDeadline::left() const {
  const auto now = std::chrono::steady_clock::now();
  if (now >= end_) return std::chrono::milliseconds{0};
  return std::chrono::ceil<std::chrono::milliseconds>(end_ - now);
}

}  // namespace sys
