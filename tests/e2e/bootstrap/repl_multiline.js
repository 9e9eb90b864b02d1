// (Unused: the prompt reads repl_multiline.stdin.)
// node-differs: zelk's own prompt (banner)
