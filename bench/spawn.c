/* Times programs the way a shell starts them, without a shell: each run is one
 * posix_spawn with standard input from a file and standard output to a file, then
 * waitpid. The programs take turns, run after run, so that a drift of the machine touches
 * all of them alike.
 *
 *   spawn RUNS INPUT OUTPUT PROGRAM... -- prints the median wall time of each program,
 *   in microseconds, one line each: "median_us min_us program". OUTPUT is opened once and
 *   every run appends to it, so no run pays for emptying a file. A program may have
 *   arguments, separated by single spaces.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int by_value(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double once(char* command, const char* input, int output) {
    char* argv[64];
    int argc = 0;
    for (char* word = strtok(command, " "); word && argc < 63; word = strtok(NULL, " "))
        argv[argc++] = word;
    argv[argc] = NULL;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    pid_t pid;
    double start = now_us();
    if (posix_spawnp(&pid, argv[0], &actions, NULL, argv, environ) != 0) {
        perror(argv[0]);
        exit(2);
    }
    int status;
    waitpid(pid, &status, 0);
    double took = now_us() - start;
    posix_spawn_file_actions_destroy(&actions);
    return took;
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: spawn RUNS INPUT OUTPUT PROGRAM...\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    int programs = argc - 4;
    double* times = calloc((size_t)runs * programs, sizeof *times);
    int output = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (output < 0) {
        perror(argv[3]);
        return 2;
    }
    for (int run = 0; run < runs; ++run)
        for (int p = 0; p < programs; ++p) {
            char command[4096];
            snprintf(command, sizeof command, "%s", argv[4 + p]);
            times[p * runs + run] = once(command, argv[2], output);
        }
    for (int p = 0; p < programs; ++p) {
        qsort(times + p * runs, runs, sizeof *times, by_value);
        printf("%.1f %.1f %s\n", times[p * runs + runs / 2], times[p * runs], argv[4 + p]);
    }
    return 0;
}
