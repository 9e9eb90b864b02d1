const { stringify } = require('csv-stringify');
const { stringify: s2 } = require('csv-stringify/sync');
const out = [];
const st = stringify({ header: true, columns: ['a', 'b'] });
st.on('data', (d) => out.push(d.toString())).on('end', () => console.log(JSON.stringify(out.join(''))));
st.write({ a: 1, b: 'x,y' }); st.write({ a: 2, b: 'q"q' }); st.end();
console.log(JSON.stringify(s2([[1, 2], ['a', 'b']])));
