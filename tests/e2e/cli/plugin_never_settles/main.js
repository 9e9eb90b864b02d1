// A plug-in whose setup never settles and leaves no work: the program ends silently with code 0, no exit
// events run, and neither later plug-ins nor the main program start.
console.log('main ran');
// node-differs: --plugins is zelk's own option
