// util.promisify: first value wins, errors reject, `this` is kept, custom forms, properties are copied.
const util = require('util');

function twoValues(cb) { cb(null, 1, 2); }
function fails(cb) { cb(new Error('nope')); }
function falsyError(cb) { cb(0, 'value'); }
function echo(a, b, cb) { cb(null, `${a}-${b}-${this && this.tag}`); }
echo.extra = 'copied';

async function main() {
  console.log(await util.promisify(twoValues)());
  await util.promisify(fails)().catch((err) => console.log('rejected', err.message));
  console.log(await util.promisify(falsyError)());
  const obj = { tag: 'T', echo: util.promisify(echo) };
  console.log(await obj.echo('a', 'b'));

  const p = util.promisify(echo);
  console.log(p.name, p.length, p.extra, p[util.promisify.custom] === p, util.promisify(p) === p);
  console.log(Object.getOwnPropertyDescriptor(p, util.promisify.custom).enumerable);

  // A synchronous throw becomes a rejection.
  await util.promisify(() => { throw new Error('sync'); })().catch((err) => console.log('sync ->', err.message));

  // util.promisify.custom is returned as is.
  function custom() {}
  const replacement = () => Promise.resolve('custom!');
  custom[util.promisify.custom] = replacement;
  console.log(util.promisify(custom) === replacement, await util.promisify(custom)());
  console.log(util.promisify.custom === Symbol.for('nodejs.util.promisify.custom'));

  for (const bad of [undefined, 'str', {}]) {
    try {
      util.promisify(bad);
    } catch (err) {
      console.log(err.name, err.code, err.message);
    }
  }
  custom[util.promisify.custom] = 42;
  try {
    util.promisify(custom);
  } catch (err) {
    console.log(err.code, err.message);
  }
}
main();
