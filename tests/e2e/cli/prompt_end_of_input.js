// At the end of input the prompt ends, the exit events run, and the exit code is the one set.
// node-differs: zelk's own prompt (banner and help texts)
