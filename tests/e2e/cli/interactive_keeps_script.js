// -i starts the prompt even with a script path, which then is only an argument (this file never runs).
console.log('the script ran');
// node-differs: zelk's -i starts its own prompt even with a script path
