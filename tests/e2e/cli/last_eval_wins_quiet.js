// -p 2 then -e 1: the -e wins and prints nothing.
