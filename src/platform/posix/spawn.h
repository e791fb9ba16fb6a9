// How every child program starts: in a process group of its own (a Ctrl+C at our terminal does not
// reach it), with no signal blocked and every signal at its default action, standard input from
// /dev/null (it can never wait at a prompt), no descriptor of ours above 2, and SIGINT as its
// parent-death signal, so a child outlives this process only long enough to end cleanly, as on
// the close of its console window.
#pragma once

#include <sys/types.h>

namespace morvane {

// Starts `program` with `argv` (null-terminated) and `envp` (null-terminated; null: our own
// environment), its standard output and standard error into `output_fd`. The child's id, or -1 with
// nothing left running when the program could not be started (exec failed, or this process was
// ending already).
//
// Between vfork and exec the child makes only system calls. Should this process die
// before the child has armed its parent-death signal, the child sees its new parent and exits
// instead of running the program.
pid_t SpawnChild(const char* program, char* const argv[], int output_fd,
                 char* const envp[] = nullptr);

// The same with the output into the file at `path`, created or emptied.
pid_t SpawnChildToFile(const char* program, char* const argv[], const char* path,
                       char* const envp[] = nullptr);

}  // namespace morvane
