// -e as the last argument names itself in the message.
// node-differs-line "requires an argument": zelk's own messages begin with "zelk: "
