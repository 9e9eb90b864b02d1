// util.inherits: super_, the prototype chain, and the argument errors.
const util = require('util');

function Base() {}
Base.prototype.hello = function () { return 'hello from base'; };
function Child() { Base.call(this); }
Child.prototype.own = function () { return 'own'; };
util.inherits(Child, Base);
const c = new Child();
console.log(c.hello(), c.own(), c instanceof Base, Child.super_ === Base);
const d = Object.getOwnPropertyDescriptor(Child, 'super_');
console.log(d.writable, d.enumerable, d.configurable);

const cases = [[null, Base], [Child, undefined], [Child, { prototype: undefined }], [Child, () => {}]];
for (const [ctor, superCtor] of cases) {
  try {
    util.inherits(ctor, superCtor);
  } catch (err) {
    console.log(err.name, err.code, err.message);
  }
}
