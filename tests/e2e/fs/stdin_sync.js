'use strict';
// Descriptor 0 reads standard input to its end: the usual way to take piped input.
const fs = require('fs');

const text = fs.readFileSync(0, 'utf8');
console.log(JSON.stringify(text));
console.log('again', JSON.stringify(fs.readFileSync(0, 'utf8')));
