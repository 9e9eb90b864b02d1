// With no arguments and standard input from a pipe, the piped text runs as a program.
