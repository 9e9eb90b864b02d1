// URLSearchParams: construction from each kind of init, the list methods, form encoding and decoding, and
// the link with the URL it belongs to.
const show = (p) => JSON.stringify([...p]);
const inits = [
  'a+b=c%20d&&e',
  '?x=1&x=2&=v&k=',
  'a=%zz&b=%E2%82%AC&c=%C3&d=%EF%BB%BFx',
  '%EF%BB%BFbom=1',
  'q=a=b=c',
  null,
  undefined,
  42,
  [['a', 1], new Set(['b', 2])],
  { x: 1, y: [2, 3], z: null },
  new Map([['m', 'n']]),
  new URLSearchParams('copy=1'),
];
for (const init of inits) {
  const p = new URLSearchParams(init);
  console.log(JSON.stringify(init === undefined ? 'undefined' : init instanceof Map ? 'Map' : init), '->', show(p), p.toString(), p.size);
}
const p = new URLSearchParams('b=2&a=1&c=3&a=0');
p.append('a', 'x y');
p.append(1, null);
console.log(p.get('a'), p.get('none'), JSON.stringify(p.getAll('a')), p.has('a'), p.has('a', '0'), p.has('a', 'nope'));
p.set('a', 'only');
console.log(p.toString());
p.delete('1', 'other');
console.log(p.toString());
p.delete('1', 'null');
p.append('b', '1');
p.delete('b', '2');
console.log(p.toString());
p.append('\u00e9', 'é ~*-._!\'()');
p.sort();
console.log(p.toString(), [...p.keys()].join(','), [...p.values()].join(','));
const seen = [];
p.forEach(function (value, name, self) { seen.push(`${name}:${value}:${self === p}:${this.tag}`); }, { tag: 't' });
console.log(seen.join(' '));
const it = p.entries();
console.log(JSON.stringify(it.next().value), typeof p[Symbol.iterator], p[Symbol.iterator] === p.entries);
console.log(Object.prototype.toString.call(p), Object.keys(p).length);

// Attached to a URL.
const u = new URL('http://h/p?a=1#frag');
const sp = u.searchParams;
console.log(sp === u.searchParams, sp.get('a'));
sp.append('b', 'x y&z');
console.log(u.href, u.search);
sp.delete('a');
sp.delete('b');
console.log(u.href);
u.search = '?k=v&k=w';
console.log(show(sp));
u.href = 'http://h/?reset=1';
console.log(show(sp));
sp.sort();
sp.set('z', '1');
console.log(u.href);
