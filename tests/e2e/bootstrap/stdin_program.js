// (Unused: the program arrives on standard input, and "-" passes the rest as arguments.)
