// An unrecognised option is rejected before a later -h is seen.
// node-differs-line "bad option: -x": zelk's own messages begin with "zelk: "
