/* The cost floor of the default display: the same system work fluffyscan does with the default colour table
 * and layout file, and nothing general. It reads the same files (the colour table, os-release twice, the layout
 * file, /proc/uptime, /proc/meminfo twice), looks up the same paths first, runs whoami and uname -n one after
 * the other, and makes the same number of write(2) calls in the same order, on standard output and standard
 * error alike. Nothing is parsed beyond what the figures printed need, nothing is styled or transformed.
 *
 * "floor --png" is picture mode (fluffyscan --usepng --distro=arch): a blank logo area of 13 rows and then the
 * Base64 text of the same embedded picture, written in the same pieces. The picture is assembled into the
 * program the way fluffyscan embeds it (in .lrodata, a segment of its own); FLOOR_PICTURE names the file.
 *
 * It makes the calls the program's guarantees cost as the program makes them: files opened without blocking
 * (a FIFO cannot hold the run) and read to their end; the handlers for every signal that ends the run; each
 * outside program started as the program starts it (clone with CLONE_VFORK, signals blocked meanwhile, a
 * process group of its own, a parent-death signal, standard input and error on the null device, a pidfd, the
 * run its subreaper), read with poll under a time limit and reaped without waiting; at the end, the check for
 * anything a program left behind. So the ratio of the two shows what the program adds beyond them.
 *
 * Build: cc -O2 -static -DFLOOR_PICTURE='"src/images/arch.png"' bench/floor.c -o floor
 * -DFLOOR_POSIX_SPAWN starts the programs with a bare posix_spawnp and waitpid instead, and -DFLOOR_FORK with
 * fork and execvp: those levers weigh what the guarantees cost. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef FLOOR_PICTURE
#error "define FLOOR_PICTURE as the path of the picture to embed"
#endif

__asm__(
    ".section .lrodata,\"a\"\n"
    ".global floor_picture_start\n"
    ".balign 16\n"
    "floor_picture_start:\n"
    ".incbin \"" FLOOR_PICTURE
    "\"\n"
    ".global floor_picture_end\n"
    "floor_picture_end:\n"
    ".previous\n");
extern const unsigned char floor_picture_start[];
extern const unsigned char floor_picture_end[];

extern char** environ;

static void put(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= (size_t)w;
  }
}

static void out(const char* s) { put(1, s, strlen(s)); }

/* Opened without blocking and read to its end, as the program reads its files (a regular file never makes a
 * read wait, so the program polls only a pipe). */
static size_t readWhole(const char* path, char* buf, size_t size, int kernel) {
  int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t used = 0, chunk = kernel ? 4096 : 16384;
  ssize_t n;
  while (used + chunk < size && (n = read(fd, buf + used, chunk)) > 0) used += (size_t)n;
  close(fd);
  buf[used] = '\0';
  return used;
}
static size_t slurp(const char* path, char* buf, size_t size) { return readWhole(path, buf, size, 0); }

static int exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

#if !defined FLOOR_POSIX_SPAWN && !defined FLOOR_FORK
static void endRun(int sig) {
  signal(sig, SIG_DFL);
  raise(sig);
}

/* The handlers for the signals that end the run (SIGPIPE is ignored), one call each with every signal blocked;
 * one that was ignored or handled gets its disposition back. */
static void handleEndingSignals(void) {
  static const int ending[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM,
                               SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,    SIGSYS,  SIGTRAP, SIGABRT,
                               SIGSTKFLT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
  struct sigaction act, old;
  sigset_t all, mask;
  memset(&act, 0, sizeof act);
  act.sa_handler = endRun;
  sigemptyset(&act.sa_mask);
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &mask);
  for (size_t i = 0; i < sizeof ending / sizeof ending[0]; ++i)
    if (sigaction(ending[i], &act, &old) == 0 && old.sa_handler != SIG_DFL) sigaction(ending[i], &old, NULL);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    if (sigaction(sig, &act, &old) == 0 && old.sa_handler != SIG_DFL) sigaction(sig, &old, NULL);
  sigprocmask(SIG_SETMASK, &mask, NULL);
}

struct child {
  char* const* argv;
  int out;
  pid_t parent;
  const sigset_t* mask;
};

static int startChild(void* arg) {
  struct child* c = arg;
  signal(SIGPIPE, SIG_DFL);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != c->parent || setpgid(0, 0) != 0 || dup2(c->out, 1) < 0) _exit(127);
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0 || dup2(null, 0) < 0 || dup2(null, 2) < 0) _exit(127);
  sigprocmask(SIG_SETMASK, c->mask, NULL);
  execvpe(c->argv[0], c->argv, environ);
  _exit(127);
}
#endif

/* Standard output of argv[0] found on PATH, line feeds dropped. */
static void capture(char* const argv[], char* buf, size_t size) {
  int fds[2];
  size_t used = 0;
  buf[0] = '\0';
  if (pipe2(fds, O_CLOEXEC) != 0) return;
#if defined FLOOR_FORK
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    execvp(argv[0], argv);
    _exit(127);
  }
  int rc = pid < 0;
#elif defined FLOOR_POSIX_SPAWN
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, NULL, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
#else
  static pid_t self;
  if (self == 0) {
    getpid(); /* the program asks twice: the signal handlers and the spawn each note the run's id */
    handleEndingSignals();
    self = getpid();
    prctl(PR_SET_CHILD_SUBREAPER, 1);
  }
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  struct child c = {argv, fds[1], self, &old};
  static char stack[64 * 1024] __attribute__((aligned(16)));
  pid_t pid = clone(startChild, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &c);
  int pidfd = pid > 0 ? (int)syscall(SYS_pidfd_open, pid, 0) : -1;
  sigprocmask(SIG_SETMASK, &old, NULL);
  int rc = pid < 0;
#endif
  close(fds[1]);
  if (rc == 0) {
#if defined FLOOR_FORK || defined FLOOR_POSIX_SPAWN
    ssize_t n;
    while (used + 1 < size && (n = read(fds[0], buf + used, size - 1 - used)) > 0) used += (size_t)n;
#else
    /* poll under the time limit; once the writers are gone, read to the end */
    struct pollfd p = {fds[0], POLLIN, 0};
    int hungUp = 0;
    for (;;) {
      if (!hungUp) {
        if (poll(&p, 1, 10000) <= 0) break;
        hungUp = (p.revents & POLLHUP) != 0;
      }
      ssize_t n = read(fds[0], buf + used, 16384 < size - 1 - used ? 16384 : size - 1 - used);
      if (n <= 0) break;
      used += (size_t)n;
    }
#endif
  }
  close(fds[0]);
#if defined FLOOR_FORK || defined FLOOR_POSIX_SPAWN
  if (rc == 0) waitpid(pid, NULL, 0);
#else
  if (rc == 0) {
    while (waitpid(pid, NULL, WNOHANG) == 0) {
      struct pollfd end = {pidfd, POLLIN, 0};
      poll(&end, 1, 10000);
    }
    close(pidfd);
  }
#endif
  size_t k = 0;
  for (size_t i = 0; i < used; ++i)
    if (buf[i] != '\n') buf[k++] = buf[i];
  buf[k] = '\0';
}

/* The text after "key" up to the end of its line, outer quotes dropped. */
static void field(const char* text, const char* key, char* value, size_t size) {
  const char* p = strstr(text, key);
  value[0] = '\0';
  if (!p) return;
  p += strlen(key);
  if (*p == '"') ++p;
  size_t n = strcspn(p, "\"\n");
  if (n >= size) n = size - 1;
  memcpy(value, p, n);
  value[n] = '\0';
}

/* One read of /proc/meminfo: MemTotal in *total and MemFree in *free, in KiB. */
static void meminfo(long* total, long* free) {
  char buf[16384];
  readWhole("/proc/meminfo", buf, sizeof buf, 1);
  const char* t = strstr(buf, "MemTotal:");
  const char* f = strstr(buf, "MemFree:");
  *total = t ? strtol(t + 9, NULL, 10) : 0;
  *free = f ? strtol(f + 8, NULL, 10) : 0;
}

static void base64(const unsigned char* in, size_t n) {
  static const char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  enum { kChunk = 12 * 1024 }; /* the pieces fluffyscan writes, so the same number of writes */
  static char text[kChunk / 3 * 4];
  for (size_t pos = 0; pos < n; pos += kChunk) {
    size_t len = n - pos < kChunk ? n - pos : kChunk;
    const unsigned char* s = in + pos;
    char* o = text;
    size_t i = 0;
    for (; i + 3 <= len; i += 3) {
      unsigned v = (unsigned)s[i] << 16 | (unsigned)s[i + 1] << 8 | s[i + 2];
      *o++ = abc[v >> 18];
      *o++ = abc[v >> 12 & 63];
      *o++ = abc[v >> 6 & 63];
      *o++ = abc[v & 63];
    }
    if (i < len) {
      unsigned v = (unsigned)s[i] << 16 | (i + 1 < len ? (unsigned)s[i + 1] << 8 : 0);
      *o++ = abc[v >> 18];
      *o++ = abc[v >> 12 & 63];
      *o++ = i + 1 < len ? abc[v >> 6 & 63] : '=';
      *o++ = '=';
    }
    put(1, text, (size_t)(o - text));
  }
}

int main(int argc, char** argv) {
  const int png = argc > 1 && strcmp(argv[1], "--png") == 0;
  /* --no-children: the default layout without its user and host row (no outside program), as the benchmark's
   * child-free layout has it. */
  const int children = !(argc > 1 && strcmp(argv[1], "--no-children") == 0);
  const char* home = getenv("HOME");
  char dir[4000], colors[4096], conf[4096];
  snprintf(dir, sizeof dir, "%s/.config/fluffyscan", home ? home : "");
  snprintf(colors, sizeof colors, "%s/colors", dir);
  snprintf(conf, sizeof conf, "%s/conf", dir);
  static char buf[65536];

  signal(SIGPIPE, SIG_IGN);
  /* The program asks about each file once before reading it (about its folder only when it is missing). */
  exists(colors);
  slurp(colors, buf, sizeof buf);
  slurp("/etc/os-release", buf, sizeof buf);
  exists(conf);
  slurp(conf, buf, sizeof buf);

  /* The default logo is 8 rows 17 cells wide; picture mode reserves 13 rows 15 cells wide. */
  const char* cell = png ? "               " : "                 ";
  const int rows = png ? 13 : 8;
  char user[256], host[256], text[512];

  /* Each statement's text goes out in one write once the statement has it, as the program writes it. */
  char stmt[4096];
  snprintf(stmt, sizeof stmt, "%s\x1b[38:2::0:255:0mfluffyscan\x1b[0m\n", cell);
  out(stmt);

  if (children) {
    char* whoami[] = {"whoami", NULL};
    capture(whoami, user, sizeof user);
    snprintf(stmt, sizeof stmt, "%s\x1b[38:2::255:0:255m%s\x1b[0m", cell, user);
    out(stmt);
    out("\x1b[38:2::0:0:255m@\x1b[0m");
    char* uname[] = {"uname", "-n", NULL};
    capture(uname, host, sizeof host);
    snprintf(stmt, sizeof stmt, "\x1b[38:2::0:0:255m%s\x1b[0m\n", host);
    out(stmt);
  }

  snprintf(stmt, sizeof stmt, "%s\x1b[38:2::255:255:255muptime:     \x1b[0m", cell);
  out(stmt);
  slurp("/proc/uptime", buf, sizeof buf);
  long up = strtol(buf, NULL, 10);
  snprintf(stmt, sizeof stmt, "\x1b[38:2::255:0:0m%ldh %ldm %lds\x1b[0m\n", up / 3600, up / 60 % 60, up % 60);
  out(stmt);

  snprintf(stmt, sizeof stmt, "%s\x1b[38:2::255:255:255mshell:      \x1b[0m", cell);
  out(stmt);
  const char* shell = getenv("SHELL");
  snprintf(stmt, sizeof stmt, "\x1b[38:2::0:0:255m%s\x1b[0m\n", shell ? shell : "");
  out(stmt);

  snprintf(stmt, sizeof stmt, "%s\x1b[38:2::255:255:255mdistro:     \x1b[0m", cell);
  out(stmt);
  slurp("/etc/os-release", buf, sizeof buf);
  char distro[256];
  field(buf, "PRETTY_NAME=", distro, sizeof distro);
  snprintf(stmt, sizeof stmt, "\x1b[38:2::0:0:255m%s\x1b[0m\n", distro);
  out(stmt);

  snprintf(stmt, sizeof stmt, "%s\x1b[38:2::255:255:255mterminal:   \x1b[0m", cell);
  out(stmt);
  const char* term = getenv("TERM_PROGRAM");
  if (!term) term = getenv("TERM");
  snprintf(stmt, sizeof stmt, "\x1b[38:2::0:0:255m%s\x1b[0m\n", term ? term : "");
  out(stmt);

  snprintf(stmt, sizeof stmt, "%s\x1b[38:2::255:255:255mmemory:     \x1b[0m", cell);
  out(stmt);
  long total, free;
  meminfo(&total, &free);
  snprintf(stmt, sizeof stmt, "\x1b[38:2::0:0:255m%ld\x1b[0m", (total - free) / 1024);
  out(stmt);
  out("\x1b[38:2::255:255:255m/\x1b[0m");
  meminfo(&total, &free); /* read again: each figure reads the file afresh */
  snprintf(stmt, sizeof stmt, "\x1b[38:2::0:0:255m%ld\x1b[0m\n", total / 1024);
  out(stmt);

  /* The logo rows no statement used, in one write. */
  stmt[0] = '\0';
  for (int row = children ? 7 : 6; row < rows; ++row) strcat(strcat(stmt, cell), "\n");
  out(stmt);
  if (png) {
    snprintf(text, sizeof text, "\0337\x1b[%dA", rows);
    out(text);
    snprintf(text, sizeof text, "\x1b]1337;File=inline=1;size=%zu;width=12;height=12:",
             (size_t)(floor_picture_end - floor_picture_start));
    out(text);
    base64(floor_picture_start, (size_t)(floor_picture_end - floor_picture_start));
    out("\a");
    out("\0338"); /* ESC 8 */
  }
#if !defined FLOOR_FORK && !defined FLOOR_POSIX_SPAWN
  if (children) waitpid(-1, NULL, WNOHANG); /* anything a program left behind */
#endif
  return 0;
}
