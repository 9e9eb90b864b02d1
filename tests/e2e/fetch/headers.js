// Headers: combining, set-cookie lists, sorted iteration, validation, trimming and the ways to build one.
const h = new Headers();
h.append('X-Val', 'a');
h.append('x-val', 'a');
h.append('Set-Cookie', 'one=1');
h.append('set-cookie', 'two=2');
console.log(h.get('x-val'), '|', h.get('set-cookie'), '|', h.getSetCookie());
console.log([...h]);

const order = new Headers();
for (const name of ['b', 'a', 'C']) order.append(name, name);
console.log([...order.keys()], [...order.values()], [...order.entries()]);

order.set('a', '  spaced\t ');
console.log(JSON.stringify(order.get('A')), order.has('c'), order.has('d'), order.get('missing'));
order.delete('C');
order.forEach(function (value, name, self) {
  console.log('forEach', name, value, self === order, this.tag);
}, { tag: 'this' });

for (const bad of ['a b', '', 'caf\u00e9', 'x:y']) {
  try {
    new Headers().append(bad, 'v');
  } catch (err) {
    console.log(err.constructor.name, err.message);
  }
}
try {
  order.get('bad name');
} catch (err) {
  console.log('get', err.message);
}

console.log(new Headers({ A: 1, b: true }));
console.log(new Headers([['k', 'v'], ['k', 'w']]));
console.log(new Headers(new Map([['m', 'map']])));
console.log(new Headers(h));
console.log(new Headers(null), new Headers(0), new Headers());
const c = new Headers();
c.set('set-cookie', 'a');
c.set('set-cookie', 'b');
console.log(c.getSetCookie(), Object.keys(c));
console.log([new Headers({ a: "1" })], { x: { y: { z: new Headers({ deep: "yes" }) } } });
// node-differs: zelk's own fetch wording for invalid header names, Headers initialised from any iterable of pairs, and names shown in lower case; node's undici words and checks these differently
