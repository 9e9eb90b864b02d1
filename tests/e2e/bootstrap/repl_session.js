// (The program is unused: the prompt reads the lines of repl_session.stdin.)
// node-differs: zelk's own prompt (banner, .help text)
