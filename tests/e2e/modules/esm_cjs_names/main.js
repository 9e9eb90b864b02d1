// Named exports of a CommonJS module are the own enumerable keys of its module.exports when it has run:
// a function's properties count; "default", non-identifiers and non-ASCII names stay on the default export.
import fn, { x } from './fn.cjs';
import * as ns from './fn.cjs';
import * as odd from './odd.cjs';
import prim from './prim.cjs';

console.log(typeof fn, fn(), x);
console.log(Object.keys(ns).sort().join(','));
console.log(Object.keys(odd).sort().join(','), odd.default.default, odd.default['my-key'], odd.default['π']);
console.log(prim, Object.keys(await import('./prim.cjs')).join(','));
// node-differs: zelk takes a CommonJS module's named exports from its module.exports after running it; node 20 detects them statically from the source and finds none of these
