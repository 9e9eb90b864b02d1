// structuredClone: deep copies that keep shared references and cycles, and the copy rule of each kind.
const self = { name: 'self' };
self.self = self;
const selfCopy = structuredClone(self);
console.log('cycle:', selfCopy !== self, selfCopy.self === selfCopy, selfCopy.name);

const shared = { n: 1 };
const pair = structuredClone({ a: shared, b: shared, list: [shared] });
console.log('shared:', pair.a === pair.b, pair.list[0] === pair.a, pair.a !== shared);

const map = new Map();
map.set(map, 'me');
map.set('k', { v: [1] });
const mapCopy = structuredClone(map);
console.log('map:', mapCopy instanceof Map, mapCopy !== map, mapCopy.get(mapCopy), [...mapCopy.keys()][0] === mapCopy,
  mapCopy.get('k'));

const set = new Set([1, 'two']);
set.add(set);
const setCopy = structuredClone(set);
console.log('set:', setCopy.size, setCopy.has(setCopy), setCopy.has(set), setCopy.has('two'));

const date = new Date(86400000);
const dateCopy = structuredClone(date);
console.log('date:', dateCopy !== date, dateCopy instanceof Date, dateCopy.toISOString());

const re = /a+b/gi;
re.lastIndex = 3;
const reCopy = structuredClone(re);
console.log('regexp:', reCopy !== re, String(reCopy), reCopy.lastIndex);

// Primitives come back unchanged, wrappers as new wrappers of the same value.
const primitives = [1, 'str', true, undefined, null, 10n, NaN, -0];
console.log('primitives:', primitives.map((v) => Object.is(structuredClone(v), v)).join());
const wrappers = [new Number(5), new String('s'), new Boolean(false)].map((w) => structuredClone(w));
console.log('wrappers:', wrappers.map((w) => `${typeof w}:${w.valueOf()}`).join(' '));

// Arrays keep holes, length and extra keys; plain objects keep own enumerable string keys only.
const arr = [1, , 3];
arr.extra = 'yes';
const arrCopy = structuredClone(arr);
console.log('array:', arrCopy.length, 1 in arrCopy, arrCopy[2], arrCopy.extra, Array.isArray(arrCopy));

class Point {
  constructor() {
    this.x = 1;
    this.y = 2;
  }

  get sum() {
    return this.x + this.y;
  }
}
const point = structuredClone(new Point());
console.log('class instance:', Object.getPrototypeOf(point) === Object.prototype, point, point.sum);

const sym = Symbol('s');
const source = { [sym]: 1, visible: 1 };
Object.defineProperty(source, 'hidden', { value: 2, enumerable: false });
Object.defineProperty(source, 'computed', { get: () => 'from getter', enumerable: true });
const odd = JSON.parse('{"__proto__": {"polluted": true}}');
console.log('keys:', structuredClone(source), Object.keys(structuredClone(odd)), {}.polluted);
console.log('null prototype:', Object.getPrototypeOf(structuredClone(Object.create(null))) === Object.prototype);

// Binary data is copied, never shared; a Buffer comes back as a plain Uint8Array.
const bytes = new Uint8Array([1, 2, 3, 4]);
const part = new Int16Array(bytes.buffer, 2, 1);
const buf = Buffer.from('hi');
const [bytesCopy, partCopy, bufCopy, abCopy] = structuredClone([bytes, part, buf, bytes.buffer]);
bytes[0] = 99;
console.log('typed arrays:', bytesCopy, partCopy.constructor.name, partCopy.length, partCopy.byteOffset,
  bufCopy.constructor.name, bufCopy, abCopy instanceof ArrayBuffer, abCopy.byteLength, new Uint8Array(abCopy)[0]);
const view = new DataView(new ArrayBuffer(8), 2, 4);
view.setUint8(0, 7);
const viewCopy = structuredClone(view);
console.log('dataview:', viewCopy instanceof DataView, viewCopy.byteOffset, viewCopy.byteLength,
  viewCopy.buffer.byteLength, viewCopy.getUint8(0), viewCopy.buffer !== view.buffer);

// The options argument is accepted and ignored.
console.log('options:', structuredClone({ a: 1 }, { transfer: [] }));
