// Reads this file back, counts its lines and prints the first one.
const fs = require('fs');
const path = require('path');

const text = fs.readFileSync(__filename, 'utf8');
const lines = text.split('\n');
console.log(`${path.basename(__filename)} has ${lines.length} lines`);
console.log('first line:', lines[0]);
fs.promises.stat(__filename).then((st) => console.log('size in bytes:', st.size));
