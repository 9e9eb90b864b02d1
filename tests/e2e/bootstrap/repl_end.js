// (Unused: with -i and a script path the prompt starts and the path becomes an argument.)
console.log("not run");
// node-differs: zelk's own prompt (banner, help and error texts)
