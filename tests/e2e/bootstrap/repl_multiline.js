// (Unused: the prompt reads repl_multiline.stdin.)
