/* Times whole-process runs of a few commands, interleaved: A B C A B C ...
 *
 *   runner [-n ROUNDS] [-w WARMUP] [-t TSV] NAME CMD [ARG...] [:: NAME CMD [ARG...]]...
 *
 * Each round runs every command once, in the order given, after WARMUP rounds that are not counted. A run's
 * time is from posix_spawn to wait4, with standard input, output and error on /dev/null; its peak resident
 * memory is wait4's ru_maxrss, which covers the process and the children it waited for. The first command is
 * the reference: each round gives one paired ratio per other command (its time over the reference's time in
 * that round), and the table shows the median of those ratios, which is steadier on a noisy machine than the
 * ratio of the medians. With -t, one line per command is appended to TSV: name, median ms, paired ratio, peak
 * RSS in KiB. A command that cannot be started or exits non-zero stops the runner with status 2. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kMaxCommands = 16 };

struct command {
  const char* name;
  char** argv;
  double* ms;    /* one per counted round */
  double* ratio; /* against the reference, one per counted round */
  long maxrss;   /* KiB, the largest over all runs */
};

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static double run_once(struct command* c) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  double start = now_ms();
  int rc = posix_spawnp(&pid, c->argv[0], &fa, NULL, c->argv, environ);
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
  fprintf(stderr, "usage: runner [-n ROUNDS] [-w WARMUP] [-t TSV] NAME CMD [ARG...] [:: NAME CMD [ARG...]]...\n");
  exit(2);
}

int main(int argc, char** argv) {
  int rounds = 100, warmup = 10;
  const char* tsv = NULL;
  int opt;
  while ((opt = getopt(argc, argv, "+n:w:t:")) != -1) {
    if (opt == 'n')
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
    c->argv = &argv[i + 1];
    int j = i + 1;
    while (j < argc && strcmp(argv[j], "::") != 0) ++j;
    if (j == i + 1) usage();
    argv[j < argc ? j : argc] = NULL; /* ends this command's argument list */
    c->ms = calloc((size_t)rounds, sizeof(double));
    c->ratio = calloc((size_t)rounds, sizeof(double));
    if (!c->ms || !c->ratio) return 2;
    i = j + 1;
  }
  if (count == 0) usage();

  for (int r = 0; r < warmup; ++r)
    for (int k = 0; k < count; ++k) run_once(&cmds[k]);
  for (int r = 0; r < rounds; ++r) {
    for (int k = 0; k < count; ++k) cmds[k].ms[r] = run_once(&cmds[k]);
    for (int k = 0; k < count; ++k) cmds[k].ratio[r] = cmds[k].ms[r] / cmds[0].ms[r];
  }

  FILE* t = tsv ? fopen(tsv, "a") : NULL;
  printf("  %-34s %12s %14s %14s\n", "command", "median ms", "x / first", "peak RSS KiB");
  for (int k = 0; k < count; ++k) {
    struct command* c = &cmds[k];
    double ms = median(c->ms, rounds);
    double ratio = median(c->ratio, rounds);
    printf("  %-34s %12.3f %14.3f %14ld\n", c->name, ms, ratio, c->maxrss);
    if (t) fprintf(t, "%s\t%.4f\t%.4f\t%ld\n", c->name, ms, ratio, c->maxrss);
  }
  if (t) fclose(t);
  return 0;
}
