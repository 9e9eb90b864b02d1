// (Unused: the program arrives on standard input, and "-" passes the rest as arguments.)
// node-differs: zelk runs a program from standard input as [eval] and leaves the - out of process.argv
