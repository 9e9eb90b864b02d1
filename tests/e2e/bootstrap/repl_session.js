// (The program is unused: the prompt reads the lines of repl_session.stdin.)
