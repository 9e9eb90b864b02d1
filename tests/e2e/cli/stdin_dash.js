// A lone - reads the program from standard input; the arguments after it follow the executable path.
