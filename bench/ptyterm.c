/* Times whole runs of a command on a pty that answers the terminal queries like a chosen terminal, or never.
 *
 *   ptyterm MODE ROUNDS CMD [ARG...]     MODE: kitty, vt340, xterm, tmux, never
 *
 * Each round opens a new 100 x 40 pty (9 x 19-pixel cells), starts CMD on it as the session leader, reads
 * everything it writes and answers each primary device attributes query (ESC [ c) at once with what that
 * terminal sends for the whole probe: kitty 0.26 (kitty graphics OK, XTVERSION, cell size, DA1 without 4), xterm
 * -ti vt340 (XTVERSION, DA1 with 4), plain xterm (XTVERSION, DA1 without 4), tmux 3.3 (its own XTVERSION and
 * DA1), or nothing. A round's time is from fork to the reaped exit, the pty's output read all along. A terminal
 * that answers also reports the cursor (ESC [ 6n) at once, where it stays. Prints the median and the smallest
 * time in ms, and the bytes CMD wrote in the last round. */
#define _GNU_SOURCE
#include <poll.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static const char* answer_for(const char* mode) {
  if (strcmp(mode, "kitty") == 0)
    return "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[6;18;9t\x1b[?62;c";
  if (strcmp(mode, "vt340") == 0) return "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c";
  if (strcmp(mode, "xterm") == 0) return "\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  if (strcmp(mode, "tmux") == 0) return "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c";
  if (strcmp(mode, "never") == 0) return "";
  return NULL;
}

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int by_value(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

/* One round: the run's wall time in ms; *written gets the bytes read from the pty. */
static double one_round(const char* answer, char** argv, long* written) {
  struct winsize ws = {40, 100, 900, 760};
  int master;
  double start = now_ms();
  pid_t pid = forkpty(&master, NULL, NULL, &ws);
  if (pid < 0) {
    perror("ptyterm: forkpty");
    exit(2);
  }
  if (pid == 0) {
    execvp(argv[0], argv);
    _exit(127);
  }
  /* The last bytes seen, so a query split over two reads is still found. */
  char tail[4] = {0, 0, 0, 0};
  char buf[65536];
  int status = 0;
  double end = 0;
  *written = 0;
  for (;;) {
    struct pollfd pfd = {master, POLLIN, 0};
    int ready = poll(&pfd, 1, 5);
    if (ready > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break; /* EIO: the pty's other side is closed */
      *written += n;
      for (ssize_t i = 0; i < n; ++i) {
        tail[0] = tail[1], tail[1] = tail[2], tail[2] = tail[3], tail[3] = buf[i];
        if (memcmp(tail + 1, "\x1b[c", 3) == 0 && answer[0] != '\0') {
          if (write(master, answer, strlen(answer)) < 0) perror("ptyterm: write");
        }
        if (memcmp(tail, "\x1b[6n", 4) == 0 && answer[0] != '\0') {
          if (write(master, "\x1b[1;1R", 6) < 0) perror("ptyterm: write");
        }
      }
    } else if (end != 0) {
      break;
    }
    if (end == 0 && waitpid(pid, &status, WNOHANG) == pid) end = now_ms();
  }
  if (end == 0) {
    waitpid(pid, &status, 0);
    end = now_ms();
  }
  close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "ptyterm: %s did not exit with status 0\n", argv[0]);
    exit(2);
  }
  return end - start;
}

int main(int argc, char** argv) {
  if (argc < 4 || answer_for(argv[1]) == NULL) {
    fprintf(stderr, "usage: ptyterm kitty|vt340|xterm|tmux|never ROUNDS CMD [ARG...]\n");
    return 2;
  }
  const char* answer = answer_for(argv[1]);
  int rounds = atoi(argv[2]);
  if (rounds < 1) rounds = 1;
  double* ms = calloc((size_t)rounds, sizeof *ms);
  long written = 0;
  one_round(answer, argv + 3, &written); /* warm-up */
  for (int r = 0; r < rounds; ++r) ms[r] = one_round(answer, argv + 3, &written);
  qsort(ms, (size_t)rounds, sizeof *ms, by_value);
  printf("%.3f %.3f %ld\n", ms[rounds / 2], ms[0], written);
  return 0;
}
