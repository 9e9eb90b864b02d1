// --eval as the last argument names itself as written.
// node-differs-line "requires an argument": zelk's own messages begin with "zelk: "
