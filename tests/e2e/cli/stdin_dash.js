// A lone - reads the program from standard input; the arguments after it follow the executable path.
// node-differs: zelk's process.argv for a program read from standard input leaves out the -
