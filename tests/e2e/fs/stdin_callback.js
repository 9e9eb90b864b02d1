'use strict';
// The callback form of readFile given descriptor 0 reads standard input to its end, after the current code.
const fs = require('fs');

fs.readFile(0, (err, data) => {
  console.log(err, data.length, JSON.stringify(data.toString('utf8')));
});
console.log('reading');
