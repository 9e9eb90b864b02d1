// util.deprecate: one warning per code, each wrapper without a code warns once, `new` works.
const util = require('util');

const a = util.deprecate(function a(x) { return x * 2; }, 'a() is old', 'DEP_X');
const b = util.deprecate(() => 'b', 'b() is old too', 'DEP_X');
console.log(a(2), a(3), b(), b());

const c = util.deprecate(() => 'c', 'c() has no code');
const c2 = util.deprecate(() => 'c2', 'c2() has no code');
console.log(c(), c(), c2());

class Point {
  constructor(x) { this.x = x; }
}
const OldPoint = util.deprecate(Point, 'Point via OldPoint', 'DEP_P');
const p = new OldPoint(4);
console.log(p.x, p instanceof Point, OldPoint.prototype === Point.prototype, Object.getPrototypeOf(OldPoint) === Point);

// The wrapper keeps `this`.
const obj = { v: 9, get: util.deprecate(function () { return this.v; }, 'get() is old', 'DEP_G') };
console.log(obj.get());
console.log('sync done');
// node-differs-stderr: zelk's process warnings begin with (zelk:PID) and carry no --trace-deprecation hint
