// peak_rss REPORT COMMAND ARGS…: runs the command and writes its peak
// resident memory in KiB into REPORT; exits as the command did.
//
// A process started straight from a benchmark is charged the benchmark's
// own resident memory (the kernel keeps the largest of the images a process
// had, and before its exec it was a copy of the benchmark); started from
// this small program, it is charged this program's at most.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 125;
  const pid_t pid = fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 126;
  if (std::FILE* report = std::fopen(argv[1], "w")) {
    std::fprintf(report, "%ld\n", usage.ru_maxrss);
    std::fclose(report);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
