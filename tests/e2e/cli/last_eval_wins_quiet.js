// -p 2 then -e 1: the -e wins and prints nothing.
// node-differs: zelk's command line: the last of -p/-e decides whether the result is printed
