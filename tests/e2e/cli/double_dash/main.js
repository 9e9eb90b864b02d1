// '--' ends the options: the file named -v beside this one runs as the script.
// node-differs: after --, zelk runs a file named like an option (-v) from the working folder; node resolves it as a module name
