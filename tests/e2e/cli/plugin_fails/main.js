// A plug-in whose setup rejects stops the program with its path and error text.
console.log('main ran');
// node-differs: --plugins is zelk's own option
