// -h prints the usage text byte for byte.
