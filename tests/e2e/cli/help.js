// -h prints the usage text byte for byte.
// node-differs: zelk's own usage text
