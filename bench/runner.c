/* Times whole-process runs of a few commands, interleaved: A B C, then C B A, then A B C again, ...
 *
 *   runner [-n ROUNDS] [-w WARMUP] [-t TSV] [-o null|pipe|pty|tty] NAME [VAR=VALUE...] CMD [ARG...] [:: NAME ...]...
 *
 * VAR=VALUE words before a command set its environment, as env(1) would, without the cost of running env.
 * Each round runs every command once, after WARMUP rounds that are not counted. A run's time is from
 * posix_spawn to wait4, with standard input on /dev/null and standard output and error where -o says: /dev/null
 * (the default), a pipe or a 100 x 40 pty that a thread of the runner reads all along, or the runner's own (tty:
 * run the runner in tmux, say, and tmux draws every byte). Its peak resident memory is wait4's
 * ru_maxrss, which covers the process and the children it waited for. The first command is the reference: each
 * round gives one paired ratio per other command (its time over the reference's time in that round), and the
 * table shows the median of those ratios, which is steadier on a noisy machine than the ratio of the medians.
 * The last column is the median count of minor page faults (ru_minflt), which explains the resident memory and,
 * unlike time, hardly varies from run to run. With -t, one line per command is appended to TSV: name, median
 * ms, paired ratio, peak RSS in KiB. A command that cannot be started or exits non-zero stops the runner with
 * status 2. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kMaxCommands = 16 };

struct command {
  const char* name;
  char** argv;
  char** envp;
  double* ms;     /* one per counted round */
  double* ratio;  /* against the reference, one per counted round */
  double* faults; /* minor page faults, one per counted round */
  long maxrss;    /* KiB, the largest over all runs */
};

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/* Where the commands write: -1 for /dev/null, else the descriptor (the write end of the pipe, the pty's slave,
 * or the runner's own standard output). */
static int output = -1;

/* Reads and drops everything the commands write to the pipe or the pty, as a terminal would read it. */
static void* drain(void* fd) {
  char buf[65536];
  for (;;)
    if (read((int)(intptr_t)fd, buf, sizeof buf) < 0) usleep(1000);
  return NULL;
}

static void open_output(const char* where) {
  int reader = -1;
  if (strcmp(where, "null") == 0) return;
  if (strcmp(where, "tty") == 0) {
    output = 1;
    return;
  }
  if (strcmp(where, "pipe") == 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) exit(2);
    reader = fds[0];
    output = fds[1];
  } else if (strcmp(where, "pty") == 0) {
    struct winsize size = {40, 100, 900, 760};
    if (openpty(&reader, &output, NULL, NULL, &size) != 0) exit(2);
    fcntl(reader, F_SETFD, FD_CLOEXEC);
    fcntl(output, F_SETFD, FD_CLOEXEC);
  } else {
    fprintf(stderr, "runner: -o null, pipe, pty or tty, not %s\n", where);
    exit(2);
  }
  pthread_t t;
  if (pthread_create(&t, NULL, drain, (void*)(intptr_t)reader) != 0) exit(2);
}

static double run_once(struct command* c, double* faults) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (output < 0) {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&fa, output, 1);
    posix_spawn_file_actions_adddup2(&fa, output, 2);
  }
  pid_t pid;
  double start = now_ms();
  int rc = posix_spawnp(&pid, c->argv[0], &fa, NULL, c->argv, c->envp);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    fprintf(stderr, "runner: cannot start %s: %s\n", c->argv[0], strerror(rc));
    exit(2);
  }
  int status;
  struct rusage ru;
  if (wait4(pid, &status, 0, &ru) < 0) {
    perror("runner: wait4");
    exit(2);
  }
  double ms = now_ms() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "runner: %s (%s) failed with status %d\n", c->name, c->argv[0], status);
    exit(2);
  }
  if (ru.ru_maxrss > c->maxrss) c->maxrss = ru.ru_maxrss;
  *faults = (double)ru.ru_minflt;
  return ms;
}

static int by_value(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* v, int n) {
  qsort(v, (size_t)n, sizeof *v, by_value);
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

static void usage(void) {
  fprintf(stderr,
          "usage: runner [-n ROUNDS] [-w WARMUP] [-t TSV] [-o null|pipe|pty|tty] NAME [VAR=VALUE...] CMD [ARG...] "
          "[:: NAME ...]...\n");
  exit(2);
}

/* Length of the name in a VAR=VALUE word, or 0 when the word is not one. */
static size_t assignment(const char* word) {
  size_t n = 0;
  while (word[n] == '_' || (word[n] >= 'A' && word[n] <= 'Z') || (word[n] >= 'a' && word[n] <= 'z') ||
         (n > 0 && word[n] >= '0' && word[n] <= '9'))
    ++n;
  return n > 0 && word[n] == '=' ? n : 0;
}

/* environ with the assignments in words[0..count) put in place of, or after, the variables they name. */
static char** environment(char** words, int count) {
  size_t size = 0;
  while (environ[size]) ++size;
  char** env = calloc(size + (size_t)count + 1, sizeof(char*));
  if (!env) exit(2);
  size_t used = 0;
  for (size_t i = 0; i < size; ++i) {
    int replaced = 0;
    for (int k = 0; k < count && !replaced; ++k) {
      size_t n = assignment(words[k]);
      replaced = strncmp(environ[i], words[k], n + 1) == 0;
    }
    if (!replaced) env[used++] = environ[i];
  }
  for (int k = 0; k < count; ++k) env[used++] = words[k];
  return env;
}

int main(int argc, char** argv) {
  int rounds = 100, warmup = 10;
  const char* tsv = NULL;
  int opt;
  while ((opt = getopt(argc, argv, "+n:w:t:o:")) != -1) {
    if (opt == 'o')
      open_output(optarg);
    else if (opt == 'n')
      rounds = atoi(optarg);
    else if (opt == 'w')
      warmup = atoi(optarg);
    else if (opt == 't')
      tsv = optarg;
    else
      usage();
  }
  if (rounds < 1) usage();

  struct command cmds[kMaxCommands];
  int count = 0;
  for (int i = optind; i < argc;) {
    if (count == kMaxCommands || i + 1 >= argc) usage();
    struct command* c = &cmds[count++];
    memset(c, 0, sizeof *c);
    c->name = argv[i];
    int first = i + 1;
    while (first < argc && assignment(argv[first]) > 0) ++first;
    c->envp = environment(&argv[i + 1], first - (i + 1));
    c->argv = &argv[first];
    int j = first;
    while (j < argc && strcmp(argv[j], "::") != 0) ++j;
    if (j == first) usage();
    argv[j < argc ? j : argc] = NULL; /* ends this command's argument list */
    c->ms = calloc((size_t)rounds, sizeof(double));
    c->ratio = calloc((size_t)rounds, sizeof(double));
    c->faults = calloc((size_t)rounds, sizeof(double));
    if (!c->ms || !c->ratio || !c->faults) return 2;
    i = j + 1;
  }
  if (count == 0) usage();

  for (int r = 0; r < warmup; ++r)
    for (int k = 0; k < count; ++k) run_once(&cmds[k], &cmds[k].faults[0]);
  for (int r = 0; r < rounds; ++r) {
    // Every other round runs backwards (A B, B A, A B, ...), so no command always goes first.
    for (int i = 0; i < count; ++i) {
      int k = r % 2 ? count - 1 - i : i;
      cmds[k].ms[r] = run_once(&cmds[k], &cmds[k].faults[r]);
    }
    for (int k = 0; k < count; ++k) cmds[k].ratio[r] = cmds[k].ms[r] / cmds[0].ms[r];
  }

  FILE* t = tsv ? fopen(tsv, "a") : NULL;
  if (output == 1) printf("\x1b[2J\x1b[H"); /* the table on a clear screen, when it shares the commands' */
  printf("  %-34s %10s %10s %13s %11s\n", "command", "median ms", "x / first", "peak RSS KiB", "minor flt");
  for (int k = 0; k < count; ++k) {
    struct command* c = &cmds[k];
    double ms = median(c->ms, rounds);
    double ratio = median(c->ratio, rounds);
    printf("  %-34s %10.3f %10.3f %13ld %11.0f\n", c->name, ms, ratio, c->maxrss, median(c->faults, rounds));
    if (t) fprintf(t, "%s\t%.4f\t%.4f\t%ld\n", c->name, ms, ratio, c->maxrss);
  }
  if (t) fclose(t);
  return 0;
}
