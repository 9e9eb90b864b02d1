// Only the options run: -v prints the version before any script.
// node-differs: zelk's own version
