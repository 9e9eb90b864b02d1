// A plug-in directory that cannot be listed is reported with the directory as given.
console.log('not reached');
// node-differs: --plugins is zelk's own option
